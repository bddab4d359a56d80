// Fuzzes nymctl's argument parser. The input is the command line: words
// separated by '\0'; its first byte picks which options the verb allows.
// Checks that a parse either succeeds or reports a usage failure, that every
// accepted option is one the verb allows, that an accepted command line
// written out again in its plain form ("--name=value", flags, "--", then
// the words) parses to the same words and options, that a line without any
// "--" word keeps its words as they are, and that whole-number options come
// back within their bounds or not at all.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tools/nymctl/args.h"
#include "tools/nymctl/failure.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

constexpr std::string_view kOptionNames[] = {"port",  "speaker", "connect-timeout", "timeout", "demo",
                                             "duration", "poll", "loader", "broadcast", "boot",
                                             "latency", "points", "off", "rate", "dry-run", "accept-rest"};

int Parse(const std::vector<std::string>& words, std::string_view allowed, nym::ctl::Args& out) {
    std::vector<char*> argv;
    argv.reserve(words.size());
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    return nym::ctl::ParseArgs(static_cast<int>(argv.size()), argv.data(), allowed, out);
}

bool IsAllowed(std::string_view allowed, std::string_view name) {
    std::size_t at = 0;
    while (at <= allowed.size()) {
        const std::size_t space = allowed.find(' ', at);
        const std::size_t end = space == std::string_view::npos ? allowed.size() : space;
        if (allowed.substr(at, end - at) == name) return true;
        at = end + 1;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Refusals are reported on stderr; the fuzzer's own report still goes there.
    std::setvbuf(stderr, nullptr, _IOFBF, 1 << 16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // Bits of the first two bytes choose the allowed options.
    const unsigned pick = data[0] | (data[1] << 8);
    std::string allowed;
    for (std::size_t k = 0; k < std::size(kOptionNames); ++k) {
        if ((pick >> k & 1) == 0) continue;
        if (!allowed.empty()) allowed += ' ';
        allowed += kOptionNames[k];
    }
    std::vector<std::string> words(1);
    for (std::size_t i = 2; i < size; ++i) {
        if (data[i] == 0) {
            words.emplace_back();
        } else {
            words.back() += static_cast<char>(data[i]);
        }
    }

    nym::ctl::Args args;
    const int result = Parse(words, allowed, args);
    Check(result == nym::ctl::kOk || result == nym::ctl::kUsage);
    if (result != nym::ctl::kOk) return 0;

    Check(args.words.size() <= words.size());
    for (const auto& [name, value] : args.options) Check(IsAllowed(allowed, name));
    bool plain = true;
    for (const std::string& w : words) plain = plain && w.rfind("--", 0) != 0;
    if (plain) Check(args.words == words);

    // The plain form parses to the same thing.
    std::vector<std::string> again;
    for (const auto& [name, value] : args.options) {
        const bool flag = name == "demo" || name == "loader" || name == "broadcast" || name == "boot" || name == "off" ||
                          name == "dry-run" || name == "accept-rest";
        Check(!flag || value.empty());
        again.push_back(flag ? "--" + name : "--" + name + "=" + value);
    }
    again.emplace_back("--");
    again.insert(again.end(), args.words.begin(), args.words.end());
    nym::ctl::Args reparsed;
    Check(Parse(again, allowed, reparsed) == nym::ctl::kOk);
    Check(reparsed.words == args.words && reparsed.options == args.options);

    // Whole-number options: within the bounds, or refused; absent, the fallback.
    const int64_t bounds[][2] = {{0, 0}, {-5, 5}, {1, 65535}, {INT64_MIN, INT64_MAX}};
    for (std::string_view name : kOptionNames) {
        for (const auto& b : bounds) {
            const std::optional<int64_t> v = nym::ctl::IntegerOption(args, name, b[0], b[1], 7);
            if (!args.Has(name)) {
                Check(v && *v == 7);
            } else if (v) {
                Check(*v >= b[0] && *v <= b[1]);
            }
        }
    }
    return 0;
}
