// The title flow's online steps as they stand for now: each kind answers
// its success result as soon as it is entered, so the flow passes through it on its next update.
// The transitions of every result are registered as they will hold once the steps do their work.
//
// Contract: main thread only; O(rows) per entry, nothing per update.
#pragma once

#include <initializer_list>

#include "Title/Source/Game/FrontEnd/Title/FeTitleSubStates.h"

// A step that writes one fixed result on entry; its rows map results to targets.
class FeSubStateTitleResultStep : public FeSubStateTitleBase {
public:
    static constexpr zk_int32 kMaxRows = 6;
    // The results of the window-like steps and of those that only finish.
    static constexpr zk_int32 kFirst = 1;
    static constexpr zk_int32 kSecond = 2;
    static constexpr zk_int32 kDone = 1;

    struct Row {
        zk_int32 result;
        zk_int32 target;
    };

    FeSubStateTitleResultStep(zk_int32 number, zk_int32 immediateResult, std::initializer_list<Row> rows,
                              FeTitleFlowServices* services);
    void OnEnter() override { m_result = m_immediateResult; }
    void OnLeave() override { m_result = -1; }
    void RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) override;
    zk_int32 GetResult() const { return m_result; }
    zk_int32 GetRowCount() const { return m_rowCount; }
    const Row& GetRow(zk_int32 index) const { return m_rows[index]; }

private:
    Row m_rows[kMaxRows] = {};
    zk_int32 m_rowCount = 0;
    zk_int32 m_immediateResult;
    zk_int32 m_result = -1;
};

// 24: the network check (success 1).
class FeSubStateTitleSteamNetworkCheck : public FeSubStateTitleResultStep {
public:
    FeSubStateTitleSteamNetworkCheck(zk_int32 number, std::initializer_list<Row> rows,
                                     FeTitleFlowServices* services = nullptr)
        : FeSubStateTitleResultStep(number, 1, rows, services) {}
};

// 35: the user policy (success 2: accepted now).
class FeSubStateTitleUserPolicy : public FeSubStateTitleResultStep {
public:
    FeSubStateTitleUserPolicy(zk_int32 number, std::initializer_list<Row> rows, FeTitleFlowServices* services = nullptr)
        : FeSubStateTitleResultStep(number, 2, rows, services) {}
};

// 37: the game-server login (success 0).
class FeSubStateTitleGameServerLogin : public FeSubStateTitleResultStep {
public:
    FeSubStateTitleGameServerLogin(zk_int32 number, std::initializer_list<Row> rows,
                                   FeTitleFlowServices* services = nullptr)
        : FeSubStateTitleResultStep(number, 0, rows, services) {}
};

// 44, 74: the information from the server (success 5), with or without its sound.
class FeSubStateTitleInformation : public FeSubStateTitleResultStep {
public:
    FeSubStateTitleInformation(zk_int32 number, bool withSound, std::initializer_list<Row> rows,
                               FeTitleFlowServices* services = nullptr)
        : FeSubStateTitleResultStep(number, 5, rows, services), m_withSound(withSound ? 1 : 0) {}
    bool IsWithSound() const { return m_withSound != 0; }

private:
    zk_uint8 m_withSound;
};

// 45, 75: the information could not be fetched (goes on: second).
class FeSubStateTitleInformationFailWarn : public FeSubStateTitleResultStep {
public:
    FeSubStateTitleInformationFailWarn(zk_int32 number, zk_int32 firstTarget, zk_int32 secondTarget,
                                       FeTitleFlowServices* services = nullptr)
        : FeSubStateTitleResultStep(number, kSecond, {{kFirst, firstTarget}, {kSecond, secondTarget}}, services) {}
};

// 54, 69: the online check for a new or a loaded game (success 0).
class FeSubStateTitleOnlineCheck : public FeSubStateTitleResultStep {
public:
    FeSubStateTitleOnlineCheck(zk_int32 number, bool newGame, std::initializer_list<Row> rows,
                               FeTitleFlowServices* services = nullptr)
        : FeSubStateTitleResultStep(number, 0, rows, services), m_newGame(newGame ? 1 : 0) {}
    bool IsNewGameCheck() const { return m_newGame != 0; }

private:
    zk_uint8 m_newGame;
};

// 55, 70: the online check failed (goes on offline: second).
class FeSubStateTitleOnlineCheckFailWarn : public FeSubStateTitleResultStep {
public:
    FeSubStateTitleOnlineCheckFailWarn(zk_int32 number, zk_int32 firstTarget, zk_int32 secondTarget,
                                       FeTitleFlowServices* services = nullptr)
        : FeSubStateTitleResultStep(number, kSecond, {{kFirst, firstTarget}, {kSecond, secondTarget}}, services) {}
};

// 56, 72: switches to offline play, then done.
class FeSubStateTitleSetOfflineMode : public FeSubStateTitleResultStep {
public:
    FeSubStateTitleSetOfflineMode(zk_int32 number, zk_int32 target, FeTitleFlowServices* services = nullptr)
        : FeSubStateTitleResultStep(number, kDone, {{kDone, target}}, services) {}
};

// 71: the penalty notice, then done.
class FeSubStatePenaltyWarn : public FeSubStateTitleResultStep {
public:
    FeSubStatePenaltyWarn(zk_int32 number, zk_int32 target, FeTitleFlowServices* services = nullptr)
        : FeSubStateTitleResultStep(number, kDone, {{kDone, target}}, services) {}
};
