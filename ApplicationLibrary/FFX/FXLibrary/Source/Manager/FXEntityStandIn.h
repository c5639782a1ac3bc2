// Stand-in for: effect framework entity
// The framework's part of an instance's entity until it lands: the construction hook builds one
// behind every instance; it counts the active-state changes (and keeps the last), the step
// notifications and the emitted count, holds no draw object and lets every instance go at once.
// Delete when the framework's entity lands.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"

namespace FFX {

class FXStandInEntity : public FXInstanceEntity {
public:
    FXStandInEntity(bool extensionA, bool extensionB, zk_int32 attachmentMode)
        : FXInstanceEntity(extensionA, extensionB, attachmentMode) {}
    // The construction hook.
    static FXInstanceEntity* Construct(void* address, bool extensionA, bool extensionB, zk_int32 attachmentMode) {
        return new (address) FXStandInEntity(extensionA, extensionB, attachmentMode);
    }

    void OnActiveChanged(bool nowActive) override {
        ++activeChanges;
        lastActive = nowActive ? 1 : 0;
    }
    void AddEmitCount(zk_int32 count) override { emitCount += count; }
    bool PrepareDelete() override { return true; }
    bool HasDrawObject() override { return false; }
    void OnStep(FXManager*, zk_uint32 value) override {
        ++steps;
        lastStepValue = value;
    }

    zk_int32 activeChanges = 0;
    zk_int32 lastActive = -1;
    zk_int32 steps = 0;
    zk_uint32 lastStepValue = 0;
    zk_int32 emitCount = 0;
};

}  // namespace FFX
