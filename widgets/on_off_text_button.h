#pragma once
// A two-state button with one or two text lines, a frame, and a lamp that is
// lit in the "on" colour while the value is 1. Each click toggles 0 and 1.
#include "widgets/toolkit/on_off_button.h"

#include <QColor>

namespace nym {

class COnOffTextButton : public toolkit::COnOffButton {
    Q_OBJECT
public:
    COnOffTextButton(QWidget* parent, const QRect& rect, toolkit::CControlListener* listener, int tag,
                     const QPixmap* background, const QString& text1, const QString& text2 = QString());

    void setTexts(const QString& text1, const QString& text2 = QString());
    const QString& getText1() const { return text1_; }
    const QString& getText2() const { return text2_; }

    void setTextColors(const QColor& enabled, const QColor& disabled);
    void setOnColor(const QColor& color);
    void setFrameColor(const QColor& color);

    // The lamp: 10 by 10 pixels at the left, vertically centred.
    static constexpr int kLampSize = 10;
    static constexpr int kLampInset = 5;

protected:
    void paintContent(QPainter& painter) override;

private:
    QString text1_;
    QString text2_;
    QColor enabledColor_ = Qt::white;
    QColor disabledColor_ = Qt::white;
    QColor onColor_;
    QColor frameColor_;
};

}  // namespace nym
