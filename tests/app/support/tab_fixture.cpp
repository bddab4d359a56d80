#include "tab_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QTest>

#include "tabs/speaker_tab.h"
#include "widgets/param_box.h"
#include "widgets/toolkit/option_menu.h"
#include "widgets/toolkit/text_edit.h"

namespace nym::test {

using namespace std::chrono_literals;

void TabTest::Connect(const std::string& network) {
    skin.LoadSkin();
    window = std::make_unique<QWidget>();
    window->resize(728, 316);
    net = SimHarness::FromText(network);
    net->ExportAs(1);
    ASSERT_TRUE(StartConnected());
    ClearFrames();
}

void TabTest::Install(SpeakerTab* tab, int slot) {
    tab->setEngineHandle(controller->Handle());
    tab->setController(controller.get());
    tab->setSpeaker(&controller->Speaker(slot));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    tab->setShown(true);
}

std::vector<Bytes> TabTest::FramesAfter(std::size_t count) {
    WaitFor([&] { return SetFrames().size() >= count; }, 3s);
    WaitTicks(5);
    std::vector<Bytes> frames = SetFrames();
    ClearFrames();
    return frames;
}

void TabTest::Type(CQMXParamBox* box, const QString& text) {
    box->field()->setFocus();
    box->field()->selectAll();
    QTest::keyClicks(box->field(), text);
    QTest::keyClick(box->field(), Qt::Key_Return);
}

void TabTest::Choose(CQMXParamBox* box, int entry) {
    // The keyboard walks the list one entry at a time, as a user's arrow keys.
    QComboBox* menu = box->menu();
    menu->setFocus();
    while (menu->currentIndex() < entry) QTest::keyClick(menu, Qt::Key_Down);
    while (menu->currentIndex() > entry) QTest::keyClick(menu, Qt::Key_Up);
}

void TabTest::Click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void TabTest::Screenshot(const QString& name) {
    const QString folder = qEnvironmentVariable("NYM_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    QTest::qWait(50);
    window->grab().save(QDir(folder).filePath(name + ".png"));
}

}  // namespace nym::test
