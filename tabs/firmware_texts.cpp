#include "tabs/firmware_texts.h"

#include "model/speaker_names.h"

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

namespace {

QString RecordLine(const UploadRecord& record, bool* isError) {
    const auto code = static_cast<std::size_t>(record.status);
    const StatusText& status = code < std::size(kStatusTexts) ? kStatusTexts[code] : kOtherStatus;
    if (isError != nullptr) *isError = status.error;
    // Serials are 28 bits; the line shows them as signed decimal.
    return QString::asprintf(status.format, "Monitor", static_cast<int>(record.serial));
}

}  // namespace

QString ResultLine(const NymUploadResult& record, bool* isError) { return RecordLine(SpeakerLink::Record(record), isError); }

UploadOutcome ReadUploadResults(const NymUploadResult* records) {
    UploadOutcome outcome;
    for (int i = 0; records != nullptr && i < kResultRecords; ++i) {
        const UploadRecord record = SpeakerLink::Record(records, i);
        if (record.lastBlock < 0) break;
        bool error = false;
        outcome.text += RecordLine(record, &error);
        outcome.anyError = outcome.anyError || error;
        ++outcome.records;
    }
    if (outcome.records == 0) outcome.text = QStringLiteral("Error loading software to NYM monitors\r\n");
    return outcome;
}

uint32_t UploadBlocks(uint32_t fileLength) {
    constexpr uint32_t kHeader = 7;
    constexpr uint32_t kBlock = 66;
    return fileLength > kHeader ? (fileLength - kHeader + kBlock - 1) / kBlock : 0;
}

QString UploadStartText(bool loaderMode) {
    return loaderMode ? QStringLiteral("Starting the upload...\nLoader mode, then the upload header")
                      : QStringLiteral("Starting the upload...\nSending the upload header");
}

QString UploadBlockText(uint32_t sent, uint32_t total, bool stopping) {
    if (stopping) return QStringLiteral("Stopping after block %1 of %2...").arg(sent).arg(total);
    if (sent >= total)
        return QStringLiteral("Block %1 of %2\nEnd: waiting for the last reports").arg(sent).arg(total);
    return QStringLiteral("Block %1 of %2").arg(sent).arg(total);
}

QString RunModeNotice(int runMode, int records) {
    if (records == 0) return QString();
    // Short lines: the tab's list is narrow.
    if (runMode == 2) return QStringLiteral("The speakers now run in test mode\r\nand cannot be connected.\r\n"
                                            "Press \"Normal mode\" to return.");
    if (runMode == 1) return QStringLiteral("The speakers stay in loader mode.\r\nLoad again, or press\r\n"
                                            "\"Normal mode\" to return.");
    return QString();
}

QString FileProblem(const char* engineText, uint32_t length) {
    const QString text = QString::fromLatin1(engineText);
    if (text.endsWith(QLatin1String("(invalid file)"))) return QStringLiteral("not a file that can be read");
    if (text.endsWith(QLatin1String("(read)"))) return QStringLiteral("too short (%1 bytes)").arg(length);
    if (text.endsWith(QLatin1String("(fileLength)")))
        return length == 0 ? QStringLiteral("the file is empty") : QStringLiteral("too large for its type");
    if (text.startsWith(QLatin1String("ERROR"))) return text;
    return QStringLiteral("implausible date (%1)").arg(text);
}

}  // namespace nym
