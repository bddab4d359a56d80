#pragma once
// A speaker tab as the main panel runs it: the controller connected to
// nym-sim, the tab in a shown window, given the engine handle, the
// controller and a speaker, and driven with real clicks and keys.
#include <memory>
#include <string>

#include <QString>
#include <QWidget>

#include "controller_fixture.h"
#include "skin/skin_container.h"

namespace nym {
class CQMXParamBox;
class SpeakerTab;
}

namespace nym::test {

class TabTest : public ControllerTest {
protected:
    // A network description in nym-sim's file format, connected.
    void Connect(const std::string& network);
    // Shows `tab` in the window and hands it what the panel hands it.
    void Install(SpeakerTab* tab, int slot);
    // Set frames until `count` have come, plus a few ticks for any extra.
    std::vector<Bytes> FramesAfter(std::size_t count);

    // Real input.
    static void Type(CQMXParamBox* box, const QString& text);
    static void Choose(CQMXParamBox* box, int entry);
    static void Click(QWidget* widget);

    // Saves the window as NAME.png in $NYM_SCREENSHOT_DIR, when that is set.
    void Screenshot(const QString& name);

    CQMXNymSoftGUIContainer skin;
    std::unique_ptr<QWidget> window;
};

}  // namespace nym::test
