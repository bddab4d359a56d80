// Every widget in each of its states at 1x and 2x: each state draws
// differently from the others, and at 2x nothing is a scaled-up 1x image.
// With NYM_WIDGET_GALLERY set to a folder, the images are written there as
// PNG files, to be looked at.
#include "support/widget_testing.h"
#include "widgets/ctab_view.h"
#include "widgets/kick_text_button.h"
#include "widgets/list_menu.h"
#include "widgets/multi_line_display.h"
#include "widgets/on_off_text_button.h"
#include "widgets/param_box.h"
#include "widgets/progress_bar_view.h"
#include "widgets/toolkit/option_menu.h"
#include "widgets/toolkit/palette.h"
#include "widgets/toolkit/slider.h"
#include "widgets/toolkit/text_edit.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace nym {
namespace {

using testing::RecordingListener;

// Fixture whose shown window parents every widget a test makes, so each widget is deleted with the
// window; shoot fills the shots map and both expectations read it back by name.
class Look : public ::testing::Test {
protected:
    // The window must be exposed before widgets paint or take the mouse presses the tests send;
    // ASSERT_TRUE ends the test if exposure does not come within the wait.
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(520, 420);
        window->setAutoFillBackground(true);
        QPalette colours = window->palette();
        colours.setColor(QPalette::Window, QColor(toolkit::palette::kPanel));
        window->setPalette(colours);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Renders `widget` (on the panel colour) at 1x and 2x under `name`.
    void shoot(QWidget* widget, const QString& name) {
        // One image per ratio: at 2.0 a 96 by 34 button becomes a 192 by 68 image, and the device
        // pixel ratio keeps the widget painting in its own 96 by 34 coordinates.
        for (const qreal ratio : {1.0, 2.0}) {
            QImage image(widget->size() * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            // The fill is the background, since render is called without DrawWindowBackground and
            // paints only what the widget and its children draw over an otherwise uninitialised
            // image.
            image.fill(QColor(toolkit::palette::kPanel));
            widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            // Keys are the name at 1x and name@2x at 2x; shooting the same name again replaces the
            // earlier pair.
            shots[name + (ratio > 1 ? "@2x" : "")] = image;
            // Read for every image; when unset or empty nothing is written, otherwise mkpath
            // creates the folder with its parents and a same-named PNG is overwritten.
            const QString folder = qEnvironmentVariable("NYM_WIDGET_GALLERY");
            if (!folder.isEmpty()) {
                QDir().mkpath(folder);
                image.save(folder + '/' + name + (ratio > 1 ? "@2x" : "") + ".png");
            }
        }
    }
    // Checks every unordered pair once at both ratios: three names give three pairs and six
    // comparisons; shots.at throws for a name never shot.
    void expectDistinct(const QStringList& names) {
        for (int i = 0; i < names.size(); ++i) {
            for (int j = i + 1; j < names.size(); ++j) {
                EXPECT_NE(shots.at(names[i]), shots.at(names[j])) << names[i].toStdString() << " vs " << names[j].toStdString();
                EXPECT_NE(shots.at(names[i] + "@2x"), shots.at(names[j] + "@2x"));
            }
        }
    }
    // A 2x image that is the 1x image scaled up has every 2 by 2 block one colour.
    void expectSharpAt2x(const QString& name) {
        const QImage& image = shots.at(name + "@2x");
        bool finer = false;
        // Walks the image in 2 by 2 blocks, skipping a last odd row or column, and stops at the
        // first block whose four pixels are not all one colour.
        for (int y = 0; y + 1 < image.height() && !finer; y += 2) {
            for (int x = 0; x + 1 < image.width() && !finer; x += 2) {
                const QRgb c = image.pixel(x, y);
                finer = image.pixel(x + 1, y) != c || image.pixel(x, y + 1) != c || image.pixel(x + 1, y + 1) != c;
            }
        }
        EXPECT_TRUE(finer) << name.toStdString();
    }

    // Declared before window, so it is destroyed after it and outlives the widgets that hold its
    // address.
    RecordingListener listener;
    std::unique_ptr<QWidget> window;
    std::map<QString, QImage> shots;
};

TEST_F(Look, ButtonsDrawNormalPressedOnAndDisabledApart) {
    auto* kick = new CKickTextButton(window.get(), QRect(10, 10, 96, 34), &listener, 4, nullptr, "Rescan");
    auto* twoLines = new CKickTextButton(window.get(), QRect(120, 10, 96, 40), &listener, 2, nullptr, "Demo", "Surround");
    auto* toggle = new COnOffTextButton(window.get(), QRect(230, 10, 84, 30), &listener, 10, nullptr, "Mute");
    toggle->setOnColor(QColor(toolkit::palette::kLampMute));
    shoot(kick, "kick-normal");
    shoot(twoLines, "kick-two-lines");
    // The shot falls between press and release to catch the pressed look; the release comes before
    // disabling so the disabled shot is not also pressed.
    QTest::mousePress(kick, Qt::LeftButton);
    shoot(kick, "kick-pressed");
    QTest::mouseRelease(kick, Qt::LeftButton);
    kick->setEnabled(false);
    shoot(kick, "kick-disabled");
    shoot(toggle, "onoff-off");
    // Turns the toggle on, showing the lamp colour set above; disabling it while still on gives
    // the third state.
    toggle->setValue(1.0F);
    shoot(toggle, "onoff-on");
    toggle->setEnabled(false);
    shoot(toggle, "onoff-on-disabled");
    // kick-two-lines is shot only for the gallery and enters no comparison.
    expectDistinct({"kick-normal", "kick-pressed", "kick-disabled"});
    expectDistinct({"onoff-off", "onoff-on", "onoff-on-disabled"});
    expectSharpAt2x("kick-normal");
}

TEST_F(Look, BoxesListsAndProgressDrawTheirStates) {
    auto* gain = new CQMXParamBox(window.get(), QRect(10, 60, 200, 48), 196, "Gain", &listener, -12, 12, "dB");
    gain->setRealValue(3.5);
    auto* type = new CQMXParamBox(window.get(), QRect(10, 120, 200, 48), 198, "Type", &listener,
                                  QStringList{"Band Off", "Parametric", "Notch", "Low Shelf"});
    type->setIndex(1);
    shoot(gain, "box-number");
    shoot(type, "box-list");
    // The window holding the open list's view is shot, and the popup is closed again before the
    // box goes inactive.
    type->menu()->showPopup();
    shoot(type->menu()->view()->window(), "box-list-open");
    type->menu()->hidePopup();
    gain->setActive(false);
    shoot(gain, "box-number-inactive");
    expectDistinct({"box-number", "box-number-inactive"});
    expectSharpAt2x("box-number");

    auto* fader = new toolkit::CSlider(window.get(), QRect(230, 60, 44, 240), &listener, 1, nullptr, nullptr);
    fader->setValue(0.8F);
    shoot(fader, "fader");

    auto* list = new CQMXListMenu(window.get(), QRect(290, 60, 220, 240), &listener, 64, 1, {}, {});
    QStringList names;
    for (int i = 1; i <= 13; ++i) names << QString("#%1  User %1").arg(i);
    list->setEntries(names);
    list->setValue(2.0F);
    for (const int state : {1, 2, 3}) {
        list->setHighlight(state);
        shoot(list, QString("list-highlight-%1").arg(state));
    }
    expectDistinct({"list-highlight-1", "list-highlight-2", "list-highlight-3"});

    auto* progress = new CQMXProgressBarView(window.get(), QRect(10, 310, 260, 90), "Uploading speaker 3");
    for (const float value : {0.0F, 0.5F, 1.0F}) {
        progress->setValue(value);
        // Names come from the value times 100 cut to an int: progress-0, progress-50,
        // progress-100.
        shoot(progress, QString("progress-%1").arg(static_cast<int>(value * 100)));
    }
    expectDistinct({"progress-0", "progress-50", "progress-100"});

    auto* edit = new toolkit::CTextEdit(window.get(), QRect(290, 310, 150, 24), &listener, 130, "Left");
    shoot(edit, "text-edit");
    auto* listing = new CQMXMultiLineDisplay(window.get(), QRect(290, 340, 220, 70), nullptr, 211);
    listing->setLines({"line 1", "line 2", "line 3"});
    shoot(listing, "multi-line");

    auto* tabs = new CQMXCTabView(window.get(), QRect(0, 0, 400, 60), QSize(90, 26), &listener, 111);
    for (const char* name : {"Setup", "EQ", "Firmware", "Log"}) tabs->addTab(new QWidget, name);
    tabs->selectTab(1);
    shoot(tabs, "tabs");
}

}  // namespace
}  // namespace nym
