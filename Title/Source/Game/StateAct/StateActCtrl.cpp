/*
 * Moves registered objects through the states of their graphs: it starts a state's action, follows
 * it and asks the object's judge for the next state. Changes meet in ChangeStateImp, which sets
 * the states and the action phase; a later Step builds and starts the action. The status word
 * links the two: events that may alter the judge's answer set kChanged, and Step asks the judge
 * only then or after a loop. On a guest the requested state can run ahead of the current one until
 * ApplyDecidedState joins them. The manager at the end owns the controllers in a linked list.
 */
#include "Title/Source/Game/StateAct/StateActCtrl.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/StateAct/IStateActEntity.h"
#include "Title/Source/Game/StateAct/StateActAction.h"
#include "Title/Source/Game/StateAct/StateActActionContext.h"
#include "Title/Source/Game/StateAct/StateActGraph.h"
#include "Title/Source/Game/StateAct/StateActManager.h"

// ---- StateActCtrl

StateActCtrl::StateActCtrl(ZKKR::ZKAllocator* allocator, StateActManager* manager, IStateActEntity* entity,
                           StateActGraph* graph)
    : m_allocator(allocator), m_manager(manager), m_entity(entity), m_graph(graph) {
    m_graph->AddRef();
    m_currentState = m_entity->GetInitialState();
    m_requestedState = m_currentState;
}

StateActCtrl::~StateActCtrl() {
    // The block goes away with its objects: nothing is undone on them.
    DestroyContext();
    DestroyAction();
    m_graph->Release();
}

const StateActState* StateActCtrl::CurrentState() const {
    return m_graph->FindState(m_currentState);
}

void StateActCtrl::DestroyAction() {
    ZKKR::DeleteObject(m_action, m_allocator);
    m_action = nullptr;
}

void StateActCtrl::DestroyContext() {
    ZKKR::DeleteObject(m_context, m_allocator);
    m_context = nullptr;
}

// Replaces only the counter bits. The mask makes the 15-bit counter wrap: 32767 + 1 is stored as
// 0.
void StateActCtrl::SetCounter(zk_uint32 counter) {
    m_status = (m_status & ~(kCounterMask << kCounterShift)) | ((counter & kCounterMask) << kCounterShift);
}

void StateActCtrl::RefreshFlags() {
    const StateActState* state = CurrentState();
    if (state == nullptr) return;
    for (zk_int32 i = 0; i < 3; ++i) {
        const zk_uint32 flagId = state->GetFlagId(i);
        bool value = false;
        // A flag id of 0 or a failed read leaves the status bit as it was.
        if (flagId == 0 || !m_manager->GetServices().ReadEventFlag(flagId, &value)) continue;
        const zk_uint32 bit = 1u << (kFlagShift + i);
        if (((m_status & bit) != 0) == value) continue;
        // Toggling is enough, since the bit is known to differ here. Only a real difference sets
        // kChanged, so steady flags do not wake the judge.
        m_status ^= bit;
        m_status |= kChanged;
    }
}

void StateActCtrl::NotifyIfWanted() {
    const StateActState* state = CurrentState();
    if (state != nullptr && state->IsNotify()) m_manager->NotifyState(m_entity, m_currentState);
}

void StateActCtrl::Update(zk_float32 frameTime) {
    const bool ready = m_entity->IsReady();
    RefreshFlags();
    // A transition lets the next state start and be judged within the same frame; the limit stops
    // states that keep leading to each other from looping forever.
    for (zk_int32 i = 0; i < kMaxTransitions; ++i)
        if (!Step(frameTime, ready)) break;
    // The action starts again once the object is back.
    if (m_actionPhase == kPhaseIdle && !ready) m_actionPhase = kPhaseReady;
}

