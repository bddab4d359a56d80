#include "widgets/text_lines.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

namespace nym {

void paintTextLines(QPainter& painter, const QRectF& rect, const QString& first, const QString& second,
                    const QFont& font, const QColor& color) {
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    if (second.isEmpty()) {
        painter.drawText(rect, Qt::AlignCenter, first);
    } else {
        // Each line's centre half a line height from the middle: the two sit close as one caption.
        const qreal offset = QFontMetricsF(font).height() / 2;
        const QPointF middle = rect.center();
        const QRectF line(rect.left(), 0, rect.width(), 2 * offset);
        painter.drawText(line.translated(0, middle.y() - 2 * offset), Qt::AlignCenter, first);
        painter.drawText(line.translated(0, middle.y()), Qt::AlignCenter, second);
    }
    painter.restore();
}

void setCaption(QAbstractButton* button, const QString& first, const QString& second) {
    QString caption = second.isEmpty() ? first : first + QLatin1Char(' ') + second;
    // A '&' in a caption is a character, not a keyboard mnemonic.
    button->setText(caption.replace(QLatin1Char('&'), QLatin1String("&&")));
}

}  // namespace nym
