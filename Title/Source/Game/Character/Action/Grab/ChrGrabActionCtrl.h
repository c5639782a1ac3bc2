// A character's side of a throw: the start checks of a throw attack that connects, turning
// towards the partner, holding the moving side on the partner's dummy polygon while the paired
// animation runs, the status-record requests a throwing or thrown character needs (each raised
// once and lowered once by Release), breaking hits and the escape attack, and the sides set from
// received throw messages. The grab registry (ChrGrabSync) keeps the pair of each running throw and
// calls the start, begin, release and escape operations of both partners.
//
// Owned by the character's action control, created with it and updated every frame. Every
// operation is O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Damage/ChrAttackRequests.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class CharacterCtrl;
class ChrGrabSync;
struct ChrThrowMessage;
struct ChrGrabPair;
struct GameFrameRecord;
struct HitDamageInfo;
struct HitDamageResult;

class alignas(16) ChrGrabActionCtrl {
public:
    // Grab states.
    static constexpr zk_int32 kStateNone = 0;
    static constexpr zk_int32 kStateTurned = 3;
    static constexpr zk_int32 kStateThrowing = 5;
    static constexpr zk_int32 kStateThrown = 6;
    // Roles in the pair.
    static constexpr zk_uint8 kRoleThrower = 1;
    static constexpr zk_uint8 kRoleThrown = 2;
    // Bits of the raised set.
    static constexpr zk_uint32 kRaised71 = 1u << 0;
    static constexpr zk_uint32 kRaisedProxy = 1u << 1;
    static constexpr zk_uint32 kRaised72 = 1u << 2;
    static constexpr zk_uint32 kRaised86 = 1u << 3;
    static constexpr zk_uint32 kRaised59And35 = 1u << 4;
    static constexpr zk_uint32 kRaised36 = 1u << 5;
    static constexpr zk_uint32 kRaised64 = 1u << 6;
    static constexpr zk_uint32 kRaised65 = 1u << 7;
    static constexpr zk_uint32 kRaisedThrowActive = 1u << 8;
    // GrabParam row offsets.
    static constexpr zk_uint32 kRowThrowerDummy = 0;
    static constexpr zk_uint32 kRowThrowerKind = 4;
    static constexpr zk_uint32 kRowThrownDummy = 24;
    static constexpr zk_uint32 kRowThrownKind = 28;
    static constexpr zk_uint32 kRowMovingSide = 48;
    static constexpr zk_uint32 kRowBreakHits = 72;
    static constexpr zk_uint32 kRowCheckMode = 80;
    static constexpr zk_uint32 kRowExtents = 84;
    static constexpr zk_uint32 kRowYawLimit = 108;
    static constexpr zk_uint32 kRowPitchUp = 112;
    static constexpr zk_uint32 kRowPitchDown = 116;
    // The check mode that skips the obstruction query, and the query's collision layer.
    static constexpr zk_int32 kCheckModeNoQuery = 2;
    static constexpr zk_int32 kObstructionLayer = 43;
    // The turn's rate (radians per second at full factor) and the step that snaps.
    static constexpr zk_float32 kTurnRate = 12.566371f;
    static constexpr zk_float32 kTurnSnap = 0.01f;
    // The escape attack's damage row.
    static constexpr zk_int32 kEscapeDamageId = 8010;
    static constexpr zk_int32 kAttackSlotCount = 3;

    // The embedded pair record.
    struct Pair {
        zk_int32 throwId = 0;
        zk_uint8 role = 0;
        ChrGrabSync* manager = nullptr;
        const void* row = nullptr;
        Matrix44 throwerMatrix = Matrix44::Identity();
        Matrix44 thrownMatrix = Matrix44::Identity();
        Vector4 throwerRoot = {0.0f, 0.0f, 0.0f, 1.0f};
        Vector4 thrownRoot = {0.0f, 0.0f, 0.0f, 1.0f};
        Vector4 working[2] = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    };

    ChrGrabActionCtrl();
    ChrGrabActionCtrl(const ChrGrabActionCtrl&) = delete;
    ChrGrabActionCtrl& operator=(const ChrGrabActionCtrl&) = delete;
    virtual ~ChrGrabActionCtrl();
    // Keeps the owner; false for null.
    virtual bool Initialize(CharacterCtrl* owner);
    // Releases what is raised and clears the owner.
    virtual void Finalize();
    // True while the character is held by a throw; also written to the status held byte.
    virtual bool Update(zk_float32 frameTime);

