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

    // The tabs' setters: each returns whether the value changed.
    bool SetTask(int32_t v) { return Assign(task, v); }
    bool SetTaskName(const std::string& v) { return Assign(taskName, v); }
    bool SetDelay(int32_t v) { return Assign(delay, v); }
    bool SetCalibration(int32_t v) { return Assign(calibration, v); }
    bool SetRelativeLevel(int32_t v) { return Assign(relativeLevel, v); }
    bool SetPosition(int32_t v) { return Assign(position, v); }
    bool SetEqLow(int32_t v) { return Assign(eqLow, v); }
    bool SetEqHigh(int32_t v) { return Assign(eqHigh, v); }
    bool SetEqSlot2(int32_t v) { return Assign(eqSlot2, v); }
    bool SetEqSlot3(int32_t v) { return Assign(eqSlot3, v); }
    bool SetBqMode(int32_t v) { return Assign(bqMode, v); }
    bool SetLfePhase(int32_t v) { return Assign(lfePhase, v); }
    bool SetLfeLowPass(int32_t v) { return Assign(lfeLowPass, v); }
    bool SetLfeGain(int32_t v) { return Assign(lfeGain, v); }
    bool SetSubPhase(int32_t v) { return Assign(subPhase, v); }
    bool SetPinkNoise(bool v) { return Assign(pinkNoise, v); }
    bool SetAuxSignal(bool v) { return Assign(auxSignal, v); }

private:
    template <typename T>
    static bool Assign(T& field, const T& value) {
        if (field == value) return false;
        field = value;
        return true;
    }
};
