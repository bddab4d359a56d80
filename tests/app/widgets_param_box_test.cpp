// The parameter box's value rules: list and number mode, the setters, typed
// entry, custom mappings and the report to its owner.
#include "support/widget_testing.h"
#include "widgets/param_box.h"
#include "widgets/param_box_values.h"
#include "widgets/toolkit/option_menu.h"
#include "widgets/toolkit/slider.h"
#include "widgets/toolkit/text_edit.h"
#include "widgets/toolkit/text_label.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace nym {
namespace {

using testing::RecordingListener;

// Seven entries give indices 0 to 6, which the normalised 0 to 1 of list mode spans.
const QStringList kSevenEntries{"Neutral", "Wall", "Corner", "Console", "Console Wall", "Console Corner", "Extra"};

// Fixture with an unshown window; tests that need keyboard focus or mouse clicks call showWindow
// first.
class ParamBox : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
    }
    // Number-mode box over min to max with a unit; the default tag 177 is what the typed-number
    // test expects in each report.
    CQMXParamBox* numberBox(double min, double max, const QString& unit, int tag = 177) {
        return new CQMXParamBox(window.get(), QRect(10, 10, 200, 48), tag, "Calib. Level", &owner, min, max, unit);
    }
    // List-mode box; its default tag 171 is checked when an entry is chosen.
    CQMXParamBox* listBox(const QStringList& entries, int tag = 171) {
        return new CQMXParamBox(window.get(), QRect(10, 70, 200, 48), tag, "Room Pos.", &owner, entries);
    }
    void showWindow() {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Focus and selectAll make the typed text replace the whole field rather than be appended;
    // Return commits it. Focus needs the window shown.
    void type(CQMXParamBox* box, const QString& text) {
        box->field()->setFocus();
        box->field()->selectAll();
        QTest::keyClicks(box->field(), text);
        QTest::keyClick(box->field(), Qt::Key_Return);
    }
    RecordingListener owner;  // outlives the window: a field reports its last edit as the window goes
    std::unique_ptr<QWidget> window;
};

TEST_F(ParamBox, ListModeMapsTheNormalisedValueToAnIndex) {
    CQMXParamBox* box = listBox(kSevenEntries);
    struct Case {
        double n;
        int index;
    };
    // The cases fix both ends, the middle, values close to an index boundary (1/7 lands on 1,
    // 0.999 already on the last index 6) and clamping of -0.2 to 0.
    for (const Case& c : {Case{0.0, 0}, Case{0.5, 3}, Case{1.0, 6}, Case{1.0 / 7, 1}, Case{0.999, 6}, Case{-0.2, 0}}) {
        box->setNormalizedValue(c.n);
        EXPECT_EQ(box->getIndex(), c.index) << "n " << c.n;
        EXPECT_EQ(box->getText(), kSevenEntries[c.index]);
        EXPECT_EQ(box->menu()->currentText(), kSevenEntries[c.index]);
    }
    // Every index travels through both setters and back.
    for (int i = 0; i < 7; ++i) {
        box->setIndex(i);
        EXPECT_EQ(box->getIndex(), i) << "setIndex " << i;
        // In list mode the real value is the index itself, so getValue returns i.
        box->setRealValue(i);
        EXPECT_EQ(box->getIndex(), i) << "setRealValue " << i;
        EXPECT_EQ(box->getValue(), i);
    }
    // A real value of 9, past the last index 6, clamps to it and to normalised 1.0.
    box->setRealValue(9);
    EXPECT_EQ(box->getIndex(), 6);
    EXPECT_EQ(box->getNormalizedValue(), 1.0);
}

