// nymctl: the speaker link engine from the command line.
#include <cstdio>

#include "tools/nymctl/verbs.h"

int main(int argc, char** argv) {
    // Lines reach pipes at once, so that watch and progress can be followed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return nym::ctl::RunCommandLine(argc, argv);
}
