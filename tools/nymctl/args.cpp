#include "tools/nymctl/args.h"

#include "tools/nymctl/failure.h"
#include "params/units.h"

namespace nym::ctl {
namespace {

struct KnownOption {
    const char* name;
    bool takesValue;
};

// Every option any verb takes; a verb's own list says which apply.
constexpr KnownOption kOptions[] = {
    {"port", true},     {"speaker", true}, {"connect-timeout", true}, {"timeout", true},
    {"demo", false},    {"duration", true}, {"poll", true},           {"loader", false},
    {"broadcast", false}, {"boot", false}, {"latency", true},         {"points", true},
    {"off", false},     {"rate", true},     {"dry-run", false},       {"accept-rest", false},
};

const KnownOption* FindOption(std::string_view name) {
    for (const KnownOption& o : kOptions)
        if (name == o.name) return &o;
    return nullptr;
}

bool Allowed(std::string_view allowed, std::string_view name) {
    while (!allowed.empty()) {
        const std::size_t space = allowed.find(' ');
        if (allowed.substr(0, space) == name) return true;
        if (space == std::string_view::npos) break;
        allowed.remove_prefix(space + 1);
    }
    return false;
}

}  // namespace

int ParseArgs(int argc, char* const* argv, std::string_view allowed, Args& out) {
    bool optionsEnded = false;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || arg.size() < 2 || arg.substr(0, 2) != "--") {
            out.words.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string_view name = arg.substr(2);
        std::optional<std::string_view> inlineValue;
        if (const std::size_t eq = name.find('='); eq != std::string_view::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        const KnownOption* known = FindOption(name);
        if (known == nullptr || !Allowed(allowed, name))
            return Fail(kUsage, "unknown option --%.*s for this verb", static_cast<int>(name.size()), name.data());
        std::string value;
        if (known->takesValue) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < argc) {
                value = argv[++i];
            } else {
                return Fail(kUsage, "option --%s needs a value", known->name);
            }
        } else if (inlineValue) {
            return Fail(kUsage, "option --%s takes no value", known->name);
        }
        out.options[std::string(name)] = value;
    }
    return kOk;
}

bool TakesNextValue(std::string_view arg) {
    if (arg.substr(0, 2) != "--" || arg.find('=') != std::string_view::npos) return false;
    const KnownOption* known = FindOption(arg.substr(2));
    return known != nullptr && known->takesValue;
}

std::optional<int64_t> IntegerOption(const Args& args, std::string_view name, int64_t min, int64_t max,
                                     int64_t fallback) {
    const auto it = args.options.find(name);
    if (it == args.options.end()) return fallback;
    const std::optional<int64_t> v = ParseInteger(it->second);
    if (!v || *v < min || *v > max) {
        Fail(kUsage, "--%.*s must be a whole number from %lld to %lld", static_cast<int>(name.size()), name.data(),
             static_cast<long long>(min), static_cast<long long>(max));
        return std::nullopt;
    }
    return v;
}

}  // namespace nym::ctl
