// A cue is one playing event as the game sees it: the event's name, an optional emitter that
// places it, and the state of its playback. The cue is built and registered on the calling
// thread; every other operation runs on the sound thread.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace FMOD {
class Sound;
}
namespace ZKRF {
class ZKRuntimeClass;
}

namespace ZKLY {

class ILYEmitter;
class LYFmodSampleBank;

// Cue state bits.
enum LYCueState : zk_uint32 {
    kLYCueCreated = 0x01,
    kLYCuePreparing = 0x02,
    kLYCueReady = 0x04,
    kLYCuePlaying = 0x08,
    // Never set by the cue; the group commands that stop or pause a group leave such cues alone.
    kLYCueHeld = 0x10,
    kLYCueStopped = 0x20,
    kLYCuePaused = 0x40,
    kLYCueVirtual = 0x80,
    kLYCueRestart = 0x100,
    kLYCueFinished = 0x200,
    kLYCuePositionPending = 0x400,
};

// One line of the sound manager's debug view of a cue.
struct LYCueDebugRecord {
    zk_uint32 word;
    char name[256];
    zk_uint32 state;
    float volumeScale;
    zk_uint8 started;
    zk_uint8 looping;
    zk_int32 eventSystemId;
    zk_uint8 hasDuckRecord;
    zk_uint32 duckChannel;
    float duckLevel;
    float playDistance;
    float stopDistance;
    const ILYEmitter* emitter;
};

class ILYCue {
public:
    static constexpr zk_uint32 kNameCapacity = 256;
    static constexpr zk_uint32 kNoGroup = 0xFFFFFFFFu;
    static constexpr zk_uint16 kNoParameter = 0xFFFF;
    typedef void (*SyncPointCallback)(zk_uint32 value, void* userValue);

    ILYCue();
    // Drops the cue's reference on its emitter.
    virtual ~ILYCue();
    virtual ZKRF::ZKRuntimeClass* GetRuntimeClass();
    // False once the cue has finished.
    virtual bool Update(float dt) = 0;
    virtual void Play() = 0;
    virtual void ReleaseResources() = 0;
    virtual void SetPaused(bool paused) = 0;
    virtual void Stop(bool immediate) = 0;
    virtual void Suspend() = 0;
    virtual void Restore() = 0;
    // Starts the bound event paused, to play from the position (milliseconds).
    virtual void Prepare(zk_uint32 startPosition) = 0;
    virtual bool StopIfLooping() = 0;
    virtual void AddState(zk_uint32 bits) = 0;
    virtual void StopIfMixed() = 0;
    virtual zk_uint32 GetState() = 0;
    virtual bool IsLooping() = 0;
    virtual bool IsLoading() = 0;
    virtual bool HasEventRecord() = 0;
    virtual zk_uint16 FindParameterIndex(const char* name) = 0;
    virtual float GetParameterByIndex(zk_uint16 index) = 0;
    virtual bool SetParameterByIndex(zk_uint16 index, float value) = 0;
    virtual bool SetParameterByName(const char* name, float value) = 0;
    virtual bool ApplyParameters() = 0;
    virtual bool RebuildParameterList() = 0;
    virtual bool ReleaseEventInstance() = 0;
    // Two operations no cue class acts on.
    virtual void SetReservedValue(zk_uint32 /*value*/) {}
    virtual void SetReservedValueFlag(zk_uint32 /*value*/, bool /*flag*/) {}
    virtual void SetStartDelay(float milliseconds) = 0;
    virtual void SetDistanceDelay(bool enabled) = 0;
    virtual void SetVolume(float scale) = 0;
    virtual void InvalidateVolume() = 0;
    // Units 0 raw, 1 octaves, 2 semitones, 3 tones; others are ignored.
    virtual void SetPitch(float pitch, zk_uint32 units) = 0;
    virtual void SetSyncPointCallback(SyncPointCallback callback, void* userValue) = 0;
    virtual void SetSpeakerRow(const float levels[8], zk_uint8 row) = 0;
    virtual void SetSpeakerMatrix(const float levels[8][8]) = 0;
    virtual bool Virtualize() = 0;
    virtual bool CreateEventInstance() = 0;
    // In dB: the loudness now, and the one reported before.
    virtual void GetLoudness(float* now, float* previous) = 0;
    // The duck channel the cue asks for and its level (percent, -1 for none).
    virtual zk_uint32 GetDuckRequest(float* level) = 0;
    virtual bool SetPosition(zk_uint32 milliseconds) = 0;
    virtual void SetProgrammerSound(FMOD::Sound* sound, LYFmodSampleBank* owner) = 0;
    virtual void* GetOctreeItem() { return nullptr; }
    virtual void FillDebugInfo(LYCueDebugRecord* record) = 0;
    // Frees the cue to the heap that owns it.
    virtual void Destroy() = 0;

    // Copies the name into the zero-filled buffer, cut to 255 characters so it stays terminated
    // (the binding reads no more than that).
    void SetName(const char* text);
    const char* GetName() const { return name; }
    zk_uint32 GetNameLength() const;
    // Holds one reference on the emitter (null clears); a previously attached emitter is released.
    void SetEmitter(ILYEmitter* value);
    ILYEmitter* GetEmitter() const { return emitter; }
    void SetGroup(zk_uint32 value) { group = value; }
    zk_uint32 GetGroup() const { return group; }
    void SetUserValue(zk_uint32 value) { userValue = value; }
    zk_uint32 GetUserValue() const { return userValue; }
    zk_int16 GetEventSystemId() const { return eventSystemId; }
    bool IsStarted() const { return started != 0; }
    bool IsPositionApplied() const { return positionApplied != 0; }

    ILYCue(const ILYCue&) = delete;
    ILYCue& operator=(const ILYCue&) = delete;

protected:
    char name[kNameCapacity];
    ILYEmitter* emitter;
    zk_uint32 userValue;
    zk_int16 eventSystemId;
    zk_uint8 started;
    zk_uint32 group;
    zk_uint8 positionApplied;
};

}  // namespace ZKLY
