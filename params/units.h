// Conversions between the words the speakers hold and the units people use,
// and the parsing of numbers typed on the command line.
#ifndef NYM_TOOLS_NYMCTL_UNITS_H
#define NYM_TOOLS_NYMCTL_UNITS_H

#include <cstdint>
#include <optional>
#include <string_view>

namespace nym::ctl {

// Gains are held as attenuation steps: 10 steps per dB for the volume,
// levels and LFE gain, 2 for treble and bass. word = floor(-steps x dB + 0.5),
// as the engine's own float setters round.
inline constexpr int kTenthDb = 10;
inline constexpr int kHalfDb = 2;
int32_t DbToWord(double db, int stepsPerDb);
double WordToDb(int32_t word, int stepsPerDb);

// Delay is held in centimetres; people type metres. Rounded to the nearest
// centimetre, so that 0.29 m is 29 cm and not 28.
int32_t MetresToCentimetres(double metres);
double CentimetresToMetres(int32_t centimetres);

// A finite decimal number, the whole text ("-12.5", "3", "1e3").
std::optional<double> ParseNumber(std::string_view text);
// A whole number in decimal or 0x hexadecimal, the whole text.
std::optional<int64_t> ParseInteger(std::string_view text);
// on/off, yes/no, true/false, 1/0 (any case).
std::optional<bool> ParseOnOff(std::string_view text);

}  // namespace nym::ctl

#endif  // NYM_TOOLS_NYMCTL_UNITS_H
