// The actions that hurt or shoot: the repeated self-damage of an effect, the bullets fired when the
// equipment of the effect's slot takes a blow, the ragdoll blast at nearby bodies, the seven-colour
// stone, and the homing soul masses with the effect that launches them.
//
// Random draws come from the game manager's generator. Bullets go through the owner (so a menu
// preview fires nothing) to the bullet emitter manager.
//
// Contract: main thread only. Execute is O(1) but for the ragdoll blast (the targets of the
// character's range, sorted) and the soul mass (its bullets and the character's lock targets).
#pragma once

#include "Title/Source/Game/Character/SpEffect/SpEffectActionImpl.h"

// +0 int change code, +4 float interval, +8 float time: every interval the owner is told of the
// change code (a hit from itself).
class SpEffectActionImpl_Damage : public SpEffectActionImplBase {
public:
    static constexpr zk_uint32 kArgumentBytes = 12;

    SpEffectActionImpl_Damage(const SpEffectHandlerArgs& args, zk_int32 code, zk_float32 interval,
                              zk_float32 time)
        : SpEffectActionImplBase(args, time, 0.0f), m_code(code), m_interval(interval) {}
    zk_int8 Advance(zk_float32 dt) override;
    bool Execute() override;

private:
    zk_int32 m_code;
    zk_float32 m_interval;
    zk_float32 m_accumulator = 0.0f;
};

// What the two equipment bullets keep of the equipment slot their state type names.
struct SpEffectEquipmentWatch {
    zk_int8 stateType = 0;
    zk_int32 slot = 0;
    zk_int32 itemId = 0;
    zk_int32 durability = 0;
    zk_int32 maxDurability = 0;

    // From the owner's appearance: false without an appearance object, or when the slot the state
    // type names is not below 52 or its maximum durability is not above 0.
    bool Take(const SpEffectOwner* owner, zk_int8 type);
    // The slot's current durability while the appearance object, the slot of the state type and
    // its item are unchanged; false otherwise.
    bool Read(const SpEffectOwner* owner, zk_int32* current) const;
};

// +0 float chance (percent), +4 cool-down, +8 low, +12 high, +16 bullet id, +20 spawn id: when the
// slot's durability fell and the impact value is above low, the bullet fires with a scale from
// 0.15 to 1.0 by the impact (1.0 when high is not above low), at the chance, then cools down.
class SpEffectActionImpl_ChrStatus_DamageReflection : public SpEffectActionImplBase {
public:
    static constexpr zk_uint32 kArgumentBytes = 24;

    struct Params {
        zk_float32 chance = 0.0f;
        zk_float32 coolDown = 0.0f;
        zk_float32 low = 0.0f;
        zk_float32 high = 0.0f;
        zk_int32 bulletId = 0;
        zk_int32 spawnId = 0;
    };

    SpEffectActionImpl_ChrStatus_DamageReflection(const SpEffectHandlerArgs& args, const Params& params,
                                                  const SpEffectEquipmentWatch& watch)
        : SpEffectActionImplBase(args, 0.0f, 0.0f), m_params(params), m_watch(watch) {}
    zk_int8 Advance(zk_float32 dt) override;
    bool Execute() override;

    // 0.15 + 0.85 x (impact - low) / (high - low), limited to 0.15 to 1.0; 1.0 when high is not
    // above low.
    static zk_float32 ScaleFor(zk_float32 impact, zk_float32 low, zk_float32 high);

private:
    Params m_params;
    SpEffectEquipmentWatch m_watch;
    zk_float32 m_coolDownTimer = 0.0f;
};

// +0 float chance at full durability, +4 chance at none, +8 durability cost, +12 bullet id, +16 spawn
// id: when the slot's durability fell and the impact value is not 0, the bullet fires at a chance
// between the two by the durability left, and the slot loses the cost.
class SpEffectActionImpl_ChrStatus_DurabilityBullet : public SpEffectActionImplBase {
public:
    static constexpr zk_uint32 kArgumentBytes = 20;

    struct Params {
        zk_float32 chanceAtFull = 0.0f;
        zk_float32 chanceAtNone = 0.0f;
        zk_float32 cost = 0.0f;
        zk_int32 bulletId = 0;
        zk_int32 spawnId = 0;
    };

    SpEffectActionImpl_ChrStatus_DurabilityBullet(const SpEffectHandlerArgs& args, const Params& params,
                                                  const SpEffectEquipmentWatch& watch)
        : SpEffectActionImplBase(args, 0.0f, 0.0f), m_params(params), m_watch(watch) {}
    bool Execute() override;

