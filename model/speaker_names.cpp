#include "model/speaker_names.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "model/speaker_data.h"

namespace nym {

namespace {

constexpr std::array<const char*, kModelTypes> kModelNames = {
    "No type",  "Boot",       "Test",    "NYM15",    "NYM6",      "Keel1",    "Keel2",     "Keel4",    "NYM20",
    "NYM12",    "NYM25",      "NYM25 Mast", "Keel 12", "Keel 24", " ",        " ",         " ",        " ",
    " ",        " ",          "Oval 10", "Oval 8",   " ",         " ",        "Vernier 6", "Vernier 8", " ",
    " ",        " ",          " ",       "Kyte DC3", "Kyte DCC",  "QR212 xLP", "Kyte DC1", "QR112 xLP"};

constexpr std::array<int32_t, 9> kSubwooferModels = {5, 6, 7, 12, 13, 22, 23, 32, 34};

constexpr std::array<const char*, kMonitorTasks> kTaskNames = {
    "No task", "L Front", "R Front", "Center",  "(C) Sub", "L Sur",   "R Sur",   "C Sur",   "L Sub",
    "R Sub",   "LsChain", "RsChain", "L Inner", "R Inner", "Custom1", "Custom2", "Custom3", "Custom4"};

}  // namespace

const char* ModelName(int32_t type) {
    return type >= 0 && type < kModelTypes ? kModelNames[static_cast<std::size_t>(type)] : nullptr;
}

bool IsSubwooferModel(int32_t type) {
    return std::find(kSubwooferModels.begin(), kSubwooferModels.end(), type) != kSubwooferModels.end();
}

}  // namespace nym

const char* MonitorTaskName(int32_t task) {
    return task >= 0 && task < kMonitorTasks ? nym::kTaskNames[static_cast<std::size_t>(task)] : nym::kTaskNames[0];
}
