// nymctl's equaliser verbs: bands read back from nym-sim, a band change with
// the frames it sends, switching the coefficients off, and the response curve.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/sim_harness.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/nymctl_runner.h"

namespace nym::test {
namespace {

using NymctlEq = NymctlOnSim;

struct Curve {
    std::vector<double> hz;
    std::vector<double> db;
};

// The frequency_hz,level_db lines of eq curve.
Curve ParseCurve(const std::string& out) {
    Curve curve;
    std::istringstream lines(out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "frequency_hz,level_db");
    while (std::getline(lines, line)) {
        const std::size_t comma = line.find(',');
        EXPECT_NE(comma, std::string::npos) << line;
        if (comma == std::string::npos) break;
        curve.hz.push_back(std::stod(line.substr(0, comma)));
        curve.db.push_back(std::stod(line.substr(comma + 1)));
    }
    return curve;
}

TEST_F(NymctlEq, RefreshShowsTheBandsTheSpeakerHolds) {
    net.Sim().Change([](sim::Network& n) {
        // Band 3: a notch at 3150 Hz, half an octave wide, -10 dB.
        const uint16_t notch[6] = {2, 150, 3, 50, 9, 0x3FFF & -1000};
        for (int i = 0; i < 6; ++i) n.Find(2)->bands[12 + i] = notch[i];
    });
    const Outcome o = nymctl.Run({"eq", "refresh", "--speaker", "2"});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out,
              "band  type         freq Hz   gain dB  width\n"
              "   1  Low Shelf        100      0.00  slope 9\n"
              "   2  Parametric       500      0.00  1.00 oct\n"
              "   3  Notch           3150    -10.00  0.50 oct\n"
              "   4  High Shelf     10000      0.00  slope 9\n");
}

TEST_F(NymctlEq, SetSendsTheChangedBandAndSwitchesTheCoefficientsOn) {
    SetFrames();
    const Outcome o = nymctl.Run({"eq", "set", "2", "freq", "1000", "gain", "6", "--speaker", "1"});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out,
              "band  type         freq Hz   gain dB  width\n"
              "   1  Low Shelf        100      0.00  slope 9\n"
              "   2  Parametric      1000      6.00  1.00 oct\n"
              "   3  Parametric      2000      0.00  1.00 oct\n"
              "   4  High Shelf     10000      0.00  slope 9\n");
    const std::vector<Bytes> frames = SetFrames();
    ASSERT_EQ(frames.size(), 2u);
    // Group 6, band 1, then its six words: type 1, 1000 Hz as 0 and 1, width 100, slope 9, level 600.
    const Bytes head = {0xF0, 0x01, 0x61, 0x06, 0x01, 0x00, 0x01, 0x00, 0x00,
                        0x00, 0x01, 0x00, 0x64, 0x00, 0x09, 0x04, 0x58};
    EXPECT_EQ(Bytes(frames[0].begin(), frames[0].begin() + static_cast<long>(head.size())), head);
    EXPECT_EQ(frames[0].size(), 91u);  // with 15 coefficients and 3 shifts of four bytes each
    EXPECT_EQ(frames[1], (Bytes{0xF0, 0x01, 0x61, 0x00, 0x1C, 0x00, 0x01, 0x16, 0xF7}));
    const auto speaker = net.Sim().SpeakerAt(1);
    EXPECT_EQ(speaker->Word(28), 1);
    EXPECT_EQ(speaker->coefficients.lastGroup, 6);
}

TEST_F(NymctlEq, SendOffSwitchesTheCoefficientsOff) {
    const Outcome o = nymctl.Run({"eq", "send", "--off", "--speaker", "2"});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, "slot 2: equaliser coefficients switched off\n");
    EXPECT_EQ(SetFrames(), std::vector<Bytes>{(Bytes{0xF0, 0x02, 0x61, 0x00, 0x1C, 0x00, 0x00, 0x18, 0xF7})});
}

