#include "rew/band_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "rew/engine_designer.h"

namespace nym::rew {
namespace {

double Round(double v, double step) { return std::round(v / step) * step; }

std::string Format(const char* format, double a, double b = 0.0) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

double OctavesOfQ(double q) { return 2.0 * std::asinh(1.0 / (2.0 * q)) / std::log(2.0); }

std::string CheckFrequency(double hz, double maxHz, const char* what) {
    if (hz < kMinHz || hz > maxHz) return Format(what, hz) + Format(" is outside %.0f to %.0f Hz", kMinHz, maxHz);
    return {};
}

std::string CheckGain(double db) {
    if (db < kMinGainDb || db > kMaxGainDb)
        return Format("Gain %.2f dB", db) + Format(" is outside %.0f to %.0f dB", kMinGainDb, kMaxGainDb);
    return {};
}

double Largest(const std::vector<double>& a, const std::vector<double>& b, std::size_t* at = nullptr) {
    double worst = -1.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double d = std::fabs(a[i] - b[i]);
        if (d > worst) {
            worst = d;
            if (at != nullptr) *at = i;
        }
    }
    return std::max(worst, 0.0);
}

// The band for one active filter; empty when it fits, else why not.
std::string Convert(const Filter& f, EngineDesigner& designer, const std::vector<double>& hz, double maxHz,
                    BandSetting& out) {
    switch (f.kind) {
        case Kind::kPeak: {
            out.type = kParametric;
            out.frequency = std::round(f.frequency);
            out.gain = Round(f.gain, 0.01);
            out.width = Round(OctavesOfQ(f.q), 0.01);
            if (auto e = CheckFrequency(f.frequency, maxHz, "Fc %.1f Hz"); !e.empty()) return e;
            if (auto e = CheckGain(f.gain); !e.empty()) return e;
            if (out.width > kMaxWidth || out.width <= 0.0)
                return Format("Q %.3f is %.2f octaves wide", f.q, OctavesOfQ(f.q)) +
                       Format("; a band is 0.01 to %.0f octaves wide", kMaxWidth);
            return {};
        }
        case Kind::kLowPass:
        case Kind::kHighPass: {
            out.type = f.kind == Kind::kLowPass ? kLowPassBand : kHighPassBand;
            out.frequency = std::round(f.frequency);
            out.gain = 0.0;
            out.width = Round(1.0 / f.q, 0.01);
            if (auto e = CheckFrequency(f.frequency, maxHz, "Fc %.1f Hz"); !e.empty()) return e;
            if (out.width > kMaxWidth || out.width <= 0.0)
                return Format("Q %.3f is outside the bands' %.2f", f.q, 1.0 / kMaxWidth) + " to 100";
            return {};
        }
        case Kind::kLowShelf:
        case Kind::kHighShelf:
        case Kind::kLowShelfCorner:
        case Kind::kHighShelfCorner: {
            const bool low = f.kind == Kind::kLowShelf || f.kind == Kind::kLowShelfCorner;
            out.type = low ? kLowShelfBand : kHighShelfBand;
            const double centre = ShelfCentre(f);
            out.frequency = std::round(centre);
            out.gain = Round(f.gain, 0.01);
            if (auto e = CheckFrequency(centre, maxHz, "the shelf's centre %.1f Hz"); !e.empty()) return e;
            if (auto e = CheckGain(f.gain); !e.empty()) return e;
            // The nearest slope: the one whose shelf differs least from the filter's.
            std::vector<double> want(hz.size());
            Biquad s;
            Design(f, designer.rate(), s);
            for (std::size_t i = 0; i < hz.size(); ++i) want[i] = ResponseDb(s, hz[i], designer.rate());
            double best = 1e300;
            for (int slope = kMinSlope; slope <= kMaxSlope; ++slope) {
                BandSetting trial = out;
                trial.slope = slope;
                std::array<BandSetting, kBands> one{};
                one[0] = trial;
                const double d = Largest(designer.ChainDb(one, hz), want);
                if (d < best) {
                    best = d;
                    out.slope = slope;
                }
            }
            return {};
        }
        case Kind::kNotch:
            return "NO (notch) cuts without limit; a band cuts at most 12 dB";
        case Kind::kAllPass:
            return "AP (all-pass) only turns the phase; no band type does";
        case Kind::kBandPass:
            return "BP (band-pass): no band type is a band-pass";
        case Kind::kOther:
            return "type '" + f.type + "': no band type matches it";
        case Kind::kNone:
            break;
    }
    return "not an active filter";
}

}  // namespace

double ReportRate(uint16_t rateCode) { return rateCode == 1 ? 48000.0 : 96000.0; }

double MaxFrequency(uint16_t rateCode) { return rateCode == 1 ? 16000.0 : kMaxHz; }

std::string Describe(const Refusal& r) {
    return "filter " + std::to_string(r.number) + " (line " + std::to_string(r.line) + "): " + r.reason;
}

Plan PlanImport(const std::vector<Filter>& filters, uint16_t rateCode) {
    Plan plan;
    EngineDesigner designer(rateCode);
    if (!designer.ok()) {
        plan.error = "no engine instance is free for the band designs";
        return plan;
    }
    const std::vector<double> hz = AudioBand();
    int used = 0;
    for (std::size_t i = 0; i < filters.size(); ++i) {
        const Filter& f = filters[i];
        if (!f.active()) continue;
        Biquad unused;
        if (!Design(f, designer.rate(), unused)) plan.targetLeavesOut.push_back(static_cast<int>(i));
        BandSetting band;
        band.filter = static_cast<int>(i);
        std::string why = Convert(f, designer, hz, MaxFrequency(rateCode), band);
        if (why.empty() && used == kBands) why = "more than four active filters: the speaker has four bands";
        if (!why.empty()) {
            plan.refusals.push_back(Refusal{f.number, f.line, why});
            continue;
        }
        plan.bands[static_cast<std::size_t>(used++)] = band;
    }
    std::vector<double> target(hz.size());
    for (std::size_t i = 0; i < hz.size(); ++i) target[i] = TargetDb(filters, hz[i], designer.rate());
    std::size_t at = 0;
    plan.largestDifferenceDb = Largest(designer.ChainDb(plan.bands, hz), target, &at);
    plan.atHz = hz[at];
    return plan;
}

}  // namespace nym::rew
