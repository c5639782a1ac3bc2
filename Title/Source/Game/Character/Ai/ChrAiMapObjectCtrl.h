// The part of a character's AI that uses a map object (a ladder, a lift, a lever, a door, a
// gimmick): it starts a use on the AI's search target or on its sub-controller's target, tells
// the kind of object from its reaction data, picks the action the character must perform, asks
// the character for the motion that begins or ends the use, watches whether the use is blocked
// and ends it. The AI's scripts start and end uses through commands and read it through queries;
// a player AI hands its state on to its orders.
//
// The AI owns one and steps it every frame. Every operation is O(1) except the watch window's and
// the area test's sensor searches. Main thread only.
#pragma once

#include <memory>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Target/TargetRef.h"

class CharacterCtrl;
class ChrAi;
class ChrPositionFixCtrl;
class TargetCtrl;

// The object kinds, from the target's reaction data.
enum ChrAiMapObjectKind : zk_int32 {
    kMapObjectKindNone = 0,
    // Reaction type 0 with an approach point: the character walks to it under the position fix.
    kMapObjectKindApproach = 1,
    // Reaction type 4: approached by BeginAndApproach.
    kMapObjectKindAligned = 2,
    kMapObjectKindType5 = 3,
    kMapObjectKindType1 = 4,
    // Reaction types 2 and 6.
    kMapObjectKindType2 = 5,
    kMapObjectKindType3 = 6,
    // Reaction type 0, sub type 6: a lift.
    kMapObjectKindLift = 7,
    // Reaction type 0 without an approach point, and types 7 and above.
    kMapObjectKindOther = 8,
};

// The kind of a target: 0 without a target, for a target that is not a map object, and for a map
// object without a reaction component or reaction data.
zk_int32 ClassifyMapObject(const TargetCtrl* target);

class ChrAiMapObjectCtrl {
public:
    static constexpr zk_uint8 kFlagUsing = 0x01;
    // Set by the AI when it leaves the object.
    static constexpr zk_uint8 kFlagEnding = 0x02;
    static constexpr zk_uint8 kFlagEnded = 0x04;
    static constexpr zk_uint8 kFlagEndRequested = 0x08;
    static constexpr zk_uint8 kFlagWatching = 0x10;
    static constexpr zk_uint8 kFlagBlocked = 0x20;
    // Source of Begin.
    static constexpr zk_int32 kSourceSearchTarget = 0;
    static constexpr zk_int32 kSourceSubController = 1;
    // Motion requests: begin a use, end it, and the position-fix use's own begin and end.
    static constexpr zk_int32 kMotionBegin = 18;
    static constexpr zk_int32 kMotionEnd = 19;
    static constexpr zk_int32 kMotionApproach = 20;
    static constexpr zk_int32 kNoAction = -1;
    // The action that opens the watch window at the start of a use.
    static constexpr zk_int32 kWatchedAction = 23;
    static constexpr zk_float32 kWatchTime = 10.0f;
    // The watch window's sensor searches: the AI's search parameters 2 and 3, at most this many hits.
    static constexpr zk_int32 kWatchSearchLimit = 10;
    // Ladder node-state slots: any of them active blocks a use.
    static constexpr zk_int32 kFirstLadderSlot = 16;
    static constexpr zk_int32 kLastLadderSlot = 22;
    // What an issued use starts with: the mode reset and the frames it may stay blocked.
    static constexpr zk_uint8 kIssuedMode = 255;
    static constexpr zk_uint8 kIssuedRetryCount = 125;

    ChrAiMapObjectCtrl();
    ChrAiMapObjectCtrl(const ChrAiMapObjectCtrl&) = delete;
    ChrAiMapObjectCtrl& operator=(const ChrAiMapObjectCtrl&) = delete;
    virtual ~ChrAiMapObjectCtrl();

