#pragma once
// Stand-in for the main panel while it does not exist: implements the
// control-set interface by recording what the controller shows, and a COM
// port dialog whose buttons a test presses.
#include <map>
#include <utility>
#include <vector>

#include <QColor>

#include "controller/com_port_dialog_interface.h"
#include "controller/ctrl_set_interface.h"
#include "tabs/speaker_tab.h"

namespace nym::test {

class RecordingComPortDialog final : public CQMXComPortDlgInterface {
public:
    void show() override { visible = true; }
    void hide() override { visible = false; }
    void setScanPort(int32_t port) override { scanned.push_back(port); }
    void setNotFoundMode(bool on) override { notFound = on; }
    void setSearchOutcome(const SearchOutcome& o) override { outcome = o; }
    void setSelectedPort(int32_t port) override { selectedPort = port; }
    int32_t getSelectedPort() const override { return selectedPort; }
    int32_t takeAction() override { return std::exchange(action, 0); }

    bool visible = false;
    bool notFound = false;
    SearchOutcome outcome;
    int32_t selectedPort = 0;
    int32_t action = 0;  // what the user pressed last
    std::vector<int32_t> scanned;
};

class RecordingCtrlSet final : public CQMXCtrlSetInterface {
public:
    void tick() override {
        ++ticks;
        for (nym::SpeakerTab* tab : tabs) tab->tick();
    }
    void displayUpdate(int32_t tag, float value) override { values[tag] = value; }
    void setControlEnabled(int32_t tag, bool on) override { enabled[tag] = on; }
    void setControlText(int32_t tag, const QString& text) override { texts[tag] = text; }
    QString controlText(int32_t tag) const override;
    void setButtonLines(int32_t tag, const QString& first, const QString& second) override { lines[tag] = {first, second}; }
    void setSelectionColour(int32_t speaker, const QColor& colour) override { colours[speaker] = colour; }
    bool isParamBoxOpen() const override { return paramBoxOpen; }
    void setEngineHandle(int32_t handle) override {
        engineHandle = handle;
        for (nym::SpeakerTab* tab : tabs) tab->setEngineHandle(handle);
        ++enginesGiven;
    }
    void setPresetList(const std::vector<PresetEntry>& entries) override { presets = entries; }
    void selectPreset(int32_t number) override { selectedPreset = number; }
    int32_t selectedPresetNumber() const override { return selectedPreset; }
    void moveMarkedSpeakers(int group, EqLinks& links) override;
    void showSpeaker(CSpeakerData* record) override { shownSpeaker = record; }
    void setSpeakerButtons(const std::vector<int32_t>& order, int32_t page) override {
        speakerSlots = order;
        speakerPage = page;
    }
    CQMXComPortDlgInterface& comPortDialog() override { return dialog; }
    CQMXSoftwareDlgInterface* softwareDialog() override { return software; }
    QWidget* ownerWindow() const override { return nullptr; }

    // The value last shown on a tag, -1 when none was.
    float Value(int32_t tag) const;
    bool Enabled(int32_t tag) const;

    RecordingComPortDialog dialog;
    CQMXSoftwareDlgInterface* software = nullptr;
    std::vector<nym::SpeakerTab*> tabs;  // ticked and given the engine as the panel does  // the software dialog a test gives the panel
    std::map<int32_t, float> values;
    std::map<int32_t, bool> enabled;
    std::map<int32_t, QString> texts;
    std::map<int32_t, std::pair<QString, QString>> lines;
    std::map<int32_t, QColor> colours;
    std::vector<PresetEntry> presets;
    std::vector<int32_t> speakerSlots;
    int32_t speakerPage = 0;
    std::vector<int32_t> marked;  // speaker indices the user marked for the link groups
    int32_t selectedPreset = 0;
    int32_t engineHandle = -1;
    int enginesGiven = 0;  // engine instances handed over
    CSpeakerData* shownSpeaker = nullptr;
    bool paramBoxOpen = false;
    int ticks = 0;
};

}  // namespace nym::test
