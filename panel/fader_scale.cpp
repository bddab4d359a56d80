#include "panel/fader_scale.h"

#include <QPainter>

#include "widgets/toolkit/fonts.h"
#include "widgets/toolkit/palette.h"
#include "widgets/toolkit/slider.h"

namespace nym {

FaderScale::FaderScale(QWidget* parent, const QRect& area, const toolkit::CSlider* fader, float minDb, float maxDb)
    : QWidget(parent), fader_(fader), minDb_(minDb), maxDb_(maxDb) {
    setObjectName(QStringLiteral("FaderScale"));
    setGeometry(area);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(toolkit::Font("Arial", 8));
    // A picture of the read-out's numbers: the fader and the read-out carry the level for screen readers.
    setAccessibleName(QStringLiteral("Level scale in dB"));
}

const std::vector<int>& FaderScale::Marks() {
    static const std::vector<int> marks = {12, 6, 0, -10, -20, -30, -40, -50, -60, -80, -100};
    return marks;
}

QString FaderScale::markText(int db) { return db > 0 ? QStringLiteral("+%1").arg(db) : QString::number(db); }

qreal FaderScale::markY(int db) const {
    const float position = (static_cast<float>(db) - minDb_) / (maxDb_ - minDb_);
    return fader_->mapTo(parentWidget(), fader_->handleCentre(position)).y() - y();
}

void FaderScale::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Over the skin's plain tick ladder on this side: the numbered ticks replace it.
    painter.fillRect(rect(), QColor::fromRgba(toolkit::palette::kPanel));
    const QColor colour = QColor::fromRgba(toolkit::palette::kTextSecondary);
    painter.setFont(font());
    const int tick = 5;
    const int textRight = width() - tick - 3;
    for (const int db : Marks()) {
        const qreal y = markY(db);
        painter.setPen(colour);
        painter.drawText(QRectF(0, y - 7, textRight, 14), Qt::AlignRight | Qt::AlignVCenter, markText(db));
        painter.drawLine(QPointF(width() - tick, y), QPointF(width() - 1, y));
    }
}

}  // namespace nym
