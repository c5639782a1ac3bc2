// The AI's tests of a character's state over the character's records: the twenty-one state kinds
// a script asks of the AI's own character or of its target, whether the character is moving, and
// whether the AI's character is free to act, holds an action or had its action accepted, and the
// few values the AI reads straight off a character (the light it carries, the attack it runs).
// They only read. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class ChrAi;
class CharacterCtrl;
class CharacterMovementCtrl;

struct ChrAiStateTests {
    static constexpr zk_int32 kLastKind = 20;
    // The status request counters and flags the tests read.
    static constexpr zk_int32 kCounterBusy = 44;
    static constexpr zk_int32 kCounterKind1 = 31;
    static constexpr zk_int32 kCounterKind15 = 20;
    static constexpr zk_int32 kCounterKind19 = 30;
    // The reaction word of a damage that kind 16 looks for.
    static constexpr zk_uint32 kReactionKind16 = 10;
    // A squared move length above this counts as moving.
    static constexpr zk_float32 kMovingLengthSquared = 0.0001f;

    // Kind 0-20 of the state table; false for kinds 8, 11, 12, 18, any other kind, a null
    // character and a character without its status record, action controller, motion state
    // record or model record.
    static bool TestState(const CharacterCtrl* character, zk_int32 kind);
    // The squared length of the move vector of the character's movement controller is above
    // 0.0001 (never without one).
    static bool IsMoving(const CharacterCtrl* character);
    // The character's movement control as its enemy action control holds it; null for a
    // character of another kind or without one.
    static const CharacterMovementCtrl* GetMovementCtrl(const CharacterCtrl* character);

    // The AI's action request is set this frame, or status byte E120, or the low byte of the
    // status word that follows attack parameter B's float.
    static bool IsActionHeld(const ChrAi& ai);
    // None of: request counter 44, an held action, the held byte (a throw holds the character),
    // the damage latch.
    static bool IsFreeToAct(const ChrAi& ai);
    // The accepted-request byte and status byte E120 are both set.
    static bool IsActionAccepted(const ChrAi& ai);

    // The light level of the character's status record (0 none, 1 to 3 lit; what the map's
    // brightness gives a reach); 0 without a character or status record.
    static zk_uint8 LightLevel(const CharacterCtrl* character);
    // The attack the character's enemy action control runs; -1 for a character without one.
    static zk_int32 CurrentAttackId(const CharacterCtrl* character);
};
