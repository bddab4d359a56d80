// Bounded text building without stdio or allocation: pieces are appended to a
// caller's buffer as far as they fit, and the buffer always stays terminated.
#ifndef NYM_ENGINE_TEXT_BUILDER_H
#define NYM_ENGINE_TEXT_BUILDER_H

#include <cstddef>
#include <cstdint>

namespace nym {

class TextBuilder {
public:
    // out holds size bytes, terminator included; a size of 0 writes nothing.
    // The text starts empty.
    TextBuilder(char* out, std::size_t size);

    TextBuilder& Put(const char* text);  // nullptr appends nothing
    TextBuilder& Put(char c);
    // v in decimal, a '-' first when negative, the digits padded with leading
    // zeros to at least minDigits (at most 20).
    TextBuilder& PutDecimal(int64_t v, int minDigits = 1);

    std::size_t Length() const { return at_; }
    // Whether anything was cut for want of room.
    bool Truncated() const { return truncated_; }

private:
    char* out_;
    std::size_t size_;
    std::size_t at_ = 0;
    bool truncated_ = false;
};

}  // namespace nym

#endif  // NYM_ENGINE_TEXT_BUILDER_H
