// The interactive EQ graph as a user meets it: real mouse, wheel and key
// events on the widget offscreen, the handle records and the notifications
// under tag 200 that follow them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "support/widget_testing.h"
#include "tabs/interactive_graph.h"

namespace nym {
namespace {

using Action = CQMXInteractiveGraph::Action;

struct Heard {
    int tag;
    int selected;
    Action action;
    GraphHandle handle;  // the selected one, or handle 0
};

class ActionListener : public toolkit::CControlListener {
public:
    void valueChanged(toolkit::CControl* control) override {
        auto* g = static_cast<CQMXInteractiveGraph*>(control->widget());
        const int i = g->getSelectedHandle() >= 0 ? g->getSelectedHandle() : 0;
        Heard h{control->getTag(), g->getSelectedHandle(), g->lastAction(), g->handle(i)};
        heard.push_back(h);
    }
    std::vector<Heard> heard;
};

class EqGraph : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(560, 280);
        graph = new CQMXInteractiveGraph(window.get(), QRect(16, 16, 520, 240), &listener, 200);
        graph->setGraphMode(2);
        const GraphHandle handles[] = {{0, false, 100, 3, 20, 20000, -12, 12}, {1, false, 500, -4, 20, 20000, -12, 12},
                                       {2, false, 2000, 6, 20, 20000, -12, 12}, {3, false, 10000, 0, 20, 20000, -12, 12}};
        graph->setHandles(handles);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    QPoint centre(int i) const { return graph->handleCentre(i).toPoint(); }
    void drag(int i, QPoint to) {
        QTest::mousePress(graph, Qt::LeftButton, {}, centre(i));
        QTest::mouseMove(graph, to);
    }
    ActionListener listener;
    std::unique_ptr<QWidget> window;
    CQMXInteractiveGraph* graph = nullptr;
};

TEST_F(EqGraph, ModeTwoSpansTwentyHertzToTwentyKilohertzAndPlusMinus24dB) {
    EXPECT_EQ(graph->getGraphMode(), 2);
    EXPECT_TRUE(graph->xAxis().logarithmic);
    EXPECT_DOUBLE_EQ(graph->xAxis().min, 20.0);
    EXPECT_DOUBLE_EQ(graph->xAxis().max, 20000.0);
    EXPECT_FALSE(graph->yAxis().logarithmic);
    EXPECT_DOUBLE_EQ(graph->yAxis().min, -24.0);
    EXPECT_DOUBLE_EQ(graph->yAxis().max, 24.0);
    EXPECT_EQ(graph->accessibleName(), "EQ graph");
    EXPECT_EQ(graph->accessibleDescription(), "tag 200");
    // Never more than four handles.
    const std::vector<GraphHandle> many(6);
    graph->setHandles(many);
    EXPECT_EQ(graph->getHandleCount(), 4);
}

// Relative luminance of a colour as contrast ratios use it.
double Luminance(QRgb c) {
    auto channel = [](int v) {
        const double x = v / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// Each dB line carries its number at the plot's left edge, inside the plot,
// as text that stands out from the background at least 4.5 : 1.
TEST_F(EqGraph, EveryDbLineCarriesItsNumber) {
    EXPECT_EQ(graph->yLabels(), (std::vector<QString>{"-24 dB", "-12 dB", "0 dB", "+12 dB", "+24 dB"}));
    const QImage image = testing::render(graph).convertToFormat(QImage::Format_RGB32);
    const QRect plot = graph->plotRect().toAlignedRect();
    for (double db : {-24.0, -12.0, 0.0, 12.0, 24.0}) {
        const int y = static_cast<int>(toolkit::YToPixel(graph->yAxis(), graph->plotRect(), db));
        // A text line above and below the line, left of the first handle.
        const QRect beside = QRect(plot.left(), y - 16, 44, 33) & plot;
        int text = 0;
        double brightest = 0.0;
        for (int py = beside.top(); py <= beside.bottom(); ++py)
            for (int px = beside.left(); px <= beside.right(); ++px) {
                const QRgb c = image.pixel(px, py);
                brightest = std::max(brightest, Luminance(c));
                if (std::min({qRed(c), qGreen(c), qBlue(c)}) >= 0x80) ++text;
            }
        EXPECT_GT(text, 10) << db << " dB";
        const double background = Luminance(image.pixel(beside.right(), y + (db > 0 ? 8 : -8)));
        EXPECT_GE((brightest + 0.05) / (background + 0.05), 4.5) << db << " dB";
    }
}

TEST_F(EqGraph, DraggingAHandleMovesItWithinItsLimitsAndTellsTheListener) {
    const QPoint to = centre(2) + QPoint(40, 20);
    // The handle keeps where it was grabbed relative to the pointer.
    const QPointF offset = graph->handleCentre(2) - QPointF(centre(2));
    drag(2, to);
    ASSERT_FALSE(listener.heard.empty());
    const Heard& h = listener.heard.back();
    EXPECT_EQ(h.tag, 200);
    EXPECT_EQ(h.selected, 2);
    EXPECT_EQ(h.action, Action::Drag);
    const double x = toolkit::PixelToX(graph->xAxis(), graph->plotRect(), to.x() + offset.x());
    const double y = toolkit::PixelToY(graph->yAxis(), graph->plotRect(), to.y() + offset.y());
    EXPECT_NEAR(h.handle.x, x, x * 1e-5);
    EXPECT_NEAR(h.handle.y, y, 1e-5);
    EXPECT_LT(h.handle.y, 6.0F);
    EXPECT_TRUE(graph->isDragging());
    EXPECT_EQ(graph->readoutText(0), QString::asprintf(" %3.1f Hz ", static_cast<double>(h.handle.x)));
    EXPECT_EQ(graph->readoutText(1), QString::asprintf(" %3.1f dB ", static_cast<double>(h.handle.y)));

    // Past the plot's corner the handle stops at its limits: 20 kHz and -12 dB.
    QTest::mouseMove(graph, QPoint(graph->width() + 50, graph->height() + 50));
    EXPECT_FLOAT_EQ(graph->handle(2).x, 20000.0F);
    EXPECT_FLOAT_EQ(graph->handle(2).y, -12.0F);
    QTest::mouseMove(graph, QPoint(-50, -50));
    EXPECT_FLOAT_EQ(graph->handle(2).x, 20.0F);
    EXPECT_FLOAT_EQ(graph->handle(2).y, 12.0F);

    QTest::mouseRelease(graph, Qt::LeftButton, {}, QPoint(-50, -50));
    EXPECT_EQ(graph->getSelectedHandle(), -1);
    EXPECT_FALSE(graph->isDragging());
    // The other handles did not move.
    EXPECT_FLOAT_EQ(graph->handle(1).x, 500.0F);
}

TEST_F(EqGraph, AGrabOffTheCentreDoesNotMakeTheHandleJump) {
    const QPoint grab = centre(1) + QPoint(9, 7);
    QTest::mousePress(graph, Qt::LeftButton, {}, grab);
    EXPECT_EQ(graph->getSelectedHandle(), 1);
    EXPECT_NEAR(graph->handle(1).x, 500.0F, 500.0F * 0.02F);
    QTest::mouseMove(graph, grab + QPoint(0, -20));
    EXPECT_NEAR(graph->handleCentre(1).y(), centre(1).y(), 1.0);
    QTest::mouseRelease(graph, Qt::LeftButton, {}, grab + QPoint(0, -20));
}

TEST_F(EqGraph, RightClickGreysAHandleAndALaterLeftClickRestoresIt) {
    const QPoint c = centre(1);
    const QPoint fill = c + QPoint(0, -8);  // inside the disc, above the label
    const QColor before = testing::render(graph).pixelColor(fill);
    QTest::mouseClick(graph, Qt::RightButton, {}, c);
    EXPECT_EQ(graph->getHandleCount(), 4);
    EXPECT_TRUE(graph->handle(1).inactive);
    ASSERT_FALSE(listener.heard.empty());
    EXPECT_EQ(listener.heard.back().action, Action::Inactivate);
    EXPECT_EQ(listener.heard.back().selected, -1);
    EXPECT_EQ(testing::render(graph).pixelColor(fill), QColor(100, 100, 100));
    EXPECT_NE(before, QColor(100, 100, 100));

    listener.heard.clear();
    QTest::mouseClick(graph, Qt::LeftButton, {}, c);
    EXPECT_FALSE(graph->handle(1).inactive);
    ASSERT_GE(listener.heard.size(), 2u);
    EXPECT_EQ(listener.heard[0].action, Action::Activate);
    EXPECT_NE(testing::render(graph).pixelColor(fill), QColor(100, 100, 100));
}

TEST_F(EqGraph, AClickBesideEveryHandleTellsTheListenerWithNothingSelected) {
    QTest::mouseClick(graph, Qt::LeftButton, {}, QPoint(graph->width() / 2, 10));
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].selected, -1);
    EXPECT_EQ(listener.heard[0].action, Action::Press);
}

TEST_F(EqGraph, TheReadoutStaysInsideThePlotNearEveryEdge) {
    const QRectF plot = graph->plotRect();
    struct Case {
        const char* edge;
        QPoint at;
    };
    const Case cases[] = {
        {"middle", QPoint(260, 120)},  {"left", QPoint(2, 120)},   {"right", QPoint(517, 120)},
        {"top", QPoint(260, 2)},       {"bottom", QPoint(260, 237)}, {"bottom left", QPoint(2, 237)},
        {"top right", QPoint(517, 2)},
    };
    for (const Case& c : cases) {
        drag(2, c.at);
        const QRectF box = graph->readoutRect();
        ASSERT_FALSE(box.isEmpty()) << c.edge;
        EXPECT_TRUE(plot.contains(box)) << c.edge;
        // It never covers the handle it describes.
        EXPECT_FALSE(box.intersects(QRectF(graph->handleCentre(2) - QPointF(6, 6), QSizeF(12, 12)))) << c.edge;
        QTest::mouseRelease(graph, Qt::LeftButton, {}, c.at);
        EXPECT_TRUE(graph->readoutRect().isEmpty());
        graph->setHandles(std::array<GraphHandle, 1>{GraphHandle{0, false, 100, 3, 20, 20000, -12, 12}});
        const GraphHandle back[] = {{0, false, 100, 3, 20, 20000, -12, 12}, {1, false, 500, -4, 20, 20000, -12, 12},
                                    {2, false, 2000, 6, 20, 20000, -12, 12}};
        graph->setHandles(back);
    }
    // In open space it sits left of and below the handle.
    drag(2, QPoint(260, 80));
    EXPECT_LT(graph->readoutRect().right(), graph->handleCentre(2).x());
    EXPECT_GT(graph->readoutRect().top(), graph->handleCentre(2).y());
    QTest::mouseRelease(graph, Qt::LeftButton, {}, QPoint(260, 80));
}

TEST_F(EqGraph, TheCursorShowsWhereAHandleCanBeGrabbed) {
    QTest::mouseMove(graph, centre(0) + QPoint(12, 0));  // outside the disc, inside the grab area
    EXPECT_EQ(graph->cursor().shape(), Qt::OpenHandCursor);
    QTest::mousePress(graph, Qt::LeftButton, {}, centre(0));
    EXPECT_EQ(graph->cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseRelease(graph, Qt::LeftButton, {}, centre(0));
    QTest::mouseMove(graph, QPoint(graph->width() / 2, 8));
    EXPECT_EQ(graph->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(EqGraph, WheelDoubleClickAndArrowKeysActOnTheHandle) {
    // Wheel over a handle: whole notches, reported with the handle selected.
    QWheelEvent wheel(QPointF(centre(3)), graph->mapToGlobal(QPointF(centre(3))), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(graph, &wheel);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].action, Action::Wheel);
    EXPECT_EQ(listener.heard[0].selected, 3);
    EXPECT_EQ(graph->wheelSteps(), 2);

    // Double-click: the gain goes to 0 dB, the frequency stays.
    listener.heard.clear();
    QTest::mouseDClick(graph, Qt::LeftButton, {}, centre(2));
    ASSERT_FALSE(listener.heard.empty());
    EXPECT_EQ(listener.heard.back().action, Action::ResetGain);
    EXPECT_FLOAT_EQ(graph->handle(2).y, 0.0F);
    EXPECT_NEAR(graph->handle(2).x, 2000.0F, 1.0F);

    // Arrow keys move the current handle: 1/80 decade, half a dB.
    graph->setCurrentHandle(1);
    graph->setFocus();
    listener.heard.clear();
    QTest::keyClick(graph, Qt::Key_Right);
    QTest::keyClick(graph, Qt::Key_Up);
    ASSERT_EQ(listener.heard.size(), 2u);
    EXPECT_EQ(listener.heard[0].selected, 1);
    EXPECT_EQ(listener.heard[0].action, Action::Key);
    EXPECT_NEAR(graph->handle(1).x, 500.0 * std::pow(10.0, 0.0125), 0.01);
    EXPECT_FLOAT_EQ(graph->handle(1).y, -3.5F);
}

TEST_F(EqGraph, AGraphThatIsNotEditableIgnoresTheUser) {
    graph->setEditable(false);
    const QPoint c = centre(2);
    QTest::mousePress(graph, Qt::LeftButton, {}, c);
    QTest::mouseMove(graph, c + QPoint(50, 50));
    QTest::mouseRelease(graph, Qt::LeftButton, {}, c + QPoint(50, 50));
    QTest::mouseClick(graph, Qt::RightButton, {}, c);
    graph->setCurrentHandle(2);
    QTest::keyClick(graph, Qt::Key_Up);
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_FLOAT_EQ(graph->handle(2).x, 2000.0F);
    EXPECT_FLOAT_EQ(graph->handle(2).y, 6.0F);
    EXPECT_FALSE(graph->handle(2).inactive);
}

}  // namespace
}  // namespace nym
