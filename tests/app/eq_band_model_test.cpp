// One EQ band's model: whatever way a value comes in, the band holds it
// within its bounds, and its listeners hear of a change once, and only of
// a real one.
#include <gtest/gtest.h>

#include <functional>

#include "tabs/eq_band_model.h"

namespace nym {
namespace {

TEST(EqBandModel, EveryValueIsBoundedAndEachRealChangeIsHeardOnce) {
    struct Case {
        const char* what;
        std::function<void(EqBandModel&)> set;
        eq_tab::Band expected;
    };
    // Each from a default band.
    const eq_tab::Band start;
    auto with = [&](auto change) {
        eq_tab::Band b = start;
        change(b);
        return b;
    };
    const Case cases[] = {
        {"type past the list", [](EqBandModel& m) { m.setType(9); }, with([](eq_tab::Band& b) { b.type = 6; })},
        {"negative type with the rest", [](EqBandModel& m) { m.setValues({-3, 2.0, -13.0, 30000}); },
         eq_tab::Band{eq_tab::kBandOff, 2.0, -12.0, 20000}},
        {"gain above +12", [](EqBandModel& m) { m.setGain(20.0); }, with([](eq_tab::Band& b) { b.gain = 12.0; })},
        {"gain below -12", [](EqBandModel& m) { m.setGain(-30.0); }, with([](eq_tab::Band& b) { b.gain = -12.0; })},
        {"frequency under 20 Hz", [](EqBandModel& m) { m.setFrequency(5); }, with([](eq_tab::Band& b) { b.frequency = 20; })},
        {"frequency over 20 kHz", [](EqBandModel& m) { m.setFrequency(48000); }, with([](eq_tab::Band& b) { b.frequency = 20000; })},
        {"width past the steepest slope", [](EqBandModel& m) { m.setWidth(15.0); }, with([](eq_tab::Band& b) { b.width = 12.0; })},
        // A parametric band keeps a width the send will bound: a later shelf uses it as its slope.
        {"wide parametric band", [](EqBandModel& m) { m.setWidth(9.0); }, with([](eq_tab::Band& b) { b.width = 9.0; })},
        {"all at once", [](EqBandModel& m) { m.setValues({eq_tab::kHighShelf, -1.0, 13.0, 10}); },
         eq_tab::Band{eq_tab::kHighShelf, 0.0, 12.0, 20}},
    };
    for (const Case& c : cases) {
        EqBandModel model;
        int heard = 0;
        QObject::connect(&model, &EqBandModel::changed, [&] { ++heard; });
        c.set(model);
        EXPECT_EQ(model.values(), c.expected) << c.what;
        EXPECT_EQ(heard, 1) << c.what;
        // The same value again, bounded or not, is no change.
        c.set(model);
        model.setValues(model.values());
        EXPECT_EQ(heard, 1) << c.what;
    }
}

// What was handed to the engine for sending is remembered: an edit that
// ends where it began needs no send, a load from the engine always does.
TEST(EqBandModel, AnEditBackToTheSentValuesNeedsNoSend) {
    EqBandModel model;
    EXPECT_FALSE(model.isSent());
    model.markSent();
    EXPECT_TRUE(model.isSent());
    model.setGain(3.0);
    EXPECT_FALSE(model.isSent());
    model.setGain(0.0);
    EXPECT_TRUE(model.isSent());
    model.forgetSent();
    EXPECT_FALSE(model.isSent());
}

}  // namespace
}  // namespace nym
