#include "tabs/firmware_texts.h"

#include "tabs/speaker_names.h"

namespace nym {
namespace {

constexpr int kResultRecords = 18;

struct StatusText {
    const char* format;
    bool error;
};
// By status 0..5; any other status is "failed to be loaded".
constexpr StatusText kStatusTexts[] = {
    {"%s #%i updated successfully\r\n", false},
    {"%s #%i no reply\r\n", true},
    {"%s #%i not loaded software type doesn't apply\r\n", false},
    {"%s #%i not loaded wrong address\r\n", true},
    {"%s #%i not loaded checksum error\r\n", true},
    {"%s #%i not loaded block missing\r\n", true},
};
constexpr StatusText kOtherStatus = {"%s #%i failed to be loaded\r\n", true};

// The version line of each kind, in display order, with the kind's test.
struct VersionKind {
    const char* format;
    bool (*matches)(int type);
};
constexpr VersionKind kKinds[] = {
    {"  Appl ver. %d.%02d", [](int type) { return type >= 3 && type <= 125; }},
    {"  Test ver. %d.%02d", [](int type) { return type == 2; }},
    {"  Boot ver. %d.%02d", [](int type) { return type == 1; }},
    {"  Fpga ver. %d.%02d", [](int type) { return type == 0; }},
};

}  // namespace

QStringList VersionLines(int modelType, int task, const VersionTable& table) {
    const char* model = ModelName(modelType);  // a type outside the table shows as one space
    QStringList lines = {QString::fromLatin1(model ? model : " "), QString::fromLatin1(MonitorTaskName(task))};
    for (const VersionKind& kind : kKinds) {
        QString line;
        for (const VersionEntry& entry : table) {
            if (kind.matches(entry.type)) line = QString::asprintf(kind.format, entry.major, entry.minor);
        }
        lines << line;
    }
    return lines;
}

QString ResultLine(const NymUploadResult& record, bool* isError) {
    const StatusText& status = record.status < std::size(kStatusTexts) ? kStatusTexts[record.status] : kOtherStatus;
    if (isError != nullptr) *isError = status.error;
    // Serials are 28 bits; the line shows them as signed decimal.
    return QString::asprintf(status.format, "Monitor", static_cast<int>(record.serial));
}

UploadOutcome ReadUploadResults(const NymUploadResult* records) {
    UploadOutcome outcome;
    for (int i = 0; records != nullptr && i < kResultRecords && records[i].lastBlock >= 0; ++i) {
        bool error = false;
        outcome.text += ResultLine(records[i], &error);
        outcome.anyError = outcome.anyError || error;
        ++outcome.records;
    }
    if (outcome.records == 0) outcome.text = QStringLiteral("Error loading software to NYM monitors\r\n");
    return outcome;
}

}  // namespace nym
