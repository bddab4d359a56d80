// The buttons, the slider, the menu, the text edit, the animation and the tab
// views, driven by real mouse and key events on the offscreen platform.
#include "support/widget_testing.h"
#include "widgets/ctab_view.h"
#include "widgets/kick_text_button.h"
#include "widgets/on_off_text_button.h"
#include "widgets/toolkit/kick_button.h"
#include "widgets/toolkit/movie_bitmap.h"
#include "widgets/toolkit/option_menu.h"
#include "widgets/toolkit/slider.h"
#include "widgets/toolkit/text_edit.h"

#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace nym {
namespace {

using testing::RecordingListener;
using toolkit::CControl;

class Widgets : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
    }
    void showWindow() {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    RecordingListener listener;  // outlives the window: a field reports its last edit as the window goes
    std::unique_ptr<QWidget> window;
};

// A press sets the value to 1 and a release sets it to 0, and the listener sees both values, but
// presses() counts only the transition to 1, so the two calls count as one press.
TEST_F(Widgets, KickButtonReportsPressAndReleaseAndListenersCountOnlyThePress) {
    auto* button = new CKickTextButton(window.get(), QRect(10, 10, 80, 30), &listener, 4, nullptr, "Rescan");
    showWindow();

    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(button->getValue(), 1.0F);
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(button->getValue(), 0.0F);
    EXPECT_EQ(listener.values(), (std::vector<float>{1.0F, 0.0F}));
    EXPECT_EQ(listener.calls[0].tag, 4);
    EXPECT_EQ(listener.presses(), 1);

    // Pressed, dragged off and released outside: the value still returns to 0, once.
    listener.calls.clear();
    // The press lands inside the 80x30 button at (5, 5), but the release happens at (200, 100),
    // well outside it; the expectation is still exactly one 1 followed by one 0.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(button, QPoint(200, 100));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(200, 100));
    EXPECT_EQ(listener.values(), (std::vector<float>{1.0F, 0.0F}));

    // The keyboard presses it too.
    listener.calls.clear();
    button->setFocus();
    // keyClick sends both a key press and a key release, so Space is expected to produce the same
    // 1-then-0 pair that a mouse click does.
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(listener.values(), (std::vector<float>{1.0F, 0.0F}));
}

TEST_F(Widgets, ButtonThatTakesNoMouseInputIgnoresClicks) {
    auto* kick = new CKickTextButton(window.get(), QRect(10, 10, 80, 30), &listener, 5, nullptr, "Exit");
    auto* toggle = new COnOffTextButton(window.get(), QRect(10, 50, 80, 30), &listener, 10, nullptr, "Mute");
    showWindow();
    // Two different ways of refusing input are tested here: the kick button keeps its enabled
    // state but has mouse input turned off, while the toggle is disabled outright. In both cases
    // no listener call is expected, and the toggle's value stays at 0.
    kick->setMouseEnabled(false);
    toggle->setEnabled(false);
    QTest::mouseClick(kick, Qt::LeftButton);
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_EQ(toggle->getValue(), 0.0F);
}

