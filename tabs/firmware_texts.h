#pragma once
// The firmware tab's texts, apart from any widget: the version lines of a
// version query and the result lines of an upload.
#include <array>
#include <cstdint>

#include <QString>
#include <QStringList>

#include "link/speaker_link.h"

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

// Blocks of 66 bytes an image of the file's length takes (0 without one).
uint32_t UploadBlocks(uint32_t fileLength);

// The phase an upload is in, for the progress view: before the first block
// (the loader-mode switch when sent, and the upload header), then block n of
// N, and the end phase after the last; "stopping" once a stop was asked for.
QString UploadStartText(bool loaderMode);
QString UploadBlockText(uint32_t sent, uint32_t total, bool stopping);

// What the speakers are left running after an upload (the engine's run mode
// afterwards) when that keeps them off the network, with the way back; empty
// when they run normally or nothing was loaded.
QString RunModeNotice(int runMode, int records);

// Why a file the engine did not describe is no use, from its error text and
// the length it reported, such as "too short (2 bytes)"; short enough for
// the tab's file label.
QString FileProblem(const char* engineText, uint32_t length);

}  // namespace nym
