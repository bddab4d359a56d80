// The main panel driven as a user drives it: real clicks and key presses on
// the controls found by tag, the real editor and controller ticking on their
// 20 ms timer, and nym-sim's 5.1 network checking the frames byte for byte.
#include <cmath>
#include <fstream>
#include <sstream>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "storage/eq_links.h"
#include "model/panel_state.h"
#include "model/panel_tags.h"
#include "panel/ctrl_set.h"
#include "panel/fader_scale.h"
#include "panel/network_overview.h"
#include "skin/skin_container.h"
#include "tabs/speaker_log_tab.h"
#include "support/panel_fixture.h"
#include "tests/support/sim_link.h"
#include "widgets/kick_text_button.h"
#include "widgets/toolkit/tab_view.h"
#include "widgets/list_menu.h"
#include "widgets/toolkit/option_menu.h"
#include "widgets/on_off_text_button.h"
#include "widgets/toolkit/slider.h"
#include "widgets/toolkit/text_edit.h"
#include "widgets/toolkit/text_label.h"

namespace nym::test {
namespace {

using namespace std::chrono_literals;

// 5.1: device d has role d + 1 (L, R, C, Sub, LS, RS); the mute mask has bit role - 1.
Bytes MuteFrame(int mask) { return SetFrame(0, 9, mask); }

class Panel51 : public PanelTest {
protected:
    void SetUp() override {
        StartNetwork("5.1");
        ASSERT_TRUE(StartConnected());
        ClearFrames();
    }
    float Value(int tag) {
        auto* c = dynamic_cast<toolkit::CControl*>(ByTag(tag));
        return c ? c->getValue() : -1.0f;
    }
    // The store frame for preset n went out.
    bool Stored(int n) {
        const std::vector<Bytes> frames = SetFrames();
        return std::find(frames.begin(), frames.end(), SetFrame(0, 11, n)) != frames.end();
    }
    // Store pressed: a preset named "User..." is stored at once, any other asks first.
    void StoreSelected() {
        const bool asks = !Text(59).contains(QStringLiteral("User"));
        Click(58);
        EXPECT_EQ(ByTag(tag::kStore)->isVisible(), asks) << Text(59).toStdString();
        if (!asks) return;
        Look("store-question");
        Click(tag::kStore);
        EXPECT_FALSE(ByTag(tag::kStore)->isVisible());
    }
    bool Muted(int device) { return net->Sim().SpeakerAt(device)->Muted(); }
};

TEST_F(Panel51, TwoFaderStepsBetweenTicksSendOneFrameAndTheKnobMovesTheFaderUnechoed) {
    auto* fader = ByTag<toolkit::CSlider>(tag::kFader);
    ASSERT_TRUE(fader->isEnabled());
    fader->setFocus();
    QTest::keyClick(fader, Qt::Key_Up);
    QTest::keyClick(fader, Qt::Key_Up);  // no event loop in between: no tick either
    const int32_t volume = VolumeOfFader(fader->getValue());
    EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{SetFrame(0, 0, volume)});
    EXPECT_EQ(Text(tag::kLevelEntry), CQMXNymSoftCtrlSet::levelText(fader->getValue()));
    Look("connected-5.1");

