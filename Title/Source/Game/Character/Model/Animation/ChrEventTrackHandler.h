// The character's animation event tracks: the handler the network's event-track control asks for
// one action per event track (by the track's user id), and the actions, each told when its event
// begins, goes on and ends. Nearly every action holds one count of a counter (a request counter or
// flag of the status record, a word of the motion state record, a count of the physics control)
// while its event lasts, so that overlapping events stay balanced: a begin raises it, an end
// lowers it while it is above 0. The TimeAct action plays the character's TimeAct entries in step
// with its event and swaps the weapon animations; the upper-body action changes weapons.
//
// Made by the character's morpheme control with the character and owned by the network's
// event-track control. Actions live on the character's allocator for as long as their event; an
// action whose target component is missing does nothing. Main thread only; each call is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Status/ChrStatusFlags.h"
#include "Title/Source/Graphics/Morpheme/MorphemeEventTrackCtrl.h"

class CharacterCtrl;
class MorphemeTimeActPlayer;
class TimeActEventHandler;

// Weapon kinds held in both hands as a pair: their weapon animations play on both hands.
constexpr bool IsPairedWeaponKind(zk_int32 kind) {
    return kind == 13 || kind == 14 || kind == 15;
}

class ChrEventTrackHandler : public MorphemeEventTrackHandler {
public:
    explicit ChrEventTrackHandler(CharacterCtrl* character) : m_character(character) {}
    // The action of a track user id on the character's allocator; null for an id without one, or
    // without memory.
    MorphemeEventTrackAction* CreateAction(MorphemeEventTrackCtrl* control, zk_int32 trackUserId,
                                           zk_int32 trackId) override;
    void DestroyAction(MorphemeEventTrackAction* action) override;

    CharacterCtrl* GetCharacter() const { return m_character; }

private:
    CharacterCtrl* m_character;
};

// The base of the character's actions: the character (not owned) and the hold pattern.
class ChrEventTrackAction : public MorphemeEventTrackAction {
public:
    explicit ChrEventTrackAction(CharacterCtrl* character) : m_character(character) {}
    CharacterCtrl* GetCharacter() const { return m_character; }
    // Runs the action and notes whether its event is open (begun and not ended).
    void Execute(const MorphemeEventTrackExecuteParams* params) final;
    // An action destroyed while its event is open (its network went away mid-event) is first told
    // the end, so that it gives back what it holds.
    void Close();
    bool IsOpen() const { return m_open != 0; }

protected:
    // What the event does; nothing by default.
    virtual void Run(const MorphemeEventTrackExecuteParams* params) { (void)params; }
    // A begin raises the counter; an end lowers it while it is above 0.
    static void Hold(zk_int32& counter, const MorphemeEventTrackExecuteParams& p);
    // The same on request counter n of the status record (nothing for another n or no record).
    void HoldRequest(zk_int32 n, const MorphemeEventTrackExecuteParams& p) const;
    // Status flag n set on a begin and cleared on an end.
    void FollowFlag(ChrStatusFlag n, const MorphemeEventTrackExecuteParams& p) const;
    void SetFlag(ChrStatusFlag flag) const;
    // A byte that is 1 from the begin to the end.
    static void Follow(zk_uint8& byte, const MorphemeEventTrackExecuteParams& p);

    CharacterCtrl* m_character;

private:
    zk_uint8 m_open = 0;
};

// Track 5: the foot effects are played elsewhere; its events do nothing here.
class ChrEventTrackActionFootEffect : public ChrEventTrackAction {
public:
    using ChrEventTrackAction::ChrEventTrackAction;
};

// Track 80: cancels, stances, hold states, the ladder let-go, the landing ramps, the jump request.
class ChrEventTrackActionStateControl : public ChrEventTrackAction {
public:
    using ChrEventTrackAction::ChrEventTrackAction;
    void Run(const MorphemeEventTrackExecuteParams* params) override;
};

// Track 100: the attack windows.
class ChrEventTrackActionAttack : public ChrEventTrackAction {
public:
    using ChrEventTrackAction::ChrEventTrackAction;
    void Run(const MorphemeEventTrackExecuteParams* params) override;
};

// Track 200: the ragdoll hand-over and the damage windows.
class ChrEventTrackActionDamage : public ChrEventTrackAction {
public:
    static constexpr zk_int32 kCounterRagdoll = 85;
    using ChrEventTrackAction::ChrEventTrackAction;
    void Run(const MorphemeEventTrackExecuteParams* params) override;
};

class ChrEventTrackActionRope : public ChrEventTrackAction {
public:
    using ChrEventTrackAction::ChrEventTrackAction;
    void Run(const MorphemeEventTrackExecuteParams* params) override;
};

class ChrEventTrackActionDoor : public ChrEventTrackAction {
public:
    using ChrEventTrackAction::ChrEventTrackAction;
    void Run(const MorphemeEventTrackExecuteParams* params) override;
};

class ChrEventTrackActionGuard : public ChrEventTrackAction {
public:
    // The guard track's (500) event that holds the motion state record's guard-start word.
    static constexpr zk_int32 kGuardTrack = 500;
    static constexpr zk_int32 kGuardStartEvent = 510;
    using ChrEventTrackAction::ChrEventTrackAction;
    void Run(const MorphemeEventTrackExecuteParams* params) override;
};

class ChrEventTrackActionBossDamage : public ChrEventTrackAction {
public:
    using ChrEventTrackAction::ChrEventTrackAction;
    void Run(const MorphemeEventTrackExecuteParams* params) override;
};

