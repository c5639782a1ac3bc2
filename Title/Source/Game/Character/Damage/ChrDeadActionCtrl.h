// Carries out a character's death once a death request is in its status record: takes the request
// over, looks the death's timing row up in DeadTypeParam, and fires a fixed set of death events,
// each once, when the time since death reaches the row's time for it (notices, the killer's bonus,
// rewards and item drops, the death effect and sound, the fade and removal of the body, the
// release of the physics proxy).
//
// Owned by the character's action control, which updates it every frame. States: 0 alive,
// 1 dying (waiting while request counter 64 is raised), 2 dead (events running), 3 finished; it
// never returns to 0. Update is O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class CharacterCtrl;

class ChrDeadActionCtrl {
public:
    static constexpr zk_uint8 kStateAlive = 0;
    static constexpr zk_uint8 kStateDying = 1;
    static constexpr zk_uint8 kStateDead = 2;
    static constexpr zk_uint8 kStateFinished = 3;
    // The event bits (suppression flags and once counters).
    static constexpr zk_uint32 kEventLandingReset = 0x1;
    static constexpr zk_uint32 kEventDeadFlag = 0x2;
    static constexpr zk_uint32 kEventDeathMask = 0x4;
    static constexpr zk_uint32 kEventBullets = 0x8;
    static constexpr zk_uint32 kEventNotify = 0x10;
    static constexpr zk_uint32 kEventKillBonus = 0x20;
    static constexpr zk_uint32 kEventSpEffect = 0x40;
    static constexpr zk_uint32 kEventCounter45 = 0x80;
    static constexpr zk_uint32 kEventDeadEnd = 0x100;
    static constexpr zk_uint32 kEventRewards = 0x200;
    static constexpr zk_uint32 kEventSfx = 0x400;
    static constexpr zk_uint32 kEventSound = 0x800;
    static constexpr zk_uint32 kEventFade = 0x1000;
    static constexpr zk_uint32 kEventPhysics = 0x2000;
    static constexpr zk_uint32 kEventRemoveBody = 0x4000;
    static constexpr zk_int32 kEventCount = 15;
    // What a special-mode character keeps.
    static constexpr zk_uint32 kSpecialModeAllowed = kEventDeathMask | kEventFade;
    static constexpr zk_uint8 kSourceNoReward = 4;
    static constexpr zk_int32 kNoRewardRow = 1000;
    static constexpr zk_float32 kImmediateElapsed = 9999.0f;
    static constexpr zk_int32 kMotionFall = 90;
    static constexpr zk_int32 kSpEffectDeath = 600;

    ChrDeadActionCtrl() = default;
    ChrDeadActionCtrl(const ChrDeadActionCtrl&) = delete;
    ChrDeadActionCtrl& operator=(const ChrDeadActionCtrl&) = delete;
    virtual ~ChrDeadActionCtrl();
    // Stores the character; a special-mode character suppresses every event but 0x4 and 0x1000.
    // False without a character.
    virtual bool Initialise(CharacterCtrl* owner);
    // Fires the dead-end and reward events now (elapsed 9999), taking a pending request first.
    virtual void CompleteNow();
    virtual void Finalize();
    // The state machine; returns the new state.
    virtual zk_uint8 Update(zk_float32 dt);

    // Kinds other than 1 and 2 are ignored; ends in state 3 with flags 62, 78 and 79.
    void ForceDeath(zk_int32 kind);
    bool HasJustDied() const;
    bool HasJustDiedOnce() const;
    // Takes a death request from the network death records or manipulator request 25, only for a
    // character that the sending peer drives (a remotely driven one).
    void PollRemoteDeath();
    // The DeadTypeParam row for the current request (null without one); its id into *rowId.
    const void* GetDeadTypeRow(zk_int32* rowId = nullptr) const;

    CharacterCtrl* character = nullptr;
    zk_uint8 state = kStateAlive;
    zk_uint8 previousState = kStateAlive;
    zk_uint8 secondDeath = 0;
    zk_int32 onceCounters[kEventCount] = {};
    zk_uint32 suppressionFlags = 0;
    zk_uint8 deathKind = 1;
    zk_float32 elapsed = 0.0f;
    zk_float32 angle = 0.0f;
    zk_int32 deathMotion = 10;
    zk_uint8 kindByte = 0;
    zk_uint8 sourceByte = 0;
    GameEntityHandle killer;
    const void* deadTypeRow = nullptr;
    zk_int32 deadTypeRowId = 0;
    zk_uint8 forced = 0;

private:
    // Runs the event when it is allowed and has not fired; counts it.
    bool Once(zk_uint32 bit);
    bool TimeReached(zk_uint32 offset) const;
    void TakeRequest();
    void OnDeathStart();
    void SendDeathNotice();
    void NotifyDeath();
    void RewardKiller();
    void RunEvents();
    void FireEvent(zk_uint32 bit);
    void NotifyDeadEnd();
    void GiveRewards();
    void PlayDeathSound();
    void StartFade();
    void ReleasePhysics();
    void RemoveBody();
    void SetStatusFlags();
};