    ASSERT_TRUE(net->Sim().Knob(2, 0, 333));
    ASSERT_TRUE(WaitFor([&] { return fader->getValue() == FaderOfVolume(333); }));
    EXPECT_EQ(Text(tag::kLevelEntry).toStdString(), "-33.3 dB");
    ASSERT_TRUE(WaitTicks(15));
    EXPECT_EQ(SetFrames(), std::vector<Bytes>{});
}

TEST_F(Panel51, ALevelTypedInDbIsClampedAndLosesNoStep) {
    struct Case {
        const char* typed;
        int volume;
        const char* shown;
    };
    for (const Case& c : {Case{"-10", 100, "-10.0 dB"}, Case{"20 dB", -120, "12.0 dB"}, Case{"-250", 1000, "-100.0 dB"},
                          Case{"-33.3dB", 333, "-33.3 dB"}}) {
        auto* field = ByTag<toolkit::CTextEdit>(tag::kLevelEntry);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(FramesAfter(1), std::vector<Bytes>{SetFrame(0, 0, c.volume)}) << c.typed;
        EXPECT_EQ(field->text().toStdString(), c.shown);
        EXPECT_EQ(VolumeOfFader(ByTag<toolkit::CSlider>(tag::kFader)->getValue()), c.volume);
    }
    // Not a number: nothing goes out and the level shows again.
    auto* field = ByTag<toolkit::CTextEdit>(tag::kLevelEntry);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("loud"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(FramesAfter(0), std::vector<Bytes>{});
    EXPECT_EQ(field->text().toStdString(), "-33.3 dB");
}

TEST_F(Panel51, SoloAndMuteThroughTheButtons) {
    Click(11);  // Solo L: every other speaker muted
    ASSERT_TRUE(WaitFor([&] { return Muted(1) && Muted(5) && !Muted(0); }));
    EXPECT_EQ(SetFrames().back(), MuteFrame(0b111110));
    EXPECT_EQ(Value(11), 1.0f);
    EXPECT_EQ(Value(12), 0.0f);  // R's mute button stays off: muted by the solo, not by the user
    Look("solo");

    Click(12);  // Mute R while L is soloed: its button stays off, it stays muted
    EXPECT_EQ(Value(12), 0.0f);
    Click(11);  // Solo L released: every speaker's own mute comes back
    ASSERT_TRUE(WaitFor([&] { return !Muted(1) && !Muted(5); }));
    EXPECT_EQ(SetFrames().back(), MuteFrame(0));
    EXPECT_EQ(Value(11), 0.0f);

    ClearFrames();
    Click(12);  // Mute R
    ASSERT_TRUE(WaitFor([&] { return Muted(1); }));
    EXPECT_EQ(SetFrames().back(), MuteFrame(0b000010));
    EXPECT_EQ(Value(12), 1.0f);
    Click(tag::kAllMute);
    ASSERT_TRUE(WaitFor([&] { return Muted(0) && Muted(5); }));
    EXPECT_EQ(SetFrames().back(), MuteFrame(0b111111));
    EXPECT_EQ(ByTag<CKickTextButton>(tag::kAllMute)->getText2().toStdString(), "UnMute");
}

TEST_F(Panel51, PresetsThroughTheListAndTheButtons) {
    // Recall: Bank 2, its second row is preset 10.
    ClickRow(63, 1);
    ClickRow(64, 1);
    EXPECT_TRUE(Text(59).startsWith(QStringLiteral("#10"))) << Text(59).toStdString();
    Click(tag::kRecall);
    const std::vector<Bytes> recall = FramesAfter(1);
    ASSERT_FALSE(recall.empty());
    EXPECT_EQ(recall.front(), SetFrame(0, 10, 10));

    // Store into 3: a "User" preset is stored without a question.
    Click(62);
    ClickRow(64, 2);
    auto* name = ByTag<toolkit::CTextEdit>(65);
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("#2  Vocals"));
    QTest::keyClick(name, Qt::Key_Return);
    StoreSelected();
    ASSERT_TRUE(WaitFor([&] { return Stored(3); }));
    EXPECT_EQ(ByTag<CQMXListMenu>(64)->getCell(2, 0).toStdString(), "#3  Vocals");
    std::stringstream ini;
    ini << std::ifstream(dir.Path() + "/Preset.ini").rdbuf();
    EXPECT_NE(ini.str().find("#3  Vocals"), std::string::npos);

    // Storing over the named preset 3 asks first; Cancel stores nothing.
    ClearFrames();
    Click(58);
    ASSERT_TRUE(ByTag(tag::kStore)->isVisible());
    Look("store-question");
    Click(114);
    EXPECT_FALSE(ByTag(tag::kStore)->isVisible());
    ASSERT_TRUE(WaitTicks(5));
    EXPECT_FALSE(Stored(3));

    // Store into 12 over a named preset: the question first, Proceed stores.
    ClickRow(63, 1);
    ClickRow(64, 3);
    ASSERT_TRUE(Text(59).startsWith(QStringLiteral("#12")));
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Mix"));
    QTest::keyClick(name, Qt::Key_Return);
    StoreSelected();
    ASSERT_TRUE(WaitFor([&] { return Stored(12); }));
    EXPECT_EQ(ByTag<CQMXListMenu>(64)->getCell(3, 0).toStdString(), "#12 Mix");

    // Lock preset 1: " [Lck]" after it, and a store shows the locked message.
    Click(84);
    ClickRow(63, 0);
    ASSERT_TRUE(WaitFor([&] { return ByTag<CQMXListMenu>(64)->getCell(0, 0).endsWith(QStringLiteral(" [Lck]")); }));
    ClickRow(64, 0);
    Click(58);
    EXPECT_TRUE(ByTag(115)->isVisible());
    Click(115);
    EXPECT_FALSE(ByTag(115)->isVisible());
}

TEST_F(Panel51, LocksShowLckOnlyForTheUserPresets) {
    // The factory presets 16..32 carry no lock bit, whatever the mask says.
    for (int tag = 84; tag <= 97; ++tag) Click(tag);
    Click(139);
    for (int category = 0; category < 3; ++category) {
        ClickRow(63, category);
        auto* list = ByTag<CQMXListMenu>(64);
        for (int row = 0; row < list->getRowCount(); ++row) EXPECT_FALSE(list->getCell(row, 0).contains(QStringLiteral("[Lck]")));
    }
    Click(140);
    ClickRow(63, 1);
    EXPECT_TRUE(ByTag<CQMXListMenu>(64)->getCell(5, 0).endsWith(QStringLiteral(" [Lck]")));  // preset 14
    EXPECT_FALSE(ByTag<CQMXListMenu>(64)->getCell(6, 0).contains(QStringLiteral("[Lck]")));  // preset 15
}

TEST_F(Panel51, SetupTypeAndBassManagementThroughTheBoxes) {
    Choose(tag::kSetupType, 4);  // "Stereo 192kHz"
    ASSERT_TRUE(WaitFor([&] { return net->Sim().SpeakerAt(0)->Word(1) == 11; }));
    EXPECT_EQ(ReceivedFrames(net->Sim(), 'a').front(), SetFrame(0, 1, 11));
    // Read again: the box shows the entry of the type the speakers report.
    ASSERT_TRUE(WaitFor([&] { return Controller().Sent().setupType == 11; }));
    EXPECT_EQ(ByTag<toolkit::COptionMenu>(tag::kSetupType)->currentIndex(), 4);

    Choose(tag::kSetupType, 5);  // back to "5.1 analog": bass management available
    ASSERT_TRUE(WaitFor([&] { return Controller().Sent().setupType == 4; }));
    ClearFrames();
    Click(tag::kBassOn);
    ASSERT_TRUE(WaitFor([&] { return ByTag(tag::kSub4thOrder)->isEnabled(); }));
    Choose(tag::kSub4thOrder, 3);
    Choose(tag::kBassPreset, 2);
    ASSERT_TRUE(WaitFor([&] { return net->Sim().SpeakerAt(0)->Word(2) == ((1 << 11) | (3 << 7) | 2); }));

    Choose(tag::kSetupType, 6);  // "5.1 digital" (type 5): no bass management
    ASSERT_TRUE(WaitFor([&] { return Controller().Sent().setupType == 5; }));
    EXPECT_FALSE(ByTag(tag::kBassOn)->isEnabled());
    EXPECT_FALSE(ByTag(tag::kBassPreset)->isEnabled());
}

TEST_F(Panel51, LinkGroupButtonsColourTheMarksAndWriteTheFile) {
    Click(141);
    Click(142);
    Click(159);  // group 2
    EXPECT_EQ(Value(141), 0.0f);
    EXPECT_EQ(Value(142), 0.0f);
    EXPECT_EQ(Controller().Links().GroupOf(1), 1);
    EXPECT_EQ(Controller().Links().GroupOf(2), 1);
    EXPECT_EQ(ByTag(141)->property("linkColour").value<QColor>(), EqLinks::GroupColour(1));
    Click(163);  // enable group 2
    ASSERT_TRUE(WaitFor([&] {
        std::ifstream file(dir.Path() + "/EqLinks.ini");
        std::string line1, line2;
        return std::getline(file, line1) && std::getline(file, line2) && line2.rfind("1,2,1,2,", 0) == 0;
    }));
    Click(142);
    Click(161);  // remove
    EXPECT_EQ(Controller().Links().GroupOf(2), -1);
    EXPECT_FALSE(ByTag(142)->property("linkColour").isValid());
}

// The speaker buttons hand the selected speaker to the four tabs in the tab view.
TEST_F(Panel51, TheSpeakerTabsShowTheSelectedSpeaker) {
    const auto tabButton = [&](const char* name) {
        for (auto* b : window->FrameParent()->findChildren<toolkit::CTabButton*>())
            if (b->text() == QLatin1String(name)) return b;
        ADD_FAILURE() << "no tab " << name;
        return static_cast<toolkit::CTabButton*>(nullptr);
    };
    auto* r = ByTag<toolkit::CControl>(120);  // the third speaker button: R on the 5.1 network
    ASSERT_EQ(r->widget()->accessibleName().toStdString(), "Show speaker R");
    QTest::mouseClick(r->widget(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return ByTag<toolkit::COptionMenu>(170)->currentText() == QStringLiteral("R Front"); }));
    Look("tab-setup");

