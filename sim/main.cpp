// nym-sim: a simulated speaker network on a pseudo-terminal (see sim/README.md).
#include "sim/program.h"

int main(int argc, char** argv) { return nym::sim::Main(argc, argv, 0, 1, 2); }
