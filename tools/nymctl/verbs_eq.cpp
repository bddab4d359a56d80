// eq show, set, send, refresh, curve, import: a speaker's four equaliser bands.
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/eq/coefficients.h"
#include "engine/eq/response.h"
#include "engine/eq/speaker_eq.h"
#include "engine/include/nymcomm.h"
#include "rew/band_plan.h"
#include "rew/filter_file.h"
#include "tools/nymctl/failure.h"
#include "params/names.h"
#include "tools/nymctl/session.h"
#include "params/units.h"
#include "tools/nymctl/verbs.h"

namespace nym::ctl {
namespace {

constexpr int kBands = 4;

bool IsShelf(int type) { return type == 3 || type == 4; }

// Changes to one band, each optional; limits as the application's EQ tab.
struct BandEdit {
    int band = -1;  // 0..3
    std::optional<int> type;
    std::optional<double> frequency;
    std::optional<double> gain;
    std::optional<double> width;
    std::optional<int> slope;
};

int ParseEdit(const Args& args, const char* verb, BandEdit& edit) {
    const auto& w = args.words;
    if (w.empty() || w.size() % 2 != 1) return BadUsage(verb);
    const auto band = ParseInteger(w[0]);
    if (!band || *band < 1 || *band > kBands) return Fail(kUsage, "BAND must be 1 to %d", kBands);
    edit.band = static_cast<int>(*band) - 1;
    for (std::size_t i = 1; i < w.size(); i += 2) {
        const std::string& key = w[i];
        const std::string& text = w[i + 1];
        if (key == "type") {
            edit.type = MatchChoice(kFilterTypes, text);
            if (!edit.type)
                return Fail(kUsage, "type: '%s' is not one of Band Off, Parametric, Notch, Low Shelf, High Shelf, "
                                    "Low Pass, High Pass", text.c_str());
            continue;
        }
        const auto v = ParseNumber(text);
        if (key == "freq") {
            if (!v || *v < 25 || *v > 20000) return Fail(kUsage, "freq: '%s' is not 25 to 20000 Hz", text.c_str());
            edit.frequency = v;
        } else if (key == "gain") {
            if (!v || *v < -12 || *v > 12) return Fail(kUsage, "gain: '%s' is not -12 to 12 dB", text.c_str());
            edit.gain = v;
        } else if (key == "width") {
            if (!v || *v < 0 || *v > 4) return Fail(kUsage, "width: '%s' is not 0 to 4", text.c_str());
            edit.width = v;
        } else if (key == "slope") {
            const auto s = ParseInteger(text);
            if (!s || *s < 3 || *s > 12) return Fail(kUsage, "slope: '%s' is not a whole number from 3 to 12", text.c_str());
            edit.slope = static_cast<int>(*s);
        } else {
            return Fail(kUsage, "unknown band setting '%s' (type, freq, gain, width, slope)", key.c_str());
        }
    }
    return kOk;
}

// Applies the edit in the order a read-back applies band words.
int Apply(int32_t h, uint8_t slot, const BandEdit& e) {
    const auto band = static_cast<uint16_t>(e.band);
    bool ok = true;
    if (e.type) ok = CommSetBqFilterType(h, static_cast<uint32_t>(*e.type), band, slot) && ok;
    if (e.frequency) ok = CommSetBqCFreq(h, *e.frequency, band, slot) && ok;
    if (e.width) ok = CommSetBqWidth(h, *e.width, band, slot) && ok;
    if (e.slope) ok = CommSetBqSlope(h, static_cast<uint16_t>(*e.slope), band, slot) && ok;
    if (e.gain) ok = CommSetBqLevel(h, *e.gain, band, slot) && ok;
    if (!ok) return Fail(kUsage, "the engine refused a setting of band %d", e.band + 1);
    return kOk;
}

// Connects, checks the speaker and reads its bands back (not in demo mode).
int Open(Session& session, const Args& args, uint8_t& slot, bool warnDefaults) {
    const auto s = IntegerOption(args, "speaker", 0, 17, -1);
    if (!s) return kUsage;
    if (*s < 0) return Fail(kUsage, "give --speaker SLOT (nymctl list shows the slots)");
    slot = static_cast<uint8_t>(*s);
    if (const int rc = session.Connect(); rc != kOk) return rc;
    if (const int rc = session.RequireSpeaker(*s); rc != kOk) return rc;
    if (session.demo()) return kOk;
    if (const int rc = session.ReadSpeaker(slot); rc != kOk) return rc;
    const int32_t h = session.handle();
    if ((CommGetParameter(h, slot, NYM_WORD_SUB_FLAGS) & NYM_SUB_FLAG_EXTENDED) == 0) {
        if (warnDefaults)
            std::fprintf(stderr, "nymctl: warning: slot %u cannot report its bands; the engine's default bands "
                                 "stand for the others\n", slot);
        return kOk;
    }
    CommRefreshSpeakerEQ(h, slot);
    return kOk;
}

void PrintBands(int32_t h, uint8_t slot) {
    std::printf("band  %-10s  %8s  %8s  %s\n", "type", "freq Hz", "gain dB", "width");
    for (int b = 0; b < kBands; ++b) {
        const auto band = static_cast<uint16_t>(b);
        const int type = CommGetBqFilterType(h, band, slot);
        const char* name = ChoiceLabel(kFilterTypes, type);
        char width[32];
        if (IsShelf(type)) {
            std::snprintf(width, sizeof width, "slope %d", CommGetBqSlope(h, band, slot));
        } else {
            std::snprintf(width, sizeof width, type >= 5 ? "damping %.2f" : "%.2f oct", CommGetBqWidth(h, band, slot));
        }
        std::printf("%4d  %-10s  %8.0f  %8.2f  %s\n", b + 1, name != nullptr ? name : "?", CommGetBqCFreq(h, band, slot),
                    CommGetBqLevel(h, band, slot), width);
    }
}

// The edit that sets a planned band: every value the band's type uses.
BandEdit EditOf(int band, const rew::BandSetting& b) {
    BandEdit e;
    e.band = band;
    e.type = b.type;
    if (b.type == rew::kBandOff) return e;
    e.frequency = b.frequency;
    e.gain = b.gain;
    if (IsShelf(b.type)) {
        e.slope = b.slope;
    } else {
        e.width = b.width;
    }
    return e;
}

void PrintPlan(const rew::Plan& plan, const std::vector<rew::Filter>& filters, double rate) {
    for (int b = 0; b < kBands; ++b) {
        const rew::BandSetting& s = plan.bands[static_cast<std::size_t>(b)];
        const char* name = ChoiceLabel(kFilterTypes, s.type);
        if (s.type == rew::kBandOff) {
            std::printf("band %d: %s\n", b + 1, name);
            continue;
        }
        char width[32];
        if (IsShelf(s.type)) {
            std::snprintf(width, sizeof width, "slope %d", s.slope);
        } else {
            std::snprintf(width, sizeof width, s.type >= rew::kLowPassBand ? "damping %.2f" : "%.2f oct", s.width);
        }
        const rew::Filter& f = filters[static_cast<std::size_t>(s.filter)];
        std::printf("band %d: %-10s %6.0f Hz  %6.2f dB  %-12s from filter %d (%s)\n", b + 1, name, s.frequency, s.gain,
                    width, f.number, f.type.c_str());
    }
    for (const int i : plan.targetLeavesOut) {
        const rew::Filter& f = filters[static_cast<std::size_t>(i)];
        std::printf("the file's curve leaves out filter %d (%s): its response is not known\n", f.number, f.type.c_str());
    }
    std::printf("largest difference from the file's curve: %.2f dB at %.0f Hz (20 Hz to 20 kHz at %.0f kHz)\n",
                plan.largestDifferenceDb, plan.atHz, rate / 1000.0);
}

// Whether the engine's bands (as read back) are the planned ones.
int CheckReadBack(int32_t h, uint8_t slot, const rew::Plan& plan) {
    for (int b = 0; b < kBands; ++b) {
        const auto band = static_cast<uint16_t>(b);
        const rew::BandSetting& s = plan.bands[static_cast<std::size_t>(b)];
        const int type = CommGetBqFilterType(h, band, slot);
        bool same = type == s.type;
        if (same && s.type != rew::kBandOff) {
            same = std::fabs(CommGetBqCFreq(h, band, slot) - s.frequency) < 0.5 &&
                   std::fabs(CommGetBqLevel(h, band, slot) - s.gain) < 0.005 &&
                   (IsShelf(s.type) ? CommGetBqSlope(h, band, slot) == s.slope
                                    : std::fabs(CommGetBqWidth(h, band, slot) - s.width) < 0.005);
        }
        if (!same) return Fail(kNoSpeakers, "slot %u: band %d reads back other than it was written", slot, b + 1);
    }
    return kOk;
}

}  // namespace

int EqShow(const Args& args) {
    if (!args.words.empty()) return BadUsage("eq show");
    LinkOptions options;
    if (const int rc = ReadLinkOptions(args, options); rc != kOk) return rc;
    Session session(options);
    uint8_t slot = 0;
    if (const int rc = Open(session, args, slot, true); rc != kOk) return rc;
    const int32_t h = session.handle();
    PrintBands(h, slot);
    std::printf("coefficients (b0 b1 b2 a1 a2), in force: %s\n", CommGetGlobalEq(h, slot) == 1 ? "yes" : "no");
    for (int b = 0; b < kBands; ++b) {
        double c[5] = {};
        CommGetCoeffs(h, c, static_cast<uint16_t>(b), slot);  // b0 b1 b2 a2 a1
        std::printf("%4d  %.9f %.9f %.9f %.9f %.9f\n", b + 1, c[0], c[1], c[2], c[4], c[3]);
    }
    return kOk;
}

int EqSet(const Args& args) {
    BandEdit edit;
    if (const int rc = ParseEdit(args, "eq set", edit); rc != kOk) return rc;
    LinkOptions options;
    if (const int rc = ReadLinkOptions(args, options); rc != kOk) return rc;
    Session session(options);
    uint8_t slot = 0;
    if (const int rc = Open(session, args, slot, true); rc != kOk) return rc;
    const int32_t h = session.handle();
    if (const int rc = Apply(h, slot, edit); rc != kOk) return rc;
    CommSendBqUpdate(h, slot, 1);
    if (const int rc = session.Settle(); rc != kOk) return rc;
    PrintBands(h, slot);
    return kOk;
}

int EqSend(const Args& args) {
    if (!args.words.empty()) return BadUsage("eq send");
    LinkOptions options;
    if (const int rc = ReadLinkOptions(args, options); rc != kOk) return rc;
    Session session(options);
    uint8_t slot = 0;
    const bool off = args.Has("off");
    if (const int rc = Open(session, args, slot, !off); rc != kOk) return rc;
    const int32_t h = session.handle();
    if (!off) CommForceBqUpdate(h, slot);  // every band, not only the changed ones
    CommSendBqUpdate(h, slot, off ? 0 : 1);
    if (const int rc = session.Settle(); rc != kOk) return rc;
    std::printf("slot %u: equaliser coefficients %s\n", slot, off ? "switched off" : "sent and switched on");
    return kOk;
}

int EqRefresh(const Args& args) {
    if (!args.words.empty()) return BadUsage("eq refresh");
    LinkOptions options;
    if (const int rc = ReadLinkOptions(args, options); rc != kOk) return rc;
    Session session(options);
    uint8_t slot = 0;
    if (const int rc = Open(session, args, slot, true); rc != kOk) return rc;
    PrintBands(session.handle(), slot);
    return kOk;
}

int EqCurve(const Args& args) {
    BandEdit edit;
    if (!args.words.empty())
        if (const int rc = ParseEdit(args, "eq curve", edit); rc != kOk) return rc;
    const auto points = IntegerOption(args, "points", 2, 10000, 300);
    if (!points) return kUsage;
    // The speaker's rate family: it chooses the stage rate that the engine
    // designs the reported coefficients at.
    const auto rateCode = IntegerOption(args, "rate", 0, 65535, 0);
    if (!rateCode) return kUsage;
    LinkOptions options;
    if (const int rc = ReadLinkOptions(args, options); rc != kOk) return rc;
    Session session(options);
    uint8_t slot = 0;
    if (const int rc = Open(session, args, slot, true); rc != kOk) return rc;
    const int32_t h = session.handle();
    CommSetBqRate(h, static_cast<uint16_t>(*rateCode), slot);
    if (edit.band >= 0)
        if (const int rc = Apply(h, slot, edit); rc != kOk) return rc;
    eq::Coefficients bands[kBands];
    for (int b = 0; b < kBands; ++b) {
        double c[5] = {1.0, 0.0, 0.0, 0.0, 0.0};
        CommGetCoeffs(h, c, static_cast<uint16_t>(b), slot);  // b0 b1 b2 a2 a1
        bands[b] = eq::Coefficients{c[0], c[1], c[2], c[4], c[3]};
    }
    const auto n = static_cast<std::size_t>(*points);
    std::vector<double> hz(n);
    std::vector<double> db(n);
    const double low = std::log10(20.0);
    const double high = std::log10(20000.0);
    for (std::size_t i = 0; i < n; ++i)
        hz[i] = std::pow(10.0, low + static_cast<double>(i) * (high - low) / static_cast<double>(n - 1));
    const double rate = eq::StageRate(static_cast<uint16_t>(*rateCode), eq::kReportStage);
    eq::ChainCurve(bands, kBands, rate, hz.data(), db.data(), n);
    std::printf("frequency_hz,level_db\n");
    for (std::size_t i = 0; i < n; ++i) std::printf("%.2f,%.3f\n", hz[i], db[i]);
    return kOk;
}

}  // namespace nym::ctl

