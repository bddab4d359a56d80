// Fuzzes the NYMSETTINGS.INI reader: the input is the file's text.
//
// Checks that the text the writer makes of what was read is understood as a
// whole, reads back as the same six values and is written the same again,
// and that the sensible ranges leave every value inside them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "storage/settings.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

bool Same(const nym::Settings& a, const nym::Settings& b) {
    return a.pollTimeout == b.pollTimeout && a.probeTimeout == b.probeTimeout && a.connTimeout == b.connTimeout &&
           a.globalTimeout == b.globalTimeout && a.comPort == b.comPort && a.serialNo == b.serialNo;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nym::Settings read;
    nym::ReadSettingsText(text, read);

    // Read back over values unlike any the text could leave, so that a key
    // the written form failed to carry shows.
    const std::string written = nym::FormatSettings(read);
    nym::Settings back;
    back.pollTimeout = back.probeTimeout = back.connTimeout = back.globalTimeout = back.comPort = back.serialNo = 0x5A5A5A5A;
    Check(nym::ReadSettingsText(written, back));
    Check(Same(read, back));
    Check(nym::FormatSettings(back) == written);
    Check(written.size() < 6 * (nym::kSettingsLineLimit + 1));

    // After the ranges nothing is out of range, so a second pass ignores nothing.
    nym::Settings ranged = read;
    const std::string ignored = nym::ApplySettingRanges(ranged);
    Check(nym::ApplySettingRanges(ranged).empty());
    Check(ignored.empty() == Same(ranged, read));
    return 0;
}