bool StateActCtrl::Step(zk_float32 frameTime, bool ready) {
    // Once the hit group is there, the phase moves on and the block below can start the action in
    // this same step.
    if (m_actionPhase == kPhaseWaitHitGroup && ready) {
        zk_uint32 hitGroup = 0;
        m_entity->GetHitGroupStatus(&hitGroup);
        if (hitGroup == 1) m_actionPhase = kPhaseReady;
    }
    if (m_actionPhase == kPhaseReady && ready) {
        // Uses the requested state, not the current one: a guest already plays the action while it
        // waits for the host's decision.
        m_entity->PrepareState(m_requestedState);
        if (StartAction()) {
            // Needed when the same action is run again with the bit still set; otherwise its
            // second end would go unreported.
            m_status &= ~kActionOver;
            m_actionPhase = kPhaseRunning;
        } else {
            // A state without a running action counts as over at once, so the judge can still lead
            // out of it. The notification waits while the host's decision is pending.
            m_status |= kActionOver | kChanged;
            m_actionPhase = kPhaseIdle;
            if (m_requestedState == m_currentState) NotifyIfWanted();
        }
    }
    m_looped = false;
    if (m_context != nullptr) {
        m_context->Update(frameTime);
        m_looped = m_context->HasLooped();
        m_progress = m_context->GetProgress();
        if (m_context->IsAnimationStopped() != ((m_status & kAnimationStopped) != 0)) {
            m_status ^= kAnimationStopped;
            m_status |= kChanged;
        }
        // Progress moves on each frame, so a running action has the judge asked in each update.
        if (m_actionPhase == kPhaseRunning) m_status |= kChanged;
        if (m_context->GetPhase() == StateActActionContext::kPhaseFinished) {
            m_actionPhase = kPhaseIdle;
            // Only the context goes. The action is kept so that its lasting effects can be ended
            // against the next action, or the action run again.
            DestroyContext();
            if ((m_status & kActionOver) == 0) {
                m_status |= kActionOver | kChanged;
                if (m_requestedState == m_currentState) NotifyIfWanted();
            }
        }
    }
    // While a decision is pending the judge is not asked. Returning here also keeps kChanged and
    // the operation bits for the first step after the decision.
    if (m_requestedState != m_currentState) return false;
    const StateActJudgeStatus status = BuildJudgeStatus();
    bool transition = false;
    if ((m_status & kChanged) != 0 || m_looped) {
        // Cleared before the judge is asked, because RequestState sets it again for the new state;
        // clearing it afterwards would lose that.
        m_status &= ~kChanged;
        zk_uint8 next = 0;
        if (m_entity->Judge(m_currentState, status, &next)) {
            RequestState(next);
            transition = true;
        }
    }
    // Begin and end of an operation last for one judged step, so the next state does not see them
    // again.
    m_status &= ~(kOperationBegun | kOperationEnded);
    return transition;
}

StateActJudgeStatus StateActCtrl::BuildJudgeStatus() const {
    StateActJudgeStatus status;
    // The signal fills bits 0-7 and the three event flags bits 8-10. With signal 4 and the first
    // and third flags set, the status bits 1 and 3 become 0x500 and the sum is 0x504.
    zk_uint32 bits = m_signal;
    bits |= ((m_status & kFlagBits) >> kFlagShift) << 8;
    if (m_looped) bits |= StateActJudgeStatus::kLooped;
    if ((m_status & kActionOver) != 0) bits |= StateActJudgeStatus::kActionOver;
    if ((m_status & kOperationBegun) != 0) bits |= StateActJudgeStatus::kOperationBegun;
    if ((m_status & kOperationEnded) != 0) bits |= StateActJudgeStatus::kOperationEnded;
    if ((m_status & kAnimationStopped) != 0) bits |= StateActJudgeStatus::kAnimationStopped;
    status.bits = static_cast<zk_uint16>(bits);
    status.progress = m_progress;
    return status;
}

bool StateActCtrl::StartAction() {
    if (m_graph->FindState(m_requestedState) == nullptr) return false;
    StateActAction* previous = nullptr;
    // A clear bit means a new state was entered, so its action is built. A set bit means the
    // current action is to run again, and m_action is reused without asking the object.
    if ((m_status & kActionOver) == 0) {
        StateActActionMaker maker(m_allocator);
        StateActAction* built = m_entity->BuildAction(m_requestedState, maker) ? maker.Take() : nullptr;
        // Ended while both actions exist, so that the old one can be compared with its successor;
        // built may be null.
        if (m_action != nullptr) m_action->End(*m_entity, built);
        previous = m_action;
        m_action = built;
    }
    if (m_action == nullptr) {
        // The previous action was ended against nothing above.
        ZKKR::DeleteObject(previous, m_allocator);
        DestroyContext();
        return false;
    }
    StateActActionContext* context = new (m_allocator) StateActActionContext(m_allocator, m_entity);
    if (context == nullptr) {
        ZKKR::DeleteObject(previous, m_allocator);
        DestroyAction();
        return false;
    }
    bool started;
    if (m_context != nullptr) {
        if (previous != nullptr) previous->End(*m_entity, m_action);
        started = context->Start(*m_action, previous, m_context);
    } else {
        started = context->Start(*m_action, previous, nullptr);
    }
    // The old action and context are freed only now, because Start reads them to let shared parts
    // play on.
    ZKKR::DeleteObject(previous, m_allocator);
    DestroyContext();
    if (!started) {
        ZKKR::DeleteObject(context, m_allocator);
        DestroyAction();
        return false;
    }
    m_context = context;
    // Keeps the judge from seeing the progress of the action before.
    m_progress = 0.0f;
    return true;
}

