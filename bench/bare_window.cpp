// bare_window: the yardstick for bench/app_startup.py. A bare Qt Widgets window
// of nym-control's size (1400 x 860, fixed, titled), painting a flat colour; with
// NYM_FIRST_PAINT_MARK set it prints the monotonic time of its first paint as
// nym-control does.
#include <chrono>
#include <cstdio>

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class BareWindow final : public QWidget {
public:
    BareWindow() {
        setWindowTitle(QStringLiteral("bare"));
        setFixedSize(1400, 860);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor(0x10, 0x12, 0x15));
        if (marked_ || !qEnvironmentVariableIsSet("NYM_FIRST_PAINT_MARK")) return;
        marked_ = true;
        QTimer::singleShot(0, [] {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::fprintf(stderr, "first-paint-ns %lld\n",
                         static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
            std::fflush(stderr);
        });
    }

private:
    bool marked_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow window;
    window.show();
    return QApplication::exec();
}
