#include "model/preset_name.h"

#include <cstdio>

QByteArray StoredPresetName(int32_t number, const QString& text) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "#%d  ", number);
    prefix[kPresetPrefixChars] = '\0';
    const QByteArray latin = text.toLatin1();
    int earlier = 0;
    const bool hasPrefix = std::sscanf(latin.constData(), "#%d", &earlier) == 1;
    return QByteArray(prefix) + (hasPrefix ? latin.mid(kPresetPrefixChars) : latin);
}

bool PresetNameFits(const QString& text) { return StoredPresetName(1, text).size() <= kPresetPrefixChars + kPresetNameChars; }
