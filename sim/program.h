// The nym-sim program: command-line options, start-up messages, the control
// channel on standard input, and a clean end on "quit", SIGINT or SIGTERM.
#ifndef NYM_SIM_PROGRAM_H
#define NYM_SIM_PROGRAM_H

#include <string>
#include <vector>

#include "sim/simulator.h"

namespace nym::sim {

struct ProgramOptions {
    int com = 1;                   // the N of the NYM_COM<N> line printed
    std::string network = "stereo";  // a built-in network
    std::string configPath;        // or a network file
    std::string controlPath;       // --control: a FIFO for commands, besides standard input
    Options sim;
    bool list = false;             // --list: print the built-in networks
    bool help = false;
    bool version = false;          // --version: print the version
};

// Parses the arguments after the program name; false with a message when
// an option is unknown, lacks its value or has a bad one.
bool ParseArguments(const std::vector<std::string>& args, ProgramOptions& out, std::string& error);

// Builds the network the options ask for; false with a message.
bool BuildNetwork(const ProgramOptions& options, Network& out, std::string& error);

// Serves until "quit" arrives on in (or the control FIFO) or anything
// arrives on stopFd. A terminal on in is read only while nym-sim is in its
// foreground: a job in the background that read it would be stopped. Writes
// the device path and the NYM_COM line to out, messages to err. Returns
// the exit status.
int Serve(const ProgramOptions& options, int in, int out, int err, int stopFd);

// The program: parses argv, turns SIGINT and SIGTERM into a clean stop,
// and serves. Returns the exit status.
int Main(int argc, char** argv, int in, int out, int err);

}  // namespace nym::sim

#endif  // NYM_SIM_PROGRAM_H
