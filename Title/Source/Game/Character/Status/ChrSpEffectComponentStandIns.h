// Stand-in for: character special-effect component
// Recording stand-ins for the character's special-effect component and what it shares: the
// component that owns the special-effect controller (SpEffectCtrl) and steps it, the slot watcher,
// and the shared status abnormalities, which are the character's abnormal-state watcher. Each logs
// "<Class>.<Hook>" in the shared GameCallLog and keeps what it was told in public fields tests read.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"



#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"
#include "Title/Source/Game/World/GameEntity.h"
#include "Title/Source/Game/World/GameEntityHandle.h"

namespace ZKKR {
class ZKAllocator;
}
class CharacterSfxSlotCtrl;
class GameEntity;
class SpEffectCtrl;
class SpEffectOwner;
struct SpEffectRequest;
struct SpEffectSlotInit;
struct GameFrameRecord;
struct HitDamageInfo;
struct HitDamageResult;

// The character's abnormal-state watcher: told of every abnormal state a special effect starts
// (kind, time, its visual effect and slot, two words of the instruction) and of its end.
class ChrAbnormalWatcher {
public:
    virtual ~ChrAbnormalWatcher() = default;
    virtual void AddState(zk_int32 kind, zk_float32 time, zk_int32 sfxId, zk_uint8 sfxPoint,
                          const SpEffectSlotInit& init, zk_uint32 wordA, zk_uint32 wordB) = 0;
    virtual void RemoveState(zk_int32 kind) = 0;
};

// The shared status abnormalities (counted: the character that made it and any that share it).
// They are the character's abnormal-state watcher; the states they are told of are recorded.
class ChrStatusAbnormalities : public ChrAbnormalWatcher {
public:
    struct AddedState {
        zk_int32 kind = -1;
        zk_float32 time = 0.0f;
        zk_int32 sfxId = 0;
        zk_uint8 sfxPoint = 0;
        zk_uint32 words[2] = {0, 0};
    };

    ~ChrStatusAbnormalities() override;
    void AddReference() { ++referenceCount; }
    // Drops one reference; the last one destroys it and frees it to its allocator.
    static void Release(ChrStatusAbnormalities* abnormalities);
    virtual void Update(const GameFrameRecord& frame, SpEffectOwner* owner);
    void SetSfxSlotCtrl(CharacterSfxSlotCtrl* slots) { sfxSlotCtrl = slots; }
    void AddState(zk_int32 kind, zk_float32 time, zk_int32 sfxId, zk_uint8 sfxPoint,
                  const SpEffectSlotInit& init, zk_uint32 wordA, zk_uint32 wordB) override;
    void RemoveState(zk_int32 kind) override { removedStates.push_back(kind); }

    ZKKR::ZKAllocator* allocator = nullptr;
    zk_int32 referenceCount = 0;
    CharacterSfxSlotCtrl* sfxSlotCtrl = nullptr;
    std::vector<AddedState> addedStates;
    std::vector<zk_int32> removedStates;
};

