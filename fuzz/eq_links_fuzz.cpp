// Fuzzes the EqLinks.ini reader: the input is the file's text.
//
// Checks that every group read is within bounds, and that the text the writer
// makes of the groups is short enough to be read, is understood as a whole,
// reads back as the same groups and is written the same again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "storage/eq_links.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

bool SameGroups(const EqLinks& a, const EqLinks& b) {
    for (int g = 0; g < kLinkGroups; ++g) {
        const EqLinkGroup& x = a.Group(g);
        const EqLinkGroup& y = b.Group(g);
        if (x.enabled != y.enabled || x.count != y.count || x.members != y.members) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    EqLinks read;
    read.Add(2, 7);  // reading starts from empty groups
    read.Parse(text);
    for (int g = 0; g < kLinkGroups; ++g) {
        const EqLinkGroup& group = read.Group(g);
        Check(group.count >= 0 && group.count <= kLinkMembers);
        for (const int32_t member : group.members) Check(member >= 0 && member < kLinkMembers);
    }

    const std::string written = read.Format();
    Check(written.size() < 1024);  // the reader takes files below 1024 bytes
    EqLinks back;
    back.Add(0, 9);
    back.Group(1).enabled = true;
    Check(back.Parse(written));
    Check(SameGroups(read, back));
    Check(back.Format() == written);
    return 0;
}
