#include "app/about_view.h"

#include <QKeyEvent>
#include <QPixmap>

#include "engine/version.h"
#include "widgets/kick_text_button.h"
#include "widgets/toolkit/fonts.h"
#include "widgets/toolkit/text_label.h"

namespace nym {
namespace {

constexpr QSize kPlainSize(460, 280);  // without bitmap 900
constexpr int kTextLeft = 176;         // right of the logo that bitmap 900 carries
constexpr int kTextWidth = 256;

QSize ViewSize(const QSize& backgroundSize) { return backgroundSize.isEmpty() ? kPlainSize : backgroundSize; }

toolkit::CTextLabel* Line(QWidget* parent, int top, int height, const QString& text, const QFont& font,
                          const QColor& colour) {
    auto* label = new toolkit::CTextLabel(parent, QRect(kTextLeft, top, kTextWidth, height), text);
    label->setFont(font);
    label->setFontColor(colour);
    label->setHoriAlign(Qt::AlignLeft);
    return label;
}

}  // namespace

AboutView::AboutView(QWidget* parent, const QPoint& centre, const QSize& backgroundSize, BackgroundSource background,
                     const QPixmap* buttonStrip, toolkit::CControlListener* listener)
    : CViewContainer(parent, QRect(centre - QPoint(ViewSize(backgroundSize).width() / 2, ViewSize(backgroundSize).height() / 2),
                                   ViewSize(backgroundSize))) {
    setObjectName(QStringLiteral("AboutView"));
    setAccessibleName(QStringLiteral("About NYM Control"));
    if (backgroundSize.isEmpty() || !background)
        setBackgroundColor(QColor(0x20, 0x24, 0x29));
    else
        setBackgroundSource(background);

    // "Tahoma" 14 and 11 points bold, through the toolkit's one font mapping.
    const QFont large = toolkit::Font("Tahoma", 14, true);
    const QFont small = toolkit::Font("Tahoma", 11, true);
    Line(this, 56, 26, QStringLiteral("NYM Control"), large, QColor(0xe4, 0xe7, 0xeb));
    Line(this, 84, 20, VersionText(), small, QColor(0x4c, 0xb8, 0xcc));
    toolkit::CTextLabel* purpose =
        Line(this, 118, 40, QStringLiteral("Setup and control of NYM studio monitor networks."), small,
             QColor(0xb4, 0xbb, 0xc4));
    purpose->setWordWrap(true);
    Line(this, 160, 20, QStringLiteral("\u00a9 Morvane \u00b7 Qt %1").arg(QString::fromLatin1(qVersion())), small,
         QColor(0x8d, 0x96, 0xa2));

    const QSize face = buttonStrip ? QSize(buttonStrip->deviceIndependentSize().toSize().width(),
                                           buttonStrip->deviceIndependentSize().toSize().height() / 2)
                                   : QSize(110, 30);
    close_ = new CKickTextButton(this, QRect(QPoint(width() - 28 - face.width(), height() - 24 - face.height()), face),
                                 listener, kCloseTag, buttonStrip, QStringLiteral("Close"));
    setFocusProxy(close_);
}

void AboutView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A press and a release of the close button: the owner closes on the release (tag 167, value 0).
        close_->click();
        break;
    default: CViewContainer::keyPressEvent(event); break;
    }
}

QString AboutView::VersionText() { return QStringLiteral("version %1").arg(QStringLiteral(NYM_CONTROL_VERSION)); }

}  // namespace nym
