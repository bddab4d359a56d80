#include "app/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>

#include "widgets/toolkit/bitmaps.h"

namespace nym {
namespace {

MainWindow* g_instance = nullptr;

// Room for the title bar and borders that the window manager adds around the
// client area, before the window is shown and the real margins are known.
constexpr int kFrameAllowanceWidth = 16;
constexpr int kFrameAllowanceHeight = 48;

QIcon ApplicationIcon() {
    QIcon icon;
    // Read as PNG: QIcon::addFile would load every image plugin to sniff the files.
    // The window system gets every size the icon has, as one window property;
    // it draws the title bar and task switcher icons from these four. The
    // larger sizes (128, 256) are installed for the desktop entry instead.
    for (int size : {16, 32, 48, 64})
        icon.addPixmap(toolkit::readBitmap(QStringLiteral(":/icon/nym-control-%1.png").arg(size), "png"));
    return icon;
}

}  // namespace

MainWindow* MainWindow::Instance() { return g_instance; }

MainWindow::MainWindow(std::unique_ptr<WindowClient> client, QWidget* parent)
    : QWidget(parent,
              // caption, system menu, minimise and close; no maximise box
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      client_(std::move(client)) {
    g_instance = this;
    qApp->installEventFilter(this);  // the first paint, and the user's input that wakes timer 1
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("NYM Control"));
    setWindowIcon(ApplicationIcon());
    setAttribute(Qt::WA_DeleteOnClose, false);

    // The panel's host; FitToScreen puts it into a scroll area only when the
    // screen is too small for it.
    frameHost_ = new QWidget(this);
    frameHost_->setObjectName(QStringLiteral("Frame"));

    // Start-up, on creation: the editor exists (with its skin); control set for
    // mode 0; open on this window; size from its rectangle; timer 1; resize.
    client_->CreateControlSet(0);
    client_->Open(*this);
    const QRect r = client_->Rect();
    clientSize_ = QSize(std::max(r.width(), kMinimumClientSize), std::max(r.height(), kMinimumClientSize));
    frameHost_->setFixedSize(clientSize_);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &MainWindow::Tick);
    timer_.start(kTimerPeriodMs);
    // Qt does not fire timer 1 again while its own tick is still running (a
    // blocking call or a question box inside it processes events): this one
    // runs only during a tick and keeps the screen's truth meanwhile.
    blockedTick_.setInterval(kTimerPeriodMs);
    connect(&blockedTick_, &QTimer::timeout, this, [this] {
        if (inTick_ && client_) client_->IdleWhileBlocked();
    });
    FitToScreen();
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
    timer_.stop();
    CloseEditor();
    if (g_instance == this) g_instance = nullptr;
}

void MainWindow::FitToScreen() {
    // Not resizable: the size is fixed to the client size, or to what the
    // screen can show of it (then the panel scrolls, keeping its own size).
    QSize size = clientSize_;
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QSize room =
        s ? s->availableGeometry().size() - QSize(kFrameAllowanceWidth, kFrameAllowanceHeight) : size;
    if (size.width() > room.width() || size.height() > room.height()) {
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const bool scrollsDown = size.height() > room.height();
        const bool scrollsAcross = size.width() > room.width();
        size = QSize(std::min(size.width() + (scrollsDown ? bar : 0), room.width()),
                     std::min(size.height() + (scrollsAcross ? bar : 0), room.height()));
        scroll_ = new QScrollArea(this);
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setWidgetResizable(false);
        scroll_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        scroll_->setWidget(frameHost_);  // reparents the panel, keeping its size
        scroll_->setGeometry(QRect(QPoint(0, 0), size));
    }
    setFixedSize(size);
}

void MainWindow::Tick() {
    // A blocking call inside the editor may process events; a tick never
    // runs inside another one.
    if (inTick_ || !client_) return;
    inTick_ = true;
    blockedTick_.start();
    client_->Idle();
    blockedTick_.stop();
    const bool quit = client_ && client_->QuitRequested();
    inTick_ = false;
    if (!quit && client_ && !client_->NeedsTicks() && timer_.isActive()) {
        // Nothing waits for the next tick: no wake-ups until the user acts.
        timer_.stop();
        asleep_ = true;
    }
    if (closePending_ && !quit) {
        close();
        return;
    }
    if (quit) {
        // The controller's closing step: stop timer 1, close and delete the
        // editor, take the window away and end with exit code 0 at once.
        timer_.stop();
        CloseEditor();
        hide();
        QCoreApplication::exit(0);
    }
}

void MainWindow::CloseEditor() {
    if (!client_) return;
    std::unique_ptr<WindowClient> client = std::move(client_);
    client->Close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A tick may be inside a pause that keeps the window alive: the editor
    // goes only once that tick has ended.
    if (inTick_) {
        closePending_ = true;
        event->ignore();
        return;
    }
    // Closing: stop timer 1, close and delete the editor; the window goes,
    // and with the last window the event loop ends with code 0.
    timer_.stop();
    CloseEditor();
    event->accept();
}

void MainWindow::WakeTimer() {
    if (!asleep_ || !client_) return;
    asleep_ = false;
    timer_.start();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        // Any window of the program (the COM port dialog too): the action may need a tick.
        WakeTimer();
        break;
    case QEvent::Paint:
        // The first paint of any widget of this window: the window paints in one
        // pass, so the next turn of the loop comes after it has been flushed.
        if (!painted_ && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this) {
            painted_ = true;
            if (firstPaint_) QTimer::singleShot(0, this, [this] { firstPaint_(); });
        }
        break;
    default: break;
    }
    return false;
}

}  // namespace nym
