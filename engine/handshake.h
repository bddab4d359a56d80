// The handshake after the connect request, as one table of steps shared by
// the receive parser (which frame it lets through), the link (what each tick
// sends or takes) and the parser's fuzz target. The step number is what
// CommGetConnectState reports; step 0 means no handshake.
#ifndef NYM_ENGINE_HANDSHAKE_H
#define NYM_ENGINE_HANDSHAKE_H

#include <cstddef>
#include <cstdint>

#include "engine/include/nymcomm.h"
#include "engine/speaker.h"

namespace nym::handshake {

enum class Kind : uint8_t {
    kNone,          // nothing happens at this step
    kAwaitConnect,  // the parser waits for a connect reply carrying the host serial
    kTakeConnect,   // the link takes that reply: the master's device id
    kRequest,       // the link asks the master for words of one group
    kAwaitValues,   // the parser waits for the master's values reply
    kTakeValues,    // the link folds that reply into the master's record
    kBind,          // the link binds the network's speakers; the link is up
};

struct Step {
    Kind kind;
    // kRequest: the group, first word and word count asked for.
    uint8_t group;
    uint8_t start;
    uint8_t count;
    // The step after this one's work; after a request, a master without the
    // extended word block goes on at nextBasic instead.
    uint8_t next;
    uint8_t nextBasic;
};

// The step set when the connect request goes out, and the one reached once
// the link is up.
inline constexpr uint8_t kFirst = NYM_STEP_FIRST;
inline constexpr uint8_t kDone = NYM_STEP_DONE;

inline constexpr uint8_t kMasterWords = static_cast<uint8_t>(kParamWords);
// The master's identity (6 words), then 4 words per speaker.
inline constexpr uint8_t kNetworkTableWords = static_cast<uint8_t>(6 + 4 * kSpeakers);
inline constexpr uint8_t kNetworkListWords = static_cast<uint8_t>(kSpeakers);
inline constexpr uint8_t kPresetNameWords = 75;

// Indexed by step number. A master without the extended block is not asked
// for preset names: after the network list's request it goes on at step 13,
// where the list's reply is then awaited.
inline constexpr Step kSteps[] = {
    {Kind::kNone, 0, 0, 0, 0, 0},                                // 0
    {Kind::kAwaitConnect, 0, 0, 0, 2, 2},                        // 1
    {Kind::kTakeConnect, 0, 0, 0, 3, 3},                         // 2
    {Kind::kRequest, 0, 0, kMasterWords, 4, 4},                  // 3
    {Kind::kAwaitValues, 0, 0, 0, 5, 5},                         // 4
    {Kind::kTakeValues, 0, 0, 0, 6, 6},                          // 5
    {Kind::kRequest, 2, 0, kNetworkTableWords, 7, 7},            // 6
    {Kind::kAwaitValues, 0, 0, 0, 8, 8},                         // 7
    {Kind::kTakeValues, 0, 0, 0, 9, 9},                          // 8
    {Kind::kRequest, 3, 0, kNetworkListWords, 10, 13},           // 9
    {Kind::kAwaitValues, 0, 0, 0, 11, 11},                       // 10
    {Kind::kTakeValues, 0, 0, 0, 12, 12},                        // 11
    {Kind::kRequest, 7, 0, kPresetNameWords, 13, 13},            // 12
    {Kind::kAwaitValues, 0, 0, 0, 14, 14},                       // 13
    {Kind::kTakeValues, 0, 0, 0, 15, 15},                        // 14
    {Kind::kRequest, 0, kParMute, 1, 16, 16},                    // 15: the mute mask again
    {Kind::kAwaitValues, 0, 0, 0, 17, 17},                       // 16
    {Kind::kTakeValues, 0, 0, 0, 18, 18},                        // 17
    {Kind::kBind, 0, 0, 0, kDone, kDone},                        // 18
};
inline constexpr int32_t kStepCount = static_cast<int32_t>(sizeof kSteps / sizeof kSteps[0]);

// The entry of a step; kNone for every step outside the table.
constexpr const Step& At(int32_t step) { return kSteps[step >= 0 && step < kStepCount ? step : 0]; }
constexpr Kind KindOf(int32_t step) { return At(step).kind; }

}  // namespace nym::handshake

#endif  // NYM_ENGINE_HANDSHAKE_H
