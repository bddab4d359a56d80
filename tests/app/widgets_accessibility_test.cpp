// The accessibility contract: every control has a name, every tagged control
// the description "tag N", and roles, states and values are the right ones.
// Values set through accessibility reach the listener like the user's own.
#include "support/widget_testing.h"
#include "widgets/ctab_view.h"
#include "widgets/kick_text_button.h"
#include "widgets/list_menu.h"
#include "widgets/multi_line_display.h"
#include "widgets/on_off_text_button.h"
#include "widgets/param_box.h"
#include "widgets/progress_bar_view.h"
#include "widgets/toolkit/kick_button.h"
#include "widgets/toolkit/option_menu.h"
#include "widgets/toolkit/slider.h"
#include "widgets/toolkit/text_edit.h"
#include "widgets/toolkit/text_label.h"

#include <QAccessible>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace nym {
namespace {

using testing::RecordingListener;

QAccessibleInterface* accessible(QWidget* widget) {
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(widget);
    EXPECT_NE(interface, nullptr);
    return interface;
}

class Accessibility : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(700, 500);
        rescan = new CKickTextButton(window.get(), QRect(10, 10, 90, 30), &listener, 4, nullptr, "Rescan");
        demo = new CKickTextButton(window.get(), QRect(110, 10, 90, 40), &listener, 2, nullptr, "Demo", "Surround");
        recall = new toolkit::CKickButton(window.get(), QRect(210, 10, 40, 30), &listener, 57, nullptr);
        recall->setAccessibleName("Recall preset");
        mute = new COnOffTextButton(window.get(), QRect(260, 10, 80, 30), &listener, 10, nullptr, "Mute");
        fader = new toolkit::CSlider(window.get(), QRect(10, 60, 40, 200), &listener, 1, nullptr, nullptr);
        fader->setAccessibleName("Master level");
        gain = new CQMXParamBox(window.get(), QRect(60, 60, 200, 48), 196, "Gain", &listener, -12, 12, "dB");
        type = new CQMXParamBox(window.get(), QRect(60, 120, 200, 48), 198, "Type", &listener,
                                QStringList{"Band Off", "Parametric", "Notch"});
        presetList = new CQMXListMenu(window.get(), QRect(280, 60, 200, 200), &listener, 64, 1, {}, {});
        presetList->setAccessibleName("Preset list");
        presetList->setEntries({"#1  User 1", "#2  User 2", "#3  User 3"});
        name = new toolkit::CTextEdit(window.get(), QRect(60, 180, 150, 24), &listener, 130, "Left");
        name->setAccessibleName("L name");
        label = new toolkit::CTextLabel(window.get(), QRect(60, 210, 150, 20), "Calib. Level");
        progress = new CQMXProgressBarView(window.get(), QRect(60, 240, 210, 80), "Uploading");
        progress->setAccessibleName("Upload progress");
        listing = new CQMXMultiLineDisplay(window.get(), QRect(280, 270, 200, 80), nullptr, 211);
        listing->setLines({"line 1", "line 2"});
        tabs = new CQMXCTabView(window.get(), QRect(10, 330, 400, 150), QSize(80, 24), &listener, 111);
        tabs->addTab(new QWidget, "Setup");
        tabs->addTab(new QWidget, "EQ");
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    RecordingListener listener;
    std::unique_ptr<QWidget> window;
    CKickTextButton* rescan = nullptr;
    CKickTextButton* demo = nullptr;
    toolkit::CKickButton* recall = nullptr;
    COnOffTextButton* mute = nullptr;
    toolkit::CSlider* fader = nullptr;
    CQMXParamBox* gain = nullptr;
    CQMXParamBox* type = nullptr;
    CQMXListMenu* presetList = nullptr;
    toolkit::CTextEdit* name = nullptr;
    toolkit::CTextLabel* label = nullptr;
    CQMXProgressBarView* progress = nullptr;
    CQMXMultiLineDisplay* listing = nullptr;
    CQMXCTabView* tabs = nullptr;
};

