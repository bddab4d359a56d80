#include "tabs/firmware_progress.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>

#include <algorithm>

#include "widgets/toolkit/fonts.h"

namespace nym {
namespace {

FirmwareProgress* g_current = nullptr;

constexpr int kTextPoints = 11;
constexpr int kSmallestPoints = 7;
constexpr int kMargin = 10;

bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
        return true;
    default:
        return false;
    }
}

bool Inside(const QWidget* widget, const QWidget* ancestor) {
    return ancestor != nullptr && (widget == ancestor || ancestor->isAncestorOf(widget));
}

}  // namespace

FirmwareProgress::FirmwareProgress(QWidget* window, const QString& text, const QPixmap* frame, const QPixmap* fill,
                                   toolkit::CControlListener* listener, bool withExit)
    : window_(window) {
    const int width = std::min(kWidth, window->width() - 2 * kMargin);
    const int height = std::min(kHeight, window->height() - 2 * kMargin);
    const QRect rect((window->width() - width) / 2, (window->height() - height) / 2, width, height);
    view_ = new CQMXStrata900ProgressBarView(window, rect, QString(), nullptr, frame, fill);
    view_->setBackColor(QColor(62, 62, 62, 220));
    view_->setAccessibleName(QStringLiteral("Progress"));
    if (withExit) {
        constexpr int kButtonWidth = 90;
        constexpr int kButtonHeight = 28;
        exit_ = new CKickTextButton(view_, QRect((width - kButtonWidth) / 2, height - kButtonHeight - kMargin,
                                                 kButtonWidth, kButtonHeight),
                                    listener, kExitTag, nullptr, QStringLiteral("Exit"));
    }
    setText(text);
    view_->show();
    view_->raise();
    g_current = this;
    qApp->installEventFilter(this);
}

FirmwareProgress::~FirmwareProgress() {
    qApp->removeEventFilter(this);
    if (g_current == this) g_current = nullptr;
    // "Exit" may be closing it from inside its own click: delete it afterwards.
    if (view_) {
        view_->hide();
        view_->deleteLater();
    }
}

FirmwareProgress* FirmwareProgress::Current() { return g_current; }

void FirmwareProgress::setText(const QString& text) {
    // The message sits above the bar; a long result list gets a smaller font.
    const QRect area(kMargin, kMargin, view_->width() - 2 * kMargin, view_->barRect().top() - kMargin - 4);
    QString shown = text;
    shown.remove(QLatin1Char('\r'));
    while (shown.endsWith(QLatin1Char('\n'))) shown.chop(1);
    int points = kTextPoints;
    QFont font = toolkit::Font("Tahoma", points, true);
    while (points > kSmallestPoints &&
           QFontMetrics(font).boundingRect(area, Qt::AlignHCenter | Qt::TextWordWrap, shown).height() > area.height()) {
        font = toolkit::Font("Tahoma", --points, true);
    }
    view_->setFont(font);
    view_->setTextRect(area);
    view_->setText(shown);
}

bool FirmwareProgress::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || window_ == nullptr || widget->window() != window_) return false;
    if (event->type() == QEvent::Close && uploading_ && widget == window_) {
        event->ignore();
        return true;
    }
    if (!IsUserInput(event->type())) return false;
    const QWidget* allowed = uploading_ ? static_cast<QWidget*>(exit_) : static_cast<QWidget*>(view_);
    return !Inside(widget, allowed);
}

}  // namespace nym
