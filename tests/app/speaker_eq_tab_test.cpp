// The EQ tab against nym-sim: the controller connected on a real timer, the
// tab ticked after it as the panel ticks it, real clicks, drags and typed
// values, and the frames on the wire and the coefficients the speakers keep.
#include <gtest/gtest.h>

#include <QTest>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/eq/payload.h"
#include "engine/include/nymcomm.h"
#include "support/controller_fixture.h"
#include "support/eq_frames.h"
#include "support/widget_testing.h"
#include "tabs/interactive_graph.h"
#include "tabs/speaker_eq_tab.h"
#include "tests/support/sim_link.h"
#include "widgets/kick_text_button.h"
#include "widgets/on_off_text_button.h"
#include "widgets/param_box.h"
#include "widgets/toolkit/option_menu.h"
#include "widgets/toolkit/text_edit.h"

namespace nym::test {
namespace {


constexpr uint8_t kSubSlot = 3;  // the 5.1 network's (C) Sub

// The engine's design of what the tab sends, as a fixed table.
eq::SpeakerEq ModelOf(const SpeakerEQTab& tab) {
    std::array<eq_tab::Band, eq_tab::kBands> bands;
    for (int b = 0; b < eq_tab::kBands; ++b) bands[static_cast<std::size_t>(b)] = tab.band(b);
    return EqModelOf(bands);
}

class EqTab : public ControllerTest {
protected:
    void Open(uint8_t slot) {
        window = std::make_unique<QWidget>();
        window->resize(SpeakerEQTab::kWidth, SpeakerEQTab::kHeight);
        tab = new SpeakerEQTab(window.get(), QRect(0, 0, SpeakerEQTab::kWidth, SpeakerEQTab::kHeight));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        tab->setEngineHandle(controller->Handle());
        tab->setController(controller.get());
        tab->setShown(true);
        tab->setSpeaker(&controller->Speaker(slot));
        // After the controller's own tick, as the panel runs the tabs.
        QObject::connect(&timer, &QTimer::timeout, window.get(), [this] { tab->tick(); });
    }
    void Connect(const std::string& network = "5.1") {
        StartNetwork(network);
        ASSERT_TRUE(StartConnected());
    }
    // Everything the tab had to send is sent.
    bool Settled() {
        return WaitFor([&] { return !tab->isDirty() && !tab->isSendQueued(); }, std::chrono::milliseconds(20000)) &&
               WaitTicks(2) && !tab->isDirty() && !tab->isSendQueued();
    }
    void SwitchEqOn() {
        QTest::mouseClick(tab->eqOnButton(), Qt::LeftButton);
        ASSERT_TRUE(tab->eqOnButton()->isOn());
        ASSERT_TRUE(Settled());
        ClearFrames();
    }
    void Type(CQMXParamBox* box, const QString& text) {
        box->field()->setFocus();
        box->field()->selectAll();
        QTest::keyClicks(box->field(), text);
        QTest::keyClick(box->field(), Qt::Key_Return);
    }
    void ChooseType(int type) {
        toolkit::COptionMenu* menu = tab->typeBox()->menu();
        menu->setFocus();
        const Qt::Key key = type > menu->currentIndex() ? Qt::Key_Down : Qt::Key_Up;
        while (menu->currentIndex() != type) QTest::keyClick(menu, key);
    }
    QPoint HandleAt(int i) const { return tab->graph()->handleCentre(i).toPoint(); }
    void Drag(int i, QPoint to) {
        CQMXInteractiveGraph* g = tab->graph();
        QTest::mousePress(g, Qt::LeftButton, {}, HandleAt(i));
        QTest::mouseMove(g, to);
        QTest::mouseRelease(g, Qt::LeftButton, {}, to);
    }
    // The one-band frames the sim received for `device`.
    std::vector<Bytes> BandFrames(uint8_t device) const {
        std::vector<Bytes> out;
        for (const Bytes& f : SetFrames())
            if (f.size() > 5 && f[1] == device && f[3] == eq::kBandGroup) out.push_back(f);
        return out;
    }
    void Shot(const char* name) {
        const char* folder = std::getenv("NYM_SCREENSHOT_DIR");
        if (folder == nullptr) return;
        QTest::qWait(20);
        testing::render(tab, 2.0).save(QString::fromUtf8(folder) + "/" + name + ".png");
    }