    // The start checks of a throw attack that connects with the partner; asks the grab registry
    // to start the grab. Each failing check ends the attempt silently (false).
    bool TryThrow(const ChrHandle& partner, zk_int32 grabParamId);
    // A counter attack's throw: the partner becomes the grab target and, when the id names a
    // GrabParam row, the throw is tried with it (TryThrow's checks). False when nothing started.
    bool StartCounterThrow(zk_int32 counterId, const ChrHandle& partner);
    void StartAsThrower(zk_int32 throwId);
    void StartAsThrown(zk_int32 throwId);
    void BeginThrowing();
    void BeginBeingThrown(const zk_int32 sourceWords[2]);
    // Lowers everything raised, clears the pair's id and the grab state. Safe to repeat.
    void Release();
    // Release, then the escape attack on the record's breaker.
    void Escape();
    // Before the update: the active byte and the moving side's placement flags.
    void PreUpdate();
    // Counts a qualifying hit (attack kind 5, 6 or 8; damage type 4, 5 or 7) against the
    // running throw.
    void OnDamage(zk_int32 attackKind, zk_int32 damageType, const ChrHandle& attacker);
    // Slots beyond 2 (and negative ones) are ignored.
    void SetAttackSlot(zk_int32 slot, const AttackRequest& request);
    void ClearAttackSlots();
    // The two sides from a received throw message, for remotely driven characters only. False
    // (nothing changed) for a locally driven owner, an unknown GrabParam id, a grab state the
    // side cannot take, or a position or direction that is not finite (or a zero direction). A
    // side the grab registry has paired keeps its pair and id; otherwise state 0 or id 0 lets go.
    bool ApplyRemoteThrower(const ChrThrowMessage& message);
    bool ApplyRemoteThrown(const ChrThrowMessage& message);

    // ---- The action control's hooks: the after-motion step (the pre-update), the attacker of
    // the last flagged hit, and a grab handed over by a grabbing attacker.
    void UpdateAfterMotion(const GameFrameRecord& frame);
    void RememberAttacker(const GameEntityHandle& attacker) { rememberedAttacker = attacker; }
    void TakeGrab(const GameEntityHandle& attacker, zk_int32 value);
    // Held while a throw pair is live or a throw state is set.
    bool HoldsGrab() const;
    // The same for a character's grab control; false without one.
    static bool CharacterHoldsGrab(const CharacterCtrl* character);
    // The character manager's GrabParam row of the id; null without a manager or row.
    static const void* FindGrabParam(zk_int32 id);
    // False without a physics world; else whether a box of the half extents at the position,
    // turned from +Z to the direction (a zero direction keeps +Z), meets anything that the
    // collision layer collides with.
    static bool QueryThrowBox(const Vector4& position, const Vector4& direction, const Vector4& extents,
                              zk_int32 layer, bool* hit);
    // The character's grab control; null without a character or an action control.
    static ChrGrabActionCtrl* Of(const CharacterCtrl* character);
    bool IsPairLive() const;
    // The character a handle names (null when it is gone or not a character).
    static CharacterCtrl* ResolveCharacter(const ChrHandle& handle);
    // All four components finite.
    static bool IsFinite(const Vector4& v);
    void SetGrabTarget(const ChrHandle& target) { grabTarget.Copy(target); }

    CharacterCtrl* GetOwner() const { return m_owner; }
    const Pair& GetPair() const { return m_pair; }
    zk_int32 GetGrabState() const { return m_grabState; }
    zk_uint32 GetRaised() const { return m_raised; }
    const Vector4& GetStoredDirection() const { return m_storedDirection; }
    const AttackRequest& GetAttackSlot(zk_int32 slot) const { return m_attackSlots[slot]; }
    bool IsTurned() const { return m_turned != 0; }
    bool IsThrownReleased() const { return m_thrownReleased != 0; }
    bool IsActive() const { return m_active != 0; }

    // The stamina the throw's attack consumes when it hits.
    zk_float32 staminaCost = 0.0f;
    ChrHandle grabTarget;
    GameEntityHandle rememberedAttacker;
    GameEntityHandle grabAttacker;
    zk_int32 grabValue = 0;

private:
    bool CopyLiveRecord(ChrGrabPair* out) const;
    CharacterCtrl* Partner(const ChrGrabPair& record) const;
    bool IsMovingSide() const;
    Vector4 RelativeDirection(zk_uint8 role, CharacterCtrl* partner) const;
    void Hold();
    void Turn(zk_float32 frameTime);
    void Place(const ChrGrabPair& record);
    void Raise(zk_uint32 bit);
    void Lower(zk_uint32 bit);
    void BeginPair(zk_int32 throwId, zk_uint8 role);
    // A received side: the states it may take are 0, 3 and its running state (5 or 6).
    bool ApplyRemoteSide(const ChrThrowMessage& message, zk_uint8 role, zk_int32 runningState);

    CharacterCtrl* m_owner = nullptr;
    Pair m_pair;
    zk_int32 m_grabState = kStateNone;
    Vector4 m_storedDirection = {0.0f, 0.0f, 1.0f, 0.0f};
    Vector4 m_storedPosition = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_placementOffset = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_uint8 m_turned = 0;
    zk_uint8 m_thrownReleased = 0;
    zk_uint8 m_active = 0;
    zk_uint32 m_raised = 0;
    AttackRequest m_attackSlots[kAttackSlotCount];
};
