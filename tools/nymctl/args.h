// The command line after the verb: positional words and --options.
#ifndef NYM_TOOLS_NYMCTL_ARGS_H
#define NYM_TOOLS_NYMCTL_ARGS_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nym::ctl {

struct Args {
    std::vector<std::string> words;
    std::map<std::string, std::string, std::less<>> options;  // flags map to ""

    bool Has(std::string_view name) const { return options.find(name) != options.end(); }
};

// Splits argv into words and options. Options start with "--" and may be
// given as "--name value" or "--name=value"; anything else, "-12.5"
// included, is a word; "--" ends the options. Only the options named in
// allowed (a space-separated list) are accepted. Returns kOk or a reported
// usage failure.
int ParseArgs(int argc, char* const* argv, std::string_view allowed, Args& out);

// Whether arg is an option that takes its value from the next argument:
// "--port", but not "--port=3", "--demo" or an unknown option.
bool TakesNextValue(std::string_view arg);

// The whole number of an option within [min, max], or fallback when absent.
// Reports a usage failure and gives nothing for a bad value.
std::optional<int64_t> IntegerOption(const Args& args, std::string_view name, int64_t min, int64_t max,
                                     int64_t fallback);

}  // namespace nym::ctl

#endif  // NYM_TOOLS_NYMCTL_ARGS_H
