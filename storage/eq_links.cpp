#include "storage/eq_links.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>

#include "storage/atomic_file.h"

namespace {

constexpr std::size_t kFileLimit = 1024;  // files this size or larger are not read

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::optional<int32_t> Number(std::string_view field) {
    field = Trim(field);
    int32_t value = 0;
    const char* end = field.data() + field.size();
    const auto [ptr, ec] = std::from_chars(field.data(), end, value);
    if (field.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// One group from its line; nullopt when the line is not a whole group.
std::optional<EqLinkGroup> ParseGroup(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (!fields.empty() && Trim(fields.back()).empty()) fields.pop_back();  // after the last comma
    if (fields.size() < 2 || fields.size() > 2 + kLinkMembers) return std::nullopt;
    const auto enabled = Number(fields[0]);
    const auto count = Number(fields[1]);
    if (!enabled || !count || *count < 0 || *count > kLinkMembers) return std::nullopt;
    if (fields.size() < 2 + static_cast<std::size_t>(*count)) return std::nullopt;
    EqLinkGroup group;
    group.enabled = *enabled != 0;
    group.count = *count;
    for (std::size_t i = 2; i < fields.size(); ++i) {
        const auto member = Number(fields[i]);
        if (!member || *member < 0 || *member >= kLinkMembers) return std::nullopt;
        group.members[i - 2] = *member;
    }
    return group;
}

}  // namespace

bool EqLinks::Load(const std::string& path, nym::FileFound* found) {
    Clear();
    std::string text;
    uint64_t size = 0;
    nym::FileFound file = nym::ReadDataFile(path, kFileLimit, text, &size);
    if (file.kind == nym::FileFound::kRead && size >= kFileLimit) {
        file.kind = nym::FileFound::kUnreadable;
        file.reason = "1024 bytes or more";
    }
    if (file.kind == nym::FileFound::kRead && !Parse(text)) {
        file.damaged = true;
        file.reason = "lines that are no link groups";
    }
    if (found != nullptr) *found = file;
    return file.kind == nym::FileFound::kRead;
}

bool EqLinks::Parse(std::string_view rest) {
    Clear();
    bool whole = true;
    for (auto& group : groups_) {
        if (rest.empty()) break;  // a missing line: the group stays empty
        const std::size_t newline = rest.find('\n');
        const std::string_view line = rest.substr(0, newline);
        rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
        if (const auto parsed = ParseGroup(line))
            group = *parsed;
        else
            whole = false;
    }
    return whole && Trim(rest).find_first_not_of('\n') == std::string_view::npos;
}

std::string EqLinks::Format() const {
    std::string text;
    char field[32];
    for (const auto& group : groups_) {
        std::snprintf(field, sizeof field, "%d,%d,", group.enabled ? 1 : 0, group.count);
        text += field;
        for (const int32_t member : group.members) {
            std::snprintf(field, sizeof field, "%d,", member);
            text += field;
        }
        text += '\n';
    }
    return text;
}

bool EqLinks::Save(const std::string& path) const { return WriteFileAtomically(path, Format()).written; }

void EqLinks::Add(int group, int32_t speaker) {
    EqLinkGroup& g = Group(group);
    if (g.count >= kLinkMembers || Contains(group, speaker)) return;
    g.members[static_cast<std::size_t>(g.count++)] = speaker;
}

void EqLinks::Remove(int group, int32_t speaker) {
    EqLinkGroup& g = Group(group);
    for (int32_t i = 0; i < g.count; ++i) {
        if (g.members[static_cast<std::size_t>(i)] != speaker) continue;
        for (int32_t j = i; j + 1 < g.count; ++j) g.members[static_cast<std::size_t>(j)] = g.members[static_cast<std::size_t>(j + 1)];
        g.members[static_cast<std::size_t>(--g.count)] = 0;
        return;
    }
}

// Only the first `count` entries are members: the entries beyond are left over.
bool EqLinks::Contains(int group, int32_t speaker) const {
    const EqLinkGroup& g = Group(group);
    for (int32_t i = 0; i < g.count; ++i)
        if (g.members[static_cast<std::size_t>(i)] == speaker) return true;
    return false;
}

void EqLinks::MoveInto(const std::vector<int32_t>& speakers, int group) {
    for (const int32_t speaker : speakers) {
        for (int g = 0; g < kLinkGroups; ++g) Remove(g, speaker);
        if (group >= 0 && group < kLinkGroups) Add(group, speaker);
    }
}

int EqLinks::GroupOf(int32_t speaker) const {
    for (int g = 0; g < kLinkGroups; ++g)
        if (Contains(g, speaker)) return g;
    return -1;
}

QColor EqLinks::GroupColour(int group) {
    static const QColor kColours[kLinkGroups] = {QColor(67, 107, 145), QColor(102, 130, 72), QColor(139, 112, 49)};
    if (group < 0 || group >= kLinkGroups) return QColor(Qt::transparent);
    return kColours[group];
}
