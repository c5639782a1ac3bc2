/*
 * Passes a script machine's commands, queries, node steps, time and state entries down a chain of
 * handlers. Events and queries go to the interceptor first, then to this host's own handlers if an
 * AI is bound, then to the common host. The first handler that claims an id ends the chain, so an
 * id owned twice reaches only the earlier owner. Bind supplies the AI and the interceptor; without
 * an AI, the host's own handlers are skipped.
 */
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"

#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Ai/SearchOrvaneCtrl.h"

ChrOrvaneCtrl::ChrOrvaneCtrl(ZKKR::ZKAllocator* nodeAllocator) : CommonOrvaneCtrl(nodeAllocator) {}

void ChrOrvaneCtrl::OnEvent(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine) {
    if (m_interceptor != nullptr && m_interceptor->HandlesEvent(event)) {
        m_interceptor->HandleEvent(event, machine);
        return;
    }
    if (m_ai != nullptr &&
        (ExecuteAiCommand(event) || ExecuteMoveCommand(event) || ExecuteFamilyCommand(event)))
        return;
    CommonOrvaneCtrl::OnEvent(event, machine);
}

void ChrOrvaneCtrl::ContinueCommand(zk_float32 dt, OrvaneCommandNode* node) {
    if (m_ai != nullptr && (ContinueMoveCommand(dt, node) || ContinueFamilyCommand(dt, node))) return;
    CommonOrvaneCtrl::ContinueCommand(dt, node);
}

Orvane::OrvaneValue ChrOrvaneCtrl::Query(const Orvane::OrvaneEnvironmentQuery& query,
                                         Orvane::OrvaneMachine* machine) {
    // Filled only by a handler that claims the query; the common host returns a value of its own
    // instead.
    Orvane::OrvaneValue result;
    if (m_interceptor != nullptr && m_interceptor->HandlesQuery(query)) {
        m_interceptor->EvaluateQuery(result, query, machine);
        return result;
    }
    if (m_ai != nullptr && (EvaluateAiQuery(query, result) || EvaluateNavigationQuery(query, result)))
        return result;
    return CommonOrvaneCtrl::Query(query, machine);
}

void ChrOrvaneCtrl::AddTime(zk_float32 dt) {
    CommonOrvaneCtrl::AddTime(dt);
    m_moveCheckCooldown -= dt;
    m_routeCheckCooldown -= dt;
    m_standPointCountdown -= dt;
    m_crowdCountdown -= dt;
}

void ChrOrvaneCtrl::OnHook(Orvane::OrvaneMachine* machine) {
    CommonOrvaneCtrl::OnHook(machine);
    if (m_ai != nullptr && m_ai->GetBehaviourMode() == kBehaviourModeRandom) {
        GameWorld* game = GetGameWorld();
        // The mask leaves 0 to 3: a word of 14 gives 2. Without a world the previous draw stays.
        if (game != nullptr) m_mode4Random = static_cast<zk_int32>(game->GetRandom().Next() & 3u);
    }
    m_stateCounter = 0;
    if (m_ai != nullptr) m_ai->DrawStateRandom();
}

bool ChrOrvaneCtrl::Bind(OrvaneData* data, ChrAi* ai, SearchOrvaneCtrl* interceptor) {
    // The pointers are stored whatever Reset answers, so a false result does not mean the host
    // kept its earlier AI.
    const bool taken = Reset(data);
    m_ai = ai;
    m_interceptor = interceptor;
    return taken && ai != nullptr && ai->GetCharacter() != nullptr;
}

bool ChrOrvaneCtrl::BindPlayer(OrvaneData* data, PlayerAi* playerAi, SearchOrvaneCtrl* interceptor) {
    (void)data;
    (void)playerAi;
    (void)interceptor;
    return false;
}