TEST_F(ParamBox, NumberModeShowsTheFormattedValueAndUnit) {
    CQMXParamBox* box = numberBox(-6, 6, "dB");
    // Before any value is set the field shows the placeholder text.
    EXPECT_EQ(box->field()->getText(), "Value");
    struct Case {
        double n;
        const char* text;
    };
    // Worked value: n 0.75 over -6 to 6 is -6 + 0.75 × 12 = 3.0, shown with one decimal and the
    // unit.
    for (const Case& c : {Case{1.0, "6.0 dB"}, Case{0.0, "-6.0 dB"}, Case{0.5, "0.0 dB"}, Case{0.75, "3.0 dB"}}) {
        box->setNormalizedValue(c.n);
        EXPECT_EQ(box->getText(), c.text);
        EXPECT_EQ(box->field()->getText(), c.text);
    }
    box->setFormat("%3.2f %s");
    box->setUnit("m");
    box->setRange(0, 1.75);
    // 0.75 × 1.75 = 1.3125, printed by the new format with two decimals as 1.31.
    EXPECT_EQ(box->getText(), "1.31 m");  // n 0.75 kept over the new range
    box->setRealValue(1.75);
    // 1.75 is the new maximum, so the slider sits at 1.0.
    EXPECT_EQ(box->slider()->getValue(), 1.0F);
}

TEST_F(ParamBox, TypedNumbersAreClampedAndReachTheOwnerWithTheBoxTag) {
    CQMXParamBox* box = numberBox(-6, 6, "dB");
    showWindow();
    struct Case {
        const char* typed;
        double value;
        const char* shown;
    };
    // 9 and -40 clamp to the range ends, a trailing unit is accepted, and a comma is read as the
    // decimal point.
    for (const Case& c : {Case{"9", 6.0, "6.0 dB"}, Case{"-40", -6.0, "-6.0 dB"}, Case{"3.5 dB", 3.5, "3.5 dB"},
                          Case{"-2,5", -2.5, "-2.5 dB"}}) {
        // Cleared per case so exactly one report per committed entry is counted.
        owner.calls.clear();
        type(box, c.typed);
        EXPECT_DOUBLE_EQ(box->getValue(), c.value) << c.typed;
        EXPECT_EQ(box->field()->getText(), c.shown);
        ASSERT_EQ(owner.calls.size(), 1U) << c.typed;
        EXPECT_EQ(owner.calls[0].control, box->getLinkedControl());
        EXPECT_EQ(owner.calls[0].tag, 177);
        // The owner receives the normalised value: -2.5 gives (-2.5 + 6) / 12 ≈ 0.2917.
        EXPECT_FLOAT_EQ(owner.calls[0].value, static_cast<float>((c.value + 6) / 12));
    }
}

TEST_F(ParamBox, UnreadableTextRestoresTheValue) {
    CQMXParamBox* box = numberBox(-6, 6, "dB");
    showWindow();
    box->setRealValue(2);
    // Text that cannot be read brings back the previous 2.0 dB and reports nothing.
    type(box, "loud");
    EXPECT_EQ(box->field()->getText(), "2.0 dB");
    EXPECT_DOUBLE_EQ(box->getValue(), 2.0);
    EXPECT_TRUE(owner.calls.empty());
}

TEST_F(ParamBox, WholeNumbersSurviveTheTripThroughTheNormalisedValue) {
    // Every whole dB of the reference level, set, typed or carried by the
    // slider's single-precision value, comes back as the same whole number.
    CQMXParamBox* box = numberBox(-100, 0, "dB", 179);
    showWindow();
    for (int v = -100; v <= 0; ++v) {
        box->setRealValue(v);
        ASSERT_EQ(box->getIndex(), v) << "set " << v;
        // The float cast reproduces the slider's single precision, which can land just off the
        // whole number; getIndex must still give v.
        box->setNormalizedValue(static_cast<float>(param_box::normalizedForReal(v, -100, 0)));
        ASSERT_EQ(box->getIndex(), v) << "through the slider " << v;
    }
    type(box, "-10");
    EXPECT_EQ(box->getIndex(), -10);
    // A value a rounding error short of its whole number still lands on it.
    EXPECT_EQ(param_box::truncateMended(-9.9999999, -100, 0), -10);
    EXPECT_EQ(param_box::truncateMended(4.9999999, 0, 10), 5);
    EXPECT_EQ(param_box::truncateMended(-9.5, -100, 0), -9);
    EXPECT_EQ(param_box::truncateMended(9.99, 0, 10), 9);
}

