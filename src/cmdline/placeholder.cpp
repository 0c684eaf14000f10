// Placeholder until the command tree lands.
