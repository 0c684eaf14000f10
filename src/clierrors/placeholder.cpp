// Placeholder until exit codes land.