// The curve needs no port: the engine's demo speakers carry the default bands.
TEST(NymctlEqCurve, ABoostedBandPeaksAtItsGainAndCentre) {
    TempDir dir;
    Nymctl nymctl(dir.Path());
    const Outcome o = nymctl.Run({"eq", "curve", "--demo", "--speaker", "0", "3", "gain", "6", "--points", "7"});
    ASSERT_EQ(o.code, 0) << o.err;
    const auto [hz, db] = ParseCurve(o.out);
    const std::vector<double> expectedHz = {20, 63.25, 200, 632.46, 2000, 6324.56, 20000};
    ASSERT_EQ(hz.size(), expectedHz.size());
    for (std::size_t i = 0; i < hz.size(); ++i) EXPECT_NEAR(hz[i], expectedHz[i], 0.01);
    EXPECT_NEAR(db[4], 6.0, 0.01);  // band 3 sits at 2000 Hz
    for (std::size_t i = 0; i < db.size(); ++i) {
        EXPECT_TRUE(std::isfinite(db[i]));
        if (i != 4) {
            EXPECT_LT(db[i], db[4]);
        }
    }
    EXPECT_NEAR(db.front(), 0.0, 0.05);
    EXPECT_NEAR(db.back(), 0.0, 0.05);
}

// The speaker's rate family chooses the stage rate that its coefficients are
// designed and evaluated at: rate code 1 the 48 kHz stage, any other code the
// 96 kHz one. A low pass with its corner at 6.3 kHz meets its corner level on
// both; at 20 kHz the 48 kHz stage, close to its half rate, falls much further.
TEST_F(NymctlEq, CurveFollowsTheSpeakersRateFamily) {
    const auto curve = [&](const char* rate) {
        const Outcome o = nymctl.Run({"eq", "curve", "--speaker", "1", "--rate", rate, "--points", "7", "4", "type",
                                      "Low Pass", "freq", "6324.56"});
        EXPECT_EQ(o.code, 0) << o.err;
        return o.out;
    };
    const std::string code0 = curve("0");
    const std::string code1 = curve("1");
    EXPECT_EQ(curve("2"), code0);  // every code but 1 is the 96 kHz family
    const Curve at96 = ParseCurve(code0);
    const Curve at48 = ParseCurve(code1);
    ASSERT_EQ(at96.db.size(), 7u);
    ASSERT_EQ(at48.db.size(), 7u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(at48.db[i], at96.db[i], 0.005) << at96.hz[i] << " Hz";
    EXPECT_NEAR(at48.db[5], at96.db[5], 0.005) << "the corner";
    EXPECT_LT(at48.db[6], at96.db[6] - 10.0) << "20 kHz";
}

TEST_F(NymctlEq, MistakesAreRefusedBeforeThePortIsOpened) {
    nymctl.MapPort(1, "");
    struct Case {
        std::vector<std::string> args;
        const char* err;
    };
    const Case cases[] = {
        {{"eq", "set", "2", "gain", "3"}, "nymctl: give --speaker SLOT (nymctl list shows the slots)\n"},
        {{"eq", "set", "5", "gain", "3", "--speaker", "1"}, "nymctl: BAND must be 1 to 4\n"},
        {{"eq", "set", "2", "gain", "13", "--speaker", "1"}, "nymctl: gain: '13' is not -12 to 12 dB\n"},
        {{"eq", "set", "2", "freq", "20", "--speaker", "1"}, "nymctl: freq: '20' is not 25 to 20000 Hz\n"},
        {{"eq", "set", "2", "slope", "2", "--speaker", "1"}, "nymctl: slope: '2' is not a whole number from 3 to 12\n"},
        {{"eq", "set", "2", "type", "comb", "--speaker", "1"},
         "nymctl: type: 'comb' is not one of Band Off, Parametric, Notch, Low Shelf, High Shelf, Low Pass, High Pass\n"},
        {{"eq", "set", "2", "tilt", "1", "--speaker", "1"},
         "nymctl: unknown band setting 'tilt' (type, freq, gain, width, slope)\n"},
        {{"eq", "set", "2", "gain", "--speaker", "1"},
         "nymctl: usage: nymctl eq set BAND [type T] [freq HZ] [gain DB] [width OCT] [slope S]\n"},
        {{"eq", "curve", "--rate", "65536", "--speaker", "1"}, "nymctl: --rate must be a whole number from 0 to 65535\n"},
    };
    for (const Case& c : cases) {
        const Outcome o = nymctl.Run(c.args);
        EXPECT_EQ(o.code, 1) << c.err;
        EXPECT_EQ(o.err, c.err);
    }
}

}  // namespace
}  // namespace nym::test
