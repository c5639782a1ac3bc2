// The action control of every player character: the common character controls of the base plus
// the player's own (movement, turn, jump, dodge, item use, stance, equipment-broken, event action,
// the head's look-at, move IK, the damage reaction and the rigid body). Once per frame it takes over the equipment once it is
// ready, runs the movement and the player controls in their fixed order, then the base's, keeps the
// maximum hit points and stamina in step with their bases, classifies the frame's action category
// from the manipulator's request bits and starts the step, roll or jump that the category asks for,
// and switches the screen vignette of the local player. Hits reach the damage reaction first and,
// when they land, let the ladder, the interaction, the item use and the rope ride know.
//
// Controls whose own code comes later stay null and are skipped, as is any control that could not
// be allocated. Cost: Update is O(1) plus the base's. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Action/ChrItemCtrl.h"
#include "Title/Source/Game/Character/Action/Player/ChrLanternCtrl.h"
#include "Title/Source/Game/Character/Action/Player/ChrLightCtrl.h"
#include "Title/Source/Game/Character/Action/Player/ChrTwoHandGripCtrl.h"
#include "Title/Source/Game/Character/Action/Player/PlayerHandWeaponCtrl.h"
#include "Title/Source/Game/Character/Action/Player/PlayerQuickStopCtrl.h"
#include "Title/Source/Game/Character/Action/Player/PlayerStanceCtrl.h"
#include "Title/Source/Game/Character/Action/Player/PlayerStartUpRequest.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Event/ChrEventActionCtrl.h"

class AppVignettingFilter;
class EquipData;
class CharacterMovementCtrl;
class CharacterRigidBody;
class ChrDodgeCtrl;
class ChrMoveIkCtrl;
class ChrTurnCtrl;
class PlayerDamageActionCtrl;
class PlayerEquipBrokenActionCtrl;
class PlayerMovementCtrl;
class PlayerMoveIkCtrl;
class PlayerLookAtCtrl;

class PlayerActionCtrl : public CharacterActionCtrl {
public:
    // The action categories the classification writes into the status record's category word.
    enum Category : zk_int32 {
        kCategoryNone = 0,
        kCategoryStep = 2,
        kCategoryRoll = 3,
        kCategoryJump = 4,
        kCategoryStandingJump = 5,
        kCategoryLadderSpecial = 11,
        kCategoryLadderUp = 12,
        kCategoryLadderDown = 13,
        kCategoryLadderTop = 14,
        kCategoryLadderBottom = 15,
        kCategoryRope = 17,
    };
    // Bits of the manipulator's request group 1 the classification reads.
    static constexpr zk_int32 kBitRollA = 5;
    static constexpr zk_int32 kBitRollB = 7;
    static constexpr zk_int32 kBitRollC = 8;
    static constexpr zk_int32 kBitStepWithDodge = 9;
    static constexpr zk_int32 kBitStep = 11;
    static constexpr zk_int32 kBitJump = 13;
    // Bit 6 of request group 3 is the hold input (status flag 88).
    static constexpr zk_int32 kBitHold = 6;

    // The vignette's shape.
    static constexpr zk_float32 kVignetteOffset = -0.3f;
    static constexpr zk_float32 kVignetteNarrowness = 1.0f;
    // The bytes of a ChrNetworkPhantomParam row the hit-point speed rate reads: low and high (the
    // hit-point percentages between which the rate ramps) and the floor (percent taken off at and
    // below low).
    static constexpr zk_uint32 kPhantomLowAt = 21;
    static constexpr zk_uint32 kPhantomHighAt = 22;
    static constexpr zk_uint32 kPhantomFloorAt = 23;
    // The locomotion word while dashing.
    static constexpr zk_int32 kLocomotionDash = 4;

    explicit PlayerActionCtrl(CharacterCtrl* character);
    ~PlayerActionCtrl() override;

    // The base's controls, then the player's in their order (see the source); always the base's
    // answer.
    bool Initialize() override;
    void Update(const GameFrameRecord& frame) override;
    // The move IK's body tilt, then the base's step.
    void UpdateEffects(const GameFrameRecord& frame) override;
    // The player's controls in their order, then the base's.
    void Finalize() override;
    // Only once synchronised and while alive: the damage reaction first; a hit that landed with a
    // damage kind other than 0, 1 and 23 reaches the ladder, the interaction, the item use and the
    // rope ride; the grab control sees every such hit.
    void OnReceiveHit(HitDamageResult* result, ChrReceivedHitRecord* record) override;
    void SetForcedMoveVector(const Vector4& vector) override;
    void SetMoveVector(const Vector4& vector) override;
    Vector4 GetMoveVelocity() const override;
    zk_float32 GetTurnRate() const override;
    // Any component of the movement control's velocity above 1.1920929e-7 in absolute value.
    bool IsMoving() const;

