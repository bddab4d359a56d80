// The REW filter settings reader: every filter type REW exports read from a
// real file, the header lines it skips, and broken lines reported by number.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rew/filter_file.h"
#include "tests/support/temp_dir.h"

namespace nym::rew {
namespace {

// As REW writes it: a header, the filters of a "Generic" equaliser, CRLF.
const char* const kExport =
    "Filter Settings file\r\n"
    "\r\n"
    "Room EQ V5.31.3\r\n"
    "Dated: 25.07.2025 20:00:29\r\n"
    "\r\n"
    "Notes:\r\n"
    "\r\n"
    "Equaliser: Generic\r\n"
    "Preamp: -1.7 dB\r\n"
    "Filter  1: ON  PK       Fc   63.0 Hz  Gain  -5.0 dB  Q  4.00\r\n"
    "Filter  2: ON  LS       Fc   80.0 Hz  Gain   3.00 dB  Q  0.80\r\n"
    "Filter  3: ON  HS       Fc   8000 Hz  Gain  -2.0 dB\r\n"
    "Filter  4: ON  LSC 10.8 dB Fc  300 Hz  Gain   5.0 dB\r\n"
    "Filter  5: ON  HSC      Fc    100 Hz  Gain  -6.0 dB  Q 0.4272\r\n"
    "Filter  6: ON  LS 6dB   Fc   50.0 Hz  Gain   7.2 dB\r\n"
    "Filter  7: ON  HS 12dB  Fc    500 Hz  Gain   5.0 dB\r\n"
    "Filter  8: ON  LP       Fc   8000 Hz\r\n"
    "Filter  9: ON  HPQ      Fc   20.0 Hz  Q  0.500\r\n"
    "Filter 10: ON  LPQ      Fc  10000 Hz  Q  0.400\r\n"
    "Filter 11: ON  HP       Fc   30.0 Hz\r\n"
    "Filter 12: ON  NO       Fc    800 Hz\r\n"
    "Filter 13: ON  AP       Fc    900 Hz  Q  0.707\r\n"
    "Filter 14: ON  Modal    Fc    100 Hz  Gain   3.0 dB  Q  5.41  T60 target   100 ms\r\n"
    "Filter 15: ON  PEQ      Fc    100 Hz  Gain   1.0 dB  BW Oct 0.167\r\n"
    "Filter 16: OFF PK       Fc   1000 Hz  Gain  +2.50 dB  Q  1.00\r\n"
    "Filter 17: ON  None\r\n"
    "Filter 18: ON  BP       Fc   1000 Hz  Q  0.100\r\n";

struct Expected {
    int number;
    Kind kind;
    const char* type;
    bool on;
    double frequency;
    double gain;
    double q;
    double slope;
};

TEST(RewFilterFile, ReadsEveryFilterTypeOfAnExportAndSkipsItsHeader) {
    test::TempDir dir;
    dir.Write("room.txt", kExport);
    const FilterFile file = ReadFilterFile(dir.File("room.txt"));
    EXPECT_TRUE(file.errors.empty()) << file.errors.front();
    const double bw = 1.0 / (2.0 * std::sinh(std::log(2.0) / 2.0 * 0.167));
    const Expected want[] = {
        {1, Kind::kPeak, "PK", true, 63, -5, 4, 0},
        {2, Kind::kLowShelf, "LS", true, 80, 3, 0.8, 0},
        {3, Kind::kHighShelf, "HS", true, 8000, -2, 0.7071067811865476, 0},
        {4, Kind::kLowShelf, "LSC 10.8 dB", true, 300, 5, 0, 10.8},
        {5, Kind::kHighShelf, "HSC", true, 100, -6, 0.4272, 0},
        {6, Kind::kLowShelfCorner, "LS 6dB", true, 50, 7.2, 0, 6},
        {7, Kind::kHighShelfCorner, "HS 12dB", true, 500, 5, 0, 12},
        {8, Kind::kLowPass, "LP", true, 8000, 0, 0.7071067811865476, 0},
        {9, Kind::kHighPass, "HPQ", true, 20, 0, 0.5, 0},
        {10, Kind::kLowPass, "LPQ", true, 10000, 0, 0.4, 0},
        {11, Kind::kHighPass, "HP", true, 30, 0, 0.7071067811865476, 0},
        {12, Kind::kNotch, "NO", true, 800, 0, 30, 0},
        {13, Kind::kAllPass, "AP", true, 900, 0, 0.707, 0},
        {14, Kind::kPeak, "Modal", true, 100, 3, 5.41, 0},
        {15, Kind::kPeak, "PEQ", true, 100, 1, bw, 0},
        {16, Kind::kPeak, "PK", false, 1000, 2.5, 1, 0},
        {17, Kind::kNone, "None", true, 0, 0, 0, 0},
        {18, Kind::kBandPass, "BP", true, 1000, 0, 0.1, 0},
    };
    ASSERT_EQ(file.filters.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        const Filter& f = file.filters[i];
        const Expected& e = want[i];
        SCOPED_TRACE("filter " + std::to_string(e.number));
        EXPECT_EQ(f.number, e.number);
        EXPECT_EQ(f.line, e.number + 9);
        EXPECT_EQ(f.kind, e.kind);
        EXPECT_EQ(f.type, e.type);
        EXPECT_EQ(f.on, e.on);
        EXPECT_DOUBLE_EQ(f.frequency, e.frequency);
        EXPECT_DOUBLE_EQ(f.gain, e.gain);
        EXPECT_DOUBLE_EQ(f.q, e.q);
        EXPECT_DOUBLE_EQ(f.slope, e.slope);
    }
    EXPECT_FALSE(file.filters[15].active());  // OFF
    EXPECT_FALSE(file.filters[16].active());  // None
}

TEST(RewFilterFile, ABrokenLineIsReportedByNumberAndGivesNoFilter) {
    struct Case {
        std::string line;
        const char* error;
    };
    const Case cases[] = {
        {"Filter 1: ON PK Fc 63 Hz Gain -5 dB", "no Q"},
        {"Filter 1: ON PK Gain -5 dB Q 4", "no Fc"},
        {"Filter 1: ON PK Fc 63 Hz Q 4", "no Gain"},
        {"Filter 1: ON PK Fc abc Hz Gain -5 dB Q 4", "'abc' after Fc is not a number"},
        {"Filter 1: ON PK Fc 63 Hz Gain -5 dB Q", "no value after Q"},
        {"Filter 1: ON PK Fc 63 Hz Gain -5 dB Q 0", "Q must be above 0"},
        {"Filter 1: ON PK Fc -63 Hz Gain -5 dB Q 4", "Fc must be above 0 Hz"},
        {"Filter 1: ON PK Fc 63 Hz Fc 64 Hz Gain -5 dB Q 4", "Fc given twice"},
        {"Filter 1: ON PK Fc 63 Hz Gain -5 dB Q 4 Tilt 3", "unknown field 'Tilt'"},
        {"Filter 1: ON PK Fc 63 Hz Gain nan dB Q 4", "'nan' after Gain is not a number"},
        {"Filter 1: ON PK Fc 1e999 Hz Gain -5 dB Q 4", "'1e999' after Fc is not a number"},
        {"Filter 1: ON PK Fc 1e306 kHz Gain -5 dB Q 4", "Fc is too large"},
        {"Filter 1: ON PK Fc 63 Hz Gain -5 dB BW 1", "BW must be followed by Oct"},
        {"Filter 1: ON PK Fc 63 Hz Gain -5 dB BW Oct 1e-320", "BW Oct 1e-320 gives no Q"},
        {"Filter 1: MAYBE PK Fc 63 Hz", "'MAYBE' is not ON or OFF"},
        {"Filter 1:", "no ON or OFF after the colon"},
        {"Filter 1: ON", "no filter type"},
        {"Filter 1: ON LPQ Fc 100 Hz", "LPQ needs a Q"},
        {"Filter 1: ON LS 9dB Fc 100 Hz Gain 3 dB", "LS slope must be 6dB or 12dB"},
        {"Filter 1: ON LS 12dB Fc 100 Hz Gain 3 dB Q 0.7", "LS 12dB takes no Q"},
        {"Filter 1: ON LSC 6 dB Fc 100 Hz Gain 3 dB Q 0.7", "a shelf takes a slope or a Q, not both"},
        {"Filter 99999999999: ON PK Fc 63 Hz Gain -5 dB Q 4", "the filter number is too large"},
        {"Filter 1: ON PK Fc 63 Hz Gain -5 dB Q 4 " + std::string(1000, 'x'), "longer than 1000 characters"},
    };
    for (const Case& c : cases) {
        // A good line before and after: only the broken one is dropped.
        const std::string text = std::string("Filter Settings file\nFilter 7: ON PK Fc 100 Hz Gain 1 dB Q 1\n") +
                                 c.line + "\nFilter 9: ON None\n";
        const FilterFile file = ReadFilterText(text);
        ASSERT_EQ(file.errors.size(), 1u) << c.line;
        EXPECT_EQ(file.errors[0], std::string("line 3: ") + c.error) << c.line;
        ASSERT_EQ(file.filters.size(), 2u) << c.line;
        EXPECT_EQ(file.filters[0].number, 7);
        EXPECT_EQ(file.filters[1].number, 9);
    }
}

TEST(RewFilterFile, NumberlessFiltersAreCountedAndTextAroundIsSkipped) {
    const FilterFile file = ReadFilterText(
        "Filter Settings file\n"
        "Filter: ON PK Fc 1 kHz Gain -3 dB Q 2\n"
        "filter:\ton\tlp\tfc\t500\thz\n"
        "Equaliser: Generic\n"
        "Filter 5: ON None");
    EXPECT_TRUE(file.errors.empty());
    ASSERT_EQ(file.filters.size(), 3u);
    EXPECT_EQ(file.filters[0].number, 1);
    EXPECT_DOUBLE_EQ(file.filters[0].frequency, 1000.0);
    EXPECT_EQ(file.filters[1].number, 2);
    EXPECT_EQ(file.filters[1].kind, Kind::kLowPass);
    EXPECT_EQ(file.filters[2].number, 5);
    EXPECT_EQ(file.filters[2].line, 5);
}

TEST(RewFilterFile, AFileThatCannotBeReadIsNamed) {
    test::TempDir dir;
    const FilterFile file = ReadFilterFile(dir.File("missing.txt"));
    ASSERT_EQ(file.errors.size(), 1u);
    EXPECT_EQ(file.errors[0], dir.File("missing.txt") + ": cannot be read");
}

}  // namespace
}  // namespace nym::rew
