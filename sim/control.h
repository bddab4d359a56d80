// The control channel: one text command per line (nym-sim reads them from
// its standard input), each answered with one or more lines. Commands:
//   knob DEVICE INDEX VALUE   speaker DEVICE changes word INDEX by itself
//   drop N                    the next N replies are not sent
//   corrupt RATE              share of outgoing frames with a bad checksum (0..1)
//   silence on|off            stop or resume the bus tokens
//   noise N                   send N garbage bytes
//   vanish                    close the port for good
//   pacing on|off             19200 baud output or as fast as possible
//   tokens MS                 bus token period
//   show                      one line per speaker
//   words DEVICE              the speaker's 35 parameter words
//   stats                     the traffic counters
//   help, quit
#ifndef NYM_SIM_CONTROL_H
#define NYM_SIM_CONTROL_H

#include <string>

#include "sim/simulator.h"

namespace nym::sim {

// Runs one command line; returns the answer (lines ending in '\n'; errors
// begin with "error: "). quit is set by "quit".
std::string RunCommand(Simulator& sim, const std::string& line, bool& quit);

}  // namespace nym::sim

#endif  // NYM_SIM_CONTROL_H
