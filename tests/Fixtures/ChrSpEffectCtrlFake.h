// A scripted special-effect controller for tests that stand it in a character's place: it answers
// what the test lists (carried effects, active abnormal kinds and state indices, rates, modifiers, the state effect,
// the save pairs) on top of the real controller's answers, records what it is asked to add and
// remove, and fails its save hooks on request.
#pragma once

#include <vector>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"

// An override notes the call or looks in the test's public lists, then mostly hands over to the
// base, so the real behaviour stays in play. The state effect, the counter and both save hooks are
// answered from the fields alone. Tests fill the answer fields before running code and read the
// recorded ones afterwards. ChrSpEffectCtrlInPlace puts such a controller into a character by
// swapping its pointer for a scope.
class ChrSpEffectCtrlFake : public ChrSpEffectCtrl {
public:
    explicit ChrSpEffectCtrlFake(SpEffectOwner* owner = nullptr) : ChrSpEffectCtrl(owner) {}

    zk_uint16 AddSpEffect(const SpEffectRequest& request) override {
        // Recorded before the base call, so the request is listed whatever the base answers. Entry
        // n of attackersAtAdd belongs to entry n of addedRequests.
        addedRequests.push_back(request);
        attackersAtAdd.push_back(GetPendingAttacker());
        return ChrSpEffectCtrl::AddSpEffect(request);
    }
    bool AddSpEffectBundle(zk_int32 bundleId) override {
        addedBundles.push_back(bundleId);
        return ChrSpEffectCtrl::AddSpEffectBundle(bundleId);
    }
    bool RemoveSpEffect(zk_int32 effectId) override {
        // carriedEffects is left as it is, so an effect listed there still counts as carried by
        // HasSpEffect after its removal.
        removedEffects.push_back(effectId);
        return ChrSpEffectCtrl::RemoveSpEffect(effectId);
    }
    bool HasSpEffect(zk_int32 effectId) const override {
        // The list can only turn an answer into true; an id missing from it gets the real
        // controller's answer.
        for (zk_int32 carried : carriedEffects)
            if (carried == effectId) return true;
        return ChrSpEffectCtrl::HasSpEffect(effectId);
    }
    bool HasStateAt(zk_uint8 index) const override {
        for (zk_uint8 active : activeStateIndices)
            if (active == index) return true;
        return ChrSpEffectCtrl::HasStateAt(index);
    }
    zk_uint16 AddSpEffectTimed(zk_int32 effectId, zk_uint32 key, zk_float32 duration) override {
        lastTimed = {effectId, key, duration};
        ++timedCount;
        return ChrSpEffectCtrl::AddSpEffectTimed(effectId, key, duration);
    }
    bool IsAbnormalStateActive(zk_int32 kind) const override {
        for (zk_int32 active : activeAbnormalKinds)
            if (active == kind) return true;
        return ChrSpEffectCtrl::IsAbnormalStateActive(kind);
    }
    zk_float32 GetEngineRate(zk_int32 kind) const override {
        return kind == kRateStatus ? statusRate : ChrSpEffectCtrl::GetEngineRate(kind);
    }
    void CollectModifiers(zk_float32 (&out)[10], zk_uint32 flags) const override {
        // Adds to what the caller's array holds, so out must be initialised. The flags do not
        // filter this part: with modifiers[2] at 0.5, out[2] gains 0.5 whatever they are.
        for (zk_int32 i = 0; i < 10; ++i) out[i] += modifiers[i];
        ChrSpEffectCtrl::CollectModifiers(out, flags);
    }
    zk_int32 GetEffectIdOfState() const override { return stateEffectId; }
    zk_uint32 TakeCounter() override {
        const zk_uint32 value = counter;
        counter = 0;
        return value;
    }
    bool WriteSaveData(zk_uint32 (&pairs)[2 * kSavePairCount]) const override {
        if (failSave) return false;
        for (zk_int32 i = 0; i < 2 * kSavePairCount; ++i) pairs[i] = savedPairs[i];
        return true;
    }
    bool AddStoredSpEffects(const zk_uint32 (&pairs)[2 * kSavePairCount], zk_int32 kind, zk_uint32 flags) override {
        // Recorded even when failRestore makes the answer false. The pairs are only copied, not
        // passed to the base.
        ++restores;
        restoreKind = kind;
        restoreFlags = flags;
        for (zk_int32 i = 0; i < 2 * kSavePairCount; ++i) restoredPairs[i] = pairs[i];
        return !failRestore;
    }

    struct Timed {
        zk_int32 effectId = 0;
        zk_uint32 key = 0;
        zk_float32 duration = 0.0f;
    };

    std::vector<SpEffectRequest> addedRequests;
    // The pending attacker at each add.
    std::vector<zk_int32> attackersAtAdd;
    std::vector<zk_int32> addedBundles;
    std::vector<zk_int32> removedEffects;
    std::vector<zk_int32> carriedEffects;
    std::vector<zk_int32> activeAbnormalKinds;
    std::vector<zk_uint8> activeStateIndices;
    Timed lastTimed;
    zk_uint32 timedCount = 0;
    zk_float32 statusRate = 1.0f;
    zk_float32 modifiers[10] = {};
    zk_int32 stateEffectId = 0;
    zk_uint32 counter = 0;
    zk_uint32 savedPairs[2 * kSavePairCount] = {};
    zk_uint32 restoredPairs[2 * kSavePairCount] = {};
    zk_int32 restores = 0;
    zk_int32 restoreKind = 0;
    zk_uint32 restoreFlags = 0;
    bool failSave = false;
    bool failRestore = false;
};

// Puts a controller in a made character's place for its lifetime; the character's own comes back
// when it ends.
class ChrSpEffectCtrlInPlace {
public:
    // The swap happens while m_had is initialised. Neither pointer is owned: both objects must
    // outlive the scope, and nested scopes on one character must end in reverse order.
    ChrSpEffectCtrlInPlace(CharacterCtrl* character, ChrSpEffectCtrl* effects)
        : m_character(character), m_had(Swap(character, effects)) {}
    ~ChrSpEffectCtrlInPlace() { Swap(m_character, m_had); }
    ChrSpEffectCtrlInPlace(const ChrSpEffectCtrlInPlace&) = delete;
    ChrSpEffectCtrlInPlace& operator=(const ChrSpEffectCtrlInPlace&) = delete;

private:
    struct Access : CharacterCtrl {
        // Naming the member through a derived struct gives access to it, and the pointer's class
        // is CharacterCtrl, so it applies to a character without a cast.
        static ChrSpEffectCtrl* CharacterCtrl::*Member() { return &Access::m_spEffectCtrl; }
    };
    static ChrSpEffectCtrl* Swap(CharacterCtrl* character, ChrSpEffectCtrl* effects) {
        ChrSpEffectCtrl* had = character->*Access::Member();
        character->*Access::Member() = effects;
        return had;
    }

    CharacterCtrl* m_character;
    ChrSpEffectCtrl* m_had;
};
