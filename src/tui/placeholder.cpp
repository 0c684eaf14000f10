// Placeholder until the terminal UI layer lands.
