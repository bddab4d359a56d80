// The traffic trace: one line per frame, token or event in either direction,
// with the time since the simulator started, the bytes and their meaning:
//     0.512 host>sim  F0 00 51 00 0E 31 1E 00 00 0B F7 | connect request dev=0 serial=235678
// Lines are flushed as they are written, so the file can be followed live.
#ifndef NYM_SIM_TRACE_H
#define NYM_SIM_TRACE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace nym::sim {

class Trace {
public:
    Trace() = default;
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Creates or truncates the file; false with a message on failure.
    bool Open(const std::string& path, std::string* error);
    bool IsOpen() const { return file_ != nullptr; }
    void Close();

    // direction: "host>sim", "sim>host" or "sim" for events without bytes.
    void Write(double seconds, const char* direction, const uint8_t* bytes, std::size_t n, const std::string& what);

private:
    std::FILE* file_ = nullptr;
};

}  // namespace nym::sim

#endif  // NYM_SIM_TRACE_H
