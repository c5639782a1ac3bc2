// The motion state record of a character: one node-state byte per semantic slot of its animation
// network, refreshed after every network update (ChrMorphemeNodeCtrl), and the per-frame words
// of the animation state that the character's components write and read during the frame.
// Plain data created by the character on its own allocator; the constructor clears every field.
// Written on the worker that runs the character's animation task and read there, on the main
// thread after the task list and by the physics post-step; never by two threads at once.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// Bits of a node-state byte. Bits 2 to 5 are only set together with bit 1.
enum ChrNodeStateBits : zk_uint8 {
    kNodeStateResolved = 1,
    kNodeStateActive = 2,
    kNodeStateFlag = 4,
    kNodeStateInTransition = 8,
    kNodeStateTransitionSource = 16,
    kNodeStateTransitionDestination = 32,
};

// The slots every character kind shares (a kind fills those it has paths for).
enum ChrNodeStateSlot : zk_int32 {
    kNodeSlotBasicMovement = 0,
    kNodeSlotIdle = 1,
    kNodeSlotTurnWhileMoving = 2,
    kNodeSlotGuardWhileMoving = 3,
    kNodeSlotGuard = 4,
    kNodeSlotMove = 5,
    kNodeSlotAttack = 6,
    kNodeSlotItemUse = 7,
    kNodeSlotWeaponChangeLeft = 8,
    kNodeSlotWeaponChangeRight = 9,
    kNodeSlotDodge = 10,
    kNodeSlotStep = 11,
    kNodeSlotJump = 12,
    kNodeSlotJumpTakeOff = 13,
    kNodeSlotJumpLoopFirstUpdate = 14,
    kNodeSlotJumpLoop = 15,
    kNodeSlotLadder = 16,
    kNodeSlotLadderDash = 17,
    kNodeSlotLadderFall = 18,
    kNodeSlotLadderIdle = 19,
    kNodeSlotLadderMoveEnd = 20,
    kNodeSlotLadderIdleLeftUp = 21,
    kNodeSlotLadderIdleRightUp = 22,
    kNodeSlotFalling = 23,
    kNodeSlotRollLanding = 24,
    kNodeSlotDamage = 25,
    kNodeSlotCaught = 26,
    kNodeSlotHitBack = 27,
    kNodeSlotDeath = 28,
    kNodeSlotEventAction = 30,
    kNodeSlotBonfire = 31,
    kNodeSlotGesture = 32,
    kNodeSlotStartUp = 33,
    kNodeSlotJumpAttackHitFirst = 35,
    kNodeSlotTurnWhileStanding = 39,
    kNodeSlotEnemyTurnWhileMoving = 40,
    kNodeSlotRopeMovement = 41,
    kNodeSlotTumbling = 42,
};

struct ChrMotionStateRecord {
    static constexpr zk_int32 kNodeStateCount = 44;
    static constexpr zk_uint32 kPinnedBit = 0x4;

    // Active: bit 1. Active and settled: active and not both in transition and active (the
    // readers' test (byte & 2) != 0 and (byte & 10) != 10).
    static bool IsActive(zk_uint8 state) { return (state & kNodeStateActive) != 0; }
    static bool IsSettled(zk_uint8 state) {
        return (state & kNodeStateActive) != 0 && (state & (kNodeStateActive | kNodeStateInTransition)) != 10;
    }
    // The byte of a slot; 0 for a slot outside 0-43.
    zk_uint8 GetNodeState(zk_int32 slot) const {
        return slot >= 0 && slot < kNodeStateCount ? nodeStates[slot] : 0;
    }

    // One attack id per family of attack requests (kinds 41-42, 45-46, 47-48).
    zk_int32 attackIds[3] = {0, 0, 0};
    // Words of the character's own components: the hit word, the hold word and two weapon words.
    zk_int32 hitWord = 0;
    zk_int32 holdWord = 0;
    zk_int32 weaponWords[2] = {0, 0};
    zk_int32 guardId = 0;
    zk_int32 throwAttackId = 0;
    zk_uint8 nodeStates[kNodeStateCount] = {};
    // Non-zero while the character performs an attack; also called the motion mode word.
    zk_int32 attackActiveWord = 0;
    // A1 to A5.
    zk_int32 wordsA[5] = {};
    // Non-zero while the attack uses hand stagger, hips stagger or hand tilt. The stagger events
    // hold the hips word (the stagger hold counter) and the hand and tilt words together (the two
    // hand stagger counters).
    zk_int32 handStaggerWord = 0;
    zk_int32 hipsStaggerWord = 0;
    zk_int32 handTiltWord = 0;
    // B1 to B10.
    zk_int32 wordsB[10] = {};
    // S1, S2.
    zk_int32 swingSpeedSourceWords[2] = {0, 0};
    // C1 to C18; C18 is the ragdoll-block word, C5 the fade flag word (bit 4 fades the model).
    zk_int32 wordsC[18] = {};
    // P1 and P2, cleared after every frame; bit 2 of P2 pins the character in place. P2 is also
    // the second frame flag word, whose bit 0x08 the item event 940 raises.
    static constexpr zk_int32 kFrameFlag2ItemEvent = 0x08;
    zk_int32 perFrameWords[2] = {0, 0};
    // Not 0 while the character is in a state that ends a disguise (the mimicry effect reads it).
    zk_uint32 mimicryBreakingStates = 0;