    QTest::mouseClick(tabButton("EQ"), Qt::LeftButton);
    ASSERT_TRUE(WaitTicks(5));
    Look("tab-eq");
    QTest::mouseClick(tabButton("Firmware"), Qt::LeftButton);
    ASSERT_TRUE(WaitTicks(5));
    Look("tab-firmware");
    QTest::mouseClick(tabButton("Log"), Qt::LeftButton);
    auto* log = window->FrameParent()->findChild<SpeakerLogTab*>();
    ASSERT_NE(log, nullptr);
    QString opened;
    log->setFileOpener([&](const QUrl& url) { opened = url.toLocalFile(); });
    Click(209);
    ASSERT_TRUE(WaitFor([&] { return !opened.isEmpty(); }));
    EXPECT_TRUE(opened.endsWith(QStringLiteral("/S#01Oval 102010002.txt"))) << opened.toStdString();
    Look("tab-log");
}

// Start-up decodes only the bitmaps on screen: a hidden page, tab or
// confirmation decodes its own when it is first shown.
TEST_F(Panel51, HiddenPagesDecodeTheirBitmapsWhenFirstShown) {
    const CQMXNymSoftGUIContainer& skin = editor->Skin();
    window->FrameParent()->grab();
    for (int id : {511, 500}) EXPECT_TRUE(skin.IsDecoded(id)) << id;
    for (int id : {501, 502, 503, 504, 505, 506, 507, 508, 509, 252}) EXPECT_FALSE(skin.IsDecoded(id)) << id;

    Click(62);  // the store page
    QTest::mouseClick(ByTag<toolkit::CControl>(120)->widget(), Qt::LeftButton);  // speaker R: its setup tab
    ASSERT_TRUE(WaitTicks(2));
    window->FrameParent()->grab();
    for (int id : {501, 506}) EXPECT_TRUE(skin.IsDecoded(id)) << id;
    for (int id : {502, 507, 508, 509}) EXPECT_FALSE(skin.IsDecoded(id)) << id;
}