    ChrJumpCtrl* GetJumpCtrl() const override { return m_jumpCtrl; }
    ChrEquipBrokenActionCtrl* GetEquipBrokenActionCtrl() const override;
    // The player's head (null when it could not be allocated).
    ChrLookAtCtrl* GetLookAtCtrl() const override;

    // ---- The frame's rules, each also callable on its own (tests, the benchmark).
    // The category from the request bits (0 while not alive), written to the category word, and
    // the hold flag from request group 3 unless the operator suppresses input.
    zk_int32 ClassifyCategory();
    // Starts what the category word asks for: 2 step, 3 roll, 4 and 5 the two jumps.
    void DispatchCategory();
    // The rate for hit points hp of limit: 1 at or above high percent, 1 - floor/100 at or below
    // low percent, linear in between; 1 for a limit of 0 or less.
    static zk_float32 HitPointSpeedRate(zk_int32 hp, zk_int32 limit, zk_uint8 low, zk_uint8 high,
                                        zk_uint8 floor);
    // The limit the hit points recover to: int(maximum x factor + 0.999999), at least 1.
    static zk_int32 HitPointLimit(zk_int32 maximum, zk_float32 factor);

    // ---- What the player controller asks of its action control.
    // A start-up motion request: a non-zero kind goes into the status record with status flag 97
    // set to the argument, and the request waits; kind 0 marks it done.
    void RequestStartUp(zk_int32 kind, zk_int32 argument);
    bool IsStartUpDone() const { return m_startUpRequest.IsDone(); }
    // Clears status flag 97 (the flag a start-up request sets).
    void ClearStartUpFlag();
    // The player entered the map (four bytes, the most significant first): the map row's values
    // into the state record, the map's phantom effect posted, and the area value with its change
    // bit, row or none.
    static constexpr zk_int32 kMapEffectBase = 400380;
    static constexpr zk_int32 kMapEffectAffiliation = 9;
    void OnMapEntered(zk_int32 mapId);
    // The hand torch and the player's light.
    ChrLanternCtrl& GetLanternCtrl() { return m_lanternCtrl; }
    ChrLightCtrl& GetLightCtrl() { return m_lightCtrl; }
    // Both synchronisation flags cleared: the next update takes the equipment over again.
    void ClearSyncFlags() {
        m_synchronised = 0;
        m_firstSync = 0;
    }
    // The forced equipment steps: the holding style re-evaluated and the weapon values
    // recomputed (the equipment load comes with the equipment data); counted.
    void RefreshEquipmentValues();
    zk_int32 GetEquipmentRefreshCount() const { return m_equipmentRefreshes; }

    // ---- Map entry and movement lock.
    // What a map entry posts: the state record's copy of the map row (with the map id), and the
    // change record's bits, area value and posted special effect.
    // Once: one count of the movement control's lock counter; the unlock gives it back.
    void LockMovement();
    void UnlockMovement();
    bool IsMovementLocked() const { return m_movementLocked != 0; }
    // The event-move byte: while set, every frame asks the lock-target control to release.
    void SetEventMove(bool on) { m_eventMove = on ? 1 : 0; }
    bool IsEventMove() const { return m_eventMove != 0; }

    // ---- State
    bool IsSynchronised() const { return m_synchronised != 0; }
    bool IsFirstSynchronisation() const { return m_firstSync != 0; }
    bool IsReloadOnFirstSync() const { return m_reloadOnFirstSync != 0; }
    void ClearReloadOnFirstSync() { m_reloadOnFirstSync = 0; }
    const zk_float32* GetCachedMaxima() const { return m_cachedMaxima; }

    // ---- What the hand-weapon controller reads and writes: the item-busy byte (an item use is
    // under way) and the item-done byte it sets when no item was used while busy; the busy byte;
    // the attack events of hands that registered their hit values (counted, with the last one).
    bool IsItemBusy() const { return m_itemBusy != 0; }
    void SetItemBusy(bool on) { m_itemBusy = on ? 1 : 0; }
    bool IsItemDone() const { return m_itemDone != 0; }
    void SetItemDone(bool on) { m_itemDone = on ? 1 : 0; }
    bool IsBusy() const { return m_busy != 0; }
    void SetBusy(bool on) { m_busy = on ? 1 : 0; }
    void OnAttackEvent(const PlayerAttackEvent& event) {
        ++m_attackEvents;
        m_lastAttackEvent = event;
    }
    zk_int32 GetAttackEventCount() const { return m_attackEvents; }
    const PlayerAttackEvent& GetLastAttackEvent() const { return m_lastAttackEvent; }

