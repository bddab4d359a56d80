#include "widgets/toolkit/text_label.h"

#include "widgets/toolkit/bitmaps.h"
#include "widgets/toolkit/palette.h"

#include <QPainter>

namespace nym::toolkit {

CTextLabel::CTextLabel(QWidget* parent, const QRect& rect, const QString& text, const QPixmap* background, int tag)
    : QLabel(text, parent), CControl(this, nullptr, tag), background_(background) {
    setGeometry(rect);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFontColor(QColor(palette::kText));
}

void CTextLabel::setBackground(const QPixmap* background) {
    background_ = background;
    update();
}

void CTextLabel::setBackColor(const QColor& color) {
    back_ = color;
    update();
}

void CTextLabel::setFontColor(const QColor& color) {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, color);
    colours.setColor(QPalette::Disabled, QPalette::WindowText, QColor(palette::kTextDisabled));
    setPalette(colours);
}

void CTextLabel::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        if (back_.alpha() > 0) painter.fillRect(rect(), back_);
        if (background_ != nullptr && !background_->isNull()) drawBitmap(painter, QPointF(0, 0), *background_);
    }
    QLabel::paintEvent(event);
}

}  // namespace nym::toolkit
