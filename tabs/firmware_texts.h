#pragma once
// The firmware tab's texts, apart from any widget: the version lines of a
// version query and the result lines of an upload.
#include <array>
#include <cstdint>

#include <QString>
#include <QStringList>

#include "engine/include/nymcomm.h"

namespace nym {

// One entry of the version table: component type (0 FPGA, 1 boot loader,
// 2 test, 3..125 application; 255 empty), major, minor.
struct VersionEntry {
    uint8_t type = 255;
    uint8_t major = 0;
    uint8_t minor = 0;
};
inline constexpr int kVersionEntries = 10;
using VersionTable = std::array<VersionEntry, kVersionEntries>;

// Model name, task name, then the application, test, boot and FPGA lines
// (a kind without an entry gives an empty line; a later entry of a kind
// replaces an earlier one).
QStringList VersionLines(int modelType, int task, const VersionTable& table);

// The result line of one upload record, and whether it counts as an error.
QString ResultLine(const NymUploadResult& record, bool* isError);

struct UploadOutcome {
    QString text;        // one line per record in use, or the error line when none is
    bool anyError = false;
    int records = 0;     // records in use
};
// Reads the 18 records an upload returned (null counts as none).
UploadOutcome ReadUploadResults(const NymUploadResult* records);

}  // namespace nym