// Sets the state locally even on a guest, tells the other players and marks the state as initial.
void StateActCtrl::ChangeState(zk_uint8 state) {
    ChangeStateImp(state, true, false, true);
}

// Differs from ChangeState in that a guest leaves a decided state to the host, and in that the
// initial mark is cleared.
void StateActCtrl::RequestState(zk_uint8 state) {
    ChangeStateImp(state, true, true, false);
}

void StateActCtrl::ChangeStateImp(zk_uint8 state, bool tell, bool ask, bool initial) {
    // Entering the current state again does nothing: no restart, no message and no new counter.
    if (state == m_currentState) return;
    const StateActState* from = m_graph->FindState(m_currentState);
    const StateActState* to = m_graph->FindState(state);
    if (from == nullptr || to == nullptr) return;
    StateActServices& services = m_manager->GetServices();
    // A guest asks the host for a decided state and waits for the decision.
    const bool leaveToHost = ask && to->GetSyncKind() == StateActState::kSyncDecided && services.IsGuest();
    // When the host decides, only the requested state moves. Going from 1 to 2, a guest then has
    // current 1 and requested 2, and the signal below falls back to 1.
    if (!leaveToHost) m_currentState = state;
    m_requestedState = state;
    m_signal = m_currentState;
    m_status = initial ? (m_status | kInitial) : (m_status & ~kInitial);
    // Makes StartAction build the new state's action instead of repeating the old one.
    m_status &= ~kActionOver;
    m_status |= kChanged;
    // Has to follow the assignment of the current state, whose flag ids it reads.
    RefreshFlags();

    const bool ready = m_entity->IsReady();
    // Within one hit group the old action and context stay alive, so that StartAction can hand
    // them to the new context. If the object is not ready they are dropped without touching it.
    if (from->GetGroup() == to->GetGroup()) {
        m_actionPhase = kPhaseReady;
        if (!ready) {
            DestroyContext();
            DestroyAction();
        }
    } else {
        // With another hit group nothing plays on: the action is ended against no successor, and
        // the new one waits until the object reports the group.
        if (ready && m_action != nullptr) m_action->End(*m_entity, nullptr);
        DestroyContext();
        DestroyAction();
        m_actionPhase = kPhaseWaitHitGroup;
        m_entity->SetHitGroup(to->GetGroup());
    }

    if (tell) Synchronise(*to);

    // Looked up again because a change left to the host has not moved the current state; from and
    // now are then the same and neither mark notification is sent.
    const StateActState* now = CurrentState();
    if (now != nullptr && !from->IsMarked() && now->IsMarked()) m_manager->NotifyMarkedEntered(m_entity);
    if (now != nullptr && from->IsMarked() && !now->IsMarked()) m_manager->NotifyMarkedLeft(m_entity);
    if (m_requestedState == m_currentState && m_entity->IsSynchronised())
        m_manager->RecordChange(m_entity, m_currentState);
}

void StateActCtrl::Synchronise(const StateActState& state) {
    switch (state.GetSyncKind()) {
        case StateActState::kSyncShared: {
            StateActSharedRecord record;
            record.entity = m_entity;
            record.state = state.GetId();
            m_manager->NotifyShared(record);
            break;
        }
        case StateActState::kSyncDecided: {
            StateActDecisionRecord record;
            record.entity = m_entity;
            record.state = state.GetId();
            if (m_manager->GetServices().IsGuest()) {
                // A guest sends the counter it last knew without raising it, which lets the host
                // recognise a request made before a newer decision.
                record.counter = GetCounter();
                m_manager->NotifyRequested(record);
            } else {
                // Each decision raises the counter. A request sent with 3 is accepted while the
                // host is at 3, but ignored once the host has reached 4.
                SetCounter(GetCounter() + 1);
                record.counter = GetCounter();
                m_manager->NotifyDecided(record);
            }
            break;
        }
        default:
            break;
    }
}

