#pragma once
// The device a COM port number stands for, for the status line: the
// NYM_COM<n> variable's device when it is set, else the n-th USB serial
// adapter (/dev/ttyUSB* then /dev/ttyACM*, numeric order), as the engine
// maps them. Empty when there is none.
#include <cstdint>

#include <QString>

namespace nym {

QString PortDevice(int32_t port);

}  // namespace nym
