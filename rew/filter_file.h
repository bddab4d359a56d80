// Room EQ Wizard's exported filter settings: the text file of lines such as
//     Filter  1: ON  PK       Fc   63.0 Hz  Gain  -5.0 dB  Q  4.00
// read into a list of filters. Lines that do not start with "Filter" and a
// colon (after an optional number) are header lines and are skipped; a broken
// filter line gives one "line N: reason" error and no filter.
#ifndef NYM_REW_FILTER_FILE_H
#define NYM_REW_FILTER_FILE_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nym::rew {

enum class Kind {
    kNone,        // "None": an unused slot
    kPeak,        // PK, PEQ, Modal: Fc, Gain and Q (or BW Oct)
    kLowPass,     // LP (Q 0.7071) or LPQ
    kHighPass,    // HP (Q 0.7071) or HPQ
    kLowShelf,    // LS, LSC: centre frequency, Q or slope in dB per octave
    kHighShelf,   // HS, HSC
    kLowShelfCorner,   // LS 6dB, LS 12dB: corner frequency, fixed slope
    kHighShelfCorner,  // HS 6dB, HS 12dB
    kNotch,       // NO: Fc, Q (30 when not given)
    kAllPass,     // AP
    kBandPass,    // BP
    kOther,       // any other type word (IIR, ...): read, never designed
};

struct Filter {
    int line = 0;            // 1-based line of the file
    int number = 0;          // the number after "Filter", else its place among the filter lines
    bool on = false;         // ON (OFF lines are read and left out)
    Kind kind = Kind::kNone;
    std::string type;        // the type as written, e.g. "PK", "LS 12dB"
    double frequency = 0.0;  // Hz
    double gain = 0.0;       // dB
    double q = 0.0;          // 0 when neither Q nor BW Oct was given
    double slope = 0.0;      // dB per octave: LSC/HSC x dB, and 6 or 12 for the corner shelves
    bool active() const { return on && kind != Kind::kNone; }
};

struct FilterFile {
    std::vector<Filter> filters;
    std::vector<std::string> errors;  // "line N: reason", in line order
};

// Longest line the reader looks at; a longer one is an error.
inline constexpr std::size_t kLineLimit = 1000;

FilterFile ReadFilterText(std::string_view text);

// Reads the file at path; a file that cannot be read gives one error naming it.
FilterFile ReadFilterFile(const std::string& path);

}  // namespace nym::rew

#endif  // NYM_REW_FILTER_FILE_H
