#pragma once
// A push button with one or two text lines over its background bitmap. Value 1
// while pressed, 0 otherwise; a listener acts on the press (value above 0.5).
#include "widgets/toolkit/kick_button.h"

#include <QColor>

namespace nym {

class CKickTextButton : public toolkit::CKickButton {
    Q_OBJECT
public:
    CKickTextButton(QWidget* parent, const QRect& rect, toolkit::CControlListener* listener, int tag,
                    const QPixmap* background, const QString& text1, const QString& text2 = QString());

    // Replaces the lines (and the accessible name with them).
    void setTexts(const QString& text1, const QString& text2 = QString());
    const QString& getText1() const { return text1_; }
    const QString& getText2() const { return text2_; }

    void setTextColors(const QColor& enabled, const QColor& disabled);

protected:
    void paintContent(QPainter& painter) override;

private:
    QString text1_;
    QString text2_;
    QColor enabledColor_ = Qt::white;
    QColor disabledColor_ = Qt::white;
};

}  // namespace nym
