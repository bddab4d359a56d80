#include "params/units.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace nym::ctl {

int32_t DbToWord(double db, int stepsPerDb) {
    return static_cast<int32_t>(std::floor(-static_cast<double>(stepsPerDb) * db + 0.5));
}

double WordToDb(int32_t word, int stepsPerDb) {
    // -0.0 would print as "-0.0"
    return word == 0 ? 0.0 : -static_cast<double>(word) / stepsPerDb;
}

int32_t MetresToCentimetres(double metres) { return static_cast<int32_t>(std::lround(metres * 100.0)); }

double CentimetresToMetres(int32_t centimetres) { return centimetres / 100.0; }

std::optional<double> ParseNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // from_chars takes no leading '+', which people type for gains
    if (text.front() == '+') text.remove_prefix(1);
    double v = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc{} || ptr != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int64_t> ParseInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
    int64_t v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v, base);
    if (ec != std::errc{} || ptr != end) return std::nullopt;
    return negative ? -v : v;
}

std::optional<bool> ParseOnOff(std::string_view text) {
    std::string t;
    for (char c : text) t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (t == "on" || t == "yes" || t == "true" || t == "1") return true;
    if (t == "off" || t == "no" || t == "false" || t == "0") return false;
    return std::nullopt;
}

}  // namespace nym::ctl