TEST_F(Widgets, OnOffButtonTogglesOnEachClickAndTheProgramsValueIsNotReported) {
    auto* button = new COnOffTextButton(window.get(), QRect(10, 10, 80, 30), &listener, 10, nullptr, "Mute");
    showWindow();
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    // Three activations give on, off, on, so the button ends up checked: click to 1, click to 0,
    // then Space to 1.
    EXPECT_EQ(listener.values(), (std::vector<float>{1.0F, 0.0F, 1.0F}));
    EXPECT_TRUE(button->isChecked());

    listener.calls.clear();
    // A value set by the program moves the checked state but reports nothing. Only user input
    // reaches the listener.
    button->setValue(0.0F);
    EXPECT_FALSE(button->isChecked());
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(Widgets, TwoLineButtonWithAnEmptySecondLineDrawsOneCentredLine) {
    const QRect rect(0, 0, 90, 40);
    auto* oneLine = new CKickTextButton(window.get(), rect, &listener, 1, nullptr, "Demo");
    auto* emptySecond = new CKickTextButton(window.get(), rect, &listener, 1, nullptr, "Demo", "");
    auto* twoLines = new CKickTextButton(window.get(), rect, &listener, 2, nullptr, "Demo", "Surround");
    // A single space is not an empty string, so this button is laid out as two lines even though
    // its second line shows nothing.
    auto* firstOnly = new CKickTextButton(window.get(), rect, &listener, 2, nullptr, "Demo", " ");
    // Pixel-exact comparison: an empty second line must render identically to a button that has
    // only one line.
    EXPECT_EQ(testing::render(emptySecond), testing::render(oneLine));
    EXPECT_NE(testing::render(twoLines), testing::render(oneLine));
    // The first of two lines sits above the middle: not where a single line sits.
    EXPECT_NE(testing::render(firstOnly), testing::render(oneLine));
}

TEST_F(Widgets, PressedKickButtonShowsTheLowerHalfOfItsBitmapAtEveryPixelRatio) {
    for (const qreal ratio : {1.0, 2.0}) {
        // The strip is local to each pass of the loop, and the button keeps a pointer to it, so
        // the button is deleted at the end of the pass, before the strip goes out of scope.
        const QPixmap strip = testing::twoStateStrip(QSize(60, 20), Qt::red, Qt::green, ratio);
        auto* button = new toolkit::CKickButton(window.get(), QRect(0, 0, 60, 20), &listener, 57, &strip);
        showWindow();
        // (30, 10) is the logical centre of the 60x20 button. Multiplying by the ratio converts it
        // to a device pixel, for example (60, 20) at ratio 2.
        EXPECT_EQ(testing::render(button, ratio).pixelColor(QPoint(30, 10) * ratio), QColor(Qt::red));
        QTest::mousePress(button, Qt::LeftButton);
        const QImage pressed = testing::render(button, ratio);
        EXPECT_EQ(pressed.pixelColor(QPoint(30, 10) * ratio), QColor(Qt::green));
        // Drawn at its logical size: the lower half fills the view to its last pixel row.
        EXPECT_EQ(pressed.pixelColor(QPoint(59, 19) * ratio + QPoint(ratio - 1, ratio - 1)), QColor(Qt::green));
        // The release comes before the delete, so the button is not destroyed while it still holds
        // a press.
        QTest::mouseRelease(button, Qt::LeftButton);
        delete button;
    }
}

TEST_F(Widgets, OnOffTextButtonLightsItsLampInTheOnColourWhileOn) {
    auto* button = new COnOffTextButton(window.get(), QRect(0, 0, 80, 30), &listener, 66, nullptr, "ON");
    button->setOnColor(QColor(0, 0, 255));
    // The sample point is the middle of the lamp horizontally, at kLampInset + kLampSize/2, and y
    // = 17, two pixels below the vertical middle of the 30-high button.
    const QPoint lamp(COnOffTextButton::kLampInset + COnOffTextButton::kLampSize / 2, 15 + 2);
    EXPECT_NE(testing::render(button).pixelColor(lamp), QColor(0, 0, 255));
    button->setValue(1.0F);
    EXPECT_EQ(testing::render(button).pixelColor(lamp), QColor(0, 0, 255));
}

TEST_F(Widgets, SliderFollowsTheMouseAndKeysWithItsMinimumAtTheBottom) {
    auto* fader = new toolkit::CSlider(window.get(), QRect(10, 10, 40, 220), &listener, 1, nullptr, nullptr);
    showWindow();
    // The slider is 40x220. A press on its last row, y = 219, gives the minimum, 0; dragging to y
    // = 0 gives the maximum, 1.
    QTest::mousePress(fader, Qt::LeftButton, {}, QPoint(20, 219));
    EXPECT_EQ(fader->getValue(), 0.0F);
    QTest::mouseMove(fader, QPoint(20, 0));
    QTest::mouseRelease(fader, Qt::LeftButton, {}, QPoint(20, 0));
    EXPECT_EQ(fader->getValue(), 1.0F);
    ASSERT_FALSE(listener.calls.empty());
    EXPECT_EQ(listener.calls.back().tag, 1);
    EXPECT_EQ(listener.calls.back().value, 1.0F);

    listener.calls.clear();
    // One Down key step lowers the value from 1.0 to 0.99. EXPECT_FLOAT_EQ is used because the
    // step may not be exact in float.
    QTest::keyClick(fader, Qt::Key_Down);
    ASSERT_EQ(listener.calls.size(), 1U);
    EXPECT_FLOAT_EQ(listener.calls[0].value, 0.99F);

    listener.calls.clear();
    fader->setValue(0.25F);
    EXPECT_TRUE(listener.calls.empty());
    // value() counts integer steps, unlike getValue(), so 0.25 corresponds to kSteps/4 steps.
    EXPECT_EQ(fader->value(), toolkit::CSlider::kSteps / 4);
}

TEST_F(Widgets, SliderHeldByItsHandleKeepsTheGrabPoint) {
    auto* slider = new toolkit::CSlider(window.get(), QRect(0, 0, 210, 20), &listener, 196, nullptr, nullptr);
    showWindow();
    slider->setValue(0.5F);
    // The vector handle is 14 wide: travel 196, its centre at 105 for 0.5.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(100, 10));
    // Grabbing the handle must not move the value. The press either reports nothing, or reports
    // the unchanged 0.5.
    EXPECT_TRUE(listener.calls.empty() || listener.calls.back().value == 0.5F);
    QTest::mouseMove(slider, QPoint(149, 10));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(149, 10));
    EXPECT_FLOAT_EQ(slider->getValue(), 0.75F);
}