    // The AI the controller belongs to; through it the character and the targets.
    void Bind(ChrAi* ai) { m_ai = ai; }
    // Bind; true.
    bool SetOwner(ChrAi* ai) {
        Bind(ai);
        return true;
    }
    // ---- What the AI's think and output steps ask.
    // No object in use any more.
    void ClearTarget();
    // A use begun and not yet issued to the character (a position-fix use walks instead): the
    // order record asks for it until the frame's end issues it.
    bool IsUseRequested() const {
        return m_kind != kMapObjectKindApproach && (m_flags & kFlagUsing) != 0 && (m_flags & kFlagEnding) == 0;
    }
    // A use that ended this frame: its end motion goes out once.
    bool IsOneFrameRequest() const { return (m_flags & kFlagEnded) != 0; }
    // The character counts frames on an object of this kind.
    bool IsState6() const { return m_kind == kMapObjectKindType3; }
    // The frame's end: a requested use becomes issued (ending, with the retry frames to leave it
    // and the mode reset) and the one-frame request is gone, so neither repeats next frame.
    void FinishFrame();
    // The object's entity handle word (0 without an object); the use's action (GetAction) and the
    // order bit that asks for it (GetMotionRequest) go with it.
    zk_int32 GetObjectEntity() const;
    // The blocked bit, which the AI mirrors into bit 7 of the character's control word.
    bool IsMirrored() const { return (m_flags & kFlagBlocked) != 0; }
    // A hit interrupted the AI: a running use ends.
    void AbortUse();
    // The character is in a state in which it looks all round: status flag 65 or 66, or an
    // active node in one of the seven ladder slots.
    bool IsAllRoundState() const;
    ChrAi* GetAi() const { return m_ai; }

    // Starts a use on the AI's search target (source 0) or its sub-controller's target (1). A
    // missing target, one that is not a map object, or one of kind 0 ends the current use as
    // requested instead.
    void Begin(zk_int32 source);
    // Begin (0); a use of kind 2 also walks the character to the object's approach point.
    void BeginAndApproach();
    // Ends a use that is running or ending; nothing otherwise.
    void End(bool requested);
    // Watches the use for kWatchTime seconds.
    void OpenWatchWindow();
    void Update(zk_float32 dt);

    // Set by the AI when it leaves the object: the use ends once the character has left it,
    // tolerating a blocked use for the retry count's frames.
    void SetEnding() { m_flags |= kFlagEnding; }
    void SetRetryCount(zk_uint8 count) { m_retryCount = count; }
    void SetMode(zk_uint8 mode) { m_mode = mode; }

    // Using, ending with retries left, or blocked.
    bool IsBusy() const;
    bool IsBlocked() const;
    // The AI's search target is a character other than the AI's own.
    bool TargetIsOtherCharacter() const;
    // The AI's search target is a lift with its rider word set.
    bool TargetStandsOnLift() const;
    // A sensor search of the kind around the character finds nothing, or its first hit does not
    // accept.
    bool IsAreaClear(zk_int32 kind) const;
    // Status flag 105 in mode 0; status flag 106 in mode 1.
    bool FirstKindTest() const;
    bool SecondKindTest() const;
    bool IsStatusFlag105Set() const;
    bool IsStatusFlag106Set() const;

    zk_uint8 GetMode() const { return m_mode; }
    zk_uint8 GetRetryCount() const { return m_retryCount; }
    zk_uint8 GetFlags() const { return m_flags; }
    bool WasEndRequested() const { return (m_flags & kFlagEndRequested) != 0; }
    zk_float32 GetWatchTimer() const { return m_watchTimer; }
    // The object in use; null when none.
    TargetCtrl* GetTarget() const;
    const TargetRef& GetTargetRef() const { return m_target; }
    zk_int32 GetKind() const { return m_kind; }
    zk_int32 GetAction() const { return m_action; }
    zk_int32 GetMotionRequest() const { return m_motionRequest; }
    bool IsRequestPending() const { return m_requestPending != 0; }

private:
    CharacterCtrl* GetCharacter() const;
    ChrPositionFixCtrl* GetPositionFix() const;
    // The watch window's probe: sets kFlagBlocked when a hit refuses the character's state.
    void ProbeWatchedArea();

    ChrAi* m_ai = nullptr;
    zk_uint8 m_mode = 255;
    zk_uint8 m_retryCount = 0;
    zk_uint8 m_flags = 0;
    zk_float32 m_watchTimer = 0.0f;
    // Owned; made with the controller.
    TargetRef m_target;
    zk_int32 m_kind = kMapObjectKindNone;
    zk_int32 m_action = kNoAction;
    zk_int32 m_motionRequest = 0;
    zk_int32 m_requestPending = 0;
};
