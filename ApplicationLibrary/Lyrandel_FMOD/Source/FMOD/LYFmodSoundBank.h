// The event side of a bank pack: the events of one event project by name, with the settings cues
// need (distances, one-shot flag, return type, parameter names, duck records) and the count of
// live instances of each event. A sound bank must outlive every cue that refers to it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKLY {

// One per event, filled when the bank is built.
struct LYEventRecord {
    float playDistance = 200.0f;
    float stopDistance = 200.0f;
    zk_uint32 maxPlaybacks = 0;  // the event's property 14
    zk_uint32 oneShot = 0;       // 0: looping
    zk_uint32 returnType = 0;    // 0: paused beyond the stop distance, else dropped and re-created
    zk_uint32 noLoudnessWindow = 0;
    zk_uint16 parameterCount = 0;
    const char* const* parameterNames = nullptr;
};

class LYFmodSoundBank {
public:
    void AddUse() { ++useCount; }
    // Stops at 0.
    void RemoveUse() {
        if (useCount > 0) --useCount;
    }
    bool IsIdle() const { return useCount == 0; }
    bool IsUnloading() const { return unloading != 0; }
    void SetUnloading(bool value) { unloading = value ? 1 : 0; }
    zk_uint32 GetUseCount() const { return useCount; }

private:
    zk_uint32 useCount = 0;
    zk_uint8 unloading = 0;
};

}  // namespace ZKLY
