// The title flow's own sub-states: the start branch, the copy warning, the logo screens, the title
// main screen, the top menu, the two settings pages, a save slot's status page, the prologue, the
// start of the game and the shutdown. Each writes one result (or state) that the transitions it
// registers watch; they share the title context through their services.
//
// Contract: main thread only. The services must outlive the sub-states. Every update is O(1)
// plus the scenes' own work; the prologue's entry waits for the low-priority file loads.
#pragma once

#include "Title/Source/Game/FrontEnd/State/FeStateFlow.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleFlowServices.h"

// A title sub-state: the services it was built with (the installed ones for null).
class FeSubStateTitleBase : public FeSubStateBase {
public:
    FeSubStateTitleBase(zk_int32 number, FeTitleFlowServices* services)
        : FeSubStateBase(number), m_services(services != nullptr ? services : &FeTitleFlowServices::Get()) {}

protected:
    FeTitleFlowServices& Services() const { return *m_services; }
    FeTitleContext* Context() const { return m_services->GetContext(); }

private:
    FeTitleFlowServices* m_services;
};

// 0: where the flow starts. The first entry in the process goes to the notices, every later one
// straight to the title main screen.
class FeSubStateTitleInitBranch : public FeSubStateTitleBase {
public:
    FeSubStateTitleInitBranch(zk_int32 number, zk_int32 firstTarget, zk_int32 againTarget,
                              FeTitleFlowServices* services = nullptr);
    void OnEnter() override;
    void RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) override;
    zk_int32 GetResult() const { return m_result; }

private:
    zk_int32 m_firstTarget;
    zk_int32 m_againTarget;
    zk_int32 m_result = 0;
};

// The states of a timed screen on a linked layout scene.
struct FeTitleScreenState {
    static constexpr zk_int32 kIdle = 0;
    static constexpr zk_int32 kOpening = 1;
    static constexpr zk_int32 kShown = 2;
    static constexpr zk_int32 kClosing = 3;
    static constexpr zk_int32 kDone = 4;
    // The animations each such scene plays.
    static constexpr zk_uint32 kLabelOpen = 102;
    static constexpr zk_uint32 kLabelShown = 103;
    static constexpr zk_uint32 kLabelClose = 104;
};

// 1: the copy warning, shown for 3 s between its open and close animations.
class FeSubStateWarningNoCopy : public FeSubStateTitleBase {
public:
    static constexpr zk_uint32 kSceneId = 11;
    static constexpr zk_float32 kShowSeconds = 3.0f;

    FeSubStateWarningNoCopy(zk_int32 number, zk_int32 target, FeTitleFlowServices* services = nullptr);
    void OnEnter() override;
    void OnLeave() override;
    void Update(zk_float32 dt) override;
    void RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) override;
    zk_int32 GetState() const { return m_state; }

private:
    zk_int32 m_target;
    zk_int32 m_state = FeTitleScreenState::kIdle;
    zk_float32 m_elapsed = 0.0f;
};

// 17-20: one logo. The skip input ends the logo and makes the next unlocked one appear already
// open; a locked logo always plays its opening.
class FeSubStateTitleLogo : public FeSubStateTitleBase {
public:
    FeSubStateTitleLogo(zk_int32 number, zk_int32 target, zk_uint32 sceneId, zk_float32 showSeconds, bool locked,
                        FeTitleFlowServices* services = nullptr);
    void OnEnter() override;
    void OnLeave() override;
    void Update(zk_float32 dt) override;
    void RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) override;
    zk_int32 GetState() const { return m_state; }
    zk_float32 GetShowSeconds() const { return m_showSeconds; }
    zk_uint32 GetSceneId() const { return m_sceneId; }
    bool IsLocked() const { return m_locked != 0; }

private:
    void Skip();

    zk_int32 m_target;
    zk_uint32 m_sceneId;
    zk_int32 m_state = FeTitleScreenState::kIdle;
    zk_float32 m_showSeconds;
    zk_float32 m_elapsed = 0.0f;
    zk_uint8 m_locked;
};

// 21: the title main screen, waiting for the start input.
class FeSubStateTitleMain : public FeSubStateTitleBase {
public:
    static constexpr zk_int32 kMusicNumber = 14;
    static constexpr zk_int32 kJingleNumber = 13;
    // The idle limit that would lead back to the logos. Nothing advances the idle time, so the
    // screen waits for the start input without limit (no attract mode).
    static constexpr zk_float32 kIdleLimitSeconds = 30.0f;

    FeSubStateTitleMain(zk_int32 number, zk_int32 startTarget, zk_int32 idleTarget,
                        FeTitleFlowServices* services = nullptr);
    void OnEnter() override;
    void OnLeave() override;
    void Update(zk_float32 dt) override;
    void RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) override;
    zk_int32 GetResult() const { return m_result; }
    zk_float32 GetIdleTime() const { return m_idleTime; }

private:
    zk_int32 m_startTarget;
    zk_int32 m_idleTarget;
    zk_int32 m_result = 0;
    Sound::SoundObject m_music;
    Sound::SoundObject m_jingle;
    zk_float32 m_idleTime = 0.0f;
};

