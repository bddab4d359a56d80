#include "rew/filter_file.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>

namespace nym::rew {
namespace {

constexpr double kButterworthQ = 0.7071067811865476;
constexpr double kNotchQ = 30.0;  // a notch written without its Q
constexpr std::size_t kFileLimit = 1 << 20;

std::string Upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

bool Same(std::string_view a, std::string_view b) { return Upper(a) == Upper(b); }

std::vector<std::string_view> Split(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        const std::size_t start = i;
        while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

// A finite decimal number filling the whole word ("+0.50" included).
std::optional<double> Number(std::string_view word) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    if (word.empty() || word.front() == '+') return std::nullopt;
    double v = 0.0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// "12dB", or "12" followed by "dB": the slope after a shelf's type word.
std::optional<double> Slope(const std::vector<std::string_view>& w, std::size_t& i) {
    if (i >= w.size()) return std::nullopt;
    std::string_view word = w[i];
    if (word.size() > 2 && Same(word.substr(word.size() - 2), "DB")) {
        if (const auto v = Number(word.substr(0, word.size() - 2))) {
            ++i;
            return v;
        }
        return std::nullopt;
    }
    if (i + 1 < w.size() && Same(w[i + 1], "DB")) {
        if (const auto v = Number(word)) {
            i += 2;
            return v;
        }
    }
    return std::nullopt;
}

Kind KindOf(const std::string& type) {
    if (type == "NONE") return Kind::kNone;
    if (type == "PK" || type == "PEQ" || type == "MODAL") return Kind::kPeak;
    if (type == "LP" || type == "LPQ") return Kind::kLowPass;
    if (type == "HP" || type == "HPQ") return Kind::kHighPass;
    if (type == "LS" || type == "LSC") return Kind::kLowShelf;
    if (type == "HS" || type == "HSC") return Kind::kHighShelf;
    if (type == "NO") return Kind::kNotch;
    if (type == "AP") return Kind::kAllPass;
    if (type == "BP") return Kind::kBandPass;
    return Kind::kOther;
}

// Q of a bandwidth in octaves (the analog relation REW states its filters in).
double QOfOctaves(double octaves) { return 1.0 / (2.0 * std::sinh(std::log(2.0) / 2.0 * octaves)); }

// 'word', built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on a
// literal plus a temporary string.
std::string Quoted(std::string_view word) {
    std::string out("'");
    return out.append(word).append("'");
}

class LineReader {
public:
    LineReader(std::vector<std::string_view> words, Filter& f) : w_(std::move(words)), f_(f) {}

    // Empty when the line is sound; otherwise why it is not.
    std::string Read() {
        if (w_.empty()) return "no ON or OFF after the colon";
        const std::string state = Upper(w_[0]);
        if (state != "ON" && state != "OFF") return Quoted(w_[0]).append(" is not ON or OFF");
        f_.on = state == "ON";
        if (w_.size() < 2) return "no filter type";
        std::string type = Upper(w_[1]);
        f_.type = std::string(w_[1]);
        f_.kind = KindOf(type);
        i_ = 2;
        if (f_.kind == Kind::kNone || f_.kind == Kind::kOther) return {};
        if (f_.kind == Kind::kLowShelf || f_.kind == Kind::kHighShelf) {
            const std::size_t at = i_;
            if (const auto slope = Slope(w_, i_)) {
                f_.type.append(" ").append(w_[at]).append(i_ - at == 2 ? " dB" : "");
                if (type == "LS" || type == "HS") {
                    if (*slope != 6.0 && *slope != 12.0) return type + " slope must be 6dB or 12dB";
                    f_.kind = f_.kind == Kind::kLowShelf ? Kind::kLowShelfCorner : Kind::kHighShelfCorner;
                } else if (*slope <= 0.0) {
                    return type + " slope must be above 0 dB";
                }
                f_.slope = *slope;
            }
        }
        if (const std::string e = Fields(); !e.empty()) return e;
        return Complete(type);
    }

private:
    std::string Fields() {
        bool fc = false, q = false, t60 = false, order = false;
        while (i_ < w_.size()) {
            const std::string key = Upper(w_[i_++]);
            if (key == "FC") {
                if (fc) return "Fc given twice";
                fc = true;
                const auto v = Value("Fc");
                if (!v) return error_;
                f_.frequency = *v;
                if (i_ < w_.size() && Same(w_[i_], "Hz")) {
                    ++i_;
                } else if (i_ < w_.size() && Same(w_[i_], "kHz")) {
                    ++i_;
                    f_.frequency *= 1000.0;
                }
                if (f_.frequency <= 0.0) return "Fc must be above 0 Hz";
                if (!std::isfinite(f_.frequency)) return "Fc is too large";
            } else if (key == "GAIN") {
                if (gain_) return "Gain given twice";
                gain_ = true;
                const auto v = Value("Gain");
                if (!v) return error_;
                f_.gain = *v;
                if (i_ < w_.size() && Same(w_[i_], "dB")) ++i_;
            } else if (key == "Q" || key == "BW") {
                if (q) return "Q or BW given twice";
                q = true;
                if (key == "BW" && !(i_ < w_.size() && Same(w_[i_++], "Oct"))) return "BW must be followed by Oct";
                const auto v = Value(key == "Q" ? "Q" : "BW Oct");
                if (!v) return error_;
                if (*v <= 0.0) return key == "Q" ? "Q must be above 0" : "BW Oct must be above 0";
                f_.q = key == "Q" ? *v : QOfOctaves(*v);
                if (!std::isfinite(f_.q) || f_.q <= 0.0) return std::string("BW Oct ").append(w_[i_ - 1]).append(" gives no Q");
            } else if (key == "T60") {  // a modal filter's decay target: shown by REW, not a design value
                if (t60) return "T60 given twice";
                t60 = true;
                if (i_ < w_.size() && Same(w_[i_], "target")) ++i_;
                if (!Value("T60")) return error_;
                if (i_ < w_.size() && Same(w_[i_], "ms")) ++i_;
            } else if (key == "ORDER") {
                if (order) return "Order given twice";
                order = true;
                if (!Value("Order")) return error_;
            } else {
                return std::string("unknown field ").append(Quoted(w_[i_ - 1]));
            }
        }
        if (!fc) return "no Fc";
        return {};
    }

    std::string Complete(const std::string& type) {
        const Kind k = f_.kind;
        const bool shelf = k == Kind::kLowShelf || k == Kind::kHighShelf || k == Kind::kLowShelfCorner ||
                           k == Kind::kHighShelfCorner;
        if ((k == Kind::kPeak || shelf) && !gain_) return "no Gain";
        if ((type == "LPQ" || type == "HPQ" || k == Kind::kAllPass) && f_.q == 0.0) return type + " needs a Q";
        if ((k == Kind::kLowShelfCorner || k == Kind::kHighShelfCorner) && f_.q != 0.0)
            return f_.type + " takes no Q";
        if ((k == Kind::kLowShelf || k == Kind::kHighShelf) && f_.slope > 0.0 && f_.q != 0.0)
            return "a shelf takes a slope or a Q, not both";
        if (k == Kind::kPeak && f_.q == 0.0) return "no Q";
        if (f_.q == 0.0) {
            if (k == Kind::kNotch) {
                f_.q = kNotchQ;
            } else if (k == Kind::kLowPass || k == Kind::kHighPass || k == Kind::kBandPass ||
                       ((k == Kind::kLowShelf || k == Kind::kHighShelf) && f_.slope == 0.0)) {
                f_.q = kButterworthQ;
            }
        }
        return {};
    }

    std::optional<double> Value(const char* field) {
        if (i_ >= w_.size()) {
            error_ = std::string("no value after ") + field;
            return std::nullopt;
        }
        const auto v = Number(w_[i_]);
        if (!v) error_ = Quoted(w_[i_]).append(" after ").append(field).append(" is not a number");
        ++i_;
        return v;
    }

    std::vector<std::string_view> w_;
    Filter& f_;
    std::size_t i_ = 0;
    bool gain_ = false;
    std::string error_;
};

}  // namespace

FilterFile ReadFilterText(std::string_view text) {
    FilterFile out;
    int lineNo = 0;
    int filterLines = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        if (line.size() > kLineLimit) {
            out.errors.push_back(where + "longer than " + std::to_string(kLineLimit) + " characters");
            continue;
        }
        std::size_t i = 0;
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (line.size() - i < 6 || !Same(line.substr(i, 6), "FILTER")) continue;
        i += 6;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t digits = i;
        while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
        std::size_t colon = digits;
        while (colon < line.size() && (line[colon] == ' ' || line[colon] == '\t')) ++colon;
        // "Filter Settings file" and the like: a header line.
        if (colon >= line.size() || line[colon] != ':') continue;
        Filter f;
        f.line = lineNo;
        ++filterLines;
        f.number = filterLines;
        if (digits > i) {
            int n = 0;
            const auto [p, ec] = std::from_chars(line.data() + i, line.data() + digits, n);
            if (ec != std::errc() || p != line.data() + digits) {
                out.errors.push_back(where + "the filter number is too large");
                continue;
            }
            f.number = n;
        }
        LineReader reader(Split(line.substr(colon + 1)), f);
        if (const std::string e = reader.Read(); !e.empty()) {
            out.errors.push_back(where + e);
            continue;
        }
        out.filters.push_back(std::move(f));
    }
    return out;
}

FilterFile ReadFilterFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    FilterFile out;
    if (!in) {
        out.errors.push_back(path + ": cannot be read");
        return out;
    }
    std::string text;
    char buf[4096];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kFileLimit) {
            out.errors.push_back(path + ": larger than 1 MiB, not a filter settings file");
            return out;
        }
    }
    if (in.bad()) {
        out.errors.push_back(path + ": cannot be read");
        return out;
    }
    return ReadFilterText(text);
}

}  // namespace nym::rew