// The preset lists show every name whole, and the bass management buttons'
// faces fill their frames.
TEST_F(Panel51, PresetNamesAndBassButtonsAreShownWhole) {
    for (const int source : {139, 140}) {
        Click(source);
        for (const int tag : {63, 64}) {
            auto* list = ByTag<CQMXListMenu>(tag);
            const QFontMetrics metrics(list->font());
            for (int row = 0; row < list->getRowCount(); ++row)
                EXPECT_LE(metrics.horizontalAdvance(list->getCell(row, 0)) + 12, list->columnWidth(0))
                    << list->getCell(row, 0).toStdString();
        }
    }
    Look("preset-lists");
    for (const int tag : {66, 67}) {
        QWidget* button = ByTag(tag);
        const QImage face = button->grab().toImage();
        const int y = face.height() - 5;  // below the text
        EXPECT_EQ(face.pixelColor(face.width() - 6, y), face.pixelColor(face.width() / 4, y)) << tag;
    }
}

// WCAG contrast of two colours.
double Contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// An empty position says "no speaker" as readably as any text (4.5:1 at least).
TEST_F(Panel51, EmptyPositionsSayNoSpeakerReadably) {
    auto* name = ByTag<toolkit::CTextEdit>(133);  // LLFE: no speaker on the 5.1 network
    ASSERT_TRUE(name->text().isEmpty());
    EXPECT_EQ(name->placeholderText(), "no speaker");
    const QImage shot = window->FrameParent()->grab(name->geometry()).toImage();
    const QColor back = shot.pixelColor(2, shot.height() / 2);
    double best = 1.0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) best = std::max(best, Contrast(shot.pixelColor(x, y), back));
    EXPECT_GE(best, 4.5);
}

// Screen readers and GUI test tools find every control of the panel and its
// tabs by name, and every tagged one by "tag N".
TEST_F(Panel51, EveryControlCarriesItsNameAndTag) {
    int checked = 0;
    for (QWidget* w : window->FrameParent()->findChildren<QWidget*>()) {
        auto* c = dynamic_cast<toolkit::CControl*>(w);
        // Hidden controls (unused speaker buttons) and empty read-outs have nothing to say.
        if (c == nullptr || !w->isVisibleTo(window->FrameParent())) continue;
        if (dynamic_cast<toolkit::CTextLabel*>(w) != nullptr && w->property("text").toString().isEmpty()) continue;
        ++checked;
        const QString name = w->accessibleName().isEmpty() ? w->property("text").toString() : w->accessibleName();
        EXPECT_FALSE(name.trimmed().isEmpty()) << "tag " << c->getTag() << " " << w->metaObject()->className();
        if (c->getTag() >= 0) {
            EXPECT_EQ(w->accessibleDescription().toStdString(), "tag " + std::to_string(c->getTag()))
                << w->metaObject()->className();
        }
    }
    EXPECT_GT(checked, 100);
}