TEST_F(Widgets, OptionMenuValueIsTheChosenIndex) {
    auto* menu = new toolkit::COptionMenu(window.get(), QRect(10, 10, 120, 24), &listener, 105);
    // With two entries the highest index is 1, which is why getMax() is 1.
    menu->setEntries({"Meters", "Inches"});
    showWindow();
    EXPECT_EQ(menu->getMax(), 1.0F);
    menu->setFocus();
    // Down moves from index 0 to index 1, and the new index is reported as the value under the
    // menu's tag, 105.
    QTest::keyClick(menu, Qt::Key_Down);
    ASSERT_EQ(listener.calls.size(), 1U);
    EXPECT_EQ(listener.calls[0].tag, 105);
    EXPECT_EQ(listener.calls[0].value, 1.0F);
    listener.calls.clear();
    // Selecting an entry from the program updates the shown text but produces no report.
    menu->setValue(0.0F);
    EXPECT_EQ(menu->currentText(), "Meters");
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(Widgets, TextEditReportsTheEndOfAnEditNotTheProgramsText) {
    auto* edit = new toolkit::CTextEdit(window.get(), QRect(10, 10, 120, 24), &listener, 65, "Empty");
    showWindow();
    edit->setText("Studio A");
    EXPECT_TRUE(listener.calls.empty());
    edit->setFocus();
    edit->selectAll();
    // Neither the program's setText nor the typing itself reaches the listener. Only Return, which
    // ends the edit, produces a report.
    QTest::keyClicks(edit, "Mix room");
    EXPECT_TRUE(listener.calls.empty());
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(listener.calls.size(), 1U);
    EXPECT_EQ(listener.calls[0].tag, 65);
    EXPECT_EQ(edit->getText(), "Mix room");

    // Focus passing through without typing reports nothing.
    auto* other = new toolkit::CTextEdit(window.get(), QRect(10, 40, 120, 24), &listener, 60, "Empty");
    // Focus moves between the two edits several times without any typing, and the single report
    // from the earlier edit stays the only one.
    other->setFocus();
    edit->setFocus();
    other->setFocus();
    EXPECT_EQ(listener.calls.size(), 1U);
}

TEST_F(Widgets, AnimationShowsTheFrameTheValueChooses) {
    // The 20x20 strip has its top 10 rows black and its bottom 10 rows white. The view is 10 high,
    // so the strip holds two frames.
    QPixmap strip(20, 20);
    strip.fill(Qt::black);
    {
        QPainter painter(&strip);
        painter.fillRect(0, 10, 20, 10, Qt::white);
    }
    toolkit::CMovieBitmap movie(nullptr, QRect(0, 0, 20, 10), nullptr, 56, &strip);
    EXPECT_EQ(movie.frameCount(), 2);
    EXPECT_EQ(testing::render(&movie).pixelColor(5, 5), QColor(Qt::black));
    // A value of 1.0 selects the last frame, index 1 of the two.
    movie.setValue(1.0F);
    EXPECT_EQ(movie.currentFrame(), 1);
    EXPECT_EQ(testing::render(&movie).pixelColor(5, 5), QColor(Qt::white));
}

TEST_F(Widgets, SpeakerTabViewReportsTheSelectedIndexUnderItsOwnTag) {
    struct Report {
        int tag;
        float value;
    };
    // This listener is declared locally so it can record the tag and value of the tab view itself,
    // rather than those of the individual tab buttons.
    struct Outer : toolkit::CControlListener {
        void valueChanged(CControl* control) override { reports.push_back({control->getTag(), control->getValue()}); }
        std::vector<Report> reports;
    } outer;
    auto* tabs = new CQMXCTabView(window.get(), QRect(0, 0, 400, 200), QSize(80, 24), &outer, 111);
    for (const char* name : {"Setup", "EQ", "Firmware", "Log"}) tabs->addTab(new QWidget, name);
    showWindow();

    QTest::mouseClick(tabs->getTabButton(2), Qt::LeftButton);
    ASSERT_EQ(outer.reports.size(), 1U);
    EXPECT_EQ(outer.reports[0].tag, 111);
    // The selected tab's index, 2, is reported as the value under the view's own tag, 111. The tab
    // buttons themselves carry tag -1, and a value of 1 only on the selected button.
    EXPECT_EQ(outer.reports[0].value, 2.0F);
    EXPECT_EQ(tabs->getCurrentSelectedTab(), 2);
    EXPECT_EQ(tabs->getTabButton(2)->getTag(), -1);
    EXPECT_EQ(tabs->getTabButton(2)->getValue(), 1.0F);
    EXPECT_EQ(tabs->getTabButton(0)->getValue(), 0.0F);

    // A click on the selected tab keeps it selected.
    QTest::mouseClick(tabs->getTabButton(2), Qt::LeftButton);
    EXPECT_EQ(tabs->getCurrentSelectedTab(), 2);
    EXPECT_TRUE(tabs->getTabButton(2)->isChecked());
    // Clicking the selected tab again leaves both the selection and the last reported value at 2.
    EXPECT_EQ(outer.reports.back().value, 2.0F);
}

TEST_F(Widgets, TabButtonsSitSideBySideOrOneUnderTheOther) {
    toolkit::CTabView top(nullptr, QRect(0, 0, 400, 200), QSize(80, 24), toolkit::TabPosition::kTop);
    toolkit::CTabView left(nullptr, QRect(0, 0, 400, 200), QSize(80, 24), toolkit::TabPosition::kLeft);
    for (toolkit::CTabView* view : {&top, &left}) {
        view->addTab(new QWidget, "A");
        view->addTab(new QWidget, "B");
    }
    // With tabs on top, the buttons sit side by side at x = 80 * index, and the page area starts
    // below the 24-high row of tabs, giving a height of 200 - 24 = 176.
    EXPECT_EQ(top.getTabButton(1)->geometry(), QRect(80, 0, 80, 24));
    // With tabs on the left, the buttons stack at y = 24 * index, and the page area starts to the
    // right of the 80-wide column, giving a width of 400 - 80 = 320.
    EXPECT_EQ(left.getTabButton(1)->geometry(), QRect(0, 24, 80, 24));
    EXPECT_EQ(top.getTabPage(0)->parentWidget()->geometry(), QRect(0, 24, 400, 176));
    EXPECT_EQ(left.getTabPage(0)->parentWidget()->geometry(), QRect(80, 0, 320, 200));
}

}  // namespace
}  // namespace nym
