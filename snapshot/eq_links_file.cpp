#include "snapshot/eq_links_file.h"

#include <unistd.h>

#include <charconv>
#include <optional>
#include <vector>

#include "engine/regular_file.h"
#include "snapshot/text_file.h"

namespace nym::snapshot {
namespace {

constexpr uint64_t kLinksFileLimit = 1023;  // the application reads no file of 1024 bytes or more
constexpr int32_t kMembers = 18;

std::optional<int32_t> Number(std::string_view field) {
    while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
    while (!field.empty() && (field.back() == ' ' || field.back() == '\t' || field.back() == '\r')) field.remove_suffix(1);
    int32_t value = 0;
    const char* end = field.data() + field.size();
    const auto [ptr, ec] = std::from_chars(field.data(), end, value);
    if (field.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<LinkGroup> ParseLine(std::string_view line) {
    std::vector<int32_t> numbers;
    while (!line.empty()) {
        const std::size_t comma = line.find(',');
        const std::string_view field = line.substr(0, comma);
        line = comma == std::string_view::npos ? std::string_view() : line.substr(comma + 1);
        const auto n = Number(field);
        if (!n) {
            if (line.empty() && field.find_first_not_of(" \t\r") == std::string_view::npos) break;  // after the last comma
            return std::nullopt;
        }
        numbers.push_back(*n);
    }
    if (numbers.size() < 2 || numbers[1] < 0 || numbers[1] > kMembers) return std::nullopt;
    const auto count = static_cast<std::size_t>(numbers[1]);
    if (numbers.size() < 2 + count || numbers.size() > 2 + kMembers) return std::nullopt;
    LinkGroup group;
    group.enabled = numbers[0] != 0;
    for (std::size_t i = 2; i < numbers.size(); ++i) {
        if (numbers[i] < 0 || numbers[i] >= kMembers) return std::nullopt;
        if (i - 2 < count) group.members.push_back(numbers[i]);
    }
    return group;
}

}  // namespace

LinkGroups ParseEqLinks(std::string_view text) {
    LinkGroups groups{};
    for (LinkGroup& group : groups) {
        if (text.empty()) break;
        const std::size_t newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        if (auto parsed = ParseLine(line)) group = std::move(*parsed);
    }
    return groups;
}

std::string FormatEqLinks(const LinkGroups& groups) {
    std::string text;
    for (const LinkGroup& g : groups) {
        text += std::string(g.enabled ? "1," : "0,") + std::to_string(g.members.size()) + ",";
        for (int32_t i = 0; i < kMembers; ++i)
            text += std::to_string(static_cast<std::size_t>(i) < g.members.size() ? g.members[static_cast<std::size_t>(i)] : 0) + ",";
        text += '\n';
    }
    return text;
}

LinkGroups ReadEqLinks(const std::string& path) {
    RegularFile file;
    if (OpenRegularFile(path.c_str(), kLinksFileLimit, file) != FileOpen::kOpened) return LinkGroups{};
    std::string text(static_cast<std::size_t>(file.size), '\0');
    text.resize(ReadFully(file.fd, text.data(), text.size()));
    close(file.fd);
    return ParseEqLinks(text);
}

bool WriteEqLinks(const std::string& path, const LinkGroups& groups, std::string& why) {
    return WriteTextAtomically(path, FormatEqLinks(groups), why);
}

}  // namespace nym::snapshot
