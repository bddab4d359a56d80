#include "editor/speaker_data.h"

namespace {
constexpr std::array<const char*, kMonitorTasks> kTaskNames = {
    "No task", "L Front", "R Front", "Center",  "(C) Sub", "L Sur",   "R Sur",   "C Sur",   "L Sub",
    "R Sub",   "LsChain", "RsChain", "L Inner", "R Inner", "Custom1", "Custom2", "Custom3", "Custom4"};
}  // namespace

const char* MonitorTaskName(int32_t task) {
    return task >= 0 && task < kMonitorTasks ? kTaskNames[static_cast<std::size_t>(task)] : kTaskNames[0];
}
