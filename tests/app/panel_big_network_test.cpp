// Every speaker of an 18-speaker network can be opened in the speaker tabs:
// from the overview by a click or Return on its row, and from the speaker
// buttons, which page through the network eight at a time. nym-sim's "full"
// network: devices 0..16 have roles 1..17, device 17 a second (C) Sub.
#include <QTest>
#include <QTreeWidget>

#include "panel/network_overview.h"
#include "support/panel_fixture.h"
#include "widgets/kick_text_button.h"
#include "widgets/on_off_text_button.h"
#include "widgets/toolkit/option_menu.h"
#include "widgets/toolkit/text_label.h"

namespace nym::test {
namespace {

class BigNetwork : public PanelTest {
protected:
    void SetUp() override {
        StartNetwork("full");
        ASSERT_TRUE(StartConnected());
        overview = window->FrameParent()->findChild<NetworkOverview*>();
        ASSERT_NE(overview, nullptr);
    }
    QTreeWidgetItem* RowOfSlot(int slot) const {
        for (int i = 0; i < overview->topLevelItemCount(); ++i)
            if (overview->topLevelItem(i)->text(0) == QString::number(slot)) return overview->topLevelItem(i);
        return nullptr;
    }
    CKickTextButton* Pager(const char* name) const {
        for (auto* b : window->FrameParent()->findChildren<CKickTextButton*>())
            if (b->accessibleName() == QLatin1String(name)) return b;
        return nullptr;
    }
    // The serial the setup tab shows: whose settings the tabs hold.
    bool TabsShowSerial(const char* serial) const {
        for (auto* label : window->FrameParent()->findChildren<toolkit::CTextLabel*>())
            if (label->isVisible() && label->text() == QLatin1String(serial)) return true;
        return false;
    }
    NetworkOverview* overview = nullptr;
};

TEST_F(BigNetwork, OverviewRowsOpenEverySpeakerByClickOrReturn) {
    ASSERT_TRUE(WaitFor([&] { return overview->topLevelItemCount() == 18; }));
    Look("overview-18");
    // Return on a row past the eighth: slot 16 (Custom4, serial 4030017).
    overview->setFocus();
    overview->setCurrentItem(RowOfSlot(16));
    QTest::keyClick(overview, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return TabsShowSerial("4030017"); }));
    EXPECT_TRUE(overview->isHidden());
    EXPECT_EQ(Controller().SelectedSlot(), 16);
    EXPECT_EQ(ByTag<toolkit::COptionMenu>(170)->currentText(), "Custom4");
    // Its button is on the third page, shown and lit.
    EXPECT_EQ(Controller().SpeakerPage(), 2);
    auto* lit = dynamic_cast<COnOffTextButton*>(ByTag(118 + 1));
    ASSERT_NE(lit, nullptr);
    EXPECT_EQ(lit->text(), "Cu4");
    EXPECT_EQ(lit->getValue(), 1.0F);
    Look("speaker-slot-16");

    // Back to the overview; a click on R Sur's row (slot 5), which had no button at all before.
    Click(117);
    ASSERT_FALSE(overview->isHidden());
    const QRect row = overview->visualItemRect(RowOfSlot(5));
    QTest::mouseClick(overview->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_TRUE(WaitFor([&] { return TabsShowSerial("4030006"); }));
    EXPECT_EQ(Controller().SelectedSlot(), 5);
    EXPECT_EQ(ByTag<COnOffTextButton>(118)->text(), "RS");  // its page, its button lit
    EXPECT_EQ(ByTag<COnOffTextButton>(118)->getValue(), 1.0F);
}

TEST_F(BigNetwork, SpeakerButtonsPageThroughTheNetwork) {
    CKickTextButton* previous = Pager("Previous speakers");
    CKickTextButton* next = Pager("Next speakers");
    ASSERT_NE(previous, nullptr);
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(next->isVisible());
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_EQ(ByTag<COnOffTextButton>(118)->text(), "L");

    // The speakers of the nine panel positions first, then the rest by slot: R Sur (position RS) opens page 2.
    struct Page {
        int page;
        const char* first;
        const char* serialOfFirst;
    };
    for (const Page& p : {Page{1, "RS", "4030006"}, Page{2, "Cu3", "4030016"}}) {
        QTest::mouseClick(next, Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return Controller().SpeakerPage() == p.page; }));
        EXPECT_EQ(ByTag<COnOffTextButton>(118)->text(), p.first);
        Click(118);
        ASSERT_TRUE(WaitFor([&] { return TabsShowSerial(p.serialOfFirst); })) << p.first;
        EXPECT_EQ(ByTag<COnOffTextButton>(118)->getValue(), 1.0F);
    }
    Look("speaker-buttons-page-3");
    EXPECT_FALSE(next->isEnabled());
    EXPECT_TRUE(previous->isEnabled());
    // The last page has two speakers: the other buttons are hidden.
    EXPECT_TRUE(dynamic_cast<COnOffTextButton*>(ByTag(119))->isVisible());
    QTest::mouseClick(previous, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return Controller().SpeakerPage() == 1; }));
    // The selected speaker is elsewhere: no button of this page is lit, the tabs keep it.
    for (int t = 118; t <= 125; ++t) EXPECT_EQ(ByTag<COnOffTextButton>(t)->getValue(), 0.0F) << t;
    EXPECT_TRUE(TabsShowSerial("4030016"));
}

}  // namespace
}  // namespace nym::test
