// The event side of a bank pack: the events of one event project by name, with the settings cues
// need (distances, one-shot flag, return type, parameter names, duck records) and the count of
// live instances of each event. Built in two passes over the project (sizes, then contents). A
// sound bank must outlive every cue that refers to it: destroying one still used stops the
// program.
#pragma once

#include <string>
#include <vector>

#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYDuckTable.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYNameTable.h"

namespace FMOD {
class Event;
class EventProject;
}  // namespace FMOD

namespace ZKLY {

class LYFmodCueBase;
class LYFmodSoundManager;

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

struct LYEventEntry {
    zk_uint32 systemId;  // the low 16 bits are used
    LYEventRecord* record;
    zk_uint32* instanceCounter;
    const LYDuckRecord* duckRecord;
};

class LYFmodSoundBank {
public:
    LYFmodSoundBank(const char* name, FMOD::EventProject* project, LYFmodSoundManager* manager);
    // Stops the program while cues still use the bank (in the throwing panic mode the exception
    // leaves the destructor).
    ~LYFmodSoundBank() noexcept(false);
    LYFmodSoundBank(const LYFmodSoundBank&) = delete;
    LYFmodSoundBank& operator=(const LYFmodSoundBank&) = delete;

    // See LYDuckTable::Load; records found by an event's name are bound when the bank is built.
    bool LoadDuckTable(void* block, zk_uint32 expected);
    bool Build();
    // 0 bound, 1 a layer failure, 2 not in the table, 3 the cue refused its initial distance.
    zk_int32 BindCue(const char* name, LYFmodCueBase* cue);
    bool SetEventRecordOf(const char* name, LYFmodCueBase* cue);
    zk_uint16 FindSystemId(const char* name);
    bool HoldsEvent(const char* name) { return FindEntry(name) != nullptr; }
    // Hands each registered wave-bank name back to the sound manager's name list.
    void ReleaseWaveBanks();
    void MarkUnloading();

    void AddUse() { ++useCount; }
    // Stops at 0.
    void RemoveUse() {
        if (useCount > 0) --useCount;
    }
    bool IsIdle() const { return useCount == 0; }
    bool IsUnloading() const { return unloading != 0; }
    zk_uint32 GetUseCount() const { return useCount; }
    const char* GetName() const { return name.empty() ? nullptr : name.c_str(); }
    zk_uint32 GetEventCount() const { return eventCount; }
    const char* GetEventNameBuffer() const { return eventNames.empty() ? nullptr : eventNames.data(); }
    zk_uint32 GetEventNameBytes() const { return static_cast<zk_uint32>(eventNames.size()); }
    const LYEventEntry* FindEntry(const char* eventName);
    zk_uint32 GetWaveBankCount() const { return static_cast<zk_uint32>(waveBanks.size()); }
    const LYDuckTable& GetDuckTable() const { return ducks; }

private:
    bool BuildFirst();
    bool BuildAgain();
    // A user property of the event, or of its nearest group that has one; the default otherwise.
    float ReadSetting(FMOD::Event* event, const char* property, float fallback);
    void FreeWaveBanks();

    std::string name;
    FMOD::EventProject* project;
    LYFmodSoundManager* manager;
    LYNameTable table;
    std::vector<char> eventNames;
    std::vector<char> parameterNames;
    std::vector<const char*> parameterPointers;
    zk_uint32 eventCount = 0;
    std::vector<LYEventRecord> records;
    std::vector<zk_uint32> counters;
    std::vector<LYEventEntry> entries;
    zk_uint32 useCount = 0;
    std::vector<char*> waveBanks;
    LYDuckTable ducks;
    zk_uint8 unloading = 0;
    zk_uint8 built = 0;
};

}  // namespace ZKLY