// Tracks 9100 and 9300 carry no events of their own yet.
class ChrEventTrackActionMagic : public ChrEventTrackAction {
public:
    using ChrEventTrackAction::ChrEventTrackAction;
};

class ChrEventTrackActionGuardSequence : public ChrEventTrackAction {
public:
    using ChrEventTrackAction::ChrEventTrackAction;
};

class ChrEventTrackActionFalling : public ChrEventTrackAction {
public:
    using ChrEventTrackAction::ChrEventTrackAction;
    void Run(const MorphemeEventTrackExecuteParams* params) override;
};

class ChrEventTrackActionIk : public ChrEventTrackAction {
public:
    using ChrEventTrackAction::ChrEventTrackAction;
    void Run(const MorphemeEventTrackExecuteParams* params) override;
};

class ChrEventTrackActionGravity : public ChrEventTrackAction {
public:
    using ChrEventTrackAction::ChrEventTrackAction;
    void Run(const MorphemeEventTrackExecuteParams* params) override;
};

class ChrEventTrackActionHit : public ChrEventTrackAction {
public:
    using ChrEventTrackAction::ChrEventTrackAction;
    void Run(const MorphemeEventTrackExecuteParams* params) override;
};

// Track 9800: the upper-body requests of the two hands (weapon slots, hold states, grip mode).
class ChrEventTrackActionUpperBody : public ChrEventTrackAction {
public:
    using ChrEventTrackAction::ChrEventTrackAction;
    void Run(const MorphemeEventTrackExecuteParams* params) override;

private:
    void RunRequest(zk_int32 hand) const;
    void SelectSlot(zk_int32 hand, zk_int32 slot) const;
};

// Track 800: the attack staggers. 890-894 set the stagger code and hold the stagger counter;
// 800-844 set the hand stagger code and hold both hand stagger counters. A left-hand attack (hand
// byte 0) takes the mirrored code: 890-894 move up by 2, and in 800-844 the digits 3 and 4 trade
// places in the ones and then the tens (834 becomes 843).
class ChrEventTrackActionAttackStagger : public ChrEventTrackAction {
public:
    using ChrEventTrackAction::ChrEventTrackAction;
    void Run(const MorphemeEventTrackExecuteParams* params) override;
    // The code a left-hand attack stores for code 800-844.
    static zk_int32 MirrorHandCode(zk_int32 code);
};

// Track 3300: 3300 dissolves the model (its fade value 1.1 from the begin, 0 at the end).
class ChrEventTrackActionBossDie : public ChrEventTrackAction {
public:
    static constexpr zk_float32 kDieFadeValue = 1.1f;
    using ChrEventTrackAction::ChrEventTrackAction;
    void Run(const MorphemeEventTrackExecuteParams* params) override;
};

// Track 3400: the boss's extra motions (3400 and 3401 hold the two extra-motion words, 3410
// request counter 69).
class ChrEventTrackActionBossExtraMotion : public ChrEventTrackAction {
public:
    using ChrEventTrackAction::ChrEventTrackAction;
    void Run(const MorphemeEventTrackExecuteParams* params) override;
};

// Track 600: the event action's hand IK (601 and 602 hold request counters 92 and 93).
class ChrEventTrackActionEventAction : public ChrEventTrackAction {
public:
    using ChrEventTrackAction::ChrEventTrackAction;
    void Run(const MorphemeEventTrackExecuteParams* params) override;
};

// Track 900: item use. 900 hides the weapons of the item hand mode's hands from its begin and
// shows them again at its end; 910-950 hold request counters or raise a frame flag.
class ChrEventTrackActionItem : public ChrEventTrackAction {
public:
    using ChrEventTrackAction::ChrEventTrackAction;
    void Run(const MorphemeEventTrackExecuteParams* params) override;

private:
    // The hands an item event hid at its start (bit 0 left, bit 1 right): its end shows exactly
    // these, whatever the hand mode has become since.
    zk_uint8 m_hiddenHands = 0;
};

// Track 1000: plays the TimeAct entry of the event's id from each of the character's TimeAct data
// sets in step with the event (value1 is the share of the event still to come), and plays the
// entry's weapon animation on the attacking hand.
class ChrEventTrackActionTimeAct : public ChrEventTrackAction {
public:
    static constexpr zk_int32 kMaxPlayers = 3;
    using ChrEventTrackAction::ChrEventTrackAction;
    // Destroys the players and the handler.
    ~ChrEventTrackActionTimeAct() override;
    void Run(const MorphemeEventTrackExecuteParams* params) override;

    zk_int32 GetPlayerCount() const { return m_playerCount; }
    MorphemeTimeActPlayer* GetPlayer(zk_int32 i) const {
        return i >= 0 && i < m_playerCount ? m_players[i] : nullptr;
    }
    bool IsStarted() const { return m_started != 0; }
    TimeActEventHandler* GetHandler() const { return m_handler; }

private:
    void PlayWeaponAnimation(const MorphemeEventTrackExecuteParams& p);
    void StartPlayers(zk_float32 value1);
    void Release();

    MorphemeTimeActPlayer* m_players[kMaxPlayers] = {nullptr, nullptr, nullptr};
    zk_int32 m_playerCount = 0;
    TimeActEventHandler* m_handler = nullptr;
    zk_float32 m_lastValue1 = 1.0f;
    zk_float32 m_lastValue0 = 0.0f;
    zk_uint8 m_started = 0;
    zk_uint8 m_firstCall = 1;
    zk_int32 m_lastHand = -1;
    zk_int32 m_lastAnimationId = -1;
    zk_uint8 m_otherHand = 0;
};