    std::unique_ptr<QWidget> window;
    SpeakerEQTab* tab = nullptr;
};

TEST_F(EqTab, DraggingBandThreeWhileBandOneIsSelectedSendsBandThree) {
    Connect();
    Open(0);
    SwitchEqOn();
    EXPECT_EQ(controller->Speaker(0).bqMode, 1);
    ASSERT_EQ(tab->selectedBand(), 0);

    const QPoint to = HandleAt(2) + QPoint(-60, -45);
    Drag(2, to);
    EXPECT_EQ(tab->selectedBand(), 2);
    EXPECT_TRUE(tab->bandButton(2)->isOn());
    EXPECT_FALSE(tab->bandButton(0)->isOn());
    const GraphHandle& r = tab->graph()->handle(2);
    EXPECT_EQ(tab->band(2).frequency, static_cast<int32_t>(r.x));
    EXPECT_DOUBLE_EQ(tab->band(2).gain, r.y);
    EXPECT_GT(tab->band(2).gain, 3.0);
    EXPECT_LT(tab->band(2).frequency, 2000);
    EXPECT_EQ(tab->gainBox()->getValue(), tab->band(2).gain);

    ASSERT_TRUE(Settled());
    const eq::SpeakerEq model = ModelOf(*tab);
    const std::vector<Bytes> frames = BandFrames(0);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], EqBandFrame(model, 0, 2));
    EXPECT_EQ(EqBandWord(frames[0], 2) * 1000 + EqBandWord(frames[0], 1), tab->band(2).frequency);
    EXPECT_EQ(EqBandWord(frames[0], 5), static_cast<int>(tab->band(2).gain * 100.0));
    EXPECT_EQ(SetFrames().back(), SetFrame(0, 28, 1));

    // What the speaker keeps is the engine's table for those values.
    const auto kept = net->Sim().SpeakerAt(0)->coefficients;
    for (int b = 0; b < 4; ++b)
        for (int s = 0; s < 3; ++s)
            for (int c = 0; c < 5; ++c)
                EXPECT_EQ(kept.values[static_cast<std::size_t>(15 * b + 5 * s + c)], model.fixedCoefficients[b][s][c])
                    << "band " << b << " stage " << s << " coefficient " << c;
}

// Each edit reaches the engine at once (the curve follows it) and the
// speaker once: one step of a drag, or one typed value, gives the edited
// band's frame and the switch-on, byte for byte, and nothing else.
TEST_F(EqTab, OneEditGivesTheEditedBandsFrameOnce) {
    Connect();
    Open(0);
    SwitchEqOn();
    CQMXInteractiveGraph* g = tab->graph();
    const QPoint grab = HandleAt(2);
    QTest::mousePress(g, Qt::LeftButton, {}, grab);
    ASSERT_TRUE(Settled());
    ClearFrames();
    struct Edit {
        const char* what;
        std::function<void()> act;
    };
    const Edit edits[] = {
        {"a drag step", [&] { QTest::mouseMove(g, grab + QPoint(-40, -30)); }},
        {"another drag step", [&] { QTest::mouseMove(g, grab + QPoint(-50, 20)); }},
        {"the gain box", [&] { Type(tab->gainBox(), "-4.5"); }},
        {"the frequency box", [&] { Type(tab->frequencyBox(), "3000"); }},
    };
    const int32_t h = controller->Handle();
    for (const Edit& e : edits) {
        const eq_tab::Band before = tab->band(2);
        e.act();
        ASSERT_NE(tab->band(2), before) << e.what;
        ASSERT_EQ(tab->selectedBand(), 2) << e.what;
        EXPECT_DOUBLE_EQ(CommGetBqLevel(h, 2, 0), tab->band(2).gain) << e.what;
        EXPECT_DOUBLE_EQ(CommGetBqCFreq(h, 2, 0), tab->band(2).frequency) << e.what;
        ASSERT_TRUE(Settled()) << e.what;
        const std::vector<Bytes> expected = {EqBandFrame(ModelOf(*tab), 0, 2), SetFrame(0, 28, 1)};
        EXPECT_EQ(SetFrames(), expected) << e.what;
        ClearFrames();
    }
    QTest::mouseRelease(g, Qt::LeftButton, {}, grab + QPoint(-50, 20));
}

