// The event sub-actions: the object-specific half of a character's interaction with a map object
// (a door, a fog wall, a lever, a gimmick kicked down, a bonfire, levelling up, a torch, an item
// picked up, a ballista). The event action drives phases 0 to 5 and asks the sub-action it chose
// whether a request is accepted and as which event kind (1 to 38), where the character stands and
// faces, where its hands go, how fast the object's animation plays, which motion starts and where
// each phase leads. The event action creates one of each member at initialisation and keeps them
// for the character's life; a member keeps nothing across interactions except its bytes, which
// Reset clears. Every operation is O(1) apart from the dummy-polygon look-ups (linear in the
// target's polygons of one id). No locks: only the owning character's update calls them.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;
class GameEntity;
class MapObjDoorComponent;
class MapObjStateActComponent;

// What the owner passes to most operations.
struct ChrEventContext {
    CharacterCtrl* character = nullptr;
    GameEntity* target = nullptr;
    // The request id that started the interaction.
    zk_int32 requestId = 0;
    zk_int32 kind = 0;
    zk_int32 kindAgain = 0;
};

// A request as the owner offers it to Accept.
struct ChrEventRequest {
    zk_int32 id = 0;
    GameEntity* target = nullptr;
};

// Where the character must stand and face before the action.
struct alignas(16) ChrEventApproach {
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 facing = {0.0f, 0.0f, 1.0f, 0.0f};
    zk_uint8 usePosition = 0;
    zk_uint8 useFacing = 0;
    zk_uint8 placeAtOnce = 0;
};

// Where the hands go while the action runs.
struct alignas(16) ChrEventHandTargets {
    Vector4 left = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 right = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_uint8 valid = 0;
};

// One row of the event kind table.
struct ChrEventKindRow {
    // 0 kick, 1 gimmick, 3 door, 4 fog wall, 5 ballista, 6 bonfire, 7 torch, 8 pick-up, 9 level-up.
    zk_uint8 group;
    zk_uint8 unused1;
    zk_uint16 motionId;
    zk_uint8 unused4[2];
    // Request 19 (the manipulator's break-off bit) may end the interaction.
    zk_uint8 breakOffAllowed;
    // The target's start call must succeed before the motion starts.
    zk_uint8 needsTargetStart;
};

class ChrEventSubActionCtrl {
public:
    static constexpr zk_int32 kKindCount = 39;
    // The approach and hand dummy polygons of map objects.
    static constexpr zk_int32 kDummyLeverApproach = 190;
    static constexpr zk_int32 kDummyDoorHandle = 191;
    static constexpr zk_int32 kDummyDoorSecondHandle = 192;
    static constexpr zk_int32 kDummyLeftHand = 198;
    static constexpr zk_int32 kDummyRightHand = 199;
    static constexpr zk_int32 kDummyTorch = 200;
    // The manipulator's group-2 bits an interaction reads.
    static constexpr zk_int32 kBitBreakOff = 19;
    static constexpr zk_int32 kBitBallistaFire = 16;
    static constexpr zk_int32 kBitBallistaTurn = 17;

    ChrEventSubActionCtrl() = default;
    ChrEventSubActionCtrl(const ChrEventSubActionCtrl&) = delete;
    ChrEventSubActionCtrl& operator=(const ChrEventSubActionCtrl&) = delete;
    virtual ~ChrEventSubActionCtrl();

