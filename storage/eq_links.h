#pragma once
// The three equaliser link groups and their file EqLinks.ini: one line per
// group, "%d,%d," with the enabled flag and the member count, then the 18
// member entries each as "%d,", then a newline.
// A member is a monitor task (a speaker's role, 1..17): the panel's link
// buttons mark roles and the EQ tab looks the speakers up by role.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QColor>

#include "storage/data_file.h"

inline constexpr int kLinkGroups = 3;
inline constexpr int kLinkMembers = 18;

struct EqLinkGroup {
    std::array<int32_t, kLinkMembers> members{};  // monitor tasks, in the order added
    int32_t count = 0;
    int32_t readPosition = 0;                      // not stored
    bool enabled = false;
};

class EqLinks {
public:
    // Clears the groups, then reads `path` (only a regular file; a FIFO is not
    // waited on). A missing file, a file of 1024 bytes or more, and a line that
    // is not a whole group (a field that is not a number, a count outside
    // 0..18, a member outside 0..17, a missing line) leave those groups empty.
    // False when the file could not be used; `found` (may be null) tells why,
    // and whether a line was not understood.
    bool Load(const std::string& path, nym::FileFound* found = nullptr);
    // Clears the groups and reads them from the file's text, as Load does.
    // False when a line (or text after the third) is not a whole group.
    bool Parse(std::string_view text);
    // Rewrites `path` atomically; false when nothing was written (the old file is then intact).
    bool Save(const std::string& path) const;
    std::string Format() const;

    // Ignored when the group is full or the speaker is already a member.
    void Add(int group, int32_t speaker);
    void Remove(int group, int32_t speaker);
    bool Contains(int group, int32_t speaker) const;
    // Moves each speaker out of every group and, for a group 0..2, into it;
    // a group of -1 only takes them out.
    void MoveInto(const std::vector<int32_t>& speakers, int group);
    // The first group holding the speaker, -1 for none.
    int GroupOf(int32_t speaker) const;

    EqLinkGroup& Group(int group) { return groups_[static_cast<std::size_t>(group)]; }
    const EqLinkGroup& Group(int group) const { return groups_[static_cast<std::size_t>(group)]; }
    void Clear() { groups_ = {}; }

    // The colour of group 0..2 for its members' buttons; transparent for -1.
    static QColor GroupColour(int group);

private:
    std::array<EqLinkGroup, kLinkGroups> groups_{};
};