void StateActCtrl::SetSignal(zk_uint8 value) {
    if (value != m_signal) m_status |= kChanged;
    m_signal = value;
}

bool StateActCtrl::IsStateMarked() const {
    const StateActState* state = CurrentState();
    return state != nullptr && state->IsMarked();
}

zk_int32 StateActCtrl::GetCurrentAnimation() const {
    return m_context != nullptr ? m_context->GetAnimationHandle() : kNoAnimation;
}

void StateActCtrl::Resync() {
    const zk_uint8 initial = m_entity->GetInitialState();
    m_signal = initial;
    // Clearing kActionOver rebuilds the action although the state stays the same. Nothing is told
    // to the other players on either path.
    if (initial == m_currentState && m_entity->IsReady()) {
        m_status &= ~kActionOver;
        m_status |= kChanged;
        m_actionPhase = kPhaseReady;
        RefreshFlags();
    } else {
        ChangeStateImp(initial, false, false, false);
    }
}

void StateActCtrl::RestartAction() {
    if (!m_entity->IsReady() || m_actionPhase != kPhaseIdle) return;
    // Takes the old run's lasting effects off before the next step starts the action again.
    AbortAction();
    m_actionPhase = kPhaseReady;
    m_entity->ResetPose(0, 0);
}

namespace StateActCtrlDetail {
// Another character that still lives operates the object.
bool HeldByOther(const ChrHandle& holder, const ChrHandle& character) {
    // A holder whose character can no longer be found does not block others.
    return holder.IsSet() && !holder.Equals(character) && holder.GetCharacter() != nullptr;
}
}  // namespace StateActCtrlDetail

bool StateActCtrl::BeginOperation(const ChrHandle& character) {
    if (StateActCtrlDetail::HeldByOther(m_operator, character)) return false;
    // The operator is stored even when the object does not accept it as valid; only the status
    // bits depend on that.
    m_operator = character;
    if (m_entity->IsOperatorValid(character)) {
        m_status |= kOperationBegun | kChanged;
        m_status &= ~kOperationEnded;
    }
    return true;
}

bool StateActCtrl::EndOperation(const ChrHandle& character) {
    if (StateActCtrlDetail::HeldByOther(m_operator, character)) return false;
    // Checks the stored operator, not the argument, and so must come before the handle is cleared.
    if (m_entity->IsOperatorValid(m_operator)) {
        m_status |= kOperationEnded | kChanged;
        m_status &= ~kOperationBegun;
    }
    m_operator = ChrHandle();
    return true;
}

// Reports a begun operation like BeginOperation but does not store the character, so the object
// stays free for others.
bool StateActCtrl::Operate(const ChrHandle& character) {
    if (StateActCtrlDetail::HeldByOther(m_operator, character)) return false;
    if (m_entity->IsOperatorValid(character)) {
        m_status |= kOperationBegun | kChanged;
        m_status &= ~kOperationEnded;
    }
    return true;
}

void StateActCtrl::ApplySharedState(const StateActSharedRecord& record) {
    if (IsRemoteLocked()) return;
    // The object may refuse a shared state that does not fit the state it is in here.
    if (m_entity->CanTransit(m_currentState, record.state)) ChangeStateImp(record.state, false, false, false);
}

void StateActCtrl::ApplyStateRequest(const StateActDecisionRecord& record) {
    // A lower counter means the guest asked before it knew the latest decision.
    if (IsRemoteLocked() || record.counter < GetCounter()) return;
    if (!m_manager->GetServices().HasSession()) return;
    // Not told from inside the change, as the decision is sent below. It is sent even if the state
    // was already current, so the waiting guest gets its answer.
    ChangeStateImp(record.state, false, false, false);
    SetCounter(GetCounter() + 1);
    StateActDecisionRecord decided;
    decided.entity = m_entity;
    decided.state = record.state;
    decided.counter = GetCounter();
    m_manager->NotifyDecided(decided);
}