    // ---- Words other components name (their place among the groups above is not fixed).
    // Raised by animation events while an animation drives the movement: the cast-start word lets
    // the animation turn, the free-move word lets the stick move the character (move state 15).
    zk_int32 castStartWord = 0;
    zk_int32 freeMoveWord = 0;
    // Non-zero while the attack chains into the next one, and while the attack has extras (the
    // network data's attack messages report both).
    zk_int32 attackChainWord = 0;
    zk_int32 attackExtrasWord = 0;
    // The two words that block starting an action while non-zero (the first blocks interactions,
    // both block special actions).
    zk_int32 actionBlockWords[2] = {0, 0};
    // The frame's action flags that animation events raise on every step of their window (0x80 a
    // gimmick use; 0x200 counts towards the second hold set).
    static constexpr zk_uint32 kFrameFlagGimmick = 0x80;
    static constexpr zk_uint32 kFrameFlagHold = 0x200;
    // Raised while the status record's fixed turn speed replaces the turn rate.
    static constexpr zk_uint32 kFrameFlagFixedTurn = 0x08;
    // Raised to keep the physical proxy's fixed body in the world for the frame.
    static constexpr zk_uint32 kFrameFlagFixedBody = 0x04;
    zk_uint32 frameFlags = 0;
    // Raised by animation events: bit value 2 lets certain action kinds switch the move IK's
    // uneven-terrain weight off.
    zk_uint8 terrainFlagByte = 0;
    // Raised by animation events: bit value 2 keeps the hand torch from lighting while the status
    // record's action kind is 1 or 3.
    zk_uint8 torchFlagByte = 0;
    // Raised by animation events for an enemy's partial IK: while set the look-at weight, the
    // uneven-terrain weight or the hips weight is 0; foot n's release word unlocks that foot.
    zk_int32 lookAtOffWord = 0;
    zk_int32 terrainOffWord = 0;
    zk_int32 hipsOffWord = 0;
    zk_int32 footReleaseWords[8] = {};
    // Raised by the script while a cast may start during a dodge or a roll landing.
    zk_int32 castPermitWord = 0;

    // ---- Words the animation events raise that the player's attack hub and its weapon effects
    // read: the special-action word (an animation drives the action), the weapon-effect word and
    // the weapon-effect start word; the guard word, the first and second guard words and the
    // guard-start word; the two guard-lock words (hand 0, hand 1); the two-hand, busy and
    // cast-move words. attackIds[0] is the running attack's id, [1] the cast's, [2] a pending
    // cast's; guardId the guard command's.
    zk_int32 specialActionWord = 0;
    zk_int32 weaponEffectWord = 0;
    zk_int32 weaponEffectStartWord = 0;
    zk_int32 guardWord = 0;
    zk_int32 guardWords[2] = {0, 0};
    zk_int32 guardStartWord = 0;
    zk_int32 guardLockWords[2] = {0, 0};
    zk_int32 twoHandWord = 0;
    // The critical attack's grab motion: the motion row's id, whose millions name the throw.
    zk_int32 grabMotionWord = 0;
    zk_int32 busyWord = 0;
    zk_int32 castMoveWord = 0;
    // Non-zero while the animation holds an enemy's shot (an enemy attack controller counts it).
    zk_int32 shotWord = 0;

    // Held by the boss extra-motion events 3400 and 3401.
    zk_int32 extraMotionWords[2] = {0, 0};

    zk_int32& FrameFlags2() { return perFrameWords[1]; }
    zk_int32& FadeFlagWord() { return wordsC[4]; }
    zk_int32 FadeFlagWord() const { return wordsC[4]; }
    // A2 holds the player's turn towards a lock target back; A4 lets an animation-driven move turn
    // towards it (the aim turn).
    zk_int32 TurnHoldWord() const { return wordsA[1]; }
    zk_int32 AimTurnWord() const { return wordsA[3]; }
    // A1 to A3: set while an action is in progress.
    bool IsActionInProgress() const { return wordsA[0] != 0 || wordsA[1] != 0 || wordsA[2] != 0; }
    // C1 and C2 block the two-hand IK; C3 lets a guard keep it while the second block is set.
    zk_int32 TwoHandBlockWord(zk_int32 i) const { return wordsC[i == 0 ? 0 : 1]; }
    zk_int32 TwoHandGuardWord() const { return wordsC[2]; }
};