TEST_F(ParamBox, CustomMappingsMakeTheValueTheTextAndReadTheTypedText) {
    // The equaliser's frequency grid: 1/80 decade over 25 Hz to 19953 Hz.
    CQMXParamBox* box = numberBox(25, 19953, "Hz", 197);
    // n 0 gives 10^(1 + 0.0125 × 32) = 10^1.4 ≈ 25.1, shown as 25 Hz; n 1 gives 10^4.3 ≈ 19952.6,
    // shown as 19953 Hz.
    box->setValueFunction([](double n) { return std::pow(10.0, 1 + 0.0125 * (232 * n + 32)); });
    // Lets typed text become an n: 1000 gives ((3 - 1) / 0.0125 - 32) / 232 = 128 / 232 ≈ 0.552.
    box->setInverseFunction([](double f) { return ((std::log10(f) - 1) / 0.0125 - 32) / 232; });
    box->setFormat("%.0f %s");
    showWindow();
    box->setNormalizedValue(0);
    EXPECT_EQ(box->getText(), "25 Hz");
    box->setNormalizedValue(1);
    EXPECT_EQ(box->getText(), "19953 Hz");
    // The text rounds 19952.6 up to 19953, but the index cuts it to 19952.
    EXPECT_EQ(box->getIndex(), 19952);
    type(box, "1000");
    EXPECT_EQ(box->getText(), "1000 Hz");
    EXPECT_EQ(box->getIndex(), 1000);

    // Without a format a custom value shows as "%3.1f"; a parser reads "k".
    box->setFormat("");
    EXPECT_EQ(box->getText(), "1000.0");
    // Typed text goes through this parser; text without a trailing k yields nullopt. "2k" gives 2
    // × 1000 = 2000.
    box->setParserFunction([](const QString& text) -> std::optional<double> {
        if (!text.endsWith('k')) return std::nullopt;
        return text.chopped(1).toDouble() * 1000;
    });
    type(box, "2k");
    EXPECT_EQ(box->getIndex(), 2000);
    // The text function replaces the format: 2000 Hz maps back to n ≈ 0.656, above 0.5, so "high".
    box->setTextFunction([](double n) { return QString("position %1").arg(n > 0.5 ? "high" : "low"); });
    EXPECT_EQ(box->getText(), "position high");
}

TEST_F(ParamBox, DraggingTheSliderReportsItToTheOwner) {
    CQMXParamBox* box = numberBox(-6, 6, "dB", 180);
    showWindow();
    toolkit::CSlider* slider = box->slider();
    // A click at the right end, halfway up, drives the slider to its maximum of 6 dB; the report
    // names the slider itself, not the linked control used for typed entries.
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() - 1, slider->height() / 2));
    ASSERT_FALSE(owner.calls.empty());
    EXPECT_EQ(owner.calls.back().control, slider);
    EXPECT_EQ(owner.calls.back().tag, 180);
    EXPECT_EQ(box->getText(), "6.0 dB");
}

TEST_F(ParamBox, ChoosingAnEntryReportsTheMenuWithTheIndex) {
    CQMXParamBox* box = listBox(kSevenEntries);
    showWindow();
    box->setIndex(2);
    box->menu()->setFocus();
    // Down moves from index 2 to 3, and the value reported is the index 3, not a normalised value.
    QTest::keyClick(box->menu(), Qt::Key_Down);
    ASSERT_EQ(owner.calls.size(), 1U);
    EXPECT_EQ(owner.calls[0].control, box->getLinkedControl());
    EXPECT_EQ(owner.calls[0].tag, 171);
    EXPECT_EQ(owner.calls[0].value, 3.0F);
    EXPECT_EQ(box->getIndex(), 3);
}

