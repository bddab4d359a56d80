#include "engine/text_builder.h"

namespace nym {

namespace {
// Digits of the largest magnitude, 2^63.
constexpr int kMaxDigits = 20;
}  // namespace

TextBuilder::TextBuilder(char* out, std::size_t size) : out_(out), size_(out != nullptr ? size : 0) {
    if (size_ > 0) out_[0] = '\0';
}

TextBuilder& TextBuilder::Put(char c) {
    if (at_ + 1 < size_) {
        out_[at_++] = c;
        out_[at_] = '\0';
    } else {
        truncated_ = true;
    }
    return *this;
}

TextBuilder& TextBuilder::Put(const char* text) {
    if (text == nullptr) return *this;
    while (*text != '\0' && !truncated_) Put(*text++);
    return *this;
}

TextBuilder& TextBuilder::PutDecimal(int64_t v, int minDigits) {
    // The magnitude in unsigned arithmetic, where negating INT64_MIN is defined.
    uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    if (minDigits > kMaxDigits) minDigits = kMaxDigits;
    char digits[kMaxDigits];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0 || n < minDigits);
    if (v < 0) Put('-');
    while (n > 0) Put(digits[--n]);
    return *this;
}

}  // namespace nym
