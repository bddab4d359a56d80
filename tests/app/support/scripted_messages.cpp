#include "scripted_messages.h"

#include <gtest/gtest.h>

namespace nym::test {

ScriptedMessages::ScriptedMessages() : previous_(nym::InstallMessages(this)) {}

ScriptedMessages::~ScriptedMessages() { nym::InstallMessages(previous_); }

int ScriptedMessages::Show(QWidget*, const QString& caption, const QString& text, int symbol, int buttons, int defaultAnswer) {
    shown_.push_back({caption, text, symbol, buttons, defaultAnswer});
    if (whileShown) whileShown();
    if (answers_.empty()) {
        ADD_FAILURE() << "message box with no answer queued: " << caption.toStdString() << " / " << text.toStdString();
        return nym::kAnswerNone;
    }
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

}  // namespace nym::test
