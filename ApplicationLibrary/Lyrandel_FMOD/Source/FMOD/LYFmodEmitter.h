// The common part of the FMOD emitters: the shape lock, the attributes every emitter hands to a
// cue, and the deletion that goes through the sound thread.
#pragma once

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/ILYEmitter.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"

namespace ZKLY {

class LYMessageRingBuffer;

class LYFmodEmitter : public ILYEmitter {
public:
    // Class 3 operation 10: the emitter's address at +8 (8 bytes on this platform).
    static constexpr zk_uint8 kDeleteOperation = 10;
    static constexpr zk_uint16 kDeleteMessageSize = 16;

    // ring: where DeleteSelf posts the delete command; null (no sound thread) destroys at once.
    explicit LYFmodEmitter(LYMessageRingBuffer* ring);
    ~LYFmodEmitter() override;

    // Runs the destructor and frees the memory to the heap that owns it; null does nothing.
    static void Destroy(ILYEmitter* emitter);

    void DeleteSelf() override;
    void SetPosition(const LYVector3&) override {}
    void SetVelocity(const LYVector3& v) override { velocity = v; }
    void SetOrientation(const LYVector3& v) override { orientation = v; }
    void SetExtraVector(const LYVector3& v) override { extraVector = v; }
    void SetValue(zk_float32 v) override { value = v; }
    void SetExtraData(const zk_uint8*) override {}
    void UpdateForListener(zk_float32, const LYVector3&, zk_uint32) override {}
    // The FMOD emitters hold no attached object.
    void SetAttachedObject(ZKUT::ZKReferenceCountObject*) override {}
    void SetFlag(zk_uint8 v) override { flag = v; }
    zk_uint8 GetFlag() override { return flag; }
    const LYVector3* GetPosition() override { return &position; }
    const LYVector3* GetVelocity() override { return &velocity; }
    const LYVector3* GetOrientation() override { return &orientation; }
    const LYVector3* GetExtraVector() override { return &extraVector; }
    zk_float32 GetValue() override { return value; }
    // Zero vectors while the attributes flag is set (the volume emitters' rule).
    bool CopyAttributes(LY3DAttributes* record) override;

protected:
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> mutex;
    zk_float32 matrix[36];  // stored only: nothing of the sound layer reads it
    LYVector3 position{0.0f, 0.0f, 0.0f};
    LYVector3 velocity{0.0f, 0.0f, 0.0f};
    LYVector3 orientation{0.0f, 0.0f, 1.0f};
    LYVector3 extraVector{0.0f, 1.0f, 0.0f};
    zk_float32 value = 0.0f;
    zk_uint8 attributesFlag = 0;
    zk_uint8 flag = 0;
    LYMessageRingBuffer* ring;
};

}  // namespace ZKLY
