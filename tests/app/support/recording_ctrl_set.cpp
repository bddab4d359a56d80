#include "recording_ctrl_set.h"

#include "storage/eq_links.h"

namespace nym::test {

QString RecordingCtrlSet::controlText(int32_t tag) const {
    const auto it = texts.find(tag);
    return it == texts.end() ? QString() : it->second;
}

void RecordingCtrlSet::moveMarkedSpeakers(int group, EqLinks& links) {
    links.MoveInto(marked, group);
    for (const int32_t speaker : marked) colours[speaker] = EqLinks::GroupColour(group);
    marked.clear();
}

float RecordingCtrlSet::Value(int32_t tag) const {
    const auto it = values.find(tag);
    return it == values.end() ? -1.0f : it->second;
}

bool RecordingCtrlSet::Enabled(int32_t tag) const {
    const auto it = enabled.find(tag);
    return it != enabled.end() && it->second;
}

}  // namespace nym::test
