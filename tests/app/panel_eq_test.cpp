// The EQ tab in the whole window against nym-sim's 5.1 network (device d has
// role d + 1: L, R, C, Sub, LS, RS): link groups marked with the panel's link
// buttons reach the speakers those buttons name, and the tab shows what a
// speaker holds after the network was offline and online again.
#include <algorithm>
#include <array>
#include <set>

#include <QTest>

#include "model/panel_tags.h"
#include "engine/eq/payload.h"
#include "support/eq_frames.h"
#include "support/panel_fixture.h"
#include "tabs/interactive_graph.h"
#include "tabs/speaker_eq_tab.h"
#include "tabs/speaker_log_tab.h"
#include "tests/support/sim_link.h"
#include "widgets/on_off_text_button.h"
#include "widgets/param_box.h"
#include "widgets/toolkit/tab_view.h"
#include "widgets/toolkit/text_edit.h"

namespace nym::test {
namespace {

using namespace std::chrono_literals;

constexpr int kLinkButton1 = 141;  // 141..157
constexpr int kSpeakerButton1 = 118;  // 118..125
constexpr int kWordBqRemote = 28;

class PanelEq : public PanelTest {
protected:
    void SetUp() override {
        StartNetwork("5.1");
        ASSERT_TRUE(StartConnected());
        ClearFrames();
    }
    SpeakerEQTab* Eq() const {
        for (QWidget* w : window->FrameParent()->findChildren<QWidget*>())
            if (auto* tab = dynamic_cast<SpeakerEQTab*>(w)) return tab;
        return nullptr;
    }
    // The link button that reads `role`, found as a user finds it: by its text.
    int LinkButtonTag(const QString& role) const {
        for (int t = kLinkButton1; t < kLinkButton1 + 17; ++t)
            if (ByTag<COnOffTextButton>(t)->getText1() == role) return t;
        ADD_FAILURE() << "no link button reads " << role.toStdString();
        return -1;
    }
    void ShowSpeaker(const QString& label) {
        for (int t = kSpeakerButton1; t < kSpeakerButton1 + 8; ++t) {
            auto* c = ByTag<toolkit::CControl>(t);
            if (c->widget()->accessibleName() != QStringLiteral("Show speaker %1").arg(label)) continue;
            QTest::mouseClick(c->widget(), Qt::LeftButton);
            return;
        }
        ADD_FAILURE() << "no speaker button for " << label.toStdString();
    }
    void OpenEqTab() {
        for (auto* b : window->FrameParent()->findChildren<toolkit::CTabButton*>())
            if (b->text() == QStringLiteral("EQ")) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no EQ tab";
    }
    // Shows the speaker's EQ tab, waiting until the tab shows that speaker.
    void OpenEqOf(const QString& label, int slot) {
        ShowSpeaker(label);
        OpenEqTab();
        ASSERT_TRUE(WaitFor([&] { return Eq()->isVisible() && Eq()->speaker() == &Controller().Speaker(slot); }));
        ASSERT_TRUE(WaitTicks(3));
    }
    void TypeGain(const QString& text) {
        CQMXParamBox* box = Eq()->gainBox();
        box->field()->setFocus();
        box->field()->selectAll();
        QTest::keyClicks(box->field(), text);
        QTest::keyClick(box->field(), Qt::Key_Return);
    }
    bool Settled() {
        const auto done = [&] { return !Eq()->isDirty() && !Eq()->isSendQueued(); };
        return WaitFor(done, 20s) && WaitTicks(3) && done();
    }
    // The devices that were sent coefficient frames.
    std::set<int> CoefficientDevices() const {
        std::set<int> devices;
        for (const Bytes& f : SetFrames())
            if (f.size() > 5 && (f[3] == eq::kBandGroup || f[3] == eq::kTableGroup)) devices.insert(f[1]);
        return devices;
    }
    bool Sent(const Bytes& frame) const {
        const std::vector<Bytes> frames = SetFrames();
        return std::find(frames.begin(), frames.end(), frame) != frames.end();
    }
    std::array<eq_tab::Band, eq_tab::kBands> Bands() const {
        std::array<eq_tab::Band, eq_tab::kBands> bands;
        for (int b = 0; b < eq_tab::kBands; ++b) bands[static_cast<std::size_t>(b)] = Eq()->band(b);
        return bands;
    }
};

// "R" and "C" marked into group 1: the group holds their roles, and an edit
// on C reaches R and C only, while L, never linked, reaches L only.
TEST_F(PanelEq, TheLinkButtonsNameRolesAndTheGroupReachesThoseSpeakers) {
    Click(LinkButtonTag(QStringLiteral("R")));
    Click(LinkButtonTag(QStringLiteral("C")));
    Click(158);  // "1 Group"
    Click(162);  // "Link 1 on"
    ASSERT_TRUE(WaitFor([&] { return dir.Exists("EqLinks.ini"); }));
    std::string zeros;
    for (int i = 0; i < 16; ++i) zeros += "0,";
    EXPECT_EQ(dir.Read("EqLinks.ini"), "1,2,2,3," + zeros + "\n0,0," + zeros + "0,0,\n0,0," + zeros + "0,0,\n");
    EXPECT_EQ(ByTag(LinkButtonTag(QStringLiteral("C")))->accessibleName().toStdString(), "Link Center");

    OpenEqOf(QStringLiteral("C"), 2);
    Click(SpeakerEQTab::kTagEqOn);
    ASSERT_TRUE(Settled());
    ClearFrames();
    TypeGain(QStringLiteral("4.5"));
    ASSERT_TRUE(Settled());
    const eq::SpeakerEq model = EqModelOf(Bands());
    EXPECT_EQ(CoefficientDevices(), (std::set<int>{1, 2}));
    for (const Bytes& f : SetFrames()) {
        if (f[3] == eq::kBandGroup || f[3] == eq::kTableGroup) {
            EXPECT_TRUE(IsModelFrame(f, model)) << "to device " << int(f[1]);
        }
    }
    for (uint8_t device : {1, 2}) {
        EXPECT_EQ(net->Sim().SpeakerAt(device)->Word(kWordBqRemote), 1) << int(device);
    }
    EXPECT_EQ(net->Sim().SpeakerAt(0)->Word(kWordBqRemote), 0);

    ClearFrames();
    OpenEqOf(QStringLiteral("L"), 0);
    Click(SpeakerEQTab::kTagEqOn);
    TypeGain(QStringLiteral("-3"));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(CoefficientDevices(), std::set<int>{0});
    const eq::SpeakerEq left = EqModelOf(Bands());
    for (const Bytes& f : SetFrames()) {
        if (f[3] == eq::kBandGroup || f[3] == eq::kTableGroup) {
            EXPECT_TRUE(IsModelFrame(f, left));
        }
    }
    const std::vector<Bytes> frames = SetFrames();
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(), [](const Bytes& f) { return f[1] == 1; }), 0)
        << "frames to R, which is not linked with L";
}