TEST_F(Accessibility, EveryControlHasItsNameRoleAndTag) {
    struct Case {
        QWidget* widget;
        const char* name;
        QAccessible::Role role;
        const char* description;
    };
    const Case cases[] = {
        {rescan, "Rescan", QAccessible::Button, "tag 4"},
        {demo, "Demo Surround", QAccessible::Button, "tag 2"},
        {recall, "Recall preset", QAccessible::Button, "tag 57"},
        {mute, "Mute", QAccessible::CheckBox, "tag 10"},
        {fader, "Master level", QAccessible::Slider, "tag 1"},
        {gain->slider(), "Gain", QAccessible::Slider, "tag 196"},
        {gain->field(), "Gain", QAccessible::EditableText, ""},
        {type->menu(), "Type", QAccessible::ComboBox, "tag 198"},
        {presetList, "Preset list", QAccessible::Table, "tag 64"},
        {name, "L name", QAccessible::EditableText, "tag 130"},
        {label, "Calib. Level", QAccessible::StaticText, ""},
        {progress, "Upload progress", QAccessible::ProgressBar, ""},
        {listing, "line 1\nline 2", QAccessible::StaticText, "tag 211"},
        {tabs, "", QAccessible::Client, "tag 111"},
        {tabs->getTabButton(1), "EQ", QAccessible::CheckBox, ""},
    };
    for (const Case& c : cases) {
        QAccessibleInterface* interface = accessible(c.widget);
        ASSERT_NE(interface, nullptr);
        EXPECT_EQ(interface->text(QAccessible::Name), c.name);
        EXPECT_EQ(interface->role(), c.role) << c.name;
        EXPECT_EQ(interface->text(QAccessible::Description), c.description) << c.name;
    }
    // A label showing the system's text keeps no name of its own: its text is its name.
    EXPECT_TRUE(label->accessibleName().isEmpty());
}

TEST_F(Accessibility, EveryTaggedControlInTheTreeCarriesItsTag) {
    std::set<int> tags;
    std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        if (auto* control = dynamic_cast<toolkit::CControl*>(node->object()); control != nullptr) {
            EXPECT_FALSE(node->text(QAccessible::Name).isEmpty()) << node->object()->metaObject()->className();
            if (control->getTag() >= 0) {
                tags.insert(control->getTag());
                EXPECT_EQ(node->text(QAccessible::Description), QString("tag %1").arg(control->getTag()));
            }
        }
        for (int i = 0; i < node->childCount(); ++i) walk(node->child(i));
    };
    walk(accessible(window.get()));
    EXPECT_EQ(tags, (std::set<int>{1, 2, 4, 10, 57, 64, 130, 196, 198, 211}));
}

TEST_F(Accessibility, StatesAndValuesFollowTheControls) {
    QAccessibleInterface* lamp = accessible(mute);
    EXPECT_TRUE(lamp->state().checkable);
    EXPECT_FALSE(lamp->state().checked);
    mute->setValue(1.0F);
    EXPECT_TRUE(lamp->state().checked);
    mute->setMouseEnabled(false);
    EXPECT_TRUE(lamp->state().disabled);

    gain->setRealValue(6);
    EXPECT_EQ(accessible(gain->field())->text(QAccessible::Value), "6.0 dB");
    EXPECT_EQ(accessible(gain->slider())->valueInterface()->currentValue().toInt(), toolkit::CSlider::kSteps * 3 / 4);
    type->setIndex(2);
    EXPECT_EQ(accessible(type->menu())->text(QAccessible::Value), "Notch");

    progress->setValue(0.5F);
    QAccessibleInterface* bar = accessible(progress);
    EXPECT_EQ(bar->valueInterface()->currentValue().toDouble(), 50.0);
    EXPECT_EQ(bar->valueInterface()->maximumValue().toDouble(), 100.0);
    EXPECT_EQ(bar->text(QAccessible::Value), "50 %");

    QAccessibleTableInterface* table = accessible(presetList)->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->cellAt(1, 0)->text(QAccessible::Name), "#2  User 2");
    presetList->setValue(2.0F);
    ASSERT_EQ(table->selectedCellCount(), 1);
    EXPECT_EQ(table->selectedCells().first()->text(QAccessible::Name), "#3  User 3");
    EXPECT_TRUE(listener.calls.empty());
}