    // The event kind the request becomes; 0 refuses it.
    virtual zk_int32 Accept(CharacterCtrl* character, const ChrEventRequest& request);
    // The rate the object's animation plays at (the status record's event speed).
    virtual zk_float32 GetPlayRate(const ChrEventContext& context);
    // 0 to 4.
    virtual zk_int32 GetMotionVariant(CharacterCtrl* character, GameEntity* target, zk_int32 kind);
    // When the interaction starts; the base asks for no approach.
    virtual void SetupApproach(ChrEventApproach* approach, const ChrEventContext& context);
    // Every update; the base gives none.
    virtual void GetHandTargets(ChrEventHandTargets* hands, const ChrEventContext& context);
    // During the approach: whether the approach must be made again.
    virtual bool IsApproachReady(ChrEventApproach* approach, const ChrEventContext& context);
    virtual bool IsCancellable();
    // When the interaction ends.
    virtual void Reset();
    // Each update returns the next phase (0 ends).
    virtual void EnterPhase2(const ChrEventContext& context);
    virtual zk_int32 UpdatePhase2(const ChrEventContext& context);
    virtual void ExitPhase2(const ChrEventContext& context);
    virtual void EnterPhase3(const ChrEventContext& context);
    virtual zk_int32 UpdatePhase3(const ChrEventContext& context);
    virtual void ExitPhase3(const ChrEventContext& context);
    virtual void EnterPhase4(const ChrEventContext& context);
    virtual zk_int32 UpdatePhase4(const ChrEventContext& context);
    virtual void ExitPhase4(const ChrEventContext& context);
    virtual void EnterPhase5(const ChrEventContext& context);
    virtual zk_int32 UpdatePhase5(const ChrEventContext& context);
    virtual void ExitPhase5(const ChrEventContext& context);

    void RequestCancel() { m_cancel = 1; }
    bool IsCancelRequested() const { return m_cancel != 0; }
    void MarkReleased() { m_released = 1; }
    bool IsReleased() const { return m_released != 0; }

    // The row of the kind; a row of zeros outside 0-38.
    static const ChrEventKindRow& GetKindRow(zk_int32 kind);
    static zk_int32 GetMotionId(zk_int32 kind) { return GetKindRow(kind).motionId; }

    // ---- Shared by the members.
    // Unless the event-action node is active, the kind's motion (none for 0) goes to the status
    // record and request counter 5 is raised; returns the motion id.
    static zk_int32 SetEventMotion(CharacterCtrl* character, zk_int32 kind);
    // True in a special mode, when the target takes the start call, or when the character's
    // operator does not drive it.
    static bool StartTargetEvent(const ChrEventContext& context);
    static bool EndTargetEvent(const ChrEventContext& context);
    // Basic movement with both bits 0x6, else while the event-action node is not active.
    static bool IsEventMotionDone(CharacterCtrl* character);
    // The phase-4 and phase-5 steps: the phase until the event motion is done, then 0; and the
    // target's end call followed by request counter 6.
    static zk_int32 WaitForMotion(const ChrEventContext& context, zk_int32 phase);
    static void EndAndRaise(const ChrEventContext& context);
    // The character's position; the origin without a character.
    static Vector4 GetCharacterPosition(CharacterCtrl* character);
    static MapObjStateActComponent* GetStateActComponent(GameEntity* entity);
    static MapObjDoorComponent* GetDoorComponent(GameEntity* entity);
    // Record byte 18 when it is 1, 2 or 3, else 0.
    static zk_int32 GetGimmickVariant(GameEntity* target);
    static zk_float32 GetTargetPlayRate(GameEntity* target, CharacterCtrl* character);
    static bool IsTargetFree(GameEntity* target);
    static bool IsTargetFreeOrIdle(GameEntity* target);
    // The world matrix of the entity's first dummy polygon of the id; false without one.
    static bool FindDummyPolyMatrix(Matrix44* out, GameEntity* entity, zk_int32 id);
    // The target's dummy polygon named by its state-act record's byte 16.
    static bool GetApproachMatrix(Matrix44* out, GameEntity* target);
    static void SetupApproachFromTarget(ChrEventApproach* approach, CharacterCtrl* character,
                                        GameEntity* target);
    static void RaiseCounter10(CharacterCtrl* character);
    static void RaiseCounter6(CharacterCtrl* character);
    static void SetStatusFlag55(CharacterCtrl* character);
    static bool HasStatusFlag2(CharacterCtrl* character);
    // The manipulator's group-2 bit (false without one).
    static bool TestManipulatorBit(CharacterCtrl* character, zk_int32 bit);
    // The target record's request flags (0 without one).
    static zk_uint32 GetTargetRequests(CharacterCtrl* character);
    // The horizontal unit vector from the character to the target (false without a target
    // position or when they stand on one vertical line).
    static bool GetFacingToTarget(Vector4* out, CharacterCtrl* character, GameEntity* target);

protected:
    zk_uint8 m_released = 0;
    zk_uint8 m_cancel = 0;
};
