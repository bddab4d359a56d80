#include "panel_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPixmap>

#include "panel/ctrl_set.h"
#include "widgets/list_menu.h"
#include "widgets/param_box.h"
#include "widgets/toolkit/option_menu.h"
#include "widgets/toolkit/text_edit.h"

namespace nym::test {

PanelTest::PanelTest() {
    if (qEnvironmentVariableIsSet("NYM_DATA_DIR")) savedDataDir_ = qgetenv("NYM_DATA_DIR");
    qputenv("NYM_DATA_DIR", QByteArray::fromStdString(dir.Path()));
}

PanelTest::~PanelTest() {
    window.reset();
    if (savedDataDir_)
        qputenv("NYM_DATA_DIR", *savedDataDir_);
    else
        qunsetenv("NYM_DATA_DIR");
}

void PanelTest::StartNetwork(const std::string& builtin, int com) {
    net = std::make_unique<SimHarness>(builtin);
    net->ExportAs(com);
}

void PanelTest::Start() {
    auto owned = std::make_unique<CQMXNymSoftGUIEditor>();
    editor = owned.get();
    window = std::make_unique<MainWindow>(std::move(owned));
    window->show();
}

bool PanelTest::StartConnected(std::chrono::milliseconds timeout) {
    Start();
    if (!WaitFor([&] { return Controller().IsConnected() && Controller().PresentSpeakers() > 0; }, timeout)) return false;
    return WaitTicks(3);
}

bool PanelTest::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return QTest::qWaitFor(done, static_cast<int>(timeout.count()));
}

bool PanelTest::WaitTicks(int count) {
    // Ticks of timer 1, counted by the status line's refresh between them.
    QElapsedTimer clock;
    clock.start();
    return WaitFor([&] { return clock.elapsed() >= count * MainWindow::kTimerPeriodMs; });
}

QWidget* PanelTest::ByTag(int tag) const {
    const QString description = QStringLiteral("tag %1").arg(tag);
    QWidget* found = nullptr;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->accessibleDescription() == description && (!found || (w->isVisible() && !found->isVisible()))) found = w;
    EXPECT_NE(found, nullptr) << "no control with tag " << tag;
    return found;
}

void PanelTest::Click(int tag) {
    QWidget* w = ByTag(tag);
    if (!w) return;
    EXPECT_TRUE(w->isVisible() && w->isEnabled()) << "tag " << tag << " cannot be clicked";
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

void PanelTest::Choose(int tag, int index) {
    auto* menu = ByTag<toolkit::COptionMenu>(tag);
    ASSERT_NE(menu, nullptr);
    menu->setFocus();
    const Qt::Key key = index > menu->currentIndex() ? Qt::Key_Down : Qt::Key_Up;
    while (menu->currentIndex() != index) {
        const int before = menu->currentIndex();
        QTest::keyClick(menu, key);
        ASSERT_NE(menu->currentIndex(), before);
    }
}

void PanelTest::ClickRow(int tag, int row) {
    auto* list = ByTag<CQMXListMenu>(tag);
    ASSERT_NE(list, nullptr);
    const int h = list->viewport()->height() / CQMXListMenu::kRowsPerPage;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(list->viewport()->width() / 2, row * h + h / 2));
}

QString PanelTest::Text(int tag) const {
    auto* field = ByTag<toolkit::CTextEdit>(tag);
    return field ? field->text() : QString();
}

void PanelTest::TypeInto(int tag, const QString& text) {
    auto* field = ByTag<toolkit::CTextEdit>(tag);
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

std::vector<Bytes> PanelTest::FramesAfter(std::size_t count) {
    WaitFor([&] { return SetFrames().size() >= count; }, std::chrono::seconds(3));
    WaitTicks(5);
    std::vector<Bytes> frames = SetFrames();
    ClearFrames();
    return frames;
}

void PanelTest::Look(const char* name) const {
    const QByteArray folder = qgetenv("NYM_LOOK_DIR");
    if (folder.isEmpty()) return;
    window->FrameParent()->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

QString PanelTest::StatusLine() const {
    QString line = ByTag<QLabel>(106)->text();
    const auto* notice = window->findChild<QLabel*>(QStringLiteral("FileNotice"));
    if (notice != nullptr && notice->isVisible()) line += QLatin1Char('\n') + notice->accessibleName();
    return line;
}

}  // namespace nym::test
