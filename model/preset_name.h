#pragma once
// The name a store gives a preset: its four-character number prefix ("#3  ",
// "#12 ") and the text the user typed, of which the speakers keep 15
// characters.
#include <cstdint>

#include <QByteArray>
#include <QString>

inline constexpr int kPresetPrefixChars = 4;
inline constexpr int kPresetNameChars = 15;  // what a speaker stores after the prefix

// The stored name of preset `number` (1..32) from the name field's text: a
// text that starts with "#n" has its own prefix replaced, any other text is
// put after the prefix whole.
QByteArray StoredPresetName(int32_t number, const QString& text);
// Whether the speakers keep all of the name `text` would store.
bool PresetNameFits(const QString& text);
