// A bank pack is what the bank manager keeps for each loaded sound bank: the event side (the
// events of one project by name) and the sample side (an FSB or a stream). Cues are bound to their
// event through it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace FMOD {
class Sound;
}

namespace ZKLY {

class ILYCue;
class LYFmodSampleBank;

// What GetEventNames describes: the count, the first name and the end of the last one in the
// pack's name buffer (all zero without one).
struct LYEventNameView {
    zk_uint32 count;
    const char* first;
    zk_uint32 reserved1;
    const char* end;
    zk_uint32 reserved2;
};

class ILYBankPack {
public:
    enum State : zk_uint32 {
        kCreated = 0,
        kLoaded = 2,
        kReleasing = 3,
        kUnloading = 4,
    };
    // Answers of BindCue: 0 bound, 1 a failure (or not an FMOD cue), 2 the pack does not hold the
    // event, 3 the cue refused (its initial distance check).
    static constexpr zk_int32 kBound = 0;
    static constexpr zk_int32 kFailed = 1;
    static constexpr zk_int32 kNotHeld = 2;
    static constexpr zk_int32 kRefused = 3;

    explicit ILYBankPack(zk_uint32 id) : id(id), state(kCreated) {}
    virtual ~ILYBankPack() {}
    virtual bool Activate() = 0;
    virtual bool Unload() = 0;
    virtual zk_int32 BindCue(const char* name, ILYCue* cue) = 0;
    // False once the pack may be destroyed.
    virtual bool Poll() = 0;
    virtual bool SetEventRecordOf(const char* name, ILYCue* cue) = 0;
    virtual bool LoadEventGroup(const char* name) = 0;
    virtual bool LoadFsbFile(const char* path, const char* name) = 0;
    virtual bool LoadFsbMemory(void* block, zk_uint32 size, const char* name, bool secondary) = 0;
    // Four operations no pack class acts on, and one that answers 0.
    virtual void ReservedOperation1() {}
    virtual void ReservedOperation2() {}
    virtual void ReservedOperation3() {}
    virtual void ReservedOperation4() {}
    virtual zk_uint32 ReservedAnswer() { return 0; }
    // The marker block is size bytes long.
    virtual bool LoadStream(const char* path, zk_int32 bufferSize, const void* markers, zk_uint32 markerSize,
                            bool secondary) = 0;
    virtual zk_uint16 FindSystemId(const char* name) = 0;
    // Whether the loaded project defines the event (a pack without one answers no).
    virtual bool HoldsEvent(const char* name) { (void)name; return false; }
    virtual void ReleaseWaveBanks() = 0;
    virtual LYEventNameView GetEventNames() = 0;
    virtual bool Rebuild() = 0;
    virtual void MarkUnloading() = 0;
    virtual bool FindStreamMarker(const char* name, FMOD::Sound** sound, zk_uint32* value, LYFmodSampleBank** bank) = 0;
    virtual const char* GetName() = 0;

    zk_uint32 GetId() const { return id; }
    zk_uint32 GetState() const { return state; }
    void SetState(zk_uint32 value) { state = value; }

protected:
    zk_uint32 id;
    zk_uint32 state;
};

}  // namespace ZKLY