TEST_F(EqTab, BandsAreClampedOnTheWayToTheSpeaker) {
    Connect();
    Open(0);
    SwitchEqOn();
    // 20 kHz at the graph's right edge goes out as 20000, 20 Hz at its left as 25.
    Drag(3, QPoint(tab->graph()->width() + 40, HandleAt(3).y()));
    Drag(1, QPoint(-40, HandleAt(1).y()));
    EXPECT_EQ(tab->band(3).frequency, 20000);
    EXPECT_EQ(tab->band(1).frequency, 20);
    ASSERT_TRUE(Settled());
    EXPECT_DOUBLE_EQ(CommGetBqCFreq(controller->Handle(), 3, 0), 20000.0);
    EXPECT_DOUBLE_EQ(CommGetBqCFreq(controller->Handle(), 1, 0), 25.0);

    // A parametric band of width 2 turned into a shelf goes out with slope 3.
    QTest::mouseClick(tab->bandButton(2), Qt::LeftButton);
    ASSERT_EQ(tab->selectedBand(), 2);
    ChooseType(eq_tab::kParametric);
    Type(tab->widthBox(), "2");
    EXPECT_DOUBLE_EQ(tab->band(2).width, 2.0);
    ChooseType(eq_tab::kLowShelf);
    EXPECT_EQ(tab->widthBox()->getText(), "3.0 Oct.");
    // A shelf of slope 5 turned into a parametric band goes out with width 4.
    QTest::mouseClick(tab->bandButton(0), Qt::LeftButton);
    ChooseType(eq_tab::kHighShelf);
    Type(tab->widthBox(), "5");
    ChooseType(eq_tab::kParametric);
    EXPECT_DOUBLE_EQ(tab->band(0).width, 5.0);
    ClearFrames();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(CommGetBqSlope(controller->Handle(), 2, 0), 3);
    EXPECT_DOUBLE_EQ(CommGetBqWidth(controller->Handle(), 0, 0), 4.0);
    const std::vector<Bytes> frames = BandFrames(0);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0][4], 0);
    EXPECT_EQ(EqBandWord(frames[0], 0), eq_tab::kParametric);
    EXPECT_EQ(EqBandWord(frames[0], 3), 400);
    EXPECT_EQ(frames[1][4], 2);
    EXPECT_EQ(EqBandWord(frames[1], 0), eq_tab::kLowShelf);
    EXPECT_EQ(EqBandWord(frames[1], 4), 3);
}

TEST_F(EqTab, TheFrequencyBoxEndsAt25And19953Hz) {
    Connect();
    Open(0);
    SwitchEqOn();
    Type(tab->frequencyBox(), "10");
    EXPECT_EQ(tab->frequencyBox()->getText(), "25 Hz");
    EXPECT_EQ(tab->band(0).frequency, 25);
    Type(tab->frequencyBox(), "30000");
    EXPECT_EQ(tab->frequencyBox()->getText(), "19953 Hz");
    EXPECT_EQ(tab->band(0).frequency, 19952);
    Type(tab->frequencyBox(), "1000");
    EXPECT_EQ(tab->frequencyBox()->getText(), "1000 Hz");
    EXPECT_EQ(tab->band(0).frequency, 1000);
    // The handle follows the box.
    EXPECT_NEAR(tab->graph()->handle(0).x, 1000.0F, 0.5F);
}

TEST_F(EqTab, WithEqOffNothingReactsAndResetIsDisabled) {
    Connect();
    Open(0);
    ASSERT_EQ(controller->Speaker(0).bqMode, 0);
    ASSERT_FALSE(tab->eqOnButton()->isOn());
    ClearFrames();
    const eq_tab::Band before = tab->band(0);
    const eq_tab::Band before2 = tab->band(2);
    EXPECT_FALSE(tab->resetButton()->isEnabled());
    EXPECT_FALSE(tab->graph()->isEnabled());
    for (CQMXParamBox* box : {tab->gainBox(), tab->frequencyBox(), tab->typeBox(), tab->widthBox()})
        EXPECT_FALSE(box->isActive()) << box->getCaption().toStdString();

    Type(tab->gainBox(), "6");
    Drag(2, HandleAt(2) + QPoint(30, -40));
    QTest::mouseClick(tab->graph(), Qt::RightButton, {}, HandleAt(1));
    QTest::mouseClick(tab->resetButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitTicks(5));
    EXPECT_EQ(tab->band(0), before);
    EXPECT_EQ(tab->band(2), before2);
    EXPECT_FALSE(tab->graph()->handle(1).inactive);
    EXPECT_FALSE(tab->isDirty());
    EXPECT_TRUE(BandFrames(0).empty());

    // On again: everything answers, and "Reset" is there.
    QTest::mouseClick(tab->eqOnButton(), Qt::LeftButton);
    EXPECT_TRUE(tab->resetButton()->isEnabled());
    EXPECT_TRUE(tab->gainBox()->isActive());
    EXPECT_TRUE(tab->graph()->isEditable());
}