    PlayerStanceCtrl& GetStanceCtrl() { return m_stanceCtrl; }
    PlayerHandWeaponCtrl& GetHandWeaponCtrl() { return m_handWeaponCtrl; }
    ChrTwoHandGripCtrl& GetTwoHandGripCtrl() { return m_twoHandGripCtrl; }
    ChrItemCtrl& GetItemCtrl() { return m_itemCtrl; }
    ChrEventActionCtrl& GetEventActionCtrl() { return m_eventActionCtrl; }
    ChrEventActionCtrl* FindEventActionCtrl() override { return &m_eventActionCtrl; }
    CharacterMovementCtrl* GetMovementCtrl() const;
    ChrTurnCtrl* GetTurnCtrl() const;
    ChrDodgeCtrl* GetDodgeCtrl() const { return m_dodgeCtrl; }
    ChrMoveIkCtrl* GetMoveIkCtrl() const;
    PlayerMoveIkCtrl* GetPlayerMoveIkCtrl() const { return m_moveIkCtrl; }
    PlayerEquipBrokenActionCtrl* GetPlayerEquipBrokenActionCtrl() const { return m_equipBrokenCtrl; }
    // The player's damage reaction (null when it could not be allocated).
    PlayerDamageActionCtrl* GetPlayerDamageActionCtrl() const;
    PlayerQuickStopCtrl& GetQuickStopCtrl() { return m_quickStopCtrl; }
    PlayerStartUpRequest& GetStartUpRequest() { return m_startUpRequest; }
    CharacterRigidBody* GetRigidBody() const override { return m_rigidBody; }

protected:
    // The ChrNetworkPhantomParam row of the mode byte (null: none).
    virtual const void* FindNetworkPhantomRow(zk_int32 mode) const;
    // The filter the vignette rule switches (null: none, as without graphics).
    virtual AppVignettingFilter* GetVignettingFilter() const;
    // The hit-point limit factor (the special effects' share of the maximum; 1.0 without them).
    virtual zk_float32 GetHitPointLimitFactor() const { return 1.0f; }
    // The player game data's hit-point value and stamina value, which the bases multiply.
    virtual zk_int32 GetHitPointValue() const;
    virtual zk_float32 GetStaminaValue() const;

    // The update's steps.
    void Synchronise();
    void UpdateHitPointSpeedRate();
    void StepMovement(const GameFrameRecord& frame);
    void StepPlayerControls(const GameFrameRecord& frame);
    void UpdateMaxima();
    void UpdateVignette();
    void RefreshHitPointLimit();
    void ReloadVitals();
    // Step 2: the equipment values the character caches, when the equipment reports a change, on
    // the first synchronisation, or (armour and hands-up pose) when the assembly changed.
    void SynchroniseEquipment();
    void TakeArmourValues(const EquipData& equip);
    void TakeHandsUpPose(const EquipData& equip);
    void TakeWeapons(const EquipData& equip);
    void TakeWeaponReach(const EquipData& equip);
    // The row of the id in the table of the slot (null: none, or no table).
    const void* FindParamRow(ChrParamSlot slot, zk_int32 id) const;
    void StepDeath();
    void UpdateHollowAppearance();

    // Tests and the benchmark replace or remove controls through this.
    friend struct PlayerActionCtrlTestAccess;

    PlayerStanceCtrl m_stanceCtrl;
    ChrItemCtrl m_itemCtrl;
    ChrEventActionCtrl m_eventActionCtrl;
    PlayerHandWeaponCtrl m_handWeaponCtrl;
    ChrTwoHandGripCtrl m_twoHandGripCtrl;
    zk_uint8 m_itemBusy = 0;
    zk_uint8 m_itemDone = 0;
    zk_uint8 m_busy = 0;
    zk_int32 m_attackEvents = 0;
    PlayerAttackEvent m_lastAttackEvent;
    CharacterRigidBody* m_rigidBody = nullptr;
    PlayerMovementCtrl* m_movementCtrl = nullptr;
    ChrTurnCtrl* m_turnCtrl = nullptr;
    ChrJumpCtrl* m_jumpCtrl = nullptr;
    ChrDodgeCtrl* m_dodgeCtrl = nullptr;
    PlayerEquipBrokenActionCtrl* m_equipBrokenCtrl = nullptr;
    PlayerStartUpRequest m_startUpRequest;
    PlayerQuickStopCtrl m_quickStopCtrl;
    PlayerLookAtCtrl* m_lookAtCtrl = nullptr;
    PlayerMoveIkCtrl* m_moveIkCtrl = nullptr;
    ChrLanternCtrl m_lanternCtrl;
    ChrLightCtrl m_lightCtrl;
    zk_uint8 m_synchronised = 0;
    zk_uint8 m_firstSync = 0;
    zk_uint8 m_reloadOnFirstSync = 0;
    zk_uint8 m_movementLocked = 0;
    zk_uint8 m_eventMove = 0;
    zk_int32 m_equipmentRefreshes = 0;
    zk_float32 m_cachedMaxima[ChrStatusRecord::kMaxValueBaseCount] = {1.0f, 1.0f, 1.0f, 1.0f};
};
