// The target record of a character: what other parts of the game ask of the character for this
// frame (a position, a lock-on target, event and input-cancel requests). Plain data created by
// the character on its own allocator and kept for its life; the per-frame requests clear at the
// end of every post-animation update. O(1) operations, no locks.
//
// Fields follow the record's layout; groups no component names keep their defaults under
// positional names. Fields that other components name and whose place among those groups is not
// fixed come last.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

struct alignas(16) ChrTargetRecord {
    // Bits of the request flag word.
    static constexpr zk_uint32 kRequestPosition = 0x1;
    static constexpr zk_uint32 kRequestLockOnTarget = 0x8;
    // The lock-on parameter override id below is valid this frame.
    static constexpr zk_uint32 kRequestLockOnParam = 0x80;
    // The model scale requests: the scale value and the second value reach the model control.
    static constexpr zk_uint32 kRequestModelScale = 0x200;
    static constexpr zk_uint32 kRequestModelSecondValue = 0x400;
    // Bit 22 has two readers: the input-cancel request, and the event-action control, which
    // takes it as an event request (kind eventPairA[0], event id eventPairA[1], target handle).
    static constexpr zk_uint32 kRequestInputCancel = 0x400000;
    // Bit 24 has two readers: the event request flag, and an interaction in progress, for which
    // it is the jump to phase 4 (and the event action's approach leaves to idle on it).
    static constexpr zk_uint32 kRequestEvent = 0x1000000;
    // Bit 23 moves the level-up interaction from phase 2 to phase 3; bit 25 jumps an interaction
    // in progress to phase 5 (the event action leaves its approach on it, as on bit 24, which
    // jumps to phase 4).
    static constexpr zk_uint32 kRequestEventPhase3 = 0x800000;
    static constexpr zk_uint32 kRequestEventPhase5 = 0x2000000;
    static constexpr zk_uint32 kRequestWarpPosition = 0x10000000;
    // The stance requests: raise the weapon, take the battle stance, tell the stance value.
    static constexpr zk_uint32 kRequestStanceRaise = 0x1000;
    static constexpr zk_uint32 kRequestStanceBattle = 0x2000;
    static constexpr zk_uint32 kRequestStanceValue = 0x4000000;
    // An item use asked for this frame (itemRequestId, itemRequestQuantity).
    static constexpr zk_uint32 kRequestItem = 0x800;

    // Event pair A = (0, -1), event pair B = (-1, 1), the input-cancel request bit set.
    void RequestCancelInput();
    // The event target an event script asks for: pair A takes the target (id, extra value), pair B
    // the value (-1, request value), and bit 22 is set.
    void SetEventTarget(const zk_int32 (&target)[2], const zk_int32 (&value)[2]) {
        eventPairA[0] = target[0];
        eventPairA[1] = target[1];
        eventPairB[0] = value[0];
        eventPairB[1] = value[1];
        requestFlags |= kRequestInputCancel;
    }
    // The event request bit set.
    void RequestEventFlag() { requestFlags |= kRequestEvent; }
    // The two per-frame bytes and the request flag word cleared.
    void ClearFrameRequests();

