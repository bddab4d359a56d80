#include "model/task_lists.h"

#include <algorithm>

namespace nym {

namespace {

constexpr int32_t kMasterL[] = {0, 1};
constexpr int32_t kMasterCustom[] = {0, 15};
constexpr int32_t kMasterCenter[] = {0, 3};
constexpr int32_t kStereo[] = {0, 2, 4, 8, 9, 10, 11};
constexpr int32_t kCustom[] = {0, 15, 16, 17};
constexpr int32_t kSurroundSubs[] = {0, 2, 3, 4, 8, 9, 5, 6, 7, 10, 11, 14, 12, 13};
constexpr int32_t kSurround[] = {0, 2, 3, 4, 5, 6, 7, 10, 11, 14, 12, 13};
constexpr int32_t kCenterMaster[] = {0, 1, 2, 4, 5, 6, 7, 10, 11, 14, 12, 13};
constexpr int32_t kCenterMasterSubs[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 14, 12, 13};

constexpr int32_t kTypesStereo[] = {2, 3, 11};
constexpr int32_t kTypesCustom[] = {1};
constexpr int32_t kTypesSurroundSubs[] = {4, 9};
constexpr int32_t kTypesSurround[] = {5, 10, 12, 14};
constexpr int32_t kTypesCenter[] = {6};
constexpr int32_t kTypesCenterSubs[] = {7, 8, 13, 15};

struct Row {
    std::span<const int32_t> setupTypes;
    std::span<const int32_t> master;
    std::span<const int32_t> others;
};

const Row kRows[] = {
    {kTypesStereo, kMasterL, kStereo},
    {kTypesCustom, kMasterCustom, kCustom},
    {kTypesSurroundSubs, kMasterL, kSurroundSubs},
    {kTypesSurround, kMasterL, kSurround},
    {kTypesCenter, kMasterCenter, kCenterMaster},
    {kTypesCenterSubs, kMasterCenter, kCenterMasterSubs},
};

}  // namespace

std::span<const int32_t> TaskList(int32_t setupType, bool master) {
    for (const Row& row : kRows)
        if (std::find(row.setupTypes.begin(), row.setupTypes.end(), setupType) != row.setupTypes.end())
            return master ? row.master : row.others;
    return {};
}

}  // namespace nym