// C with EQ ON and +6.1 dB at 2 kHz; offline, online: the tab shows EQ ON and
// lets the bands be edited, as the speaker still holds word 28 = 1.
TEST_F(PanelEq, EqOnIsShownAfterGoingOfflineAndOnline) {
    OpenEqOf(QStringLiteral("C"), 2);
    Click(SpeakerEQTab::kTagEqOn);
    Click(SpeakerEQTab::kTagBand1 + 2);
    TypeGain(QStringLiteral("6.1"));
    ASSERT_TRUE(Settled());
    ASSERT_EQ(net->Sim().SpeakerAt(2)->Word(kWordBqRemote), 1);

    Click(tag::kToggleOnline);
    ASSERT_TRUE(WaitFor([&] { return Controller().IsOfflineByUser(); }));
    Click(tag::kToggleOnline);
    ASSERT_TRUE(WaitFor([&] { return Controller().IsConnected() && Controller().PresentSpeakers() == 6; }, 20s));
    ASSERT_TRUE(WaitTicks(3));
    ClearFrames();

    OpenEqOf(QStringLiteral("C"), 2);
    Look("eq-after-reconnect");
    EXPECT_TRUE(Eq()->eqOnButton()->isOn());
    for (CQMXParamBox* box : {Eq()->gainBox(), Eq()->frequencyBox(), Eq()->typeBox(), Eq()->widthBox()})
        EXPECT_TRUE(box->isActive()) << box->getCaption().toStdString();
    EXPECT_TRUE(Eq()->graph()->isEditable());
    Click(SpeakerEQTab::kTagBand1 + 2);
    EXPECT_EQ(Eq()->gainBox()->getText().toStdString(), "6.1 dB");
    // Showing it switched nothing off.
    ASSERT_TRUE(WaitTicks(5));
    EXPECT_FALSE(Sent(SetFrame(2, kWordBqRemote, 0)));
    EXPECT_EQ(net->Sim().SpeakerAt(2)->Word(kWordBqRemote), 1);
}

// The speaker tabs are built when first shown: the EQ and log tabs not at
// start, the EQ tab when its button is pressed. Built late, it shows
// the chosen speaker, carries its names, and its edits reach that speaker.
TEST_F(PanelEq, TheEqTabBuiltWhenFirstShownShowsTheChosenSpeaker) {
    const auto built = [&] {
        std::array<int, 2> n{};  // EQ, log
        for (QWidget* w : window->FrameParent()->findChildren<QWidget*>()) {
            n[0] += dynamic_cast<SpeakerEQTab*>(w) != nullptr;
            n[1] += dynamic_cast<SpeakerLogTab*>(w) != nullptr;
        }
        return n;
    };
    EXPECT_EQ(built(), (std::array<int, 2>{0, 0}));
    ShowSpeaker(QStringLiteral("C"));
    ASSERT_TRUE(WaitTicks(2));
    EXPECT_EQ(built(), (std::array<int, 2>{0, 0}));
    OpenEqOf(QStringLiteral("C"), 2);
    EXPECT_EQ(built(), (std::array<int, 2>{1, 0}));
    EXPECT_EQ(Eq()->graph()->accessibleName().toStdString(), "EQ graph");
    EXPECT_EQ(Eq()->graph()->accessibleDescription().toStdString(), "tag 200");
    EXPECT_EQ(Eq()->bandButton(2)->accessibleName().toStdString(), "Band 3");
    const int32_t h = Controller().Handle();
    for (int b = 0; b < eq_tab::kBands; ++b)
        EXPECT_DOUBLE_EQ(Eq()->band(b).gain, CommGetBqLevel(h, static_cast<uint16_t>(b), 2)) << b;

    Click(SpeakerEQTab::kTagEqOn);
    Click(SpeakerEQTab::kTagBand1 + 2);
    ASSERT_TRUE(Settled());
    ClearFrames();
    TypeGain(QStringLiteral("-2"));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Eq()->gainBox()->getText().toStdString(), "-2.0 dB");
    EXPECT_EQ(CoefficientDevices(), std::set<int>{2});
    EXPECT_TRUE(Sent(EqBandFrame(EqModelOf(Bands()), 2, 2)));
    EXPECT_DOUBLE_EQ(CommGetBqLevel(h, 2, 2), -2.0);
}

}  // namespace
}  // namespace nym::test
