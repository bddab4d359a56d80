#pragma once
// What the engine controller needs of the COM port dialog while it looks for
// the speakers: it pushes texts in and polls the button the user pressed.
#include <cstdint>

// Action codes the dialog reports (the tags of its buttons).
enum ComPortAction : int32_t {
    kComActionNone = 0,
    kComActionDemo = 1,          // "Demo": the stereo demo
    kComActionDemoSurround = 2,  // "Demo" / "Surround": the 5.1 demo
    kComActionSoftware = 3,      // open the software dialog on the chosen port
    kComActionRescan = 4,        // "Rescan"
    kComActionExit = 5,          // "Exit"
    kComActionPortChosen = 6,    // a port was chosen in the menu
};

// What a search that found no speakers met, for the not-found form.
struct SearchOutcome {
    int32_t busyPort = 0;  // a port another program holds (the stored port first), 0 none
    bool noPorts = false;  // no COM port was there to search
    int32_t search = 1;    // 1 for the first search, counted up by each Rescan that finds nothing
};

class CQMXComPortDlgInterface {
public:
    virtual ~CQMXComPortDlgInterface() = default;
    virtual void show() = 0;
    virtual void hide() = 0;
    // "Scanning COM port %d." with the port, drawn at once: called while the
    // scan blocks inside the engine.
    virtual void setScanPort(int32_t port) = 0;
    // true: "No NYM Speakers found." with the buttons; false: the scanning form.
    virtual void setNotFoundMode(bool notFound) = 0;
    // After setNotFoundMode(true): says why nothing was found, and that a
    // Rescan did search again.
    virtual void setSearchOutcome(const SearchOutcome& outcome) = 0;
    virtual void setSelectedPort(int32_t port) = 0;
    virtual int32_t getSelectedPort() const = 0;
    // The pending action code, reset to 0 (read-and-clear).
    virtual int32_t takeAction() = 0;
};

// What the controller needs of the software (firmware) dialog during the
// connection sequence: while it is open, its action 1 or 2 sends the
// sequence back to a direct connect.
class CQMXSoftwareDlgInterface {
public:
    virtual ~CQMXSoftwareDlgInterface() = default;
    virtual bool isOpen() const = 0;
    virtual void open(int32_t port) = 0;
    virtual void hide() = 0;
    virtual int32_t takeAction() = 0;
    virtual void tick() = 0;
};
