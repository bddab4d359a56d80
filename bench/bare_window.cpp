// bare_window [--text] [--tick] [--widgets]: the yardstick for
// bench/app_startup.py. A bare Qt Widgets window of nym-control's size
// (1400 x 860, fixed, titled), painting a flat colour; with NYM_FIRST_PAINT_MARK
// set it prints the monotonic time of its first paint as nym-control does.
// Variants show what any such program pays before its own work: --text also
// draws a line of text (Qt's font machinery starting up: fontconfig, the first
// font), --tick runs an empty 20 ms timer (what waking 50 times a second costs
// on the machine), --widgets fills the window with 300 real widgets with text
// (150 push buttons and 150 labels), a window of nym-control's kind.
#include <chrono>
#include <cstdio>

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace {

class BareWindow final : public QWidget {
public:
    explicit BareWindow(bool text) : text_(text) {
        setWindowTitle(QStringLiteral("bare"));
        setFixedSize(1400, 860);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x10, 0x12, 0x15));
        if (text_) {
            painter.setPen(Qt::white);
            painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Studio monitor network"));
        }
        painter.end();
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
    bool text_;
    bool marked_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    BareWindow window(arguments.contains(QStringLiteral("--text")));
    if (arguments.contains(QStringLiteral("--widgets"))) {
        // 15 columns of 20 rows: a button beside a label in each cell.
        for (int i = 0; i < 150; ++i) {
            const int x = (i % 15) * 92 + 8;
            const int y = (i / 15) * 84 + 8;
            auto* button = new QPushButton(QStringLiteral("Button %1").arg(i + 1), &window);
            button->setGeometry(x, y, 84, 30);
            auto* label = new QLabel(QStringLiteral("Label %1").arg(i + 1), &window);
            label->setGeometry(x, y + 38, 84, 24);
        }
    }
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [] {});
    if (arguments.contains(QStringLiteral("--tick"))) tick.start(20);
    window.show();
    return QApplication::exec();
}
