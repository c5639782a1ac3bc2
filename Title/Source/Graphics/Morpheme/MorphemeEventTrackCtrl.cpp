/*
 * Update copies the root node's sampled-events attribute out of the owner's network and passes it
 * to ProcessEvents, which matches events to actions by the track's user data and runtime ID.
 * Instant actions stay in a local list and end within the call, while duration actions live on in
 * the linked list m_activeActions. The handler creates and destroys the actions, so it has to
 * outlive them. Bind also drops the handler, so SetHandler comes after Bind.
 */
#include "Title/Source/Graphics/Morpheme/MorphemeEventTrackCtrl.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Platform/Morpheme/MRAttribData.h"
#include "Platform/Morpheme/MRNetwork.h"
#include "Platform/Morpheme/MRNetworkDef.h"
#include "Title/Source/Graphics/Morpheme/MorphemeMotionCtrl.h"
#include "Title/Source/Graphics/Morpheme/MorphemeMotionSeams.h"

MorphemeEventTrackCtrl::MorphemeEventTrackCtrl(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

MorphemeEventTrackCtrl::~MorphemeEventTrackCtrl() { Clear(); }

bool MorphemeEventTrackCtrl::Bind(MorphemeMotionCtrl* owner) {
    Clear();
    m_owner = owner;
    // Starting from the current count means instant events sampled before the bind are not acted
    // on; the first ones handled come from the next update.
    m_processedUpdate = owner != nullptr ? owner->GetUpdateCount() : 0;
    return true;
}

void MorphemeEventTrackCtrl::SetHandler(MorphemeEventTrackHandler* handler, bool owned) {
    m_handler = handler;
    m_handlerOwned = owned ? 1 : 0;
}

// Actions are destroyed without a last Execute, so they get no end notice here.
void MorphemeEventTrackCtrl::Clear() {
    MorphemeEventTrackAction* action = m_activeActions;
    m_activeActions = nullptr;
    while (action != nullptr) {
        // The link is read first because DestroyAction may free the action.
        MorphemeEventTrackAction* next = action->m_next;
        action->m_next = nullptr;
        if (m_handler != nullptr) m_handler->DestroyAction(action);
        action = next;
    }
    // The handler goes after the loop, which still needs it for DestroyAction. The cast to void*
    // gives the start of the complete object, which the allocator look-up needs if the handler is
    // a base at an offset.
    if (m_handler != nullptr && m_handlerOwned != 0) {
        // The handler goes back to the heap its memory came from.
        ZKKR::DeleteObject(m_handler, ZKKR::GetAllocatorOf(dynamic_cast<void*>(m_handler)));
    }
    m_handler = nullptr;
    m_handlerOwned = 0;
}

void MorphemeEventTrackCtrl::Update() {
    if (m_owner == nullptr) return;
    const MR::Network* network = m_owner->GetNetwork();
    if (network == nullptr || network->getNetworkDef() == nullptr) return;
    const MR::AttribData* attrib =
        network->getPostUpdateAttrib(network->getNetworkDef()->getRootNodeID(), MR::ATTRIB_SEMANTIC_SAMPLED_EVENTS_BUFFER);
    if (attrib == nullptr || attrib->semantic != MR::ATTRIB_SEMANTIC_SAMPLED_EVENTS_BUFFER) return;
    // A copy, so that clearing the instant events below leaves the network's own attribute
    // untouched; the event arrays are still the network's.
    MR::AttribDataSampledEvents events = *static_cast<const MR::AttribDataSampledEvents*>(attrib);
    const zk_uint32 update = m_owner->GetUpdateCount();
    if (update == m_processedUpdate) {
        // No update since the last call: its instant events were acted on then.
        events.m_numDiscreteEvents = 0;
        events.m_discreteEvents = nullptr;
    }
    // Stored even if ProcessEvents then returns early, so the instant events of this update are
    // not tried again.
    m_processedUpdate = update;
    ProcessEvents(events);
}

// Needs a handler, which ProcessEvents checks. The handler sees word0 and word2 only; word1 is
// stored after it returns, so the action can read it from Execute on but not while being made. The
// casts keep the bits: 0xFFFFFFFF becomes -1.
MorphemeEventTrackAction* MorphemeEventTrackCtrl::CreateAction(zk_uint32 word0, zk_uint32 word1, zk_uint32 word2) {
    MorphemeEventTrackAction* action =
        m_handler->CreateAction(this, static_cast<zk_int32>(word0), static_cast<zk_int32>(word2));
    if (action == nullptr) return nullptr;
    action->m_keyA = static_cast<zk_int32>(word0);
    action->m_userData = static_cast<zk_int32>(word1);
    action->m_keyB = static_cast<zk_int32>(word2);
    action->m_next = nullptr;
    return action;
}

void MorphemeEventTrackCtrl::ProcessEvents(const MR::AttribDataSampledEvents& events) {
    if (m_handler == nullptr) return;
    const zk_uint32 discreteCount = events.m_discreteEvents != nullptr ? events.m_numDiscreteEvents : 0;
    const zk_uint32 durationCount = events.m_durationEvents != nullptr ? events.m_numDurationEvents : 0;

    // This count later splits the list current: entries below it are older actions, entries from
    // it on began in this call.
    zk_size_t activeCount = 0;
    for (const MorphemeEventTrackAction* a = m_activeActions; a != nullptr; a = a->m_next) ++activeCount;

    // Both lists are reserved up front so that no action is made that could not be recorded;
    // without the memory this frame's events are left alone and the actions keep their state.
    ZKUT::PODVector<Entry> current(m_allocator);
    ZKUT::PODVector<Entry> triggers(m_allocator);
    if (!current.TryReserveElements(activeCount + durationCount) || !triggers.TryReserveElements(discreteCount)) {
        return;
    }
    // Entries follow the order of the linked list, which the unlinking loop below relies on.
    // Zeroed params are what an action gets if its event is gone.
    for (MorphemeEventTrackAction* a = m_activeActions; a != nullptr; a = a->m_next) {
        current.push_back(Entry{a, MorphemeEventTrackExecuteParams{}, 0});
    }

    // Instant events of the same keys in one frame make one action with their values summed.
    for (zk_uint32 i = 0; i < discreteCount; ++i) {
        const MR::TriggeredDiscreteEvent& event = events.m_discreteEvents[i];
        const zk_int32 keyA = static_cast<zk_int32>(event.m_sourceTrackUserData);
        const zk_int32 keyB = static_cast<zk_int32>(event.m_sourceTrackRuntimeID);
        Entry* entry = nullptr;
        for (Entry& t : triggers) {
            if (t.action->m_keyA == keyA && t.action->m_keyB == keyB) {
                entry = &t;
                break;
            }
        }
        if (entry == nullptr) {
            // The action keeps the user data of the first event with its keys. After a null, a
            // later event with the same keys asks the handler again.
            MorphemeEventTrackAction* action =
                CreateAction(event.m_sourceTrackUserData, event.m_userData, event.m_sourceTrackRuntimeID);
            if (action == nullptr) continue;
            triggers.push_back(Entry{action, MorphemeEventTrackExecuteParams{0.0f, 0.0f, 1, 1}, 0});
            entry = &triggers[triggers.size() - 1];
        }
        // Weights of 0.25 and 0.5 on the same keys give one action with firstValue 0.75.
        entry->params.firstValue += event.m_blendWeight;
        entry->params.secondValue = 1.0f;
    }
    // A loop of its own, because the sums are complete only once all instant events have been
    // read.
    for (Entry& t : triggers) {
        t.action->Execute(&t.params);
        m_handler->DestroyAction(t.action);
    }

    // Events with a duration: a known one continues, an unknown one begins now.
    for (zk_uint32 i = 0; i < durationCount; ++i) {
        const MR::SampledDurationEvent& event = events.m_durationEvents[i];
        const zk_int32 keyA = static_cast<zk_int32>(event.m_sourceTrackUserData);
        const zk_int32 keyB = static_cast<zk_int32>(event.m_sourceTrackRuntimeID);
        Entry* entry = nullptr;
        // The search includes actions begun in this call, so a second event with the same keys
        // makes no second action. If several events match one entry, the last one's values stay.
        for (Entry& c : current) {
            if (c.action->m_keyA == keyA && c.action->m_keyB == keyB) {
                entry = &c;
                break;
            }
        }
        if (entry != nullptr) {
            entry->seen = 1;
            entry->params.firstValue = event.m_b;
            // With m_a at 0.25 the action is told 0.75.
            entry->params.secondValue = 1.0f - event.m_a;
            continue;
        }
        MorphemeEventTrackAction* action =
            CreateAction(event.m_sourceTrackUserData, event.m_userData, event.m_sourceTrackRuntimeID);
        if (action == nullptr) continue;
        current.push_back(Entry{action, MorphemeEventTrackExecuteParams{event.m_b, 1.0f - event.m_a, 1, 0}, 0});
        // Runs before older actions continue or end, and before the action is linked into
        // m_activeActions.
        action->Execute(&current[current.size() - 1].params);
    }

    // The actions from before this frame: an unseen one ends, a seen one continues.
    MorphemeEventTrackAction** link = &m_activeActions;
    // The link variable points at the pointer that leads to the current action, so removal needs
    // no special case for the head: with A, B, C and B unseen, A's m_next becomes C. Execute must
    // not call Clear or Bind on this control, as the loop holds raw pointers to the actions.
    for (zk_size_t i = 0; i < activeCount; ++i) {
        Entry& entry = current[i];
        MorphemeEventTrackAction* action = entry.action;
        if (entry.seen == 0) {
            entry.params.end = 1;
            *link = action->m_next;
            action->m_next = nullptr;
            action->Execute(&entry.params);
            m_handler->DestroyAction(action);
        } else {
            action->Execute(&entry.params);
            link = &action->m_next;
        }
    }

    // New actions go to the head in turn, so the last one made comes first.
    for (zk_size_t i = activeCount; i < current.size(); ++i) {
        current[i].action->m_next = m_activeActions;
        m_activeActions = current[i].action;
    }
}

// The calls through which the motion control reaches its event track control.
MorphemeEventTrackCtrl* CreateMorphemeEventTrackCtrl(ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr) return nullptr;
    // The control does nothing useful until it has been bound and given a handler.
    return new (allocator) MorphemeEventTrackCtrl(allocator);
}

bool BindMorphemeEventTrackCtrl(MorphemeEventTrackCtrl* control, MorphemeMotionCtrl* owner) {
    return control != nullptr && control->Bind(owner);
}

void DestroyMorphemeEventTrackCtrl(MorphemeEventTrackCtrl* control) {
    if (control == nullptr) return;
    // The allocator is read from the control before the call destroys it.
    ZKKR::DeleteObject(control, control->GetAllocator());
}

void UpdateMorphemeEventTrackCtrl(MorphemeEventTrackCtrl* control) {
    if (control != nullptr) control->Update();
}

void SetMorphemeEventTrackHandler(MorphemeEventTrackCtrl* control, MorphemeEventTrackHandler* handler, bool owned) {
    if (control != nullptr) control->SetHandler(handler, owned);
}

MorphemeEventTrackHandler* GetMorphemeEventTrackHandler(const MorphemeEventTrackCtrl* control) {
    return control != nullptr ? control->GetHandler() : nullptr;
}