// The character's special-effect component: made on the character's special-effect owner, its
// set-up creates the special-effect controller on the character's heap (SpEffectCtrl) and its
// destructor destroys it; each frame it steps the controller of a character that can have
// effects. The takers it would run after the step and its counter's other uses belong to the
// component itself and are not here; tests set the counter.
class ChrSpEffectCtrl {
public:
    explicit ChrSpEffectCtrl(SpEffectOwner* owner = nullptr) : owner(owner) {}
    virtual ~ChrSpEffectCtrl();
    virtual bool Setup(ChrAsmCtrl* appearance);
    virtual void Shutdown();
    virtual void Update(const GameFrameRecord& frame);
    // The tick result handed to the character's OnSpEffectTick (null: none).
    virtual void* GetTickResult() { return nullptr; }
    virtual void OnReceiveHit(HitDamageResult* result, const HitDamageInfo* info);
    virtual void OnApplyHit(const HitDamageInfo* info, GameEntity* target, HitDamageResult* result);
    virtual void OnDeliverHit(const void* hit, const void* received);
    virtual zk_int32 OnHitEvent(zk_int32 a, zk_int32 b);
    SpEffectOwner* owner;
    zk_int32 hitEventResult = 0;
    // Whether the abnormal state of the kind is active for the character: the controller's, or a
    // kind tests list.
    virtual bool IsAbnormalStateActive(zk_int32 kind) const;
    // Applies a condition event: the effects that name it end.
    virtual void ApplyCondition(zk_int32 event);
    std::vector<zk_int32> activeAbnormalKinds;
    std::vector<zk_int32> appliedConditions;
    // The special-effect values of a kind: ten floats (the calculator's defence block reads kind
    // 7). The stand-in answers defenceValues for kind 7 and zeros for other kinds.
    static constexpr zk_int32 kEffectValueKindDefence = 7;
    virtual void GetEffectValues(zk_int32 kind, zk_float32 (&out)[10]) const {
        for (zk_int32 i = 0; i < 10; ++i) out[i] = kind == kEffectValueKindDefence ? defenceValues[i] : 0.0f;
    }
    zk_float32 defenceValues[10] = {};
    // The factor the active effects give the stamina's regeneration (1.0 with none); tests set it.
    virtual zk_float32 GetRecoveryFactor() const { return recoveryFactor; }
    zk_float32 recoveryFactor = 1.0f;
    // Whether the character carries the special effect: an id tests list, or the controller's
    // answer.
    virtual bool HasSpEffect(zk_int32 effectId) const;
    std::vector<zk_int32> carriedEffects;
    // Whether the coating of the protection category is on the character: a category tests list.
    virtual bool HasCoating(zk_int32 category) const {
        for (const zk_int32 listed : coatingCategories)
            if (listed == category) return true;
        return false;
    }
    std::vector<zk_int32> coatingCategories;
    // The effect id of the controller's current state effect (its low byte chooses how the
    // character holds its hands); tests set it.
    virtual zk_int32 GetEffectIdOfState() const { return stateEffectId; }
    zk_int32 stateEffectId = 0;

    // ---- The player's save data: 32 pairs of words (an effect id and its remaining duration),
    // the first words in pairs[0..31] and the second words in pairs[32..63]. The stand-in writes
    // savedPairs and keeps what a restore hands it; tests set the failure switches.
    static constexpr zk_int32 kSavePairCount = 32;
    virtual bool WriteSaveData(zk_uint32 (&pairs)[2 * kSavePairCount]);
    virtual bool AddStoredSpEffects(const zk_uint32 (&pairs)[2 * kSavePairCount], const void* context,
                                    zk_uint32 flags);
    zk_uint32 savedPairs[2 * kSavePairCount] = {};
    zk_uint32 restoredPairs[2 * kSavePairCount] = {};
    zk_int32 restores = 0;
    zk_uint32 restoreFlags = 0;
    const void* restoreContext = nullptr;
    bool failSave = false;
    bool failRestore = false;

    SpEffectCtrl* GetController() const { return m_controller; }
    // Resolves the request and adds it to the controller; 0 without one. Every request is kept
    // in addedRequests.
    zk_uint16 AddSpEffect(const SpEffectRequest& request);
    std::vector<SpEffectRequest> addedRequests;
    // Removes the effect of the id from the controller (when there is one); every id is kept.
    void RemoveSpEffect(zk_int32 effectId);
    std::vector<zk_int32> removedEffects;
    // Forwarded to the controller; the last one is recorded (effect id, serial, key).
    zk_uint16 ApplyFromNetwork(zk_int32 effectId, zk_uint32 serial, zk_float32 key);
    bool RemoveFromNetwork(zk_int32 effectId, zk_uint32 serial);
    // The 32-bit counter, read and cleared.
    zk_uint32 TakeCounter() {
        const zk_uint32 value = counter;
        counter = 0;
        return value;
    }
    zk_uint32 counter = 0;
    struct NetworkApply {
        zk_int32 effectId = 0;
        zk_uint32 serial = 0;
        zk_float32 key = 0.0f;
    };
    NetworkApply lastNetworkApply;
    zk_uint32 networkApplyCount = 0;

private:
    SpEffectCtrl* m_controller = nullptr;
};

class ChrSpEffectSlotWatcher {
public:
    virtual ~ChrSpEffectSlotWatcher();
    virtual bool Setup(ZKKR::ZKAllocator* allocator, ChrSpEffectCtrl* control);
    virtual void Update(const GameFrameRecord& frame);
    virtual void Shutdown();
};

// The special effect a dying character's death control adds, until the component lands: none is
// applied.
void ChrSpEffectComponentAdd(CharacterCtrl* character, zk_int32 effectId);
