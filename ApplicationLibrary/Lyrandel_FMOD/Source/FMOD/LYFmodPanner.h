// The emitter table and the listeners. The panner owns the four listener records and hands the
// live ones to the event system once per cycle, placing every live emitter for each of them
// (O(listeners x emitters)). Emitter and listener commands (classes 3 and 4) are carried out here
// on the sound thread.
#pragma once

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/ILYDataManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/ILYEmitter.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/ILYPanner.h"

namespace FMOD {
class EventSystem;
}

namespace ZKLY {

struct alignas(16) LYListener {
    // A frame: right, up, forward (w = 0) and position (w = 1); the identity at first.
    Vector4 right;
    Vector4 up;
    Vector4 forward;
    Vector4 position;
    LYVector3 velocity;
    zk_float32 weights[6];  // stored only: nothing of the sound layer reads them
};

class LYFmodPanner : public ILYPanner, public ILYDataManager<ILYEmitter*> {
public:
    static constexpr zk_uint32 kListenerSlots = 4;
    static constexpr zk_uint32 kScratchFloats = 36;
    static constexpr zk_int32 kDefaultEmitterMaxNum = 10;

    LYFmodPanner();
    ~LYFmodPanner() override;

    // Reserves the emitter table, reads "EmitterMaxNum" and applies the listener count.
    bool Reserve(zk_uint32 count) override;
    // Tells the event system the count, then grows or shrinks the per-listener scratch arrays.
    void UpdateListenerCount() override;
    void Update(zk_float32 dt) override;

    // The event system that receives the listeners; null until the set-up makes one.
    void SetEventSystem(FMOD::EventSystem* system) { eventSystem = system; }

    // A class 3 or class 4 message, header included; size bytes of it are the message. Messages
    // too short for their operation are ignored. A delete (class 3, operation 10) destroys the
    // emitter it names only when the table holds it; otherwise it is ignored with a trace line.
    void ExecuteEmitterCommand(const zk_uint8* message, zk_uint32 size);
    void ExecuteListenerCommand(const zk_uint8* message, zk_uint32 size);
    // Moves every live emitter and every live listener by the vector.
    void TranslateAll(zk_float32 x, zk_float32 y, zk_float32 z, zk_float32 w);

    // Listener setters; an index of 4 or more is ignored.
    void SetListenerPosition(zk_uint32 i, const LYVector3& v);
    void SetListenerUp(zk_uint32 i, const LYVector3& v);
    void SetListenerForward(zk_uint32 i, const LYVector3& v);
    void SetListenerVelocity(zk_uint32 i, const LYVector3& v);
    void SetListenerWeights(zk_uint32 i, const zk_float32 weights[6]);
    void MoveListener(zk_uint32 i, const Vector4& by);
    void ResetListener(zk_uint32 i);

    zk_uint32 GetListenerCount() const { return listenerCount; }
    // Records 4 and above read record 0.
    const LYListener& GetListener(zk_uint32 i) const { return listeners[i < kListenerSlots ? i : 0]; }
    zk_uint32 GetAllocatedListenerCount() const { return allocatedListeners; }
    zk_uint32 GetEmitterMaxNum() const { return emitterMaxNum; }
    const zk_float32* GetScratch(zk_uint32 i) const { return i < kListenerSlots ? scratch[i] : nullptr; }

private:
    void DeleteEmitter(ILYEmitter* emitter);
    void RecomputeRight(LYListener& listener);
    void FreeScratchDownTo(zk_uint32 count);

    LYListener listeners[kListenerSlots];
    zk_uint32 listenerCount = 1;
    zk_uint32 allocatedListeners = 0;
    zk_float32* scratch[kListenerSlots] = {nullptr, nullptr, nullptr, nullptr};
    zk_uint32 emitterMaxNum = kDefaultEmitterMaxNum;
    FMOD::EventSystem* eventSystem = nullptr;
};

}  // namespace ZKLY
