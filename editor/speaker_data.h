#pragma once
// CSpeakerData: the application's record of one speaker, filled from the
// engine by the controller and edited by the speaker tabs.
#include <array>
#include <cstdint>
#include <string>

inline constexpr int kSpeakerSlots = 18;
inline constexpr int kMonitorTasks = 18;  // tasks 0..17

struct CSpeakerData {
    int32_t index = -1;       // engine slot 0..17, -1 when the record is empty
    bool present = false;
    int32_t task = 0;         // monitor task 0..17
    std::string taskName;     // display name, from the task
    int32_t modelType = 0;    // 0..34
    std::string serialText;
    bool master = false;
    bool mute = false;
    bool solo = false;
    // Local settings, as the speaker holds them (see the speaker push).
    int32_t delay = 0;
    int32_t calibration = 0;
    int32_t relativeLevel = 0;
    int32_t position = 0;     // room position 0..5
    int32_t eqLow = 0;
    int32_t eqHigh = 0;
    int32_t eqSlot2 = 0;
    int32_t eqSlot3 = 0;
    int32_t bqMode = 0;
    int32_t previousBqMode = 0;
    int32_t lfePhase = 0;
    int32_t lfeLowPass = 0;
    int32_t lfeGain = 0;
    int32_t subPhase = 0;
    bool pinkNoise = false;
    bool auxSignal = false;
    bool sentMute = false;    // the mute state last pushed, so the push sends changes only

    void Clear() { *this = CSpeakerData{}; }
};

// Monitor-task names by task id; out-of-range ids give "No task".
const char* MonitorTaskName(int32_t task);