namespace nym::ctl {

int EqImport(const Args& args) {
    if (args.words.size() != 1) return BadUsage("eq import");
    const std::string& path = args.words[0];
    const auto rateCode = IntegerOption(args, "rate", 0, 65535, 0);
    if (!rateCode) return kUsage;
    const auto speaker = IntegerOption(args, "speaker", 0, 17, -1);
    if (!speaker) return kUsage;
    if (*speaker < 0) return Fail(kUsage, "give --speaker SLOT (nymctl list shows the slots)");
    LinkOptions options;
    if (const int rc = ReadLinkOptions(args, options); rc != kOk) return rc;

    // The file and the plan come first: nothing is sent for a file that is refused.
    const rew::FilterFile file = rew::ReadFilterFile(path);
    if (!file.errors.empty() && file.errors[0].rfind("line ", 0) != 0) return Fail(kNoPort, "%s", file.errors[0].c_str());
    for (const std::string& e : file.errors) std::fprintf(stderr, "nymctl: %s: %s\n", path.c_str(), e.c_str());
    if (!file.errors.empty()) return Fail(kBadFile, "%s: nothing imported", path.c_str());
    const auto code = static_cast<uint16_t>(*rateCode);
    const rew::Plan plan = rew::PlanImport(file.filters, code);
    if (!plan.error.empty()) return Fail(kBadFile, "%s", plan.error.c_str());
    for (const rew::Refusal& r : plan.refusals)
        std::fprintf(stderr, "nymctl: %s: %s\n", path.c_str(), rew::Describe(r).c_str());
    if (!plan.refusals.empty() && !args.Has("accept-rest"))
        return Fail(kBadFile, "%s: nothing imported (--accept-rest imports the filters that fit)", path.c_str());
    PrintPlan(plan, file.filters, rew::ReportRate(code));
    if (args.Has("dry-run")) return kOk;

    Session session(options);
    uint8_t slot = 0;
    if (const int rc = Open(session, args, slot, true); rc != kOk) return rc;
    const int32_t h = session.handle();
    CommSetBqRate(h, code, slot);
    for (int b = 0; b < kBands; ++b)
        if (const int rc = Apply(h, slot, EditOf(b, plan.bands[static_cast<std::size_t>(b)])); rc != kOk) return rc;
    CommSendBqUpdate(h, slot, 1);
    if (const int rc = session.Settle(); rc != kOk) return rc;
    if (session.demo() || (CommGetParameter(h, slot, NYM_WORD_SUB_FLAGS) & NYM_SUB_FLAG_EXTENDED) == 0) {
        std::fprintf(stderr, "nymctl: warning: slot %u cannot report its bands; they were sent, not read back\n", slot);
    } else {
        CommRefreshSpeakerEQ(h, slot);
        if (const int rc = CheckReadBack(h, slot, plan); rc != kOk) return rc;
    }
    std::printf("slot %u reads back:\n", slot);
    PrintBands(h, slot);
    return kOk;
}

}  // namespace nym::ctl