    // Set together with request bit 0.
    Vector4 requestedPosition = {};
    Vector4 vectorA = {};
    // Set by a received lock-on notice together with request bit 3.
    ChrHandle lockOnTarget;
    // Cleared with the target.
    zk_int32 targetWord = 0;
    zk_int32 wordsA[3] = {0, 0, 0};
    zk_int32 wordMinusOneA = -1;
    zk_int32 wordB = 0;
    zk_int16 words16[2] = {-1, 0};
    zk_float32 floatsA[2] = {0.0f, 0.0f};
    Vector4 vectorB = {0.0f, 0.0f, 1.0f, 0.0f};
    zk_float32 floatsB[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    zk_int32 wordsB[2] = {0, 0};
    zk_uint8 bytesTwo[2] = {2, 2};
    // Cleared every frame.
    zk_uint8 perFrameBytes[2] = {0, 0};
    zk_int16 word16 = 0;
    zk_int32 wordsC[2] = {0, 0};
    zk_int32 eventPairA[2] = {0, -1};
    zk_int32 eventPairB[2] = {-1, 0};
    zk_int32 wordMinusOneB = -1;
    GameEntityHandle handle;
    zk_int32 wordsD[2] = {0, 0};
    zk_uint8 byteA = 0;
    // Cleared every frame.
    zk_uint32 requestFlags = 0;
    // The stance the network is told while kRequestStanceValue is set.
    zk_int32 stanceValue = 0;
    zk_int32 wordsE[2] = {0, 0};

    // ---- Fields other components name (their place among the groups above is not fixed).
    // The "LockOnParam" id the player's lock-on takes while kRequestLockOnParam is set.
    zk_int32 lockOnParamOverrideId = -1;
    // Which request counters the counter-raise (bit 0x100000) and counter-lower (bit 0x200000)
    // requests name: 1 counter 70, 2 counter 71, 3 counters 72 and 78, 4 counter 77.
    zk_int32 counterRaiseKind = 0;
    zk_int32 counterLowerKind = 0;
    // Non-zero: a landing never takes the last hit point.
    zk_int32 neverLethalWord = 0;
    // A warp asked for this frame (request bit kRequestWarpPosition) and where to.
    Vector4 warpPosition = {0.0f, 0.0f, 0.0f, 1.0f};
    // While it is not 0 the character fails the state test.
    zk_int32 extraCounter = 0;
    // What the model scale requests hand to the model control.
    zk_float32 modelScale = 0.0f;
    zk_float32 modelSecondValue = 0.0f;
    // The bullet held while bit 15 of the bullet flag word is set.
    zk_int32 heldBulletParamId = 0;
    zk_uint32 bulletFlags = 0;
    // The value the operator's fourth animation channel gave with the position request.
    zk_int32 channelValue = 0;
    // While the gravity-request flag is set, the gravity control adds a gravity-off count every
    // frame when the gravity-off request value is non-zero, else removes one.
    zk_uint8 gravityRequest = 0;
    zk_int32 gravityOffRequest = 0;
    // Set when the bonfire menu is asked for; the animation side takes and clears it.
    zk_uint8 bonfireMenuRequest = 0;
    // ---- The item use asked with request bit kRequestItem: the item id and the quantity.
    zk_int32 itemRequestId = -1;
    zk_int32 itemRequestQuantity = 0;

    // ---- The direction the throw, rope and event-action controls ask the character to face
    // while they hold, turn or place it (the position goes to requestedPosition with bit 0).
    Vector4 requestedDirection = {0.0f, 0.0f, 1.0f, 0.0f};

    // ---- What event scripts ask of the character. Value A rides on bit 7 as the lock-on
    // parameter override id above (-1 is its reset). The timed mode has a bit of its own because
    // bit 9 is already the model scale request, which would scale the character by a stale value.
    static constexpr zk_uint32 kRequestRotation = 0x2;
    static constexpr zk_uint32 kRequestEventNotice = 0x4;
    static constexpr zk_uint32 kRequestEventValueB = 0x100;
    static constexpr zk_uint32 kRequestEntryPair = 0x4000;
    static constexpr zk_uint32 kRequestCharacterValue = 0x8000;
    static constexpr zk_uint32 kRequestCharacterSecondValue = 0x10000;
    static constexpr zk_uint32 kRequestTimedMode = 0x20000000;
    // The rotation (normalised quaternion) taken with requestedPosition when kRequestRotation is set.
    Vector4 requestedRotation = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_int32 eventValueB = 0;
    zk_float32 timedModeTime = 0.0f;
    zk_uint8 timedModeMode = 0;
    zk_int32 entryPairValue = 0;
    zk_uint8 entryPairByte = 0;
    // Bit 15 (also the damage region a character entered, by its region id) and bit 16 (the
    // damage region it left).
    zk_int32 characterValue = 0;
    zk_int32 characterSecondValue = 0;
    // The slide floor the character stepped onto: the floor region's local z axis and the first
    // five values of its slide-floor row; the entries and exits the slide regions counted (each
    // stops at 255).
    Vector4 slideAxis = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 slideValues[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    zk_uint8 slideEntries = 0;
    zk_uint8 slideExits = 0;
};
