#include "widgets/toolkit/text_edit.h"

#include "widgets/toolkit/bitmaps.h"
#include "widgets/toolkit/faces.h"
#include "widgets/toolkit/palette.h"

#include <QPainter>

namespace nym::toolkit {

CTextEdit::CTextEdit(QWidget* parent, const QRect& rect, CControlListener* listener, int tag, const QString& text,
                     const QPixmap* background)
    : QLineEdit(parent), CControl(this, listener, tag), background_(background) {
    setGeometry(rect);
    setFrame(false);
    setTextMargins(4, 0, 4, 0);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, QColor(palette::kText));
    colours.setColor(QPalette::Disabled, QPalette::Text, QColor(palette::kTextDisabled));
    // A placeholder ("no speaker") is read like any caption: the secondary text colour.
    colours.setColor(QPalette::PlaceholderText, QColor(palette::kTextSecondary));
    colours.setColor(QPalette::Highlight, QColor(palette::kAccentDark));
    colours.setColor(QPalette::HighlightedText, QColor(palette::kText));
    setPalette(colours);
    setText(text);
    // Typing ends in editingFinished; a text set any other way (through
    // accessibility) arrives alone as textChanged and counts at once.
    connect(this, &QLineEdit::textEdited, this, [this] { typing_ = true; });
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!settingText_ && !typing_ && !hasFocus()) changeByUser(getValue());
    });
    connect(this, &QLineEdit::returnPressed, this, [this] { entered_ = true; });
    connect(this, &QLineEdit::editingFinished, this, &CTextEdit::editEnded);
}

void CTextEdit::setText(const QString& text) {
    settingText_ = true;
    QLineEdit::setText(text);
    settingText_ = false;
}

void CTextEdit::editEnded() {
    // Return always counts; leaving the field counts only after typing, so
    // that focus moving on (or the field being disabled) reports nothing.
    const bool edited = typing_ || entered_;
    typing_ = false;
    entered_ = false;
    if (edited) changeByUser(getValue());
}

void CTextEdit::setBackground(const QPixmap* background) {
    background_ = background;
    update();
}

void CTextEdit::setFontColor(const QColor& color) {
    QPalette colours = palette();
    colours.setColor(QPalette::Active, QPalette::Text, color);
    colours.setColor(QPalette::Inactive, QPalette::Text, color);
    setPalette(colours);
}

void CTextEdit::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        if (background_ != nullptr && !background_->isNull()) {
            drawBitmap(painter, QPointF(0, 0), *background_);
        } else {
            paintField(painter, rect(), isEnabled());
        }
        if (hasFocus()) paintFocusRing(painter, rect());
    }
    QLineEdit::paintEvent(event);
}

}  // namespace nym::toolkit
