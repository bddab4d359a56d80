/*
 * Shows text lines in a read-only label that paints them itself, one per row, over an optional
 * fill colour and bitmap. setLines keeps lines_ and the label text in step and reports the change
 * to accessibility. The other setters store a value and repaint, and a Copy action puts the lines
 * on the clipboard.
 */
#include "widgets/multi_line_display.h"

#include "widgets/multi_line_display_accessible.h"
#include "widgets/toolkit/bitmaps.h"
#include "widgets/toolkit/fonts.h"
#include "widgets/toolkit/palette.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace nym {

namespace {
// paintEvent and contentHeight both use this padding, so they agree on where the lines sit.
constexpr int kMargin = 4;
}  // namespace

CQMXMultiLineDisplay::CQMXMultiLineDisplay(QWidget* parent, const QRect& rect, toolkit::CControlListener* listener,
                                           int tag)
    : QLabel(parent), CControl(this, listener, tag), color_(toolkit::palette::kText) {
    installMultiLineDisplayAccessibility();
    setGeometry(rect);
    setTextFormat(Qt::PlainText);
    setFont(toolkit::Font("Arial", 11));
    // Copying is the one thing the display does with input.
    auto* copy = new QAction(tr("Copy"), this);
    copy->setShortcut(QKeySequence::Copy);
    // A widget shortcut fires only while this display has focus, and the click focus policy set
    // below lets a click give it that focus.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &CQMXMultiLineDisplay::copyLines);
    addAction(copy);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    setFocusPolicy(Qt::ClickFocus);
}

void CQMXMultiLineDisplay::setLines(const QStringList& lines) {
    const QString before = text();
    lines_ = lines;
    // The label's text is what accessibility reads; the painting is ours.
    setText(lines_.join(QLatin1Char('\n')));
    if (QAccessible::isActive()) {
        // The update starts at position 0 and carries the full old and new texts, so the whole
        // content is reported as replaced.
        QAccessibleTextUpdateEvent changed(this, 0, before, text());
        QAccessible::updateAccessibility(&changed);
    }
    update();
}

void CQMXMultiLineDisplay::setLineSpacing(int pixels) {
    spacing_ = pixels;
    update();
}

void CQMXMultiLineDisplay::setFontColor(const QColor& color) {
    color_ = color;
    update();
}

void CQMXMultiLineDisplay::setBackColor(const QColor& color) {
    back_ = color;
    update();
}

void CQMXMultiLineDisplay::setBackground(const QPixmap* background) {
    background_ = background;
    update();
}

int CQMXMultiLineDisplay::contentHeight() const {
    const int step = fontMetrics().height() + spacing_;
    // For example, a font height of 15, spacing 3 and 4 lines give 8 + 4 × 18 = 80 pixels.
    return 2 * kMargin + static_cast<int>(lines_.size()) * step;
}

void CQMXMultiLineDisplay::copyLines() const {
    QGuiApplication::clipboard()->setText(lines_.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void CQMXMultiLineDisplay::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (back_.alpha() > 0) painter.fillRect(rect(), back_);
    if (background_ != nullptr && !background_->isNull()) toolkit::drawBitmap(painter, QPointF(0, 0), *background_);
    painter.setFont(font());
    painter.setPen(isEnabled() ? color_ : QColor(toolkit::palette::kTextDisabled));
    const QFontMetrics metrics = fontMetrics();
    const int step = metrics.height() + spacing_;
    // Only the lines inside the exposed area: a listing can be long.
    const QRect exposed = event->rect();
    const int first = std::max(0, (exposed.top() - kMargin) / step);
    for (int i = first; i < lines_.size(); ++i) {
        const int top = kMargin + i * step;
        // Line tops only increase, so the first line starting below the exposed area ends the
        // loop.
        if (top > exposed.bottom()) break;
        painter.drawText(QRect(kMargin, top, width() - 2 * kMargin, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         lines_.at(i));
    }
}

}  // namespace nym
