#pragma once
// A progress view: a message above a bar, the bar filled to the value (0..1)
// and the percentage in it. Accessibility reads it as a progress bar with the
// percentage as its value.
#include "widgets/toolkit/view_container.h"

#include <QColor>
#include <QFont>

namespace nym {

class CQMXProgressBarView : public toolkit::CViewContainer {
    Q_OBJECT
public:
    CQMXProgressBarView(QWidget* parent, const QRect& rect, const QString& text, const QPixmap* background = nullptr);

    // Clamps to 0..1 and redraws.
    void setValue(float value);
    float getValue() const { return value_; }
    // The percentage as drawn: value × 100 clamped to 0..100, "%2.0f %".
    QString percentText() const;

    void setText(const QString& text);
    const QString& getText() const { return text_; }
    // The bar's colour (the default is 100, 100, 255).
    void setColor(const QColor& color);
    void setFontColor(const QColor& color);
    void setBackColor(const QColor& color);
    // Where the message is drawn; by default the space above the bar.
    void setTextRect(const QRect& rect);

    // The bar: min(200, width - 2) wide, 30 high, centred.
    QRect barRect() const;
    // Whether the bar and its percentage are drawn (by default they are);
    // without them the message may use the whole view.
    void setBarShown(bool shown);
    bool barShown() const { return barShown_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // Draws the bar with its filled part; the bitmap variant replaces this.
    virtual void paintBar(QPainter& painter, const QRectF& bar);
    void paintPercent(QPainter& painter, const QRectF& bar);

private:
    float value_ = 0.0F;
    QString text_;
    QColor barColor_;
    QColor fontColor_;
    QColor backColor_;
    QRect textRect_;
    bool barShown_ = true;
};

}  // namespace nym