// The list is built when it first opens, not with the menu (nor by its new
// font), and takes the menu's font and colours then.
TEST_F(ParamBox, TheListIsBuiltWhenItOpensWithTheMenusFontAndColours) {
    CQMXParamBox* box = listBox(kSevenEntries);
    showWindow();
    toolkit::COptionMenu* menu = box->menu();
    // No item view exists as a child of the menu before it first opens.
    EXPECT_EQ(menu->findChild<QAbstractItemView*>(), nullptr);
    menu->showPopup();
    ASSERT_TRUE(menu->isListOpen());
    const QAbstractItemView* list = menu->view();
    // Pixel size and family are compared instead of the whole QFont.
    EXPECT_EQ(list->font().pixelSize(), menu->font().pixelSize());
    EXPECT_EQ(list->font().family(), menu->font().family());
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Text, QPalette::Highlight})
        EXPECT_EQ(list->palette().color(role), menu->palette().color(role)) << role;
    // The popup's enclosing window must share the menu's window colour.
    EXPECT_EQ(list->window()->palette().color(QPalette::Window), menu->palette().color(QPalette::Window));
    menu->hidePopup();
}

TEST_F(ParamBox, NewEntriesRebuildTheMenuAndOneEntryIsAUnit) {
    CQMXParamBox* box = listBox({"Off", "On"});
    // Two entries make the highest index 1.
    EXPECT_EQ(box->getMax(), 1.0);
    box->setEntries(kSevenEntries);
    EXPECT_TRUE(box->isListMode());
    EXPECT_EQ(box->menu()->getNbEntries(), 7);
    EXPECT_EQ(box->menu()->getMax(), 6.0F);
    EXPECT_EQ(box->getMax(), 6.0);

    // A single entry is taken as the unit, so the box is in number mode: n 0.5 over 0 to 180 shows
    // 90.0 deg in the one-decimal default.
    CQMXParamBox* unit = listBox({"deg"});
    EXPECT_FALSE(unit->isListMode());
    unit->setRange(0, 180);
    unit->setNormalizedValue(0.5);
    EXPECT_EQ(unit->getText(), "90.0 deg");
}

TEST_F(ParamBox, InactiveBoxTakesNoMouseInput) {
    CQMXParamBox* box = numberBox(-6, 6, "dB");
    showWindow();
    box->setNormalizedValue(0.5);
    box->setActive(false);
    EXPECT_FALSE(box->slider()->isEnabled());
    EXPECT_FALSE(box->field()->isEnabled());
    // A click near the slider's right end would set the maximum on an active box; inactive,
    // nothing changes and nothing is reported.
    QTest::mouseClick(box->slider(), Qt::LeftButton, {}, QPoint(box->slider()->width() - 1, 5));
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_EQ(box->getNormalizedValue(), 0.5);
    box->setActive(true);
    EXPECT_TRUE(box->slider()->isEnabled());
}

// Neither the caption nor the value is cut: the value's field takes the room
// the caption leaves, at least half the row, and a value wider than that is
// shown smaller.
TEST_F(ParamBox, TheCaptionFitsBesideTheValue) {
    struct Case {
        const char* caption;
        int width;
        const char* unit;
        double max;
    };
    for (const Case& c : {Case{"Frequency", 160, "Hz", 19953}, Case{"Phase", 110, "deg", 180},
                          Case{"Calib. Level", 170, "dB", 6}}) {
        auto* box = new CQMXParamBox(window.get(), QRect(0, 0, c.width, 48), 177, c.caption, &owner, 0, c.max, c.unit);
        box->setNormalizedValue(1.0);
        const auto* label = box->findChild<toolkit::CTextLabel*>();
        ASSERT_NE(label, nullptr);
        // The caption label is at least as wide as the full caption text in its own font.
        EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(c.caption)) << c.caption;
        EXPECT_LE(label->geometry().right(), box->field()->geometry().left()) << c.caption;
        EXPECT_GE(box->field()->width(), c.width / 2) << c.caption;
        // The field keeps 14 pixels beyond the width of its text.
        EXPECT_GE(box->field()->width() - 14, QFontMetrics(box->field()->font()).horizontalAdvance(box->getText()))
            << c.caption;
        delete box;
    }
}

}  // namespace
}  // namespace nym