// 47: the top menu; its result is the command the player chose.
class FeSubStateTitleTopMenu : public FeSubStateTitleBase {
public:
    struct Targets {
        zk_int32 noFreeSlot = 48;
        zk_int32 newGame = 52;
        zk_int32 load = 61;
        zk_int32 information = 74;
        zk_int32 goOnline = 24;
    };

    // New game while all ten save slots are used and usable: the first slot becomes the chosen
    // one, so the delete list starts there.
    class _TransitionNewGame : public FeTransitionBase {
    public:
        _TransitionNewGame(zk_int32 target, const zk_int32* result, FeTitleFlowServices* services)
            : FeTransitionBase(target), m_result(result), m_services(services) {}
        bool IsFired() const override;
        void OnFired() override;

    private:
        const zk_int32* m_result;
        FeTitleFlowServices* m_services;
    };

    FeSubStateTitleTopMenu(zk_int32 number, const Targets& targets, FeTitleFlowServices* services = nullptr);
    void OnEnter() override;
    void OnLeave() override;
    void Update(zk_float32 dt) override;
    void RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) override;
    zk_int32 GetResult() const { return m_result; }

private:
    Targets m_targets;
    zk_int32 m_result = 0;
    zk_uint8 m_loggedInAtEntry = 0;
};

// 52 and 53: the screen and game settings pages. Once the game settings were confirmed, both
// pages are skipped.
class FeSubStateTitleOptionPage : public FeSubStateTitleBase {
public:
    static constexpr zk_int32 kNewGameStartValue = 10;
    static constexpr zk_int32 kNewGamePlayerCharacter = 10;

    FeSubStateTitleOptionPage(zk_int32 number, zk_int32 page, zk_int32 confirmTarget, zk_int32 cancelTarget,
                              FeTitleFlowServices* services = nullptr);
    void OnEnter() override;
    void OnLeave() override;
    void Update(zk_float32 dt) override;
    void RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) override;
    zk_int32 GetResult() const { return m_result; }

private:
    void PrepareNewGame();

    zk_int32 m_page;
    zk_int32 m_confirmTarget;
    zk_int32 m_cancelTarget;
    zk_int32 m_result = 0;
};

class FeSubStateTitleOptionScreen : public FeSubStateTitleOptionPage {
public:
    FeSubStateTitleOptionScreen(zk_int32 number, zk_int32 confirmTarget, zk_int32 cancelTarget,
                                FeTitleFlowServices* services = nullptr)
        : FeSubStateTitleOptionPage(number, FeTitleFlowServices::kScreenSettingsPage, confirmTarget, cancelTarget,
                                    services) {}
};

class FeSubStateTitleOptionGame : public FeSubStateTitleOptionPage {
public:
    FeSubStateTitleOptionGame(zk_int32 number, zk_int32 confirmTarget, zk_int32 cancelTarget,
                              FeTitleFlowServices* services = nullptr)
        : FeSubStateTitleOptionPage(number, FeTitleFlowServices::kGameSettingsPage, confirmTarget, cancelTarget,
                                    services) {}
};

// 50 and 62: the status page of the chosen save slot, with the slot's character as preview.
class FeSubStateTitlePlayerInformation : public FeSubStateTitleBase {
public:
    FeSubStateTitlePlayerInformation(zk_int32 number, zk_int32 returnTarget, FeTitleFlowServices* services = nullptr);
    void OnEnter() override;
    void OnLeave() override;
    void Update(zk_float32 dt) override;
    void RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) override;
    zk_int32 GetResult() const { return m_result; }

private:
    zk_int32 m_returnTarget;
    zk_int32 m_result = 0;
};

// 60: the prologue movie, skipped for a slot that has passed it.
class FeSubStateTitlePrologue : public FeSubStateTitleBase {
public:
    static constexpr zk_int32 kIdle = 0;
    static constexpr zk_int32 kPlaying = 1;
    static constexpr zk_int32 kStopping = 2;
    static constexpr zk_int32 kDone = 3;
    static constexpr zk_int32 kNewGameStartValue = 10;

    FeSubStateTitlePrologue(zk_int32 number, zk_int32 target, FeTitleFlowServices* services = nullptr);
    void OnEnter() override;
    void OnLeave() override;
    void Update(zk_float32 dt) override;
    void RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) override;
    zk_int32 GetResult() const { return m_result; }

private:
    zk_int32 m_target;
    zk_int32 m_result = kIdle;
    zk_uint8 m_suppressedAtEntry = 0;
};

// 79: asks the game manager to start the play and ends the title. No transitions; busy.
class FeSubStateTitleStartIngame : public FeSubStateTitleBase {
public:
    static constexpr zk_int32 kEntryPoint = 100200;

    using FeSubStateTitleBase::FeSubStateTitleBase;
    void OnEnter() override;
    bool IsBusy() const override { return true; }
};

// 80: asks the application to close. No transitions; busy.
class FeSubStateTitleShutdown : public FeSubStateTitleBase {
public:
    using FeSubStateTitleBase::FeSubStateTitleBase;
    void OnEnter() override;
    bool IsBusy() const override { return true; }
};