TEST_F(EqTab, ASubwooferShowsOneHandleOneBandButtonAndAOneSectionCurve) {
    Connect();
    // The tab last showed a speaker whose second band boosts by 9 dB.
    Open(0);
    SwitchEqOn();
    QTest::mouseClick(tab->bandButton(1), Qt::LeftButton);
    Type(tab->gainBox(), "9");
    ASSERT_TRUE(Settled());

    const int32_t h = controller->Handle();
    tab->setSpeaker(&controller->Speaker(kSubSlot));
    EXPECT_EQ(tab->graph()->getHandleCount(), 1);
    EXPECT_EQ(tab->graph()->handle(0).label, 0);
    EXPECT_FALSE(tab->bandButton(0)->isHidden());
    for (int b = 1; b < 4; ++b) EXPECT_TRUE(tab->bandButton(b)->isHidden()) << b;
    EXPECT_EQ(tab->selectedBand(), 0);

    // The sub's engine holds +6 dB at 1 kHz in its second band; the curve
    // uses the first band alone, and no edit touches the others.
    ASSERT_TRUE(CommSetBqFilterType(h, eq_tab::kParametric, 1, kSubSlot));
    ASSERT_TRUE(CommSetBqCFreq(h, 1000.0, 1, kSubSlot));
    ASSERT_TRUE(CommSetBqLevel(h, 6.0, 1, kSubSlot));
    QTest::mouseClick(tab->eqOnButton(), Qt::LeftButton);
    ASSERT_TRUE(tab->eqOnButton()->isOn());
    Type(tab->gainBox(), "3");
    ASSERT_TRUE(Settled());
    EXPECT_DOUBLE_EQ(CommGetBqLevel(h, 0, kSubSlot), 3.0);
    EXPECT_DOUBLE_EQ(CommGetBqLevel(h, 1, kSubSlot), 6.0);
    double low = 0.0;
    const double lowHz = 20.0;
    eq_tab::ComputeResponse(h, kSubSlot, 1, &lowHz, &low, 1);
    for (std::size_t i = 0; i < eq_tab::kCurvePoints; ++i) {
        const double f = tab->curve()[2 * i];
        double one = 0.0;
        eq_tab::ComputeResponse(h, kSubSlot, 1, &f, &one, 1);
        ASSERT_NEAR(tab->curve()[2 * i + 1], one, 1e-4) << f;
    }
    EXPECT_NEAR(tab->curve()[1], low, 1e-4);
    EXPECT_GT(low, 2.0);  // the shelf's own gain shows
    Shot("eq_subwoofer");

    // A full speaker shows all four again.
    tab->setSpeaker(&controller->Speaker(0));
    EXPECT_EQ(tab->graph()->getHandleCount(), 4);
    EXPECT_FALSE(tab->bandButton(3)->isHidden());
}