// AT-SPI readers take a combo box's value from the selected item of its list:
// that item is the current entry, however the entry was chosen.
TEST_F(Accessibility, OptionMenuExposesItsEntryAsTheSelectedItemOfItsList) {
    QAccessibleInterface* menu = accessible(type->menu());
    ASSERT_EQ(menu->childCount(), 1);
    QAccessibleInterface* list = menu->child(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    const auto selected = [&] {
        QStringList names;
        for (int i = 0; i < list->childCount(); ++i)
            if (list->child(i)->state().selected) names << list->child(i)->text(QAccessible::Name);
        return names;
    };
    EXPECT_EQ(selected(), QStringList{"Band Off"});
    type->setIndex(2);
    EXPECT_EQ(selected(), QStringList{"Notch"});
    type->menu()->setFocus();
    QTest::keyClick(type->menu(), Qt::Key_Up);
    EXPECT_EQ(selected(), QStringList{"Parametric"});
    EXPECT_EQ(menu->text(QAccessible::Name), "Type");
    EXPECT_EQ(menu->text(QAccessible::Value), "Parametric");
}

// A display named by a caption is a read-only text field: the caption is its
// name and every line stays readable as its text.
TEST_F(Accessibility, CaptionedMultiLineDisplayIsAReadOnlyTextFieldWithItsLines) {
    auto* versions = new CQMXMultiLineDisplay(window.get(), QRect(500, 270, 180, 80), nullptr, 207);
    versions->setAccessibleName("Versions");
    versions->setLines({"Application 1.05", "Boot 1.02"});
    QAccessibleInterface* field = accessible(versions);
    EXPECT_EQ(field->role(), QAccessible::EditableText);
    EXPECT_EQ(field->text(QAccessible::Name), "Versions");
    EXPECT_EQ(field->text(QAccessible::Description), "tag 207");
    EXPECT_TRUE(field->state().readOnly);
    EXPECT_TRUE(field->state().multiLine);
    QAccessibleTextInterface* text = field->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, text->characterCount()), "Application 1.05\nBoot 1.02");
    int start = 0;
    int end = 0;
    EXPECT_EQ(text->textAtOffset(20, QAccessible::LineBoundary, &start, &end), "Boot 1.02");
    versions->setLines({"Application 1.06"});
    EXPECT_EQ(text->text(0, text->characterCount()), "Application 1.06");
    // Without a caption the lines are the name, as for any label.
    EXPECT_EQ(accessible(listing)->textInterface()->text(0, 13), "line 1\nline 2");
}

TEST_F(Accessibility, ChangesMadeThroughAccessibilityReachTheListener) {
    accessible(fader)->valueInterface()->setCurrentValue(toolkit::CSlider::kSteps / 2);
    ASSERT_EQ(listener.calls.size(), 1U);
    EXPECT_EQ(listener.calls[0].tag, 1);
    EXPECT_EQ(listener.calls[0].value, 0.5F);

    listener.calls.clear();
    accessible(gain->slider())->valueInterface()->setCurrentValue(toolkit::CSlider::kSteps);
    ASSERT_EQ(listener.calls.size(), 1U);
    EXPECT_EQ(listener.calls[0].tag, 196);
    EXPECT_EQ(gain->getText(), "12.0 dB");

    listener.calls.clear();
    accessible(rescan)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Qt animates an accessible press: the release follows a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return listener.calls.size() >= 2; }, 2000));
    EXPECT_EQ(listener.values(), (std::vector<float>{1.0F, 0.0F}));

    listener.calls.clear();
    accessible(mute)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !listener.calls.empty(); }, 2000));
    EXPECT_EQ(listener.values(), std::vector<float>{1.0F});

    listener.calls.clear();
    accessible(name)->editableTextInterface()->replaceText(0, 4, "Front left");
    ASSERT_EQ(listener.calls.size(), 1U);
    EXPECT_EQ(listener.calls[0].tag, 130);
    EXPECT_EQ(name->getText(), "Front left");

    listener.calls.clear();
    accessible(presetList)->tableInterface()->selectRow(1);
    EXPECT_EQ(listener.values(), std::vector<float>{1.0F});
}

}  // namespace
}  // namespace nym
