#include "storage/messages.h"

#include <QMessageBox>

namespace nym {
namespace {

class DialogMessages final : public Messages {
public:
    int Show(QWidget* owner, const QString& caption, const QString& text, int symbol, int buttons, int defaultAnswer) override {
        QMessageBox box(owner);
        box.setWindowTitle(caption);
        box.setText(text);
        switch (symbol) {
        case kSymbolWarning: box.setIcon(QMessageBox::Warning); break;
        case kSymbolError: box.setIcon(QMessageBox::Critical); break;
        case kSymbolQuestion: box.setIcon(QMessageBox::Question); break;
        default: box.setIcon(QMessageBox::Information); break;
        }
        switch (buttons) {
        case kButtonsYesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case kButtonsOkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        default: box.setStandardButtons(QMessageBox::Ok); break;
        }
        switch (defaultAnswer) {
        case kAnswerOk: box.setDefaultButton(QMessageBox::Ok); break;
        case kAnswerYes: box.setDefaultButton(QMessageBox::Yes); break;
        case kAnswerNo: box.setDefaultButton(QMessageBox::No); break;
        case kAnswerCancel: box.setDefaultButton(QMessageBox::Cancel); break;
        default: break;
        }
        switch (box.exec()) {
        case QMessageBox::Ok: return kAnswerOk;
        case QMessageBox::Yes: return kAnswerYes;
        case QMessageBox::No: return kAnswerNo;
        case QMessageBox::Cancel: return kAnswerCancel;
        default: return kAnswerNone;
        }
    }
};

DialogMessages g_dialogs;
Messages* g_current = &g_dialogs;

}  // namespace

Messages& CurrentMessages() { return *g_current; }

Messages* InstallMessages(Messages* messages) {
    Messages* previous = g_current;
    g_current = messages ? messages : &g_dialogs;
    return previous;
}

}  // namespace nym
