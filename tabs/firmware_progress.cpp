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

QRect FirmwareProgress::messageArea() const {
    int bottom = view_->height() - kMargin;
    if (view_->barShown()) {
        bottom = view_->barRect().top() - 4;
    } else if (exit_ != nullptr) {
        bottom = exit_->geometry().top() - kMargin;
    }
    return QRect(kMargin, kMargin, view_->width() - 2 * kMargin, bottom - kMargin);
}

void FirmwareProgress::setText(const QString& text) {
    const QRect area = messageArea();
    QString whole = text;
    whole.remove(QLatin1Char('\r'));
    while (whole.endsWith(QLatin1Char('\n'))) whole.chop(1);
    const auto fits = [&](const QFont& font, const QString& shown) {
        return QFontMetrics(font).boundingRect(area, Qt::AlignHCenter | Qt::TextWordWrap, shown).height() <= area.height();
    };
    // A long text gets a smaller font first.
    int points = kTextPoints;
    QFont font = toolkit::Font("Tahoma", points, true);
    while (points > kSmallestPoints && !fits(font, whole)) font = toolkit::Font("Tahoma", --points, true);
    // Then lines are left out from the end, and the text says how many: a
    // line drawn past the view's edge would be cut off unseen.
    QStringList lines = whole.split(QLatin1Char('\n'));
    QString shown = whole;
    int left = 0;
    while (!fits(font, shown) && lines.size() > 1) {
        lines.removeLast();
        ++left;
        shown = lines.join(QLatin1Char('\n')) + QStringLiteral("\n(%1 more in the list)").arg(left);
    }
    view_->setFont(font);
    view_->setTextRect(area);
    view_->setText(shown);
}

void FirmwareProgress::showResult(const QString& text) {
    view_->setBarShown(false);
    setText(text);
}

bool FirmwareProgress::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || window_ == nullptr || widget->window() != window_) return false;
    if (event->type() == QEvent::Close && uploading_ && widget == window_) {
        event->ignore();
        return true;
    }
    if (!IsUserInput(event->type())) return false;
    // A release ends a press that came before the view opened (the press on
    // "Load" that opened it): held back, that button would stay down and
    // take its next press for nothing.
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyRelease) return false;
    const QWidget* allowed = uploading_ ? static_cast<QWidget*>(exit_) : static_cast<QWidget*>(view_);
    return !Inside(widget, allowed);
}

}  // namespace nym
