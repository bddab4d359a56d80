#pragma once
// The log tab's text: the listing of a speaker's 49 raw parameters and the
// name of the file it is written to.
#include <cstdint>
#include <functional>

#include <QString>
#include <QStringList>

struct CSpeakerData;

namespace nym {

inline constexpr int kListedParameters = 49;

// The 54 lines: headings, 16 global and 33 local parameters, each line the
// index, the 16-character name and the value from `parameter(index)`.
QStringList ParameterListing(const std::function<int32_t(int index)>& parameter);

// "M" or "S", "#", the slot as two digits, the model name and the serial
// text, e.g. "M#00NYM1512345". Only ASCII letters, digits, '#', '.', '-', '_'
// and spaces reach the name; anything else becomes '_', so the name never
// names another folder.
QString LogFileBaseName(const CSpeakerData& record);

}  // namespace nym
