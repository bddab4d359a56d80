#include "params/names.h"

#include <cctype>
#include <charconv>

#include "engine/firmware_file.h"
#include "engine/include/nymcomm.h"

namespace nym::ctl {
namespace {

// Compares ignoring case and blanks.
bool SameLabel(std::string_view label, std::string_view text) {
    std::size_t i = 0;
    std::size_t j = 0;
    for (;;) {
        while (i < label.size() && label[i] == ' ') ++i;
        while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
        if (i == label.size() || j == text.size()) return i == label.size() && j == text.size();
        if (std::tolower(static_cast<unsigned char>(label[i])) != std::tolower(static_cast<unsigned char>(text[j])))
            return false;
        ++i;
        ++j;
    }
}

}  // namespace

const char* ChoiceLabel(std::span<const Choice> choices, int value) {
    for (const Choice& c : choices)
        if (c.value == value) return c.label;
    return nullptr;
}

std::optional<int> MatchChoice(std::span<const Choice> choices, std::string_view text) {
    for (const Choice& c : choices)
        if (SameLabel(c.label, text)) return c.value;
    int number = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, number);
    if (ec != std::errc{} || ptr != end || text.empty()) return std::nullopt;
    if (ChoiceLabel(choices, number) == nullptr) return std::nullopt;
    return number;
}

const char* RoleName(int role) {
    const char* name = ChoiceLabel(kRoles, role);
    return name != nullptr ? name : "?";
}

const char* ModelName(int code) { return ImageTypeName(static_cast<uint32_t>(code)); }

const char* UploadStatusText(int status) {
    switch (status) {
    case NYM_UPLOAD_UPDATED: return "updated successfully";
    case NYM_UPLOAD_NO_REPLY: return "no reply";
    case NYM_UPLOAD_NOT_FOR_SPEAKER: return "not loaded: software type does not apply to this speaker";
    case NYM_UPLOAD_WRONG_ADDRESS: return "not loaded: wrong address";
    case NYM_UPLOAD_CHECKSUM_ERROR: return "not loaded: checksum error";
    case NYM_UPLOAD_BLOCK_MISSING: return "not loaded: block missing";
    default: return "failed to be loaded";
    }
}

bool UploadStatusOk(int status) { return status == NYM_UPLOAD_UPDATED || status == NYM_UPLOAD_NOT_FOR_SPEAKER; }

}  // namespace nym::ctl