TEST_F(EqTab, AChangeOnOneSpeakerOfALinkGroupGoesToTheOtherTwo) {
    Connect();
    // Left front (task 1), right front (2) and centre (3) in group 1, enabled.
    panel.marked = {1, 2, 3};
    controller->ParameterDispatch(158, 1.0f);
    controller->ParameterDispatch(162, 1.0f);
    ASSERT_TRUE(controller->Links().Contains(0, 1));
    Open(0);
    SwitchEqOn();
    EXPECT_EQ(controller->Speaker(1).bqMode, 1);
    EXPECT_EQ(controller->Speaker(2).bqMode, 1);
    ClearFrames();

    Type(tab->gainBox(), "4.5");
    ASSERT_TRUE(Settled());
    const eq::SpeakerEq model = ModelOf(*tab);
    for (uint8_t slot : {0, 1, 2}) {
        EXPECT_DOUBLE_EQ(CommGetBqLevel(controller->Handle(), 0, slot), 4.5) << int(slot);
        // Each speaker keeps the table of the shared bands, by band or whole.
        const auto kept = net->Sim().SpeakerAt(slot)->coefficients;
        for (int b = 0; b < 4; ++b)
            for (int s = 0; s < 3; ++s)
                for (int c = 0; c < 5; ++c)
                    ASSERT_EQ(kept.values[static_cast<std::size_t>(15 * b + 5 * s + c)], model.fixedCoefficients[b][s][c])
                        << "slot " << int(slot) << " band " << b;
        for (const Bytes& f : BandFrames(slot)) EXPECT_EQ(f, EqBandFrame(model, slot, 0));
        bool switchedOn = false;
        for (const Bytes& f : SetFrames()) switchedOn |= f == SetFrame(slot, 28, 1);
        EXPECT_TRUE(switchedOn) << int(slot);
    }
    // A speaker outside the group hears nothing.
    for (const Bytes& f : SetFrames()) EXPECT_NE(f[1], 4) << "a frame to the left surround";
    EXPECT_EQ(controller->Speaker(4).bqMode, 0);
    EXPECT_DOUBLE_EQ(CommGetBqLevel(controller->Handle(), 0, 4), 0.0);
}

// Where the send bounds a value, every member still gets what the edited
// speaker got: "Reset" loads band 2 with width 9 and band 4 with slope 1,
// which go out as 4 and 3; band 1 dragged to 20 Hz goes out as 25 Hz.
TEST_F(EqTab, LinkedSpeakersGetTheBoundedValuesTheEditedOneGot) {
    Connect();
    panel.marked = {1, 2, 3};  // L, R, C
    controller->ParameterDispatch(158, 1.0f);
    controller->ParameterDispatch(162, 1.0f);
    Open(0);
    SwitchEqOn();
    struct Edit {
        const char* what;
        std::function<void()> act;
    };
    const Edit edits[] = {
        {"Reset", [&] { QTest::mouseClick(tab->resetButton(), Qt::LeftButton); }},
        {"band 1 to 20 Hz", [&] { Drag(0, QPoint(-40, HandleAt(0).y())); }},
    };
    const int32_t h = controller->Handle();
    for (const Edit& e : edits) {
        e.act();
        ASSERT_TRUE(Settled()) << e.what;
        const eq::SpeakerEq model = ModelOf(*tab);
        for (uint8_t slot : {0, 1, 2}) {
            // What the engine holds for the speaker, and the table the speaker keeps.
            EXPECT_DOUBLE_EQ(CommGetBqWidth(h, 1, slot), 4.0) << e.what << ", slot " << int(slot);
            EXPECT_EQ(CommGetBqSlope(h, 3, slot), 3) << e.what << ", slot " << int(slot);
            const auto kept = net->Sim().SpeakerAt(slot)->coefficients;
            for (int b = 0; b < 4; ++b)
                for (int st = 0; st < 3; ++st)
                    for (int c = 0; c < 5; ++c)
                        ASSERT_EQ(kept.values[static_cast<std::size_t>(15 * b + 5 * st + c)], model.fixedCoefficients[b][st][c])
                            << e.what << ", slot " << int(slot) << " band " << b;
            // Each frame that carried it: by band or whole.
            int frames = 0;
            for (const Bytes& f : SetFrames()) {
                if (f[1] != slot || (f[3] != eq::kBandGroup && f[3] != eq::kTableGroup)) continue;
                EXPECT_TRUE(IsModelFrame(f, model)) << e.what << ", slot " << int(slot);
                ++frames;
            }
            EXPECT_GT(frames, 0) << e.what << ", slot " << int(slot);
        }
        ClearFrames();
    }
    for (uint8_t slot : {0, 1, 2}) EXPECT_DOUBLE_EQ(CommGetBqCFreq(h, 0, slot), 25.0) << int(slot);
}

