#include "midi/coalescer.h"

namespace nym::midi {

void Coalescer::Push(const Event& event) {
    const bool level = event.action == Action::kLevel;
    if (level && levelWaits_) {
        for (std::size_t i = 0; i < count_; ++i) {
            Event& waiting = ring_[(head_ + i) % ring_.size()];
            if (waiting.action == Action::kLevel) waiting = event;
        }
        return;
    }
    if (!level && count_ - (levelWaits_ ? 1 : 0) >= kCapacity) {
        ++dropped_;
        return;
    }
    ring_[(head_ + count_) % ring_.size()] = event;
    ++count_;
    if (level) levelWaits_ = true;
}

bool Coalescer::Take(Event& out) {
    if (count_ == 0) return false;
    out = ring_[head_];
    head_ = (head_ + 1) % ring_.size();
    --count_;
    if (out.action == Action::kLevel) levelWaits_ = false;
    return true;
}

}  // namespace nym::midi
