/*
 * Routes script events and environment queries to the bound player AI first, and to the AI host
 * beneath when the player half does not take them. OnEvent and Query each hand over to a switch on
 * the id whose true return means "taken", so the base sees an id when the switch reaches its
 * default or no player AI is bound. Commands post requests on the AI, while queries write an
 * integer into the result. BindPlayer must have run for the player ids to work, since both paths
 * test m_playerAi.
 */
#include "Title/Source/Game/Character/Script/PlayerOrvaneCtrl.h"

#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Title/Source/Game/Character/Ai/PlayerAi.h"

PlayerOrvaneCtrl::PlayerOrvaneCtrl(ZKKR::ZKAllocator* nodeAllocator) : ChrOrvaneCtrl(nodeAllocator) {}

void PlayerOrvaneCtrl::OnEvent(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine) {
    // The null test has to stand first: ExecutePlayerCommand uses m_playerAi without testing it.
    if (m_playerAi != nullptr && ExecutePlayerCommand(event)) return;
    ChrOrvaneCtrl::OnEvent(event, machine);
}

// True says that the id is a player command, not that something was posted. A blocked 6000, or a
// 6001 with hand 5, posts nothing and still returns true, which keeps the base host from handling
// the same event.
bool PlayerOrvaneCtrl::ExecutePlayerCommand(const Orvane::OrvaneEvent& event) {
    switch (event.GetId()) {
        case kCommandPostRequest1:
            // With the flag clear the check is skipped, so the request is posted whatever an
            // earlier check left behind.
            if (ArgumentFlag(event, 3)) {
                // An earlier failed check blocks too, until a later one passes.
                if (CheckRouteToSearchTarget()) return true;
            }
            m_playerAi->PostRequest1(ArgumentInt(event, 1), ArgumentInt(event, 2));
            return true;
        case kCommandPostHandRequest: {
            const zk_int32 hand = ArgumentInt(event, 1);
            if (hand == 0 || hand == 1) m_playerAi->PostHandRequest(hand, ArgumentInt(event, 2));
            return true;
        }
        case kCommandPostRequest2:
            m_playerAi->PostRequest2(ArgumentInt(event, 1), ArgumentInt(event, 2));
            return true;
        case kCommandPostRequest3:
            m_playerAi->PostRequest3(ArgumentInt(event, 1), ArgumentFlag(event, 2));
            return true;
        case kCommandPostRequest4:
            m_playerAi->PostRequest4(ArgumentInt(event, 1));
            return true;
        case kCommandPostRequest5:
            m_playerAi->PostRequest5(ArgumentInt(event, 1));
            return true;
        default:
            return false;
    }
}

Orvane::OrvaneValue PlayerOrvaneCtrl::Query(const Orvane::OrvaneEnvironmentQuery& query,
                                            Orvane::OrvaneMachine* machine) {
    Orvane::OrvaneValue result;
    if (m_playerAi != nullptr && EvaluatePlayerQuery(query, result)) return result;
    return ChrOrvaneCtrl::Query(query, machine);
}

// Writes the result before each true return and leaves it untouched on false. The caller must have
// tested m_playerAi, which is dereferenced at once.
bool PlayerOrvaneCtrl::EvaluatePlayerQuery(const Orvane::OrvaneEnvironmentQuery& query,
                                           Orvane::OrvaneValue& result) {
    PlayerAi& ai = *m_playerAi;
    switch (query.GetId()) {
        case kQueryCanAct:
            result.SetInt(ai.CanAct(ArgumentInt(query, 1), ArgumentInt(query, 2)) ? 1 : 0);
            return true;
        case kQueryGetSlotWord:
            result.SetInt(ai.GetSlotWord(ArgumentInt(query, 1)));
            return true;
        case kQueryHandHasSpecialWeapon:
            result.SetInt(ai.HandHasSpecialWeapon(ArgumentInt(query, 1)) ? 1 : 0);
            return true;
        case kQueryCanActFirst:
            result.SetInt(ai.CanActOneHand(ArgumentInt(query, 1)) ? 1 : 0);
            return true;
        case kQueryStateMatches:
            result.SetInt(ai.StateMatches(ArgumentInt(query, 1), ArgumentFlag(query, 2)) ? 1 : 0);
            return true;
        case kQueryTestState15:
            result.SetInt(ai.QueryAiValue15() ? 1 : 0);
            return true;
        case kQueryAttributeBit:
            result.SetInt(ai.IsGestureActive() ? 1 : 0);
            return true;
        case kQueryHasItemInSlot:
            result.SetInt(ai.HasItemInSlot(ArgumentInt(query, 1)) ? 1 : 0);
            return true;
        case kQueryGetWeaponClass:
            result.SetInt(ai.GetWeaponClass(ArgumentInt(query, 1)));
            return true;
        default:
            return false;
    }
}

bool PlayerOrvaneCtrl::BindPlayer(OrvaneData* data, PlayerAi* playerAi, SearchOrvaneCtrl* interceptor) {
    // Set before Bind, so the pointer is already in place while the base binds.
    m_playerAi = playerAi;
    return Bind(data, playerAi, interceptor);
}
