#pragma once
// A message-box answerer for tests: records every box and answers from a
// queue. A box that comes with no answer queued fails the test.
#include <deque>
#include <functional>
#include <vector>

#include <QString>

#include "storage/messages.h"

namespace nym::test {

struct ShownMessage {
    QString caption;
    QString text;
    int symbol;
    int buttons;
    int defaultAnswer;  // the button Return presses; kAnswerNone: the toolkit's choice
};

class ScriptedMessages final : public nym::Messages {
public:
    // Installs itself; the previous answerer comes back on destruction.
    ScriptedMessages();
    ~ScriptedMessages() override;
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    void Answer(int code) { answers_.push_back(code); }
    const std::vector<ShownMessage>& Shown() const { return shown_; }
    int Show(QWidget* owner, const QString& caption, const QString& text, int symbol, int buttons, int defaultAnswer) override;
    // Runs while a box is "open", before it is answered (to look at the window then).
    std::function<void()> whileShown;

private:
    std::deque<int> answers_;
    std::vector<ShownMessage> shown_;
    nym::Messages* previous_;
};

}  // namespace nym::test