void StateActCtrl::ApplyDecidedState(const StateActDecisionRecord& record) {
    if (IsRemoteLocked()) return;
    if (m_requestedState == m_currentState) {
        ChangeStateImp(record.state, false, false, false);
    } else {
        // The object already runs the requested state's action: it stands in that state now.
        m_currentState = m_requestedState;
        m_signal = m_requestedState;
        if (record.state == m_currentState) {
            // The host decided the guest's own request.
            if (m_entity->IsSynchronised()) m_manager->RecordChange(m_entity, m_currentState);
            // Step held this notification back while the decision was pending; if the action ended
            // meanwhile, it is sent now.
            if ((m_status & kActionOver) != 0) NotifyIfWanted();
        } else {
            // The host decided another state (it ignored the request as stale): its decision wins,
            // or host and guest would stay in different states.
            ChangeStateImp(record.state, false, false, false);
        }
    }
    // Takes over the host's counter, so that the next request from here is not ignored as stale.
    SetCounter(record.counter);
}

// An ended action is queued to start again, while a running one is put back through its context.
// In the other two phases a start is already due.
void StateActCtrl::ResumeAction() {
    if (m_actionPhase == kPhaseIdle) {
        m_actionPhase = kPhaseReady;
    } else if (m_actionPhase == kPhaseRunning && m_context != nullptr && m_action != nullptr) {
        m_context->Resume(*m_action);
    }
}

// The phase and the context are kept, which lets ResumeAction pick the action up later. Without a
// context the action's lasting effects are undone directly.
void StateActCtrl::AbortAction() {
    if (m_context != nullptr)
        m_context->Abort();
    else if (m_action != nullptr)
        m_action->Abort(*m_entity);
}

// While locked, the three Apply calls return without effect; local changes still go through.
void StateActCtrl::SetRemoteLocked(bool locked) {
    m_status = locked ? (m_status | kRemoteLock) : (m_status & ~kRemoteLock);
}

void StateActCtrl::SetUserFlag(bool on) {
    m_status = on ? (m_status | kUserFlag) : (m_status & ~kUserFlag);
}

// ---- NullStateActCtrl

NullStateActCtrl::NullStateActCtrl(ZKKR::ZKAllocator* allocator)
    : m_graph(new (allocator) StateActGraph(allocator, -1)) {
    // Holds its own reference on an empty graph, so GetGraph gives callers a graph unless the
    // allocation failed.
    if (m_graph != nullptr) m_graph->AddRef();
}

NullStateActCtrl::~NullStateActCtrl() {
    if (m_graph != nullptr) m_graph->Release();
}

// ---- StateActCtrlManager

StateActCtrlManager::StateActCtrlManager(ZKKR::ZKAllocator* allocator, StateActManager* manager)
    : m_allocator(allocator), m_manager(manager) {}

StateActCtrlManager::~StateActCtrlManager() {
    while (m_head != nullptr) {
        StateActCtrl* ctrl = m_head;
        // The link is read before the controller that holds it is deleted.
        m_head = ctrl->next;
        ZKKR::DeleteObject(ctrl, m_allocator);
    }
    m_count = 0;
}

StateActCtrl* StateActCtrlManager::CreateCtrl(IStateActEntity* entity, StateActGraph* graph) {
    if (entity == nullptr || graph == nullptr) return nullptr;
    StateActCtrl* ctrl = new (m_allocator) StateActCtrl(m_allocator, m_manager, entity, graph);
    if (ctrl == nullptr) return nullptr;
    ctrl->next = m_head;
    m_head = ctrl;
    ++m_count;
    // The object learns of its controller only once it is in the list and can be found.
    entity->SetCtrl(ctrl);
    return ctrl;
}

StateActCtrl* StateActCtrlManager::FindCtrl(const IStateActEntity* entity) const {
    for (StateActCtrl* ctrl = m_head; ctrl != nullptr; ctrl = ctrl->next)
        if (ctrl->GetEntity() == entity) return ctrl;
    return nullptr;
}

bool StateActCtrlManager::DestroyCtrl(const IStateActEntity* entity) {
    // Walks the links rather than the controllers, so removing the head and removing a later entry
    // are the same assignment.
    for (StateActCtrl** link = &m_head; *link != nullptr; link = &(*link)->next) {
        StateActCtrl* ctrl = *link;
        if (ctrl->GetEntity() != entity) continue;
        *link = ctrl->next;
        --m_count;
        ZKKR::DeleteObject(ctrl, m_allocator);
        return true;
    }
    return false;
}

void StateActCtrlManager::Update(zk_float32 frameTime) {
    // The link is read after the controller's update, so a controller must not be destroyed during
    // its own update. One created meanwhile goes to the head and is first updated in the next
    // pass.
    for (StateActCtrl* ctrl = m_head; ctrl != nullptr; ctrl = ctrl->next) ctrl->Update(frameTime);
}