// With a level locked, the fader and its read-out are greyed, and no way in
// changes the level: keys, typing, or a screen reader setting either one.
TEST_F(Panel51, ALockedReferenceLevelTakesNoChangeFromAnyWayIn) {
    Click(72);   // lock reference level 1
    Click(126);  // "Lvl 1 Ref.": the fader drives reference level 1
    ASSERT_TRUE(WaitFor([&] { return net->Sim().SpeakerAt(0)->Word(3) == 1 && (net->Sim().SpeakerAt(0)->Word(15) & (1 << 4)); }));
    auto* fader = ByTag<toolkit::CSlider>(tag::kFader);
    auto* field = ByTag<toolkit::CTextEdit>(tag::kLevelEntry);
    EXPECT_FALSE(fader->isEnabled());
    EXPECT_FALSE(field->isEnabled());
    Look("locked-reference-level");
    const int stored = net->Sim().SpeakerAt(0)->Word(4);
    const QString shown = field->text();
    ASSERT_EQ(shown, CQMXNymSoftCtrlSet::levelText(FaderOfVolume(stored)));
    ASSERT_TRUE(WaitTicks(5));
    ClearFrames();

    struct Way {
        const char* name;
        std::function<void()> act;
    };
    const Way ways[] = {
        {"typing into the read-out",
         [&] {
             field->setFocus();
             field->selectAll();
             QTest::keyClicks(field, QStringLiteral("-10"));
             QTest::keyClick(field, Qt::Key_Return);
         }},
        {"a key on the fader",
         [&] {
             fader->setFocus();
             QTest::keyClick(fader, Qt::Key_Up);
         }},
        {"a screen reader setting the fader",
         [&] { QAccessible::queryAccessibleInterface(fader)->valueInterface()->setCurrentValue(toolkit::CSlider::kSteps * 4 / 5); }},
        {"a screen reader setting the read-out",
         [&] { QAccessible::queryAccessibleInterface(field)->setText(QAccessible::Value, QStringLiteral("-10")); }},
    };
    for (const Way& way : ways) {
        way.act();
        EXPECT_EQ(FramesAfter(0), std::vector<Bytes>{}) << way.name;
        EXPECT_EQ(net->Sim().SpeakerAt(0)->Word(4), stored) << way.name;
        EXPECT_EQ(field->text(), shown) << way.name;
        EXPECT_EQ(VolumeOfFader(fader->getValue()), stored) << way.name;
    }

    // Unlocked, the same typing sets the level.
    Click(72);
    ASSERT_TRUE(WaitFor([&] { return field->isEnabled() && fader->isEnabled(); }));
    ClearFrames();
    ways[0].act();
    ASSERT_TRUE(WaitFor([&] { return net->Sim().SpeakerAt(0)->Word(4) == 100; }));
}

// The name field takes no more than the speaker keeps (15 characters after
// the "#n  " prefix); the file, the speaker and the list then agree.
TEST_F(Panel51, APresetNameIsCutToWhatTheSpeakerKeeps) {
    struct Case {
        const char* typed;
        const char* field;
        const char* stored;
    };
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", "ABCDEFGHIJKLMNO", "#3  ABCDEFGHIJKLMNO"},
        {"#7  abcdefghijklmnopqrst", "#7  abcdefghijklmno", "#3  abcdefghijklmno"},
        {"Short", "Short", "#3  Short"},
    };
    Click(62);
    auto* name = ByTag<toolkit::CTextEdit>(65);
    for (const Case& c : cases) {
        ClickRow(64, 2);  // preset 3
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QString::fromLatin1(c.typed));
        EXPECT_EQ(name->text().toStdString(), c.field) << c.typed;
        QTest::keyClick(name, Qt::Key_Return);
        ClearFrames();
        StoreSelected();
        ASSERT_TRUE(WaitFor([&] { return Stored(3); })) << c.typed;
        const std::string body = std::string(c.stored).substr(4);
        ASSERT_TRUE(WaitFor([&] { return net->Sim().SpeakerAt(0)->PresetName(2) == body; }))
            << c.typed << ": " << net->Sim().SpeakerAt(0)->PresetName(2);
        std::ifstream ini(dir.Path() + "/Preset.ini");
        std::string line;
        for (int i = 0; i < 3; ++i) std::getline(ini, line);
        EXPECT_EQ(line, c.stored) << c.typed;
        EXPECT_EQ(ByTag<CQMXListMenu>(64)->getCell(2, 0).toStdString(), c.stored);
    }
}

// Store stores the name the field shows, though neither Return nor leaving
// the field ended the typing (a click on a button takes no focus).
TEST_F(Panel51, StoreTakesTheTypedNameWithoutReturn) {
    Click(62);
    ClickRow(64, 2);  // "#3  User": stored at once
    auto* name = ByTag<toolkit::CTextEdit>(65);
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Vocals"));
    ClearFrames();
    Click(58);
    ASSERT_TRUE(WaitFor([&] { return Stored(3); }));
    EXPECT_TRUE(WaitFor([&] { return net->Sim().SpeakerAt(0)->PresetName(2) == "Vocals"; }))
        << net->Sim().SpeakerAt(0)->PresetName(2);
    EXPECT_EQ(ByTag<CQMXListMenu>(64)->getCell(2, 0).toStdString(), "#3  Vocals");
}

