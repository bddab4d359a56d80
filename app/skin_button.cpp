#include "app/skin_button.h"

#include <QPainter>
#include <QPixmap>

namespace nym {

SkinButton::SkinButton(const QPixmap* strip, const QString& caption, int tag, QWidget* parent, const QString& name)
    : QAbstractButton(parent), strip_(strip), tag_(tag) {
    setText(caption);
    setAccessibleName(name.isEmpty() ? caption : name);
    setAccessibleDescription(QStringLiteral("tag %1").arg(tag));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(12);
    f.setBold(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    setFont(f);
}

QSize SkinButton::sizeHint() const {
    if (strip_) {
        const QSize s = strip_->deviceIndependentSize().toSize();
        return QSize(s.width(), s.height() / 2);
    }
    return QSize(96, 30);
}

void SkinButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool down = isDown();
    if (!isEnabled()) p.setOpacity(0.4);
    if (strip_) {
        const QSizeF s = strip_->deviceIndependentSize();
        const qreal ratio = strip_->devicePixelRatio();
        // source rectangle in device pixels: the upper or the lower half
        const QRectF source(0, down ? s.height() / 2 * ratio : 0, s.width() * ratio, s.height() / 2 * ratio);
        p.drawPixmap(QRectF(0, 0, s.width(), s.height() / 2), *strip_, source);
    } else {
        const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        p.setPen(QColor(down ? 0x4c : 0x44, down ? 0xb8 : 0x4a, down ? 0xcc : 0x53));
        p.setBrush(down ? QColor(0x1c, 0x1f, 0x24) : QColor(0x30, 0x35, 0x3c));
        p.drawRoundedRect(r.translated(0, down ? 1 : 0), 5, 5);
    }
    if (!text().isEmpty()) {
        p.setPen(down ? QColor(0x7f, 0xd3, 0xe1) : QColor(0xe4, 0xe7, 0xeb));
        p.setFont(font());
        p.drawText(rect().translated(0, down ? 1 : 0), Qt::AlignCenter, text());
    }
    if (hasFocus()) {
        p.setOpacity(1);
        p.setPen(QPen(QColor(0x4c, 0xb8, 0xcc, 150), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
}

}  // namespace nym
