// Entry point: parses the command line and runs the desktop or headless runner.
int main() { return 0; }
