#pragma once
// CQMXInteractiveGraph: a response graph with draggable handles. It plots one
// curve over a grid, shows up to four handles at (x, y) values and lets the
// user move them within each handle's limits; every change goes to the
// listener under the graph's tag, and the owner reads the handles.
// Mode 2 is the EQ set-up: 20 Hz to 20 kHz logarithmic, -24 to +24 dB linear,
// each dB line labelled with its number.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <QPixmap>
#include <QString>
#include <QWidget>

#include "tabs/graph_axis.h"
#include "widgets/toolkit/control.h"

namespace nym {

// One handle of the graph: where it is, within which limits, and how it is drawn.
struct GraphHandle {
    int label = 0;  // which band it stands for: LF, LM, HM, HF
    bool inactive = false;  // greyed by a right click until the next left click
    float x = 0.0F;
    float y = 0.0F;
    float xMin = 20.0F;
    float xMax = 20000.0F;
    float yMin = -12.0F;
    float yMax = 12.0F;
};

class CQMXInteractiveGraph : public QWidget, public toolkit::CControl {
public:
    static constexpr int kMaxHandles = 4;
    static constexpr int kMaxCurvePoints = 1000;
    // What the last notification was about.
    enum class Action { None, Press, Drag, Activate, Inactivate, Wheel, ResetGain, Key };
    // Handle drawing radius and the larger radius within which a press grabs it.
    static constexpr double kHandleRadius = 11.0;
    static constexpr double kGrabRadius = 18.0;

    CQMXInteractiveGraph(QWidget* parent, const QRect& rect, toolkit::CControlListener* listener, int tag);

    void setGraphMode(int32_t mode);
    int32_t getGraphMode() const { return mode_; }
    // (x, y) pairs; point count = float count / 2, at most kMaxCurvePoints.
    void setCurve(const float* points, int floatCount);
    // At most the mode's maximum of handles.
    void setHandles(std::span<const GraphHandle> handles);
    // Moves handle i (an owner's edit: no notification).
    void setHandlePosition(int i, float x, float y);
    int getHandleCount() const { return handleCount_; }
    const GraphHandle& handle(int i) const { return handles_[static_cast<std::size_t>(i)]; }
    // The handle being dragged or just acted on, -1 when none.
    int getSelectedHandle() const { return selected_; }
    // The handle the owner edits: drawn highlighted, moved by the arrow keys.
    void setCurrentHandle(int index);
    void setEditable(bool editable);
    bool isEditable() const { return editable_; }

    Action lastAction() const { return action_; }
    // Wheel notches of the last Wheel notification (positive: away from the user).
    int wheelSteps() const { return wheelSteps_; }

    // Geometry, for the owner and for tests.
    QRectF plotRect() const { return plot_; }
    const toolkit::AxisScale& xAxis() const { return x_; }
    const toolkit::AxisScale& yAxis() const { return y_; }
    const std::vector<QString>& yLabels() const { return yLabels_; }
    QPointF handleCentre(int i) const;
    bool isDragging() const { return dragging_; }
    QRectF readoutRect() const;
    const QString& readoutText(int line) const { return readout_[static_cast<std::size_t>(line & 1)]; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int handleAt(const QPointF& pos) const;
    // Moves handle i to the value pair, within its limits, and notifies.
    void moveHandle(int i, double x, double y, Action action);
    void notify(Action action);
    void updateCursor(const QPointF& pos);
    void layoutPlot();

    // The background and grid change only with the size, the mode and the
    // focus ring, so they are drawn once into a pixmap and copied on each paint.
    const QPixmap& backdrop();
    void drawBackground(QPainter& p, bool focusRing) const;
    void drawGrid(QPainter& p) const;
    void drawCurve(QPainter& p) const;
    void drawHandles(QPainter& p) const;
    void drawReadout(QPainter& p) const;

    int32_t mode_ = 0;
    QRectF plot_;
    toolkit::AxisScale x_;
    toolkit::AxisScale y_;
    std::vector<double> xGrid_;
    std::vector<QString> xLabels_;
    std::vector<double> yGrid_;
    std::vector<QString> yLabels_;
    std::vector<QPointF> curve_;
    std::array<GraphHandle, kMaxHandles> handles_{};
    int handleCount_ = 0;
    int maxHandles_ = kMaxHandles;
    int minHandles_ = 0;
    int selected_ = -1;
    int current_ = -1;
    int hovered_ = -1;
    bool editable_ = true;
    bool dragging_ = false;
    QPointF grabOffset_;
    Action action_ = Action::None;
    int wheelSteps_ = 0;
    int wheelRemainder_ = 0;
    std::array<QString, 2> readout_;
    QPixmap backdrop_;
    bool backdropFocusRing_ = false;
    bool backdropStale_ = true;
};

}  // namespace nym