// A store leaves the selection where the user put it, and a field left
// empty names nothing: "Empty" is only its placeholder.
TEST_F(Panel51, StoreKeepsTheSelectionAndAnEmptyFieldIsNoName) {
    ClickRow(63, 0);
    ClickRow(64, 1);
    Click(tag::kRecall);  // the current preset is #2
    ASSERT_TRUE(WaitFor([&] { return net->Sim().SpeakerAt(0)->Word(10) == 2; }));
    Click(62);
    auto* name = ByTag<toolkit::CTextEdit>(65);
    EXPECT_EQ(name->text().toStdString(), "");
    EXPECT_EQ(name->placeholderText().toStdString(), "Empty");
    ClickRow(64, 2);
    ASSERT_TRUE(Text(59).startsWith(QStringLiteral("#3")));
    ClearFrames();
    Click(58);  // "#3  User": stored at once
    ASSERT_TRUE(WaitFor([&] { return Stored(3); }));
    ASSERT_TRUE(WaitTicks(10));
    Look("stored-without-name");
    auto* list = ByTag<CQMXListMenu>(64);
    EXPECT_EQ(list->getValue(), 2.0f);
    EXPECT_TRUE(Text(59).startsWith(QStringLiteral("#3"))) << Text(59).toStdString();
    EXPECT_FALSE(list->getCell(2, 0).contains(QStringLiteral("Empty"))) << list->getCell(2, 0).toStdString();
    EXPECT_EQ(net->Sim().SpeakerAt(0)->PresetName(2), "");

    // The next store goes to the same preset, not to the current one.
    ClearFrames();
    StoreSelected();
    ASSERT_TRUE(WaitFor([&] { return Stored(3); }));
    EXPECT_FALSE(Stored(2));
}

// FULL RESET asks first, naming what it erases; after it the panel, the
// setup tab and the preset list show what the speakers then hold.
TEST_F(Panel51, FullResetAsksFirstThenThePanelShowsWhatTheSpeakersHold) {
    // Away from the factory settings: -30 dB, bass management on, delay locked, L's test signal on, a preset name.
    auto* field = ByTag<toolkit::CTextEdit>(tag::kLevelEntry);
    TypeInto(tag::kLevelEntry, QStringLiteral("-30"));
    Click(tag::kBassOn);
    Click(77);  // lock delay
    QTest::mouseClick(ByTag<toolkit::CControl>(118)->widget(), Qt::LeftButton);  // speaker L in the setup tab
    ASSERT_TRUE(WaitFor([&] { return ByTag<toolkit::COptionMenu>(170)->currentText() == QStringLiteral("L Front"); }));
    Click(169);  // Test on
    Click(62);
    ClickRow(64, 2);
    auto* name = ByTag<toolkit::CTextEdit>(65);
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Vocals"));
    QTest::keyClick(name, Qt::Key_Return);
    StoreSelected();
    const auto master = [&] { return *net->Sim().SpeakerAt(0); };
    ASSERT_TRUE(WaitFor([&] {
        const sim::Speaker m = master();
        return m.Word(0) == 300 && (m.Word(2) & (1 << 11)) && (m.Word(16) & 1) && m.Word(17) != 0 && m.PresetName(2) == "Vocals";
    }));
    ASSERT_TRUE(WaitTicks(5));

    // No: nothing is sent and nothing changes.
    messages.Answer(kAnswerNo);
    ClearFrames();
    Click(102);
    ASSERT_EQ(messages.Shown().size(), 1u);
    const ShownMessage& asked = messages.Shown()[0];
    EXPECT_EQ(asked.caption.toStdString(), "FULL RESET");
    for (const char* erased : {"factory settings", "volume", "lock", "delay", "EQ", "presets", "Preset.ini"})
        EXPECT_TRUE(asked.text.contains(QLatin1String(erased))) << erased << " in " << asked.text.toStdString();
    EXPECT_EQ(asked.buttons, kButtonsYesNo);
    EXPECT_EQ(asked.defaultAnswer, kAnswerNo);  // Return keeps everything
    ASSERT_TRUE(WaitTicks(5));
    EXPECT_EQ(ReceivedFrames(net->Sim(), 'S'), std::vector<Bytes>{});
    EXPECT_EQ(field->text().toStdString(), "-30.0 dB");

    // Yes: the reset goes out, and the window then shows what the speakers hold.
    messages.Answer(kAnswerYes);
    Click(102);
    EXPECT_EQ(ReceivedFrames(net->Sim(), 'S'), (std::vector<Bytes>{Frame(0, 'S', {0, 'U', 3})}));
    const sim::Speaker reset = master();
    ASSERT_EQ(reset.Word(0), 200);  // the factory's: -20 dB, no bass management, no locks, no test signal
    ASSERT_EQ(reset.Word(2) & (1 << 11), 0);
    ASSERT_EQ(reset.Word(16), 0);
    ASSERT_EQ(reset.Word(17), 0);
    const QString level = CQMXNymSoftCtrlSet::levelText(FaderOfVolume(reset.Word(0)));
    EXPECT_TRUE(WaitFor([&] { return field->text() == level && Value(169) == 0.0f && Value(176) == 0.0f; }, 5s));
    EXPECT_EQ(field->text(), level);
    EXPECT_EQ(Value(tag::kBassOn), 0.0f);
    EXPECT_EQ(Value(77), 0.0f);
    EXPECT_EQ(Value(169), 0.0f);
    EXPECT_EQ(Value(176), 0.0f);  // the setup tab's delay lock
    EXPECT_EQ(ByTag<CQMXListMenu>(64)->getCell(2, 0).toStdString(), "#3  User");
    Look("after-full-reset");
}

