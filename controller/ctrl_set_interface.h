#pragma once
// CQMXCtrlSetInterface: everything the engine controller asks of the main
// panel. The control set implements it; the controller never touches a
// widget itself.
#include <cstdint>
#include <vector>

#include <QString>

class CQMXComPortDlgInterface;
class CQMXSoftwareDlgInterface;
class EqLinks;
class QColor;
class QWidget;
struct CSpeakerData;

// One entry of the preset list. Each entry carries its own preset number,
// so that recall and store act on the preset the user sees, whatever page
// or category the list shows.
struct PresetEntry {
    QString name;     // with " [Lck]" appended for a locked user preset
    int32_t number;   // preset number 1..32
    int32_t flag;     // 0 for presets 1..15 (user banks), 1 for 16..32 (factory)
    bool locked;
};

class CQMXCtrlSetInterface {
public:
    virtual ~CQMXCtrlSetInterface() = default;

    // The control set's own tick (the speaker tabs' ticks).
    virtual void tick() = 0;
    // Shows a value from the engine on the control with that tag (the
    // display update): tag 1 a fader position 0..1, tag 2 the level source
    // button, the parameter boxes an entry index, buttons 0 or 1, tag 106 the
    // COM port number.
    virtual void displayUpdate(int32_t tag, float value) = 0;
    // Whether the control takes mouse input.
    virtual void setControlEnabled(int32_t tag, bool enabled) = 0;
    // A text field's text (speaker names 130..138).
    virtual void setControlText(int32_t tag, const QString& text) = 0;
    virtual QString controlText(int32_t tag) const = 0;
    // The two lines of a push text button (tag 28: "All" / "Mute" or "UnMute").
    virtual void setButtonLines(int32_t tag, const QString& first, const QString& second) = 0;
    // Colour of the link button of monitor task 1..17 (tag 140 + task).
    virtual void setSelectionColour(int32_t speaker, const QColor& colour) = 0;
    // Whether a parameter box has its choice list open (the fader then works as its wheel).
    virtual bool isParamBoxOpen() const = 0;

    virtual void setEngineHandle(int32_t handle) = 0;
    // The preset list: the panel shows the entries of its current page and category.
    virtual void setPresetList(const std::vector<PresetEntry>& entries) = 0;
    // Selects the entry of preset number 1..32, if the list shows it.
    virtual void selectPreset(int32_t number) = 0;
    // The preset number of the selected entry, 0 when none is selected.
    virtual int32_t selectedPresetNumber() const = 0;

    // The speaker selection marks go into link group 0..2 (`group`), or out
    // of every group for -1: the panel calls links.MoveInto with the marked
    // indices, colours their buttons, clears the marks and sets the
    // selection buttons 141..157 to 0.
    virtual void moveMarkedSpeakers(int group, EqLinks& links) = 0;

    // The speaker shown in the tabs; null for none. Also called when the
    // record's data was read again, so the tabs refresh.
    virtual void showSpeaker(CSpeakerData* record) = 0;
    // The selectable speakers' slots in button order; the speaker buttons
    // 118..125 show page `page` of them (8 a page).
    virtual void setSpeakerButtons(const std::vector<int32_t>& order, int32_t page) = 0;

    virtual CQMXComPortDlgInterface& comPortDialog() = 0;
    // Null while the panel has no software dialog.
    virtual CQMXSoftwareDlgInterface* softwareDialog() = 0;
    // Owner of modal message boxes (the main window); may be null.
    virtual QWidget* ownerWindow() const = 0;
    // The link changed state where no tick follows at once (the lost-link
    // prompt): the panel shows it now.
    virtual void connectionChanged() {}
};
