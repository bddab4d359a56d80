#include "app/about_view.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/version.h"
#include "app/skin_button.h"

namespace nym {
namespace {

// "Tahoma" 11 and 14 points bold, in the skin's one family.
QFont AboutFont(int points, bool bold) {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

QLabel* Line(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    return label;
}

}  // namespace

AboutView::AboutView(const QPixmap* background, const QPixmap* buttonStrip, QWidget* parent) : QWidget(parent), background_(background) {
    setObjectName(QStringLiteral("AboutView"));
    setAccessibleName(QStringLiteral("About NYM Control"));
    setFocusPolicy(Qt::StrongFocus);
    if (background_) setFixedSize(background_->deviceIndependentSize().toSize());
    else setFixedSize(460, 280);

    // Text column right of the logo that bitmap 900 carries in its left part.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(176, 40, 28, 24);
    column->setSpacing(4);
    column->addWidget(Line(QStringLiteral("NYM Control"), AboutFont(14, true), QColor(0xe4, 0xe7, 0xeb), this));
    version_ = Line(VersionText(), AboutFont(11, false), QColor(0x4c, 0xb8, 0xcc), this);
    column->addWidget(version_);
    column->addSpacing(14);
    QLabel* purpose = Line(QStringLiteral("Setup and control of NYM studio monitor networks."), AboutFont(11, false),
                           QColor(0xb4, 0xbb, 0xc4), this);
    purpose->setWordWrap(true);
    column->addWidget(purpose);
    column->addWidget(Line(QStringLiteral("\u00a9 Morvane \u00b7 Qt %1").arg(QString::fromLatin1(qVersion())),
                           AboutFont(11, false), QColor(0x8d, 0x96, 0xa2), this));
    column->addStretch(1);

    close_ = new SkinButton(buttonStrip, QStringLiteral("Close"), kCloseTag, this);
    close_->setFixedSize(close_->sizeHint());
    connect(close_, &QAbstractButton::clicked, this, &AboutView::closeRequested);
    column->addWidget(close_, 0, Qt::AlignRight);
    setFocusProxy(close_);
}

QString AboutView::VersionText() const { return QStringLiteral("version %1").arg(QStringLiteral(NYM_CONTROL_VERSION)); }

void AboutView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (background_) {
        p.drawPixmap(0, 0, *background_);
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x3c, 0x43, 0x4c));
    p.setBrush(QColor(0x20, 0x24, 0x29));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

void AboutView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        emit closeRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace nym
