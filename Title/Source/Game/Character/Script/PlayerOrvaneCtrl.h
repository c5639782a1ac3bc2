// The host of a player AI's script: an AI script host that also takes the player AI. While one is
// bound, the player commands 6000-6005 leave requests pending on it and the player queries
// 6000-6008 are answered by its tests, each answer an integer; every other id, and every id while
// no player AI is bound, is the AI host's.
//
// The player AI creates two of these on its heap and binds them with BindPlayer; see
// ChrOrvaneCtrl and CommonOrvaneCtrl for the rest of a host's life. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"

class PlayerAi;

class alignas(16) PlayerOrvaneCtrl : public ChrOrvaneCtrl {
public:
    // Player command ids.
    static constexpr zk_int32 kCommandPostRequest1 = 6000;
    static constexpr zk_int32 kCommandPostHandRequest = 6001;
    static constexpr zk_int32 kCommandPostRequest2 = 6002;
    static constexpr zk_int32 kCommandPostRequest3 = 6003;
    static constexpr zk_int32 kCommandPostRequest4 = 6004;
    static constexpr zk_int32 kCommandPostRequest5 = 6005;
    // Player query ids.
    static constexpr zk_int32 kQueryCanAct = 6000;
    static constexpr zk_int32 kQueryGetSlotWord = 6001;
    static constexpr zk_int32 kQueryHandHasSpecialWeapon = 6002;
    static constexpr zk_int32 kQueryCanActFirst = 6003;
    static constexpr zk_int32 kQueryStateMatches = 6004;
    static constexpr zk_int32 kQueryTestState15 = 6005;
    static constexpr zk_int32 kQueryAttributeBit = 6006;
    static constexpr zk_int32 kQueryHasItemInSlot = 6007;
    static constexpr zk_int32 kQueryGetWeaponClass = 6008;

    explicit PlayerOrvaneCtrl(ZKKR::ZKAllocator* nodeAllocator);

    // With a player AI bound: 6000-6005 here. Command 6000 with its third argument set runs the
    // route check toward the search target first and posts nothing while the route is blocked;
    // command 6001 ignores a hand other than 0 or 1.
    void OnEvent(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine) override;
    // With a player AI bound: 6000-6008 answer its tests as integers (0 or 1 for the yes-no ones).
    Orvane::OrvaneValue Query(const Orvane::OrvaneEnvironmentQuery& query,
                              Orvane::OrvaneMachine* machine) override;
    // Keeps the player AI (even when the binding fails), then binds the AI host to it; Bind's
    // answer. A null player AI unbinds the player ids.
    bool BindPlayer(OrvaneData* data, PlayerAi* playerAi, SearchOrvaneCtrl* interceptor) override;

    PlayerAi* GetBoundPlayerAi() const override { return m_playerAi; }

private:
    bool ExecutePlayerCommand(const Orvane::OrvaneEvent& event);
    bool EvaluatePlayerQuery(const Orvane::OrvaneEnvironmentQuery& query, Orvane::OrvaneValue& result);

    PlayerAi* m_playerAi = nullptr;
};
