#pragma once
// The one or two text lines of the text buttons: one line centred; two lines
// centred the same offset above and below the middle. An empty second line
// counts as none, so the first one is centred.
#include <QString>

class QAbstractButton;
class QColor;
class QFont;
class QPainter;
class QRectF;

namespace nym {

void paintTextLines(QPainter& painter, const QRectF& rect, const QString& first, const QString& second,
                    const QFont& font, const QColor& color);

// Gives `button` the caption the lines show ("All Mute"), which accessibility
// reads as its name.
void setCaption(QAbstractButton* button, const QString& first, const QString& second);

}  // namespace nym
