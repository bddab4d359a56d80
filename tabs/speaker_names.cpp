#include "tabs/speaker_names.h"

#include <array>

#include "editor/speaker_data.h"

namespace nym {
namespace {
constexpr std::array<const char*, 35> kModelNames = {
    "No type",   "Boot",     "Test",     "NYM15",     "NYM6",      "Keel1",     "Keel2",  "Keel4",    "NYM20",
    "NYM12",     "NYM25",    "NYM25 Mast", "Keel 12", "Keel 24",   " ",         " ",      " ",        " ",
    " ",         " ",        "Oval 10",  "Oval 8",    " ",         " ",         "Vernier 6", "Vernier 8", " ",
    " ",         " ",        " ",        "Kyte DC3",  "Kyte DCC",  "QR212 xLP", "Kyte DC1", "QR112 xLP"};
}  // namespace

const char* ModelName(int type) {
    return type >= 0 && type < static_cast<int>(kModelNames.size()) ? kModelNames[static_cast<std::size_t>(type)] : " ";
}

const char* TaskName(int task) { return MonitorTaskName(task); }

}  // namespace nym
