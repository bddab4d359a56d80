#include "tabs/parameter_listing.h"

#include <array>
#include <cstddef>

#include "model/speaker_data.h"
#include "model/speaker_names.h"

namespace nym {

namespace {

// Padded to 16 characters when listed.
constexpr std::array<const char*, kListedParameters> kNames = {
    "Volume",           "Setup",            "Bass.Management",  "Preset",           "Preset Vol 1",
    "Preset Vol 2",     "Preset Vol 3",     "Not Used",         "Multi Parameter",  "Mute",
    "Load Preset",      "Store Preset",     "Word Clock",       "Analog Gain",      "Preset Lock",
    "Parameter Lock",   "Parameter Lock",   "Test Sound",       "Delay",            "Calib. Vol.",
    "Relative Vol.",    "Clock Source",     "BQ Type 0",        "BQ Type 1",        "BQ Type 2",
    "BQ Type 3",        "BQ Type 4",        "COM Errors",       "BQ Remote",        "Room Pos.",
    "Sub Multi Param.", "Sub BQ LFE",       "Sub Phase LFE",    "Sub Gain LFE",     "Sub Phase",
    "Debug flag",       "",                 "",                 "Write counter",    "Calib. Tw Elec 1",
    "Calib. Tw Elec 2", "Calib. Tw Elec 3", "Calib. Tw Elec 4", "Calib. Wf Elec 1", "Calib. Wf Elec 2",
    "Calib. Wf Elec 3", "Calib. Wf Elec 4", "Calib. Tw Driver", "Calib. Wf Driver"};

constexpr int kFirstLocal = 16;
constexpr int kFirstCalibration = 39;

bool IsHexListed(int index) {
    return index == 8 || index == 9 || index == 14 || index == 15 || index == 16 || index == 35;
}

QString Line(int index, int32_t v) {
    const QByteArray name = QByteArray(kNames[static_cast<std::size_t>(index)]).leftJustified(16, ' ', true);
    if (index >= kFirstCalibration)
        return QString::asprintf("%2i %s %3i %3i", index, name.constData(), (v >> 8) & 0xFF, v & 0xFF);
    if (IsHexListed(index)) return QString::asprintf("%2i %s 0x%06X", index, name.constData(), static_cast<unsigned>(v));
    return QString::asprintf("%2i %s %8i", index, name.constData(), v);
}

QString SafeText(const QString& text) {
    QString safe;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '#' ||
                             u == '.' || u == '-' || u == '_' || u == ' ';
        safe += allowed ? c : QChar('_');
    }
    return safe;
}

}  // namespace

QStringList ParameterListing(const std::function<int32_t(int index)>& parameter) {
    QStringList lines{QStringLiteral("Global parameters:"), QStringLiteral(" ")};
    for (int i = 0; i < kListedParameters; ++i) {
        if (i == kFirstLocal) lines << QStringLiteral(" ") << QStringLiteral("Local parameters:") << QStringLiteral(" ");
        lines << Line(i, parameter(i));
    }
    return lines;
}

QString LogFileBaseName(const CSpeakerData& record) {
    QString name = QString::asprintf("%s#%02i", record.master ? "M" : "S", record.index);
    if (const char* model = ModelName(record.modelType)) name += QString::fromLatin1(model);
    name += QString::fromStdString(record.serialText);
    return SafeText(name);
}

}  // namespace nym
