#include "panel/model_names.h"

#include <array>
#include <iterator>

namespace nym {
namespace {

struct ModelNameEntry {
    int32_t code;
    const char* name;
};
constexpr ModelNameEntry kModels[] = {
    {3, "Nym15"},      {4, "Nym6"},      {5, "Keel1"},     {6, "Keel2"},     {7, "Keel4"},     {8, "Nym20"},
    {9, "Nym12"},      {10, "Nym25"},    {12, "Keel12"},   {13, "Keel24"},   {20, "Oval10"},   {21, "Oval8"},
    {23, "QR12 xLP"},  {24, "Vernier6"}, {25, "Vernier8"}, {30, "Kyte DC3"}, {31, "Kyte DCC"}, {32, "QR212 xLP"},
    {33, "Kyte DC1"},  {34, "QR112 xLP"},
};

constexpr std::array<const char*, 18> kShortRoles = {"",    "L",   "R",   "C",   "Sub", "LS",  "RS",  "CS",  "LSb",
                                                     "RSb", "LSc", "RSc", "LIn", "RIn", "Cu1", "Cu2", "Cu3", "Cu4"};

}  // namespace

QString ModelName(int32_t modelType) {
    for (const ModelNameEntry& m : kModels)
        if (m.code == modelType) return QString::fromLatin1(m.name);
    return QStringLiteral("Model %1").arg(modelType);
}

QString ShortRoleName(int32_t task) {
    return task >= 0 && task < static_cast<int32_t>(kShortRoles.size()) ? QString::fromLatin1(kShortRoles[static_cast<std::size_t>(task)])
                                                                         : QString();
}

}  // namespace nym
