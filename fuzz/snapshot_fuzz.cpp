// Fuzzes the snapshot reader: the input is a snapshot file's text.
//
// Checks that a document that reads is written in a form that reads back as
// the same snapshot and is written the same again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "snapshot/snapshot.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto read = nym::snapshot::Read(text, error);
    Check(read.has_value() == error.empty());
    if (!read) return 0;
    const std::string written = nym::snapshot::Write(*read);
    const auto back = nym::snapshot::Read(written, error);
    Check(back.has_value());
    Check(*back == *read);
    Check(nym::snapshot::Write(*back) == written);
    return 0;
}
