// Fuzzes the reader of REW filter settings files and the band plan made of
// what it reads: the input is the file's text.
//
// Checks that reading is deterministic, that every filter read is sound (a
// finite, positive frequency and a positive Q where its kind uses one) and
// comes from a line of the text, that every error names such a line, and
// that every planned band lies within the ranges a band takes, comes from an
// active filter, and that each active filter is either planned or refused.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rew/band_plan.h"
#include "rew/filter_file.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

bool SameFilter(const nym::rew::Filter& a, const nym::rew::Filter& b) {
    return a.line == b.line && a.number == b.number && a.on == b.on && a.kind == b.kind && a.type == b.type &&
           a.frequency == b.frequency && a.gain == b.gain && a.q == b.q && a.slope == b.slope;
}

bool Designed(nym::rew::Kind k) { return k != nym::rew::Kind::kNone && k != nym::rew::Kind::kOther; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace nym::rew;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const FilterFile file = ReadFilterText(text);
    const FilterFile again = ReadFilterText(text);
    Check(file.errors == again.errors && file.filters.size() == again.filters.size());
    for (std::size_t i = 0; i < file.filters.size(); ++i) Check(SameFilter(file.filters[i], again.filters[i]));

    int lines = 0;
    for (const char c : text) lines += c == '\n';
    lines += !text.empty() && text.back() != '\n';
    int previous = 0;
    for (const Filter& f : file.filters) {
        Check(f.line > previous && f.line <= lines);
        previous = f.line;
        if (!Designed(f.kind)) continue;
        Check(std::isfinite(f.frequency) && f.frequency > 0.0 && std::isfinite(f.gain));
        Check(std::isfinite(f.q) && f.q >= 0.0 && std::isfinite(f.slope) && f.slope >= 0.0);
        if (f.kind == Kind::kPeak || f.kind == Kind::kLowPass || f.kind == Kind::kHighPass || f.kind == Kind::kNotch)
            Check(f.q > 0.0);
    }
    for (const std::string& e : file.errors) {
        Check(e.rfind("line ", 0) == 0);
        const int n = std::stoi(e.substr(5));
        Check(n >= 1 && n <= lines);
    }

    // The plan designs every shelf through the engine: kept to small files.
    if (size > 4096) return 0;
    const Plan plan = PlanImport(file.filters, static_cast<uint16_t>(size % 3));
    Check(plan.error.empty());
    std::size_t active = 0;
    for (const Filter& f : file.filters) active += f.active();
    std::size_t planned = 0;
    for (const BandSetting& b : plan.bands) {
        if (b.type == kBandOff) continue;
        ++planned;
        Check(b.filter >= 0 && static_cast<std::size_t>(b.filter) < file.filters.size());
        Check(file.filters[static_cast<std::size_t>(b.filter)].active());
        Check(b.frequency >= kMinHz && b.frequency <= kMaxHz && b.gain >= kMinGainDb && b.gain <= kMaxGainDb);
        if (b.type == kLowShelfBand || b.type == kHighShelfBand) {
            Check(b.slope >= kMinSlope && b.slope <= kMaxSlope);
        } else {
            Check(b.width > 0.0 && b.width <= kMaxWidth);
        }
    }
    Check(planned + plan.refusals.size() == active);
    Check(std::isfinite(plan.largestDifferenceDb) && plan.largestDifferenceDb >= 0.0);
    return 0;
}
