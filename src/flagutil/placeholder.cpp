// Placeholder until flag access lands.