// Return on the program's own FULL RESET question answers No: nothing is erased.
TEST_F(Panel51, ReturnOnTheFullResetQuestionErasesNothing) {
    Messages* scripted = InstallMessages(nullptr);  // the real QMessageBox
    QString asked;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        answerer.stop();
        asked = box->windowTitle();
        QTest::keyClick(box, Qt::Key_Return);
    });
    answerer.start(10);
    ClearFrames();
    Click(102);
    InstallMessages(scripted);
    EXPECT_EQ(asked.toStdString(), "FULL RESET");
    ASSERT_TRUE(WaitTicks(5));
    EXPECT_EQ(ReceivedFrames(net->Sim(), 'S'), std::vector<Bytes>{});
    EXPECT_EQ(SetFrames(), std::vector<Bytes>{});
}

// "RESET" asks nothing; the level the speakers fall back to shows after it.
TEST_F(Panel51, ResetShowsTheLevelTheSpeakersFallBackTo) {
    auto* field = ByTag<toolkit::CTextEdit>(tag::kLevelEntry);
    TypeInto(tag::kLevelEntry, QStringLiteral("-30"));
    ASSERT_TRUE(WaitFor([&] { return net->Sim().SpeakerAt(0)->Word(0) == 300; }));
    ASSERT_TRUE(WaitTicks(5));
    ClearFrames();
    Click(100);
    EXPECT_EQ(ReceivedFrames(net->Sim(), 'S'), (std::vector<Bytes>{Frame(0, 'S', {0, 'U', 1})}));
    ASSERT_EQ(net->Sim().SpeakerAt(0)->Word(0), 200);
    EXPECT_TRUE(WaitFor([&] { return field->text() == QStringLiteral("-20.0 dB"); }, 5s)) << field->text().toStdString();
    EXPECT_TRUE(messages.Shown().empty());
}

// A speaker given another monitor task moves on the panel: its card, its
// speaker button and the overview follow the speakers.
TEST_F(Panel51, ANewMonitorTaskMovesTheSpeakerOnThePanel) {
    auto* rs = ByTag<toolkit::CControl>(123);
    ASSERT_EQ(rs->widget()->accessibleName().toStdString(), "Show speaker RS");
    QTest::mouseClick(rs->widget(), Qt::LeftButton);
    auto* task = ByTag<toolkit::COptionMenu>(170);
    ASSERT_TRUE(WaitFor([&] { return task->currentText() == QStringLiteral("R Sur"); }));
    Choose(170, task->findText(QStringLiteral("C Sur")));
    ASSERT_TRUE(WaitFor([&] { return net->Sim().SpeakerAt(5)->role == 7; }));
    ASSERT_TRUE(WaitTicks(3));
    Look("task-changed");
    EXPECT_EQ(Text(137).toStdString(), "C Sur");
    EXPECT_EQ(Text(138).toStdString(), "");
    EXPECT_EQ(rs->widget()->accessibleName().toStdString(), "Show speaker CS");
    EXPECT_EQ(Value(123), 1.0f);
    Click(117);
    auto* overview = window->FrameParent()->findChild<NetworkOverview*>();
    ASSERT_NE(overview, nullptr);
    QStringList roles;
    for (const NetworkOverview::Row& row : overview->rows()) roles << row.role;
    EXPECT_TRUE(roles.contains(QStringLiteral("C Sur"))) << roles.join(',').toStdString();
    EXPECT_FALSE(roles.contains(QStringLiteral("R Sur"))) << roles.join(',').toStdString();
}

