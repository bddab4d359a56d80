// presets, preset recall, preset store, preset name.
#include <cstdio>
#include <string>

#include "engine/include/nymcomm.h"
#include "engine/preset_file.h"
#include "tools/nymctl/failure.h"
#include "tools/nymctl/session.h"
#include "params/units.h"
#include "tools/nymctl/verbs.h"

namespace nym::ctl {
namespace {

constexpr int kPresets = 32;
constexpr int kUserPresets = 15;   // the rest carry fixed factory names
constexpr int kLockablePresets = 14;  // bits of the preset lock mask
constexpr std::size_t kNameChars = 15;  // what the speakers keep of a name

// The preset number in words[0], within 1..highest.
std::optional<int> PresetNumber(const Args& args, const char* verb, std::size_t words, int highest) {
    if (args.words.size() != words) {
        BadUsage(verb);
        return std::nullopt;
    }
    const auto n = ParseInteger(args.words[0]);
    if (!n || *n < 1 || *n > highest) {
        Fail(kUsage, "N must be a preset number from 1 to %d", highest);
        return std::nullopt;
    }
    return static_cast<int>(*n);
}

bool Locked(int32_t h, int preset) { return preset <= kLockablePresets && ((CommGetLock(h, NYM_LOCK_PRESETS, 0) >> (preset - 1)) & 1); }

}  // namespace

int Presets(const Args& args) {
    if (!args.words.empty()) return BadUsage("presets");
    LinkOptions options;
    if (const int rc = ReadLinkOptions(args, options); rc != kOk) return rc;
    Session session(options);
    if (const int rc = session.Connect(); rc != kOk) return rc;
    const int32_t h = session.handle();
    const int32_t current = CommGetCurrPreset(h, 0);
    for (int i = 0; i < kPresets; ++i) {
        char name[256] = {};
        CommGetPresetName(h, name, static_cast<uint16_t>(i), sizeof name);
        std::printf("%s %s%s\n", i + 1 == current ? "*" : " ", name, Locked(h, i + 1) ? "  (locked)" : "");
    }
    return kOk;
}

int PresetRecall(const Args& args) {
    const auto n = PresetNumber(args, "preset recall", 1, kPresets);
    if (!n) return kUsage;
    LinkOptions options;
    if (const int rc = ReadLinkOptions(args, options); rc != kOk) return rc;
    Session session(options);
    if (const int rc = session.Connect(); rc != kOk) return rc;
    CommRecallPreset(session.handle(), static_cast<uint16_t>(*n), 0);
    if (const int rc = session.Settle(); rc != kOk) return rc;
    std::printf("recalled preset %d\n", *n);
    return kOk;
}

int PresetStore(const Args& args) {
    const auto n = PresetNumber(args, "preset store", 1, kUserPresets);
    if (!n) return kUsage;
    LinkOptions options;
    if (const int rc = ReadLinkOptions(args, options); rc != kOk) return rc;
    Session session(options);
    if (const int rc = session.Connect(); rc != kOk) return rc;
    if (Locked(session.handle(), *n))
        return Fail(kUsage, "preset %d is locked; clear its bit in preset-lock first", *n);
    CommStorePreset(session.handle(), static_cast<uint16_t>(*n), 0);
    if (const int rc = session.Settle(); rc != kOk) return rc;
    std::printf("stored preset %d\n", *n);
    return kOk;
}

int PresetName(const Args& args) {
    const auto n = PresetNumber(args, "preset name", 2, kUserPresets);
    if (!n) return kUsage;
    const std::string& text = args.words[1];
    // An empty name reads back as "User": nothing the user meant.
    if (text.empty()) return Fail(kUsage, "a preset name needs at least one character");
    // Spaces alone show as no name at all.
    if (text.find_first_not_of(' ') == std::string::npos)
        return Fail(kUsage, "a preset name needs a character other than a space");
    if (text.size() > kNameChars) return Fail(kUsage, "a preset name holds at most %zu characters", kNameChars);
    for (const char c : text)
        if (c < ' ' || c > '~') return Fail(kUsage, "a preset name holds printable ASCII characters only");
    LinkOptions options;
    if (const int rc = ReadLinkOptions(args, options); rc != kOk) return rc;
    Session session(options);
    if (const int rc = session.Connect(); rc != kOk) return rc;
    // Names carry their number as a four-character prefix: "#3  ", "#12 ".
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "#%d  ", *n);
    const std::string name = std::string(prefix, 4) + text;
    CommSetPresetName(session.handle(), name.c_str(), static_cast<uint16_t>(*n - 1));
    // The engine passes no result on; the rewrite of Preset.ini left its own.
    if (const char* error = LastPresetWriteError(); error[0] != '\0') {
        session.Settle();
        return Fail(kNoPort, "preset %d: the name was not saved in %sPreset.ini: %s", *n, DataFolder().c_str(), error);
    }
    if (const int rc = session.Settle(); rc != kOk) return rc;
    std::printf("preset %d named \"%s\"\n", *n, name.c_str());
    return kOk;
}

}  // namespace nym::ctl
