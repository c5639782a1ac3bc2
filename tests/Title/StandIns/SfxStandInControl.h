// What a test steers and reads of the effect system: the stand-in answers in its place while
// registered, which the first GetSfxStandInControl does, and createdSfx reads the effects the
// game's effect system made off its live roots; ResetSfxStandInControl gives the defaults of a
// world that comes up at once and forgets the effects made so far.
#pragma once

#include <algorithm>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "SfxFramework/Source/System/SfxFxObjectRoot.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Game/Sfx/SfxStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"

// An effect the game's effect system holds: its id, placement and the category and second-view
// switch its root keeps.
struct MadeSfx {
    zk_int32 effectId = 0;
    Matrix44 matrix;
    zk_uint32 category = 0;
    bool secondViewHidden = false;
};

// The game's effects made since the last clear that are still live, oldest first. An effect that
// ended or was deleted no longer counts.
class SfxMadeLog {
public:
    void clear() { m_before = LiveInstances(); }
    std::vector<MadeSfx> List() const {
        std::vector<MadeSfx> made;
        std::vector<FFX::FXEffectInstance*> live = LiveInstances();
        for (auto at = live.rbegin(); at != live.rend(); ++at) {
            if (std::find(m_before.begin(), m_before.end(), *at) != m_before.end()) continue;
            const FFX::FXEffectInstance* instance = *at;
            MadeSfx entry;
            entry.effectId = instance->definition->GetKey();
            Matrix44::FromMatrix34(&entry.matrix, &instance->world);
            const SfxFxObjectRoot* root = static_cast<const SfxFxObjectRoot*>(instance->root);
            entry.category = root->GetCategory();
            entry.secondViewHidden = (root->GetColourMode() & 4) != 0;
            made.push_back(entry);
        }
        return made;
    }
    zk_size_t size() const { return List().size(); }
    bool empty() const { return List().empty(); }
    MadeSfx operator[](zk_size_t i) const { return List().at(i); }
    MadeSfx at(zk_size_t i) const { return List().at(i); }
    MadeSfx back() const { return List().back(); }

private:
    // The live root instances of the game's effect system, newest first.
    static std::vector<FFX::FXEffectInstance*> LiveInstances() {
        std::vector<FFX::FXEffectInstance*> live;
        GameWorld* game = GetGameWorld();
        RaveloSfxSystem* effects = game != nullptr ? game->GetSfxSystem() : nullptr;
        FFX::FXManager* manager = effects != nullptr ? effects->GetEffectManager() : nullptr;
        if (manager == nullptr) return live;
        for (FFX::FXObjectRoot* root = manager->GetFirstRoot(); root != nullptr; root = root->next)
            for (FFX::FXEffectInstance* at = root->firstInstance; at != nullptr; at = at->nextSibling)
                if (manager->IsAlive(at) != nullptr) live.push_back(at);
        return live;
    }
    std::vector<FFX::FXEffectInstance*> m_before;
};

struct SfxStandInState {
    bool effectsReady = true;
};

struct SfxStandInControl final : SfxStandInAnswers, SfxStandInState {
    bool IsReady() const override { return effectsReady; }
    SfxMadeLog createdSfx;
};

inline SfxStandInControl& GetSfxStandInControl() {
    static SfxStandInControl control;
    static const bool registered = (SetSfxStandInAnswers(&control), true);
    (void)registered;
    return control;
}
inline void ResetSfxStandInControl() {
    SfxStandInControl& control = GetSfxStandInControl();
    static_cast<SfxStandInState&>(control) = SfxStandInState();
    control.createdSfx.clear();
}