// A level changed at a speaker while a parameter box's list is open (the
// fader is then the list's wheel) reaches the fader when the list closes,
// though the speakers report the change only once.
TEST_F(Panel51, ALevelReadWhileAListIsOpenShowsWhenItCloses) {
    auto* fader = ByTag<toolkit::CSlider>(tag::kFader);
    auto* menu = ByTag<toolkit::COptionMenu>(tag::kStandbyMode);
    const float before = fader->getValue();
    ASSERT_NE(before, FaderOfVolume(333));
    menu->showPopup();
    ASSERT_TRUE(menu->isListOpen());
    ASSERT_TRUE(WaitTicks(3));
    ASSERT_TRUE(net->Sim().Knob(2, 0, 333));
    ASSERT_TRUE(WaitFor([&] { return Controller().Sent().volume == 333; }));
    ASSERT_TRUE(WaitTicks(5));
    EXPECT_EQ(fader->getValue(), before);  // held while the list is open
    menu->hidePopup();
    EXPECT_TRUE(WaitFor([&] { return fader->getValue() == FaderOfVolume(333); })) << fader->getValue();
    EXPECT_EQ(Text(tag::kLevelEntry).toStdString(), "-33.3 dB");
}

// A lock set or cleared at the speakers (by another program, at the front
// panel) shows on its button and on all it greys: the fader of a locked
// level, the setup tab's lock, the preset's mark in the list.
TEST_F(Panel51, LocksChangedAtTheSpeakersShowOnThePanel) {
    auto* fader = ByTag<toolkit::CSlider>(tag::kFader);
    Click(126);  // "Lvl 1 Ref.": the fader drives reference level 1
    QTest::mouseClick(ByTag<toolkit::CControl>(118)->widget(), Qt::LeftButton);  // speaker L in the setup tab
    ASSERT_TRUE(WaitFor([&] { return ByTag<toolkit::COptionMenu>(170)->currentText() == QStringLiteral("L Front"); }));
    ClickRow(63, 0);
    ASSERT_TRUE(WaitFor([&] { return net->Sim().SpeakerAt(0)->Word(3) == 1 && fader->isEnabled(); }));
    ASSERT_TRUE(WaitTicks(5));
    ClearFrames();
    struct Lock {
        int word;
        int bit;
        int button;
    };
    const Lock locks[] = {{15, 4, 72}, {16, 0, 77}, {14, 0, 84}};  // reference level 1, delay, preset 1
    for (const bool on : {true, false}) {
        for (const Lock& lock : locks) ASSERT_TRUE(net->Sim().Knob(2, lock.word, on ? 1 << lock.bit : 0));
        const float shown = on ? 1.0f : 0.0f;
        EXPECT_TRUE(WaitFor([&] { return Value(72) == shown && Value(77) == shown && Value(84) == shown; }))
            << "on " << on << ": " << Value(72) << Value(77) << Value(84);
        EXPECT_TRUE(WaitFor([&] { return fader->isEnabled() != on; })) << "on " << on;
        EXPECT_EQ(Value(176), shown) << "on " << on;  // the setup tab's delay lock
        EXPECT_EQ(ByTag<CQMXListMenu>(64)->getCell(0, 0).endsWith(QStringLiteral(" [Lck]")), on)
            << ByTag<CQMXListMenu>(64)->getCell(0, 0).toStdString();
        if (on) Look("locks-from-the-speakers");
    }
    EXPECT_EQ(SetFrames(), std::vector<Bytes>{});  // what was read is not sent back
}

// The scale beside the fader names the level where the handle stands.
TEST_F(Panel51, TheFaderScaleNumbersStandWhereTheHandleShowsThem) {
    auto* scale = window->FrameParent()->findChild<FaderScale*>(QStringLiteral("FaderScale"));
    ASSERT_NE(scale, nullptr);
    auto* fader = ByTag<toolkit::CSlider>(tag::kFader);
    for (const int db : {12, 0, -40, -100}) {
        TypeInto(tag::kLevelEntry, QString::number(db));
        const QPoint handle = fader->mapTo(window->FrameParent(), fader->handleCentre(fader->getValue()).toPoint());
        const QPoint mark = scale->mapTo(window->FrameParent(), QPoint(0, static_cast<int>(scale->markY(db))));
        EXPECT_NEAR(mark.y(), handle.y(), 1) << db;
    }
    EXPECT_EQ(FaderScale::markText(12).toStdString(), "+12");
    EXPECT_EQ(FaderScale::markText(-100).toStdString(), "-100");
    Look("fader-scale");
}

}  // namespace
}  // namespace nym::test
