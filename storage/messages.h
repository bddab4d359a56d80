#pragma once
// Every modal message box of the application goes through this interface:
// QMessageBox in the program, a scripted answerer in tests, so that no test
// ever waits on a modal window.
#include <QString>

class QWidget;

namespace nym {

// Symbols and button sets as the panel's message-box operation numbers them.
enum MessageSymbol : int { kSymbolInformation = 0, kSymbolWarning = 1, kSymbolError = 2, kSymbolQuestion = 3 };
enum MessageButtons : int { kButtonsOk = 0, kButtonsYesNo = 1, kButtonsOkCancel = 2 };
// Answer codes: 1 OK, 2 Yes, 3 No, 4 Cancel, 0 anything else (closed).
enum MessageAnswer : int { kAnswerNone = 0, kAnswerOk = 1, kAnswerYes = 2, kAnswerNo = 3, kAnswerCancel = 4 };

class Messages {
public:
    virtual ~Messages() = default;
    // Shows a modal box owned by `owner` (may be null) and returns the answer code.
    // `defaultAnswer` names the button Return presses (kAnswerNo for a
    // destructive question); kAnswerNone leaves the toolkit's choice.
    virtual int Show(QWidget* owner, const QString& caption, const QString& text, int symbol, int buttons,
                     int defaultAnswer = kAnswerNone) = 0;
};

// The process-wide answerer; the program installs the QMessageBox one at start,
// tests install a scripted one. Never null once the application has started.
Messages& CurrentMessages();
// Installs `messages` (not owned) and returns the previous one; null restores the default.
Messages* InstallMessages(Messages* messages);

}  // namespace nym