    // The chance at that durability out of the maximum.
    static zk_float32 ChanceFor(const Params& params, zk_int32 durability, zk_int32 maximum);

private:
    Params m_params;
    SpEffectEquipmentWatch m_watch;
};

// +0 float radius, +4 int most targets, +8 bullet A, +12 attack A, +16 bullet B, +20 attack B: once,
// at the nearest characters of the character's range that lie in the radius with status bit 78
// set: bullet A for those whose common row's second word is below 4, else bullet B.
class SpEffectActionImpl_RagdollBomb : public SpEffectActionImplBase {
public:
    static constexpr zk_uint32 kArgumentBytes = 24;

    struct Params {
        zk_float32 radius = 0.0f;
        zk_int32 mostTargets = 0;
        zk_int32 bulletA = 0;
        zk_int32 attackA = 0;
        zk_int32 bulletB = 0;
        zk_int32 attackB = 0;
    };

    SpEffectActionImpl_RagdollBomb(const SpEffectHandlerArgs& args, const Params& params)
        : SpEffectActionImplBase(args, 0.0f, 0.0f), m_params(params) {}
    bool Execute() override;

private:
    Params m_params;
};

// +0 int map point (-1: none), +4 float gravity, +8 float forward speed: once, a thrown item pack
// (kind 3) of a random colour (0 to 6) from the map point, else from the character.
class SpEffectActionImpl_ThrowColorStone : public SpEffectActionImplBase {
public:
    static constexpr zk_uint32 kArgumentBytes = 12;
    static constexpr zk_uint32 kColourCount = 7;

    SpEffectActionImpl_ThrowColorStone(const SpEffectHandlerArgs& args, zk_int32 mapPoint,
                                       zk_float32 firstValue, zk_float32 secondValue)
        : SpEffectActionImplBase(args, 0.0f, 0.0f), m_mapPoint(mapPoint), m_a(firstValue), m_b(secondValue) {}
    bool Execute() override;

private:
    zk_int32 m_mapPoint;
    zk_float32 m_a;
    zk_float32 m_b;
};

// +0, +2, +4, +6 16-bit thresholds, +8 int base effect id: once, n = (v >= 0) + (v >= t1) + ... +
// (v >= t4) for the seventh 16-bit value v of the player's summary, and the effects base + T(n) + i
// (i below n, T = 0, 1, 3, 6, 10) are added to the character.
class SpEffectActionImpl_HomingSoulmassEmitter : public SpEffectActionImplBase {
public:
    static constexpr zk_uint32 kArgumentBytes = 12;
    // The condition event the maker applies first.
    static constexpr zk_int32 kCondition = 758;
    static constexpr zk_int32 kThresholdCount = 4;

    SpEffectActionImpl_HomingSoulmassEmitter(const SpEffectHandlerArgs& args,
                                             const zk_int16 (&thresholds)[kThresholdCount],
                                             zk_int32 baseEffectId);
    bool Execute() override;

    // How many effects the value gives (0 to 5).
    static zk_int32 CountFor(zk_int16 v, const zk_int16 (&thresholds)[kThresholdCount]);

private:
    zk_int16 m_thresholds[kThresholdCount];
    zk_int32 m_baseEffectId;
};

// +0 float range, +4 byte angle (degrees), +8 int bullet id, +12 int attack id: fires the soul masses
// once, with the local player's stat bonuses in their damage; when the emitter has finished and more
// than 2 s have passed, the nearest locked target within the range and the angle of the first
// bullet's flight becomes every bullet's target (not for an instruction whose permanent bit is set).
class SpEffectActionImpl_HomingSoulmass : public SpEffectActionImplBase {
public:
    static constexpr zk_uint32 kArgumentBytes = 16;
    static constexpr zk_float32 kHomingDelay = 2.0f;
    static constexpr zk_float32 kRadiansPerDegree = 0.017453292f;

    struct Params {
        zk_float32 range = 0.0f;
        zk_uint8 angle = 0;
        zk_int32 bulletId = 0;
        zk_int32 attackId = 0;
        bool noHoming = false;
    };

    SpEffectActionImpl_HomingSoulmass(const SpEffectHandlerArgs& args, const Params& params)
        : SpEffectActionImplBase(args, 0.0f, 0.0f), m_params(params) {}
    ~SpEffectActionImpl_HomingSoulmass() override;
    bool Execute() override;

    zk_uint32 GetEmitterId() const { return m_emitterId; }

private:
    bool Fire();
    // The bullets still flying from the emitter; answers whether the action is done.
    bool Release();

    Params m_params;
    zk_uint32 m_emitterId = 0;
};
