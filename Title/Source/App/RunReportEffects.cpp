// The run report's effect fields: whether the effect library runs and how many effect instances
// its manager holds, the sampler states the Sfx system holds, its set-up state, ready byte and binders (requested, ended
// loaded, ended failed), the effects loaded with them and the shader manager's bound programs and
// declarations, the default appearance kinds registered and the free wind slots; read while the play's effect system stands.
// Besides, at the frame limit, the ground effects the characters' footsteps made and the most live
// clusters at once whose emitter gave their particles' dissolve rate (watched as each frame
// starts, as a cut scene ends the world's effects before the limit).
#include "Title/Source/App/RunReportSamplers.h"
#include <algorithm>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "Framework/Source/Resource/ResourceObject.h"
#include "SfxFramework/Source/AppFFX/Cluster/SfxFxClusterAppearances.h"
#include "SfxFramework/Source/AppFFX/Particle/SfxFxParticleAppearanceTracer.h"
#include "SfxFramework/Source/AppFFX/SfxFxDefaultAppearances.h"
#include "SfxFramework/Source/AppFFX/SfxFxModelAppearances.h"
#include "SfxFramework/Source/Resource/SfxBinderResourceObject.h"
#include "SfxFramework/Source/Shader/SfxFxShaderManager.h"
#include "SfxFramework/Source/System/FXCGManager.h"
#include "SfxFramework/Source/Wind/SfxWindControlList.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace RunReportEffectsDetail {

zk_int32& MostClusterRates() {
    static zk_int32 most = 0;
    return most;
}

}  // namespace RunReportEffectsDetail

namespace RunReportSamplers {

void ObserveEffects() {
    GameWorld* game = GetGameWorld();
    const RaveloSfxSystem* effects = game != nullptr ? game->GetSfxSystem() : nullptr;
    const auto* manager = effects != nullptr ? effects->GetSfxSystem().GetManager() : nullptr;
    if (manager == nullptr) return;
    zk_int32& most = RunReportEffectsDetail::MostClusterRates();
    most = std::max(most, manager->CountClustersWithEmitterRate());
}

void SampleEffects(RunReport::Phase phase) {
    GameWorld* game = GetGameWorld();
    if (phase == RunReport::Phase::AfterLastFrame) {
        if (const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr)
            RunReport::SetInt("footEffects", characters->GetFootEffectCount());
    }
    const RaveloSfxSystem* effects = game != nullptr ? game->GetSfxSystem() : nullptr;
    if (effects == nullptr) return;
    RunReport::SetBool("effectLibraryStarted", effects->IsEffectLibraryStarted());
    RunReport::SetInt("effects", effects->GetEffectCount());
    // The sampler states the effects' textures are drawn with (4 once the system has started).
    RunReport::SetInt("sfxSamplerStates", effects->GetSamplerStateCount());
    const SfxSystem& system = effects->GetSfxSystem();
    RunReport::SetInt("sfxState", system.GetStateNumber());
    // The wind slots no wind control holds (199 of the set-up's 200 while no effect is blown).
    if (const SfxWindControlList* winds = system.GetWindControls())
        RunReport::SetInt("sfxFreeWindSlots", winds->GetFreeSlotCount());
    // The framework's default and own appearance kinds that their tables hold, ascending.
    if (effects->IsEffectLibraryStarted()) {
        std::vector<long long> kinds;
        for (zk_int32 i = 0; i < kSfxFxDefaultAppearanceKindCount; ++i) {
            const zk_int32 kind = SfxFxDefaultAppearanceKinds()[i];
            if (SfxFxIsDefaultParticleAppearanceKind(kind) ? FFX::FXIsParticleAppearanceType(kind)
                                                           : FFX::FXIsClusterAppearanceType(kind))
                kinds.push_back(kind);
        }
        for (zk_int32 i = 0; i < kSfxFxClusterAppearanceKindCount; ++i)
            if (FFX::FXIsClusterAppearanceType(SfxFxClusterAppearanceKinds()[i]))
                kinds.push_back(SfxFxClusterAppearanceKinds()[i]);
        if (FFX::FXIsParticleAppearanceType(TracerParticleParamBlock::kKind))
            kinds.push_back(TracerParticleParamBlock::kKind);
        // The model kinds: the first two are particle appearance kinds.
        for (zk_int32 i = 0; i < kSfxFxModelAppearanceKindCount; ++i) {
            const zk_int32 kind = SfxFxModelAppearanceKinds()[i];
            if (i < 2 ? FFX::FXIsParticleAppearanceType(kind) : FFX::FXIsClusterAppearanceType(kind))
                kinds.push_back(kind);
        }
        std::sort(kinds.begin(), kinds.end());
        RunReport::SetInts("sfxAppearanceKinds", kinds);
    }
    if (phase == RunReport::Phase::AfterLastFrame && system.GetManager() != nullptr) {
        ObserveEffects();
        RunReport::SetInt("sfxClusterRates", RunReportEffectsDetail::MostClusterRates());
    }
    RunReport::SetBool("sfxReady", system.IsReady());
    // The play's end releases the binders: the fields keep what the system showed while it held them.
    if (system.GetBinderCount() == 0) return;
    RunReport::SetInt("sfxBinders.requested", system.AreBindersRequested() ? system.GetBinderCount() : 0);
    RunReport::SetInt("sfxBinders.loaded", system.CountBindersInState(kResourceLoadLoaded));
    RunReport::SetInt("sfxBinders.failed", system.CountBindersInState(kResourceLoadFailed));
    zk_int32 resident = 0;
    for (zk_int32 i = 0; i < system.GetBinderCount(); ++i)
        resident += static_cast<zk_int32>(system.GetBinder(i)->GetResidentEffectCount());
    RunReport::SetInt("sfxResidentEffects", resident);
    // The shader manager's bound program entries and built vertex declarations.
    const SfxFxShaderManager* shaders =
        system.GetManager() != nullptr ? system.GetManager()->GetShaderManager() : nullptr;
    if (shaders == nullptr) return;
    RunReport::SetInt("sfxProgramEntries", shaders->GetBoundProgramCount());
    RunReport::SetInt("sfxVertexDeclarations", shaders->GetBuiltDeclarationCount());
}

}  // namespace RunReportSamplers