TEST_F(EqTab, TheCurveShowsTheBandGainAtItsCentreAndIsFlatAtZeroGain) {
    Connect();
    Open(0);
    SwitchEqOn();
    const int32_t h = controller->Handle();
    QTest::mouseClick(tab->resetButton(), Qt::LeftButton);
    ASSERT_TRUE(Settled());
    for (std::size_t i = 0; i < eq_tab::kCurvePoints; ++i) ASSERT_NEAR(tab->curve()[2 * i + 1], 0.0F, 1e-6F) << i;

    struct Case {
        double hz;
        double gain;
        double width;
    };
    // Narrow and wide, cut and boost, low and high.
    for (const Case& c : {Case{1000, 9, 1.0}, Case{63, -12, 0.1}, Case{12000, 12, 4.0}, Case{250, -6, 0.3},
                          Case{16000, 10, 0.1}}) {
        ASSERT_TRUE(CommSetBqFilterType(h, eq_tab::kParametric, 1, 0));
        ASSERT_TRUE(CommSetBqCFreq(h, c.hz, 1, 0));
        ASSERT_TRUE(CommSetBqWidth(h, c.width, 1, 0));
        ASSERT_TRUE(CommSetBqLevel(h, c.gain, 1, 0));
        double db = 0.0;
        eq_tab::ComputeResponse(h, 0, 4, &c.hz, &db, 1);
        EXPECT_NEAR(db, c.gain, 0.05) << c.hz << " Hz, " << c.width << " oct.";
    }

    // The plotted curve peaks at the band's gain.
    QTest::mouseClick(tab->bandButton(1), Qt::LeftButton);
    ChooseType(eq_tab::kParametric);
    Type(tab->frequencyBox(), "1000");
    Type(tab->widthBox(), "1");
    Type(tab->gainBox(), "9");
    ASSERT_TRUE(Settled());
    float peak = -100.0F;
    for (std::size_t i = 0; i < eq_tab::kCurvePoints; ++i) peak = std::max(peak, tab->curve()[2 * i + 1]);
    EXPECT_NEAR(peak, 9.0F, 0.05F);
}

// Pictures of the graph for review, written only when NYM_SCREENSHOT_DIR is set.
TEST_F(EqTab, Screenshots) {
    if (std::getenv("NYM_SCREENSHOT_DIR") == nullptr) GTEST_SKIP() << "NYM_SCREENSHOT_DIR not set";
    Connect();
    Open(0);
    SwitchEqOn();
    const int32_t h = controller->Handle();
    struct Setting {
        int band;
        int type;
        double hz;
        double gain;
        double width;
    };
    for (const Setting& s : {Setting{0, eq_tab::kLowShelf, 90, 4.5, 6}, Setting{1, eq_tab::kParametric, 320, -5, 1.2},
                             Setting{2, eq_tab::kParametric, 2800, 6, 0.8}, Setting{3, eq_tab::kHighShelf, 9000, -3, 6}}) {
        const auto b = static_cast<uint16_t>(s.band);
        CommSetBqFilterType(h, static_cast<uint32_t>(s.type), b, 0);
        CommSetBqCFreq(h, s.hz, b, 0);
        if (eq_tab::IsShelf(s.type))
            CommSetBqSlope(h, static_cast<uint16_t>(s.width), b, 0);
        else
            CommSetBqWidth(h, s.width, b, 0);
        CommSetBqLevel(h, s.gain, b, 0);
    }
    CommSendBqUpdate(h, 0, 1);
    for (int b = 0; b < 4; ++b) {
        QTest::mouseClick(tab->bandButton((b + 1) % 4), Qt::LeftButton);  // loads every band from the engine
    }
    QTest::mouseClick(tab->bandButton(2), Qt::LeftButton);
    ASSERT_TRUE(Settled());
    Shot("eq_four_bands");
    QTest::mouseClick(tab->graph(), Qt::RightButton, {}, HandleAt(1));
    Shot("eq_one_greyed");
    const QRectF plot = tab->graph()->plotRect();
    struct Edge {
        const char* name;
        QPoint at;
    };
    for (const Edge& e : {Edge{"eq_drag_left", QPoint(4, 100)}, Edge{"eq_drag_right", QPoint(int(plot.right()) - 4, 100)},
                          Edge{"eq_drag_top", QPoint(260, 4)}, Edge{"eq_drag_bottom", QPoint(300, int(plot.bottom()) - 4)}}) {
        QTest::mousePress(tab->graph(), Qt::LeftButton, {}, HandleAt(2));
        QTest::mouseMove(tab->graph(), e.at);
        Shot(e.name);
        QTest::mouseRelease(tab->graph(), Qt::LeftButton, {}, e.at);
        ASSERT_TRUE(Settled());
    }
    QTest::mouseClick(tab->eqOnButton(), Qt::LeftButton);
    Shot("eq_off");
}

}  // namespace
}  // namespace nym::test
