// A recording entity for the effect library's own tests, which run the library without the
// effect framework: it counts the active-state changes (and keeps the last), the step
// notifications and the emitted count, records every particle-system call, holds no draw object
// and lets every instance go at once. Install makes it the library's construction hook;
// FFX::ResetEntityConstruction puts the library's own entity back.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"

namespace FXTest {

class FXRecordingEntity : public FFX::FXInstanceEntity {
public:
    FXRecordingEntity(bool extensionA, bool extensionB, zk_int32 attachmentMode)
        : FFX::FXInstanceEntity(extensionA, extensionB, attachmentMode) {}
    static FFX::FXInstanceEntity* Construct(void* address, bool extensionA, bool extensionB, zk_int32 attachmentMode) {
        return new (address) FXRecordingEntity(extensionA, extensionB, attachmentMode);
    }
    static void Install() { FFX::SetEntityConstruction(&Construct, sizeof(FXRecordingEntity)); }

    void OnActiveChanged(bool nowActive) override {
        ++activeChanges;
        lastActive = nowActive ? 1 : 0;
    }
    // The appearances exist once made (refused while createSucceeds is false), and the emitter
    // attaches only to a cluster.
    bool CreateParticleAppearance(void* partBlock, zk_float32 tick, zk_uint32 extraWord) override {
        ++particleCreates;
        lastBlock = partBlock;
        lastTick = tick;
        lastExtraWord = extraWord;
        if (createSucceeds) hasParticleAppearance = 1;
        return hasParticleAppearance != 0;
    }
    void SetupParticleAppearance(void* partBlock, void* drawContext) override {
        ++particleSetups;
        lastBlock = partBlock;
        lastDrawContext = drawContext;
    }
    bool CreateClusterAppearance(void* partBlock, zk_int32 countLimit, zk_float32 tick, zk_uint32 extraWord) override {
        ++clusterCreates;
        lastBlock = partBlock;
        lastCountLimit = countLimit;
        lastTick = tick;
        lastExtraWord = extraWord;
        if (createSucceeds) hasCluster = 1;
        return hasCluster != 0;
    }
    bool AttachClusterEmitter(void* partBlock) override {
        ++emitterAttaches;
        lastBlock = partBlock;
        if (hasCluster == 0) return false;
        flags |= kFrameworkBit6;
        return true;
    }
    void AttachClusterMovement(void* partBlock) override {
        ++movementAttaches;
        lastBlock = partBlock;
    }
    void SetupClusterAppearance(void* partBlock, void* drawContext) override {
        ++clusterSetups;
        lastBlock = partBlock;
        lastDrawContext = drawContext;
    }
    void AddEmitCount(zk_int32 count) override { emitCount += count; }
    bool PrepareDelete() override { return true; }
    bool HasDrawObject() override { return false; }
    void OnStep(FFX::FXManager*, zk_uint32 value) override {
        ++steps;
        lastStepValue = value;
    }

    zk_int32 activeChanges = 0;
    zk_int32 lastActive = -1;
    zk_int32 steps = 0;
    zk_uint32 lastStepValue = 0;
    zk_int32 emitCount = 0;

    zk_uint8 createSucceeds = 1;
    zk_uint8 hasParticleAppearance = 0;
    zk_uint8 hasCluster = 0;
    zk_int32 particleCreates = 0;
    zk_int32 particleSetups = 0;
    zk_int32 clusterCreates = 0;
    zk_int32 clusterSetups = 0;
    zk_int32 emitterAttaches = 0;
    zk_int32 movementAttaches = 0;
    void* lastBlock = nullptr;
    void* lastDrawContext = nullptr;
    zk_int32 lastCountLimit = 0;
    zk_float32 lastTick = 0.0f;
    zk_uint32 lastExtraWord = 0;
};

}  // namespace FXTest
