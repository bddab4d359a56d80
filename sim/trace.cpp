#include "sim/trace.h"

#include <cerrno>
#include <cstring>

#include "sim/decode.h"

namespace nym::sim {

Trace::~Trace() { Close(); }

bool Trace::Open(const std::string& path, std::string* error) {
    Close();
    file_ = std::fopen(path.c_str(), "w");
    if (file_ == nullptr) {
        if (error) *error = "cannot write the trace file " + path + ": " + std::strerror(errno);
        return false;
    }
    std::setvbuf(file_, nullptr, _IOLBF, 0);
    return true;
}

void Trace::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void Trace::Write(double seconds, const char* direction, const uint8_t* bytes, std::size_t n, const std::string& what) {
    if (file_ == nullptr) return;
    const std::string hex = Hex(bytes, n);
    std::fprintf(file_, "%10.3f %-8s %s%s%s\n", seconds, direction, hex.c_str(), hex.empty() ? "" : " | ", what.c_str());
}

}  // namespace nym::sim
