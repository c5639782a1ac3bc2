// What tests read of the effects the effect system made: its manager's live instances, their effect
// ids, placement, scale, status bit 1, the user data record last sent and the timed fade of each.
#pragma once

#include <memory>
#include <vector>

#include "Fixtures/FXRecordingAdapter.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "SfxFramework/Source/System/SfxFxObjectRoot.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"
#include "SfxFramework/Source/Handle/SfxTimedFadeList.h"
#include "SfxFramework/Source/Handle/SfxUserDataRecord.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"

namespace SfxEffectTestSupport {

// The live root instances of the effect system, newest first (none while its manager does not run).
inline std::vector<FFX::FXEffectInstance*> LiveEffects(const RaveloSfxSystem* effects) {
    std::vector<FFX::FXEffectInstance*> live;
    FFX::FXManager* manager = effects != nullptr ? effects->GetEffectManager() : nullptr;
    if (manager == nullptr) return live;
    for (FFX::FXObjectRoot* root = manager->GetFirstRoot(); root != nullptr; root = root->next)
        for (FFX::FXEffectInstance* at = root->firstInstance; at != nullptr; at = at->nextSibling)
            if (manager->IsAlive(at) != nullptr) live.push_back(at);
    return live;
}
// The instance was deleted (its record stays readable until the manager's release queue frees it).
inline bool IsGone(const RaveloSfxSystem* effects, const FFX::FXEffectInstance* instance) {
    return effects->GetEffectManager()->IsAlive(const_cast<FFX::FXEffectInstance*>(instance)) == nullptr;
}
// Deletes every effect and runs the manager until the release queue has freed them (the manager's
// release delay is 3 updates), and drops the timed fades, whose effects are gone, so that a long
// run does not pile them up.
inline void DeleteEveryEffect(RaveloSfxSystem* effects) {
    FFX::FXManager* manager = effects != nullptr ? effects->GetEffectManager() : nullptr;
    if (manager == nullptr) return;
    manager->DeleteAll();
    for (zk_int32 i = 0; i < 4; ++i) {
        manager->EndUpdate();
        manager->Update(0);
    }
    if (SfxTimedFadeList* fades = effects->GetFades()) fades->DestroyAll();
}
inline zk_int32 EffectIdOf(const FFX::FXEffectInstance* instance) { return instance->definition->GetKey(); }
// The newest live effect of the id, or null.
inline FFX::FXEffectInstance* LastLiveEffectOf(const RaveloSfxSystem* effects, zk_int32 effectId) {
    for (FFX::FXEffectInstance* instance : LiveEffects(effects))
        if (EffectIdOf(instance) == effectId) return instance;
    return nullptr;
}
inline zk_int32 LiveEffectsOf(const RaveloSfxSystem* effects, zk_int32 effectId) {
    zk_int32 count = 0;
    for (FFX::FXEffectInstance* instance : LiveEffects(effects)) count += EffectIdOf(instance) == effectId;
    return count;
}
// The user data record last sent to the instance's effect, or null.
inline const SfxUserDataRecord* UserDataOf(const FFX::FXEffectInstance* instance) {
    const FX4CG::FXCGObjectRoot* root = static_cast<const FX4CG::FXCGObjectRoot*>(instance->root);
    return root != nullptr ? static_cast<const SfxUserDataRecord*>(root->GetUserData()) : nullptr;
}
// The timed fade entry of the instance, or null.
inline const SfxTimedFadeList::Entry* FadeOf(const RaveloSfxSystem* effects, const FFX::FXEffectInstance* instance) {
    const SfxTimedFadeList* fades = effects != nullptr ? effects->GetFades() : nullptr;
    for (const SfxTimedFadeList::Entry* at = fades != nullptr ? fades->GetHead() : nullptr; at != nullptr; at = at->next)
        if (at->handle.GetInstance() == instance) return at;
    return nullptr;
}
inline bool IsEmitting(const FFX::FXEffectInstance* instance) {
    return (instance->status & (1u << FX4CG::FXCGSfxCtrl::kEmittingBit)) != 0;
}
inline Matrix44 MatrixOf(const FFX::FXEffectInstance* instance) {
    Matrix44 m;
    Matrix44::FromMatrix34(&m, &instance->world);
    return m;
}
// The Sfx system's root of the instance (its category and colour mode).
inline const SfxFxObjectRoot* SfxRootOf(const FFX::FXEffectInstance* instance) {
    return static_cast<const SfxFxObjectRoot*>(instance->root);
}
inline const Vector4& ScaleOf(const FFX::FXEffectInstance* instance) { return instance->root->scale; }

// How many handles are linked to the instance.
inline zk_int32 HandleCount(const FFX::FXEffectInstance* instance) {
    zk_int32 count = 0;
    for (FFX::FXSfxCtrl* at = instance->GetEntity()->handles; at != nullptr; at = at->GetNext()) ++count;
    return count;
}

// The effect library on the default heap for a test without a game: its environment, a manager on
// a recording adapter giving every id a one-state definition, and effects made by id.
class EffectLibrary {
public:
    EffectLibrary() {
        FFX::FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
        adapter = std::make_unique<FXTest::FXRecordingAdapter>();
        adapter->SetDefinesEveryKey(true);
        params = std::make_unique<FFX::FXParamList>();
        manager = std::make_unique<FFX::FXManager>();
        manager->Initialize(adapter.get(), ZKKR::GetDefaultHeap(), 3, 1000, 10, 3);
    }
    ~EffectLibrary() {
        manager->Finalize();
        manager.reset();
        params.reset();
        adapter.reset();
        FFX::FXSystemShutdown();
    }
    EffectLibrary(const EffectLibrary&) = delete;
    EffectLibrary& operator=(const EffectLibrary&) = delete;
    // A handle linked to a new root instance of the id.
    FX4CG::FXCGSfxCtrl Make(zk_int32 effectId) {
        FFX::FXEffectInstance* instance = manager->CreateInstance(effectId, params.get(), nullptr, 0, nullptr, false,
                                                                  0, 0, false, false, false, nullptr, nullptr);
        return FX4CG::FXCGSfxCtrl(manager.get(), instance);
    }

    std::unique_ptr<FXTest::FXRecordingAdapter> adapter;
    std::unique_ptr<FFX::FXParamList> params;
    std::unique_ptr<FFX::FXManager> manager;
};

}  // namespace SfxEffectTestSupport
