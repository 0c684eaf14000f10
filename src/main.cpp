// vorn: the command-line client of the gateway.
#include <cstdio>

int main(int argc, char** argv) {
  (void)argv;
  if (argc < 2) {
    std::fputs("vorn: the command-line client of the gateway\n", stdout);
    return 0;
  }
  std::fprintf(stderr, "Error: unknown command %s\n", argv[1]);
  return 2;
}
