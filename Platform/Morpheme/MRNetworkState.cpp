/*
 * Plays a state machine over animation clips inside one caller-supplied memory block and hands
 * back a blended pose, root motion, playback time and sampled events. After create, an update is
 * queued by startUpdate and carried out by repeated runNextWork calls, one work item per call. The
 * state machine item comes first: it picks the state, builds the weighted source list and advances
 * the clip positions. The pose and trajectory items then only read that list and those positions,
 * so they must not run ahead of it. Output buffers come from the persistent allocator and are
 * reused from update to update, while pose scratch comes from the temporary allocator, which
 * startUpdate resets.
 */
#include "Platform/Morpheme/MRNetworkState.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Platform/Morpheme/MRAnimSource.h"
#include "Platform/Morpheme/MRManager.h"

namespace MR {

namespace NetworkStateDetail {

// Offsets in the block are computed from its start, so they give aligned addresses only if the
// block itself sits on this boundary; create refuses one that does not.
constexpr size_t kBlockAlignment = 16;

// Works for powers of two only, since the mask relies on alignment - 1 having all its low bits
// set. AlignUp(20, 16) is 35 & ~15 = 32, and AlignUp(32, 16) stays 32.
size_t AlignUp(size_t value, size_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }

bool Finite(float value) { return std::isfinite(value); }

// The motion from time a to time b of a clip's trajectory channel, in the frame the character had
// at a: rotation conj(q(a)) q(b), translation p(b) - p(a) turned into that frame.
struct Delta {
    NMP::Vector3 pos;
    NMP::Quat rot;
};

// Both times must lie in the same pass of the clip: the difference knows nothing of looping, so
// runTrajectory splits a step that crosses the end into several segments.
Delta Segment(const AnimSource& clip, float a, float b) {
    NMP::Vector3 p0, p1;
    NMP::Quat q0, q1;
    clip.sampleTrajectory(a, p0, q0);
    clip.sampleTrajectory(b, p1, q1);
    // The conjugate is the inverse only for a unit quaternion, so the sampled rotations are taken
    // to be normalized.
    const NMP::Quat inv = NMP::Conjugate(q0);
    const NMP::Vector3 d{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z, 0.0f};
    // If the character is turned half way round the y axis at a and the clip moves it by (0, 0,
    // 2), the result is (0, 0, -2): two units backwards as the character sees it.
    return {NMP::Rotate(inv, d), NMP::Multiply(inv, q1)};
}

// First a, then b (b measured in the frame a ends in).
Delta Compose(const Delta& a, const Delta& b) {
    // Turning b's step first is what makes motion curve. If a is a step of (0, 0, 1) ending in a
    // half turn about y, and b is also (0, 0, 1), the turned step is (0, 0, -1) and the sum brings
    // the character back to where it began.
    const NMP::Vector3 turned = NMP::Rotate(a.rot, b.pos);
    return {{a.pos.x + turned.x, a.pos.y + turned.y, a.pos.z + turned.z, 0.0f}, NMP::Multiply(a.rot, b.rot)};
}

}  // namespace NetworkStateDetail

// ---- creation ----

NMP::Memory::Format NetworkState::computeLayout(const NetworkDef* def, size_t* nodesOffset, size_t* requestsOffset) {
    using NetworkStateDetail::AlignUp;
    // The block holds the Network, then the NetworkState, then one NodeRuntime per node, then one
    // request byte per message. Whoever sizes the block and create must both use this function, or
    // the offsets and the size would disagree.
    NMP::Memory::Format format;
    format.alignment = NetworkStateDetail::kBlockAlignment;
    if (def == nullptr) return format;
    size_t offset = AlignUp(sizeof(Network), alignof(NetworkState));
    offset += sizeof(NetworkState);
    offset = AlignUp(offset, alignof(NodeRuntime));
    if (nodesOffset != nullptr) *nodesOffset = offset;
    offset += sizeof(NodeRuntime) * def->getNumNodeDefs();
    if (requestsOffset != nullptr) *requestsOffset = offset;
    // Request flags are single bytes, so they can follow the node array without padding.
    offset += def->getNumMessages();
    format.size = AlignUp(offset, NetworkStateDetail::kBlockAlignment);
    return format;
}

// Builds the instance in the caller's block and returns null on failure, with the output buffers
// given back. The definition, dispatcher and allocators are kept by pointer and must outlive the
// instance. A null tempAllocator is accepted here, but runPose then reports an error as soon as
// the active rig has bones.
Network* NetworkState::create(void* block, size_t blockSize, NetworkDef* def, Dispatcher* dispatcher,
                              NMP::TempMemoryAllocator* tempAllocator, NMP::MemoryAllocator* persistentAllocator) {
    if (block == nullptr || def == nullptr || dispatcher == nullptr || persistentAllocator == nullptr) return nullptr;
    if (reinterpret_cast<uintptr_t>(block) % NetworkStateDetail::kBlockAlignment != 0) return nullptr;
    size_t nodesOffset = 0;
    size_t requestsOffset = 0;
    const NMP::Memory::Format format = computeLayout(def, &nodesOffset, &requestsOffset);
    if (blockSize < format.size) return nullptr;
    // The root node and a state to start in are taken for granted from here on.
    if (def->getNumNodeDefs() == 0 || def->getNumStates() == 0) return nullptr;

    uint8_t* bytes = static_cast<uint8_t*>(block);
    Network* network = new (bytes) Network();
    NetworkState* state =
        new (bytes + NetworkStateDetail::AlignUp(sizeof(Network), alignof(NetworkState))) NetworkState();
    network->m_state = state;
    state->m_network = network;
    state->m_def = def;
    state->m_dispatcher = dispatcher;
    state->m_temp = tempAllocator;
    state->m_persistent = persistentAllocator;
    state->m_numNodes = def->getNumNodeDefs();
    state->m_nodes = reinterpret_cast<NodeRuntime*>(bytes + nodesOffset);
    // The block is raw memory, so the nodes must be constructed before the loops below assign to
    // them; destroy runs the matching destructors.
    for (uint32_t i = 0; i < state->m_numNodes; ++i) new (&state->m_nodes[i]) NodeRuntime();
    state->m_numMessages = def->getNumMessages();
    state->m_requests = bytes + requestsOffset;
    std::memset(state->m_requests, 0, state->m_numMessages);

    // Control parameters start at their defaults; sources learn their slot.
    for (uint32_t i = 0; i < state->m_numNodes; ++i) {
        const NodeDef* nodeDef = def->getNodeDef(static_cast<NodeID>(i));
        NodeRuntime& rt = state->m_nodes[i];
        if (nodeDef == nullptr) continue;
        std::memcpy(rt.value, nodeDef->defaultFloat, sizeof(rt.value));
        rt.intValue = nodeDef->defaultInt;
        // A parameter's value is held twice: the out attributes are what callers get from
        // getControlParameter, while value and intValue are what the update reads. They start
        // equal here and setControlParameter writes both.
        rt.outFloat.m_value = rt.value[0];
        rt.outInt.m_value = rt.intValue;
        std::memcpy(rt.outVector.m_value, rt.value, sizeof(rt.value));
    }
    // Nodes that are not animation sources get -1, which markActive tests before it looks up a
    // slot.
    for (uint32_t i = 0; i < state->m_numNodes; ++i)
        state->m_nodes[i].slotIndex = def->getAnimSourceSlotIndex(static_cast<NodeID>(i));

    // A failed allocation may leave some buffers allocated, so they are freed before the objects
    // that hold their pointers are destroyed.
    if (!state->allocateOutputs()) {
        state->freeOutputs();
        state->~NetworkState();
        network->~Network();
        return nullptr;
    }
    // Needs the node array and m_def in place, because entering a state rewinds the sources
    // beneath it.
    state->enterState(def->getDefaultState() < def->getNumStates() ? def->getDefaultState() : 0);
    state->m_started = true;
    return network;
}

// Returns false at the first shortage and leaves what it already got in the members, for create to
// release through freeOutputs.
bool NetworkState::allocateOutputs() {
    for (uint32_t r = 0; r < m_def->getNumRigs(); ++r) {
        // The buffers are sized for the largest rig of the definition, so changing the active set
        // never needs a new allocation.
        const AnimRigDef* rig = m_def->getRigByIndex(r);
        if (rig != nullptr && rig->getNumBones() > m_maxBones) m_maxBones = rig->getNumBones();
    }
    // At least one bone is allocated even when no rig has bones, which avoids requests for zero
    // bytes.
    const uint32_t bones = m_maxBones > 0 ? m_maxBones : 1;
    // One flag bit per bone, rounded up to whole words: 32 bones take 1 word, 33 take 2.
    const uint32_t words = (bones + 31) / 32;
    m_transforms.m_pos = static_cast<NMP::Vector3*>(m_persistent->Allocate(sizeof(NMP::Vector3) * bones, alignof(NMP::Vector3)));
    m_transforms.m_quat = static_cast<NMP::Quat*>(m_persistent->Allocate(sizeof(NMP::Quat) * bones, alignof(NMP::Quat)));
    m_transforms.m_usedFlags = static_cast<uint32_t*>(m_persistent->Allocate(sizeof(uint32_t) * words, alignof(uint32_t)));
    if (m_transforms.m_pos == nullptr || m_transforms.m_quat == nullptr || m_transforms.m_usedFlags == nullptr) return false;
    for (uint32_t b = 0; b < bones; ++b) {
        m_transforms.m_pos[b] = NMP::Vector3{};
        m_transforms.m_quat[b] = NMP::Quat{};
    }
    std::memset(m_transforms.m_usedFlags, 0, sizeof(uint32_t) * words);

    // Counts each track's events once as a starting size. An update can still report more, since a
    // looping clip may pass the same event several times and nodes may share tracks; the append
    // methods then grow the buffers.
    uint32_t discrete = 0;
    uint32_t duration = 0;
    for (uint32_t t = 0; t < m_def->getNumEventTracks(); ++t) {
        const EventTrackDef* track = m_def->getEventTrack(t);
        if (track == nullptr) continue;
        (track->kind == EVENT_TRACK_DURATION ? duration : discrete) += track->numEvents;
    }
    // The capacity must not be 0, because growth works by doubling and twice 0 is still 0.
    m_discreteCapacity = discrete > 4 ? discrete : 4;
    m_durationCapacity = duration > 4 ? duration : 4;
    m_discrete = static_cast<TriggeredDiscreteEvent*>(
        m_persistent->Allocate(sizeof(TriggeredDiscreteEvent) * m_discreteCapacity, alignof(TriggeredDiscreteEvent)));
    m_duration = static_cast<SampledDurationEvent*>(
        m_persistent->Allocate(sizeof(SampledDurationEvent) * m_durationCapacity, alignof(SampledDurationEvent)));
    m_trajectory.m_deltaPos = NMP::Vector3{};
    m_trajectory.m_deltaAtt = NMP::Quat{};
    return m_discrete != nullptr && m_duration != nullptr;
}

// Clears each pointer and capacity after freeing, so a second call finds nothing left to free.
void NetworkState::freeOutputs() {
    if (m_persistent == nullptr) return;
    if (m_transforms.m_pos != nullptr) m_persistent->Free(m_transforms.m_pos);
    if (m_transforms.m_quat != nullptr) m_persistent->Free(m_transforms.m_quat);
    if (m_transforms.m_usedFlags != nullptr) m_persistent->Free(m_transforms.m_usedFlags);
    if (m_discrete != nullptr) m_persistent->Free(m_discrete);
    if (m_duration != nullptr) m_persistent->Free(m_duration);
    m_transforms.m_pos = nullptr;
    m_transforms.m_quat = nullptr;
    m_transforms.m_usedFlags = nullptr;
    m_discrete = nullptr;
    m_duration = nullptr;
    m_discreteCapacity = 0;
    m_durationCapacity = 0;
}

// Ends the instance but leaves the block's memory to the caller. The buffers go first, while the
// allocator pointer can still be read.
void NetworkState::destroy() {
    freeOutputs();
    // Copied to a local because m_network is a member and may not be read once this object's
    // destructor has run.
    Network* network = m_network;
    for (uint32_t i = 0; i < m_numNodes; ++i) m_nodes[i].~NodeRuntime();
    this->~NetworkState();
    network->m_state = nullptr;
    network->~Network();
}

// ---- messages, parameters, access ----

uint32_t NetworkState::broadcastMessage(const Message& message) {
    // Counts every message that arrives, including those rejected below.
    ++m_messagesReceived;
    if (message.m_type != MESSAGE_TYPE_REQUEST || message.m_id == INVALID_MESSAGE_ID) return 0;
    uint32_t index = m_numMessages;
    // Takes the first message with this id. If several share it one flag is enough, as
    // evaluateTransitions compares ids over all the flags.
    for (uint32_t i = 0; i < m_numMessages; ++i) {
        const MessageDef* def = m_def->getMessage(i);
        if (def != nullptr && def->id == message.m_id) {
            index = i;
            break;
        }
    }
    if (index == m_numMessages) return 0;
    // The root state machine is the one node that takes requests; it handles those a transition
    // listens to.
    bool listened = false;
    for (uint32_t t = 0; t < m_def->getNumTransitions() && !listened; ++t) {
        const TransitionDef* transition = m_def->getTransition(t);
        listened = transition != nullptr && transition->kind == TRANSITION_ON_MESSAGE && transition->message == message.m_id;
    }
    if (!listened) return 0;
    // Only a flag is stored, so sending the same request twice before an update has the effect of
    // one, and a later message with a false status withdraws it. The next state machine run acts
    // on the flag and clears it.
    m_requests[index] = message.m_status ? 1 : 0;
    return 1;
}

// The pointer leads into the node's runtime data, so it shows later setControlParameter calls and
// is valid for as long as the instance. Nodes that are not control parameters give null.
AttribData* NetworkState::getControlParameter(NodeID id) {
    const NodeDef* def = m_def->getNodeDef(id);
    NodeRuntime* rt = node(id);
    if (def == nullptr || rt == nullptr) return nullptr;
    switch (def->type) {
    case NODE_TYPE_CP_FLOAT: return &rt->outFloat;
    case NODE_TYPE_CP_INT: return &rt->outInt;
    case NODE_TYPE_CP_VECTOR4: return &rt->outVector;
    default: return nullptr;
    }
}

// Changes nothing and returns false unless the value's semantic matches the node's type. The casts
// below depend on that check.
bool NetworkState::setControlParameter(NodeID id, const AttribData* value) {
    const NodeDef* def = m_def->getNodeDef(id);
    NodeRuntime* rt = node(id);
    if (def == nullptr || rt == nullptr || value == nullptr) return false;
    switch (def->type) {
    case NODE_TYPE_CP_FLOAT:
        if (value->semantic != ATTRIB_SEMANTIC_CP_FLOAT) return false;
        rt->outFloat.m_value = static_cast<const AttribDataFloat*>(value)->m_value;
        rt->value[0] = rt->outFloat.m_value;
        return true;
    case NODE_TYPE_CP_INT:
        if (value->semantic != ATTRIB_SEMANTIC_CP_INT) return false;
        rt->outInt.m_value = static_cast<const AttribDataInt*>(value)->m_value;
        rt->intValue = rt->outInt.m_value;
        return true;
    case NODE_TYPE_CP_VECTOR4:
        if (value->semantic != ATTRIB_SEMANTIC_CP_VECTOR4) return false;
        // memmove because the caller may pass back the attribute it got from getControlParameter,
        // in which case source and destination are the same memory.
        std::memmove(rt->outVector.m_value, static_cast<const AttribDataVector4*>(value)->m_value, sizeof(rt->value));
        std::memcpy(rt->value, rt->outVector.m_value, sizeof(rt->value));
        return true;
    default: return false;
    }
}

// Outputs exist for the root node only. Registering the same pair again succeeds without using
// another entry of the fixed-size list.
bool NetworkState::addPostUpdateAccess(NodeID id, AttribDataSemantic semantic) {
    if (id != m_def->getRootNodeID()) return false;
    if (semantic != ATTRIB_SEMANTIC_TRANSFORM_BUFFER && semantic != ATTRIB_SEMANTIC_TRAJECTORY_DELTA_TRANSFORM &&
        semantic != ATTRIB_SEMANTIC_TIME_POS && semantic != ATTRIB_SEMANTIC_SAMPLED_EVENTS_BUFFER)
        return false;
    for (uint32_t i = 0; i < m_numAccess; ++i)
        if (m_access[i].node == id && m_access[i].semantic == semantic) return true;
    if (m_numAccess == kMaxPostUpdateAccess) return false;
    m_access[m_numAccess++] = {id, semantic};
    return true;
}

// Gives null for a pair that was not registered, and for everything until a first update has run
// to completion. The result points at members that later updates overwrite, so a caller who needs
// the data longer must copy it.
const AttribData* NetworkState::getPostUpdateAttrib(NodeID id, AttribDataSemantic semantic) const {
    if (!m_updatedOnce) return nullptr;
    bool registered = false;
    for (uint32_t i = 0; i < m_numAccess && !registered; ++i)
        registered = m_access[i].node == id && m_access[i].semantic == semantic;
    if (!registered) return nullptr;
    switch (semantic) {
    case ATTRIB_SEMANTIC_TRANSFORM_BUFFER: return &m_transforms;
    case ATTRIB_SEMANTIC_TRAJECTORY_DELTA_TRANSFORM: return &m_trajectory;
    case ATTRIB_SEMANTIC_TIME_POS: return &m_playback;
    case ATTRIB_SEMANTIC_SAMPLED_EVENTS_BUFFER: return &m_events;
    default: return nullptr;
    }
}

// Positions are left alone, so playback carries on in the new set's clips. Call it between
// updates: markActive picks the clips and runPose the rig from this value at different steps, and
// a change in between would pair one set's clips with another's rig.
bool NetworkState::setActiveAnimSet(AnimSetIndex set) {
    if (set >= m_def->getNumAnimSets()) return false;
    m_activeSet = set;
    return true;
}

// ---- the update ----

void NetworkState::startUpdate(float deltaTime, bool isFirstUpdate, bool outputTransforms, bool outputTrajectory,
                               bool sampleEventsFlag) {
    // Time only runs forward; a step that is not a number plays nothing.
    m_deltaTime = NetworkStateDetail::Finite(deltaTime) && deltaTime > 0.0f ? deltaTime : 0.0f;
    m_isFirstUpdate = isFirstUpdate;
    // Scratch memory from the previous update is gone after this.
    if (m_temp != nullptr) m_temp->reset();
    m_numWork = 0;
    m_nextWork = 0;
    // Queued first because the other items read the source list and positions it produces.
    m_work[m_numWork++] = WORK_STATE_MACHINE;
    if (outputTransforms) m_work[m_numWork++] = WORK_POSE;
    if (outputTrajectory) m_work[m_numWork++] = WORK_TRAJECTORY;
    // Without event sampling the buffer reports nothing for this update.
    m_events.m_numDiscreteEvents = 0;
    m_events.m_numDurationEvents = 0;
    // Set again on each update, because the buffers may have moved when they grew.
    m_events.m_discreteEvents = m_discrete;
    m_events.m_durationEvents = m_duration;
    m_sampleEvents = sampleEventsFlag;
    // With no trajectory work queued, nothing else would replace the last delta, and a reader
    // would apply the same motion again. The pose is different: without pose work it keeps its
    // last values.
    if (!outputTrajectory) {
        m_trajectory.m_deltaPos = NMP::Vector3{};
        m_trajectory.m_deltaAtt = NMP::Quat{};
    }
}

// With pose and trajectory both requested, three calls return in progress, in progress and
// complete. The in-progress result of runPose means only that it did not fail; whether the update
// is done is decided by the queue.
Network::ExecuteResult NetworkState::runNextWork() {
    if (!hasQueuedWork()) return Network::EXECUTE_RESULT_COMPLETE;
    Network::ExecuteResult result = Network::EXECUTE_RESULT_IN_PROGRESS;
    switch (m_work[m_nextWork++]) {
    case WORK_STATE_MACHINE: runStateMachine(); break;
    case WORK_POSE: result = runPose(); break;
    case WORK_TRAJECTORY: runTrajectory(); break;
    default: break;
    }
    // Emptying the queue abandons the rest of the update, so the trajectory item does not run
    // after a failed pose.
    if (result == Network::EXECUTE_RESULT_ERROR) {
        m_numWork = 0;
        m_nextWork = 0;
        return result;
    }
    if (hasQueuedWork()) return Network::EXECUTE_RESULT_IN_PROGRESS;
    m_updatedOnce = true;
    return Network::EXECUTE_RESULT_COMPLETE;
}

// Integer parameters are converted, so they can drive blends and thresholds too. An unknown id or
// another node type reads as 0.
float NetworkState::readFloatParam(NodeID id) const {
    const NodeDef* def = m_def->getNodeDef(id);
    const NodeRuntime* rt = node(id);
    if (def == nullptr || rt == nullptr) return 0.0f;
    if (def->type == NODE_TYPE_CP_FLOAT) return rt->value[0];
    if (def->type == NODE_TYPE_CP_INT) return float(rt->intValue);
    return 0.0f;
}

// Overwrites m_currentState, so a caller that wants a cross-fade must record the old state before
// calling.
void NetworkState::enterState(uint16_t state) {
    m_currentState = state;
    const StateDef* stateDef = m_def->getState(state);
    if (stateDef != nullptr) restartSources(stateDef->node, 0);
}

// Positions belong to nodes and not to states, so a source that the outgoing state also uses is
// rewound for both. The depth limit bounds the recursion through nested blends.
void NetworkState::restartSources(NodeID id, uint32_t depth) {
    const NodeDef* def = m_def->getNodeDef(id);
    NodeRuntime* rt = node(id);
    if (def == nullptr || rt == nullptr) return;
    if (def->type == NODE_TYPE_ANIM_SOURCE) {
        rt->pos = 0.0f;
        rt->prevPos = 0.0f;
        rt->loops = 0;
        rt->stoppedAtEnd = false;
    } else if (def->type == NODE_TYPE_BLEND2 && depth < kMaxBlendDepth) {
        restartSources(def->child[0], depth + 1);
        restartSources(def->child[1], depth + 1);
    }
}

// Only a state that plays a non-looping source directly can end; a blend never does. A source
// without a usable clip has duration 0 and does not end either.
bool NetworkState::hasStateReachedEnd(uint16_t state) const {
    const StateDef* stateDef = m_def->getState(state);
    const NodeDef* def = stateDef != nullptr ? m_def->getNodeDef(stateDef->node) : nullptr;
    const NodeRuntime* rt = stateDef != nullptr ? node(stateDef->node) : nullptr;
    return def != nullptr && rt != nullptr && def->type == NODE_TYPE_ANIM_SOURCE && !def->loop && rt->duration > 0.0f &&
           rt->pos >= rt->duration;
}

// Table order is priority: the first transition that fires wins, and at most one is taken per
// update.
bool NetworkState::evaluateTransitions() {
    for (uint32_t t = 0; t < m_def->getNumTransitions(); ++t) {
        const TransitionDef* transition = m_def->getTransition(t);
        if (transition == nullptr) continue;
        if (transition->fromState != ANY_STATE && transition->fromState != m_currentState) continue;
        // Skipping the current state as a target keeps an any-state transition whose condition
        // stays true from restarting that state on every update.
        if (transition->toState == m_currentState || transition->toState >= m_def->getNumStates()) continue;
        bool fires = false;
        switch (transition->kind) {
        case TRANSITION_ON_MESSAGE:
            for (uint32_t i = 0; i < m_numMessages && !fires; ++i) {
                const MessageDef* message = m_def->getMessage(i);
                fires = m_requests[i] != 0 && message != nullptr && message->id == transition->message;
            }
            break;
        // A NaN parameter fails both this comparison and the one below, so neither kind fires.
        case TRANSITION_PARAM_ABOVE: fires = readFloatParam(transition->param) >= transition->threshold; break;
        case TRANSITION_PARAM_BELOW: fires = readFloatParam(transition->param) < transition->threshold; break;
        // Positions are advanced after the transitions are checked, so this sees where the last
        // update left off. A 1 s clip at 0.95 with a step of 0.1 stops at 1.0 in this update, and
        // the transition fires in the next.
        case TRANSITION_AT_END: fires = hasStateReachedEnd(m_currentState); break;
        default: break;
        }
        if (!fires) continue;
        const float duration = transition->duration;
        if (NetworkStateDetail::Finite(duration) && duration > 0.0f) {
            // A transition during a cross-fade drops the state that was fading out.
            m_fadeFromState = m_currentState;
            // runStateMachine adds the time step in the same update, so a 0.2 s fade with a step
            // of 0.05 already gives the new state a weight of 0.25 on its first update.
            m_fadeElapsed = 0.0f;
            m_fadeDuration = duration;
        } else {
            m_fadeFromState = -1;
        }
        enterState(transition->toState);
        return true;
    }
    return false;
}

// Flags the node and everything beneath it as active, links children to parents and settles which
// clip each source plays. It relies on runStateMachine having cleared the flags and connections
// first.
void NetworkState::markActive(NodeID id, NodeID parent, uint32_t depth) {
    NodeRuntime* rt = node(id);
    const NodeDef* def = m_def->getNodeDef(id);
    if (rt == nullptr || def == nullptr) return;
    NodeRuntime* parentRt = node(parent);
    if (parentRt != nullptr) {
        NodeConnections& pc = parentRt->connections;
        // The parent's list is filled before the early return below, so a node reached from two
        // parents appears under both. A blend that names the same child twice lists it once.
        bool listed = false;
        for (uint16_t c = 0; c < pc.m_numActiveChildNodes; ++c) listed = listed || pc.m_activeChildNodeIDs[c] == id;
        if (!listed && pc.m_numActiveChildNodes < 2) pc.m_activeChildNodeIDs[pc.m_numActiveChildNodes++] = id;
    }
    // A node already reached keeps its first parent, and its clip is not requested again.
    if ((rt->flags & NODE_FLAG_ACTIVE) != 0) return;
    rt->flags |= NODE_FLAG_ACTIVE | NODE_FLAG_UPDATED;
    rt->connections.m_activeParentNodeID = parent;
    if (def->type == NODE_TYPE_ANIM_SOURCE) {
        // The clip of the active set: the one the game pointed the source at, else the container's.
        rt->clip = nullptr;
        if (rt->slotIndex >= 0) {
            const AnimSourceSlot* slot = m_def->getAnimSourceSlot(m_activeSet, uint32_t(rt->slotIndex));
            if (slot != nullptr) {
                rt->clip = slot->anim != nullptr ? slot->anim
                                                 : Manager::requestAnimation(slot->animIndex, m_def->getAnimContainer(m_activeSet));
            }
        }
        const float duration = rt->clip != nullptr ? rt->clip->getDuration() : 0.0f;
        // A negative, infinite or NaN length becomes 0, which the position, event and trajectory
        // code treat as nothing to play. The pose is still sampled, at position 0.
        rt->duration = NetworkStateDetail::Finite(duration) && duration > 0.0f ? duration : 0.0f;
    } else if (def->type == NODE_TYPE_BLEND2 && depth < kMaxBlendDepth) {
        NodeRuntime* weight = node(def->weightParam);
        // The parameter is marked active but not listed as a child, as the list's two places
        // belong to the blended nodes.
        if (weight != nullptr) weight->flags |= NODE_FLAG_ACTIVE | NODE_FLAG_UPDATED;
        markActive(def->child[0], id, depth + 1);
        markActive(def->child[1], id, depth + 1);
    }
}

// Turns the tree of blends into a flat list of sources whose weights are the products of the
// shares along the way.
void NetworkState::collectSources(NodeID id, float weight, uint32_t depth) {
    const NodeDef* def = m_def->getNodeDef(id);
    if (def == nullptr) return;
    if (def->type == NODE_TYPE_ANIM_SOURCE) {
        // A source reached by several routes is one entry with the summed weight, so it
        // contributes once to the pose and reports each event once per pass.
        for (uint32_t i = 0; i < m_numSources; ++i) {
            if (m_sources[i].node == id) {
                m_sources[i].weight += weight;
                return;
            }
        }
        // Sources beyond the limit are dropped. The pose and trajectory divide by the weight
        // actually gathered, so the remaining ones still give a full result.
        if (m_numSources < kMaxActiveSources) m_sources[m_numSources++] = {id, weight};
        return;
    }
    if (def->type != NODE_TYPE_BLEND2 || depth >= kMaxBlendDepth) return;
    // The parameter's place between the two ends gives the second child's share.
    const float param = readFloatParam(def->weightParam);
    float share;
    const float span = def->weightMax - def->weightMin;
    if (NetworkStateDetail::Finite(span) && span != 0.0f) {
        // With ends 2 and 6 and a parameter of 3, the share is 0.25. Reversed ends work as well:
        // from 1 down to 0, a parameter of 0.25 gives -0.75 / -1 = 0.75.
        share = (param - def->weightMin) / span;
    } else {
        // Without a usable span the blend becomes a switch at weightMax, which avoids dividing by
        // 0.
        share = param >= def->weightMax ? 1.0f : 0.0f;
    }
    if (!(share > 0.0f)) share = 0.0f;  // also a NaN parameter
    if (share > 1.0f) share = 1.0f;
    // A child with share 0 is still collected, so its clip keeps advancing and is in step when its
    // weight rises again. Incoming weight 0.5 and share 0.25 give 0.375 and 0.125.
    collectSources(def->child[0], weight * (1.0f - share), depth + 1);
    collectSources(def->child[1], weight * share, depth + 1);
}

// Moves the source on and records in prevPos, loops and stoppedAtEnd how it got there, from which
// the event and trajectory code rebuild the stretch played.
void NetworkState::advanceSource(NodeRuntime& source, float deltaTime) {
    source.prevPos = source.pos;
    source.loops = 0;
    source.stoppedAtEnd = false;
    const float duration = source.duration;
    if (!(duration > 0.0f)) {
        source.pos = 0.0f;
        source.prevPos = 0.0f;
        return;
    }
    // The clip can be shorter than the one played last time, for instance after a change of
    // animation set.
    if (source.prevPos > duration) source.prevPos = duration;
    // Nodes lie in one array indexed by id, so the distance from its start is the id. The source
    // passed in must therefore be an element of m_nodes.
    const NodeDef* def = m_def->getNodeDef(static_cast<NodeID>(&source - m_nodes));
    if (def != nullptr && !def->loop) {
        const float end = source.prevPos + deltaTime;
        source.pos = end < duration ? end : duration;
        // True only in the update that reaches the end. Afterwards prevPos equals the duration
        // too, so events at the very end are not reported again.
        source.stoppedAtEnd = source.prevPos < duration && source.pos >= duration;
        return;
    }
    // A looping position stays below the duration, as the end and the start are the same moment.
    if (source.prevPos >= duration) source.prevPos = 0.0f;
    // With a 1 s clip at 0.75 and a step of 2.5, t is 3.25: the new position is 0.25 and the end
    // was passed 3 times.
    const float t = source.prevPos + deltaTime;
    // fmod is exact, so the position stays inside the clip however far the step reaches; the
    // count of passes over the end only decides how many loops' events and motion to add.
    float pos = std::fmod(t, duration);
    // An infinite t makes fmod return NaN, which fails this test and becomes 0.
    if (!(pos >= 0.0f && pos < duration)) pos = 0.0f;
    source.pos = pos;
    if (t < duration) {
        source.loops = 0;
    } else {
        const float wraps = std::floor(t / duration);
        // The comparison comes before the cast because converting a float too large for uint32_t
        // is undefined. The cap also bounds the per-loop work in sampleEvents and runTrajectory.
        source.loops = !(wraps < float(kMaxLoopsPerUpdate)) ? kMaxLoopsPerUpdate : (wraps < 1.0f ? 1u : uint32_t(wraps));
    }
}

// The order matters: transitions are judged on last update's positions, then nodes are marked so
// that clips and durations are known, then weights are gathered, and only then do positions move.
void NetworkState::runStateMachine() {
    ++m_updateStamp;
    // A first update drops any fade and rewinds the default state. Transitions are still checked
    // afterwards, so it can leave that state at once.
    if (m_isFirstUpdate) {
        m_fadeFromState = -1;
        enterState(m_def->getDefaultState() < m_def->getNumStates() ? m_def->getDefaultState() : 0);
    }
    evaluateTransitions();
    // Requests last one update.
    std::memset(m_requests, 0, m_numMessages);

    float toWeight = 1.0f;
    if (m_fadeFromState >= 0) {
        m_fadeElapsed += m_deltaTime;
        // When the fade runs out, the old state is dropped within this same update and the new one
        // gets full weight.
        if (m_fadeElapsed >= m_fadeDuration) {
            m_fadeFromState = -1;
        } else {
            toWeight = m_fadeElapsed / m_fadeDuration;
        }
    }

    // Active nodes and their links: the root, then the state fading out, then the current one.
    for (uint32_t i = 0; i < m_numNodes; ++i) {
        // markActive takes the active flag to mean already visited, so flags left from the last
        // update would stop it from choosing clips again.
        m_nodes[i].flags = 0;
        m_nodes[i].connections = NodeConnections{};
    }
    const NodeID root = m_def->getRootNodeID();
    if (NodeRuntime* rootRt = node(root)) rootRt->flags = NODE_FLAG_ACTIVE | NODE_FLAG_UPDATED;
    const StateDef* fromDef = m_fadeFromState >= 0 ? m_def->getState(uint32_t(m_fadeFromState)) : nullptr;
    const StateDef* toDef = m_def->getState(m_currentState);
    if (fromDef != nullptr) markActive(fromDef->node, root, 0);
    if (toDef != nullptr) markActive(toDef->node, root, 0);

    m_numSources = 0;
    if (fromDef != nullptr) collectSources(fromDef->node, 1.0f - toWeight, 0);
    const uint32_t firstToSource = m_numSources;
    if (toDef != nullptr) collectSources(toDef->node, toWeight, 0);

    for (uint32_t i = 0; i < m_numSources; ++i) {
        NodeRuntime* rt = node(m_sources[i].node);
        // The stamp keeps a source from moving twice in one update.
        if (rt != nullptr && rt->advanceStamp != m_updateStamp) {
            rt->advanceStamp = m_updateStamp;
            advanceSource(*rt, m_deltaTime);
        }
    }

    // The playback time is that of the current state's heaviest source.
    const NodeRuntime* main = nullptr;
    // Starts below 0 so that a source of weight 0 can be chosen, as when a fade begins on an
    // update with a zero time step. On equal weights the earlier entry wins.
    float best = -1.0f;
    for (uint32_t i = firstToSource; i < m_numSources; ++i) {
        if (m_sources[i].weight > best) {
            best = m_sources[i].weight;
            main = node(m_sources[i].node);
        }
    }
    m_playback.m_currentPosReal = main != nullptr ? main->pos : 0.0f;
    m_playback.m_previousPosReal = main != nullptr ? main->prevPos : 0.0f;

    // Has to follow the advance, because it reads the stretch of clip each source has just played.
    if (m_sampleEvents) sampleEvents();
}

// Doubles the buffer when it is full. The old one is freed only after the copy, so a failed
// allocation leaves the events gathered so far in place, and the larger size is kept for later
// updates.
bool NetworkState::appendDiscrete(const TriggeredDiscreteEvent& event) {
    if (m_events.m_numDiscreteEvents == m_discreteCapacity) {
        const uint32_t capacity = m_discreteCapacity * 2;
        auto* grown = static_cast<TriggeredDiscreteEvent*>(
            m_persistent->Allocate(sizeof(TriggeredDiscreteEvent) * capacity, alignof(TriggeredDiscreteEvent)));
        if (grown == nullptr) return false;  // the rest of this update's events are dropped
        std::memcpy(grown, m_discrete, sizeof(TriggeredDiscreteEvent) * m_discreteCapacity);
        m_persistent->Free(m_discrete);
        m_discrete = grown;
        m_discreteCapacity = capacity;
        // The published attribute holds its own pointer to the buffer and would otherwise point at
        // freed memory.
        m_events.m_discreteEvents = m_discrete;
    }
    m_discrete[m_events.m_numDiscreteEvents++] = event;
    return true;
}

// Grows in the same way as appendDiscrete but on a separate buffer, so running short here does not
// disturb the discrete events.
bool NetworkState::appendDuration(const SampledDurationEvent& event) {
    if (m_events.m_numDurationEvents == m_durationCapacity) {
        const uint32_t capacity = m_durationCapacity * 2;
        auto* grown = static_cast<SampledDurationEvent*>(
            m_persistent->Allocate(sizeof(SampledDurationEvent) * capacity, alignof(SampledDurationEvent)));
        if (grown == nullptr) return false;
        std::memcpy(grown, m_duration, sizeof(SampledDurationEvent) * m_durationCapacity);
        m_persistent->Free(m_duration);
        m_duration = grown;
        m_durationCapacity = capacity;
        m_events.m_durationEvents = m_duration;
    }
    m_duration[m_events.m_numDurationEvents++] = event;
    return true;
}

void NetworkState::sampleEvents() {
    for (uint32_t s = 0; s < m_numSources; ++s) {
        const float weight = m_sources[s].weight;
        const NodeDef* def = m_def->getNodeDef(m_sources[s].node);
        const NodeRuntime* rt = node(m_sources[s].node);
        // Sources with no weight keep advancing but report no events.
        if (def == nullptr || rt == nullptr || !(weight > 0.0f) || !(rt->duration > 0.0f)) continue;
        // The stretches of clip time the update played, in order: [prev, end), whole loops, [0, pos).
        // A clip that does not loop and reached its end this update includes the end itself.
        struct Span {
            float from;
            float to;
            bool closed;
        };
        Span spans[3];
        uint32_t numSpans = 0;
        uint32_t wholeLoops = 0;
        // For a 1 s clip going from 0.75 to 0.25 with 3 loops, the spans are [0.75, 1), then [0,
        // 1) played twice, then [0, 0.25). An event at 0.1 is reported three times and one at 0.8
        // also three times.
        if (rt->loops == 0) {
            spans[numSpans++] = {rt->prevPos, rt->pos, rt->stoppedAtEnd};
        } else {
            spans[numSpans++] = {rt->prevPos, rt->duration, false};
            wholeLoops = rt->loops - 1;
            if (wholeLoops > 0) spans[numSpans++] = {0.0f, rt->duration, false};
            spans[numSpans++] = {0.0f, rt->pos, false};
        }
        for (uint32_t sp = 0; sp < numSpans; ++sp) {
            const Span& span = spans[sp];
            // The middle span exists only when there are whole loops; otherwise index 1 is the
            // final stretch and is walked once.
            const uint32_t repeat = (wholeLoops > 0 && sp == 1) ? wholeLoops : 1;
            for (uint32_t r = 0; r < repeat; ++r) {
                for (uint32_t t = 0; t < def->numEventTracks; ++t) {
                    const EventTrackDef* track = m_def->getEventTrack(uint32_t(def->firstEventTrack) + t);
                    if (track == nullptr || track->kind != EVENT_TRACK_DISCRETE) continue;
                    for (uint32_t e = 0; e < track->numEvents; ++e) {
                        const EventDef* event = m_def->getEvent(track->firstEvent + e);
                        if (event == nullptr) continue;
                        // Leaving out the far end gives an event exactly at the new position to
                        // the next update, which starts there, so it is reported once and not
                        // twice.
                        const bool inside = event->start >= span.from &&
                                            (span.closed ? event->start <= span.to : event->start < span.to);
                        if (inside && !appendDiscrete({track->userData, event->userData, track->runtimeID, weight}))
                            return;
                    }
                }
            }
        }
        // Duration events are judged only by where the update ended. One that began and finished
        // within the step is not reported, and loops do not repeat it.
        for (uint32_t t = 0; t < def->numEventTracks; ++t) {
            const EventTrackDef* track = m_def->getEventTrack(uint32_t(def->firstEventTrack) + t);
            if (track == nullptr || track->kind != EVENT_TRACK_DURATION) continue;
            for (uint32_t e = 0; e < track->numEvents; ++e) {
                const EventDef* event = m_def->getEvent(track->firstEvent + e);
                if (event == nullptr || !(event->duration > 0.0f)) continue;
                // With a start of 0.5 and a duration of 0.5, position 0.75 is inside and gives a
                // fraction of 0.5, while position 1.0 is already outside. The fraction is thus at
                // least 0 and does not pass 1.
                if (rt->pos < event->start || rt->pos >= event->start + event->duration) continue;
                const float through = (rt->pos - event->start) / event->duration;
                if (!appendDuration({track->userData, event->userData, track->runtimeID, through, weight})) return;
            }
        }
    }
}

// Blends the listed sources into the transform buffer, bone by bone, at the positions the state
// machine item left.
Network::ExecuteResult NetworkState::runPose() {
    const AnimRigDef* rig = m_def->getRig(m_activeSet);
    const uint32_t bones = rig != nullptr ? rig->getNumBones() : 0;
    // The output arrays hold m_maxBones entries, and a larger rig would write past them.
    if (bones > m_maxBones) return Network::EXECUTE_RESULT_ERROR;
    if (bones == 0) {
        m_transforms.m_length = 0;
        return Network::EXECUTE_RESULT_IN_PROGRESS;
    }
    if (m_temp == nullptr) return Network::EXECUTE_RESULT_ERROR;
    auto* weights = static_cast<float*>(m_temp->Allocate(sizeof(float) * bones, alignof(float)));
    auto* pos = static_cast<NMP::Vector3*>(m_temp->Allocate(sizeof(NMP::Vector3) * bones, 16));
    auto* rot = static_cast<NMP::Quat*>(m_temp->Allocate(sizeof(NMP::Quat) * bones, 16));
    if (weights == nullptr || pos == nullptr || rot == nullptr) return Network::EXECUTE_RESULT_ERROR;
    // The scratch memory comes uninitialized, and a weight of 0 is what marks a bone as not yet
    // driven.
    for (uint32_t b = 0; b < bones; ++b) {
        weights[b] = 0.0f;
        pos[b] = NMP::Vector3{};
        rot[b] = NMP::Quat{};
    }
    // Weighted blend, source by source: positions by weighted sums, rotations by slerping the
    // running result towards each further source by its share of the weight so far.
    for (uint32_t s = 0; s < m_numSources; ++s) {
        const float weight = m_sources[s].weight;
        const NodeRuntime* rt = node(m_sources[s].node);
        if (rt == nullptr || rt->clip == nullptr || !(weight > 0.0f)) continue;
        // Channel b drives bone b. Channels beyond the rig are ignored, and bones beyond the
        // clip's channels get nothing from this source.
        const uint32_t channels = rt->clip->getNumChannels() < bones ? rt->clip->getNumChannels() : bones;
        for (uint32_t b = 0; b < channels; ++b) {
            NMP::Vector3 p;
            NMP::Quat q;
            rt->clip->sampleChannel(b, rt->pos, p, q);
            const float total = weights[b] + weight;
            // The first source to reach a bone sets its rotation outright; slerping from the
            // initial value would pull the result towards it.
            if (weights[b] == 0.0f) {
                pos[b] = {p.x * weight, p.y * weight, p.z * weight, 0.0f};
                rot[b] = q;
            } else {
                pos[b] = {pos[b].x + p.x * weight, pos[b].y + p.y * weight, pos[b].z + p.z * weight, 0.0f};
                // For weights 0.5, 0.3 and 0.2 the second source is mixed in by 0.3 / 0.8 = 0.375
                // and the third by 0.2 / 1.0 = 0.2. With three or more sources the result can
                // depend on their order.
                rot[b] = NMP::Slerp(rot[b], q, weight / total);
            }
            weights[b] = total;
        }
    }
    const uint32_t words = (bones + 31) / 32;
    std::memset(m_transforms.m_usedFlags, 0, sizeof(uint32_t) * words);
    for (uint32_t b = 0; b < bones; ++b) {
        if (weights[b] > 0.0f) {
            // The sum is per bone, so a bone driven only by a source of weight 0.25 gets that
            // source's full position and not a quarter of it.
            const float inv = 1.0f / weights[b];
            m_transforms.m_pos[b] = {pos[b].x * inv, pos[b].y * inv, pos[b].z * inv, 1.0f};
            m_transforms.m_quat[b] = rot[b];
            // Bits run from the highest down: bone 0 is bit 31 of word 0, and bone 33 is bit 30 of
            // word 1.
            m_transforms.m_usedFlags[b / 32] |= 1u << (31 - b % 32);
        } else {
            // No source drives the bone: it holds the rig's bind pose and is not marked used.
            m_transforms.m_pos[b] = rig->getBindPoseBonePos(b);
            m_transforms.m_pos[b].w = 1.0f;
            m_transforms.m_quat[b] = rig->getBindPoseBoneQuat(b);
        }
    }
    m_transforms.m_length = bones;
    return Network::EXECUTE_RESULT_IN_PROGRESS;
}

// Blends how far each source moved the character during this update, using the same running
// weights as the pose.
void NetworkState::runTrajectory() {
    using NetworkStateDetail::Compose;
    using NetworkStateDetail::Delta;
    using NetworkStateDetail::Segment;
    NMP::Vector3 posSum{};
    NMP::Quat rot{};
    float total = 0.0f;
    for (uint32_t s = 0; s < m_numSources; ++s) {
        const float weight = m_sources[s].weight;
        const NodeRuntime* rt = node(m_sources[s].node);
        if (rt == nullptr || !(weight > 0.0f)) continue;
        Delta delta{NMP::Vector3{}, NMP::Quat{}};
        // A source without a trajectory channel stands still and weighs in as such.
        if (rt->clip != nullptr && rt->clip->hasTrajectory() && rt->duration > 0.0f) {
            if (rt->loops == 0) {
                delta = Segment(*rt->clip, rt->prevPos, rt->pos);
            } else {
                // A step over the end is put together from the rest of the current pass, the full
                // passes and the start of the last one. With 3 loops the full pass is added twice.
                delta = Segment(*rt->clip, rt->prevPos, rt->duration);
                const Delta whole = Segment(*rt->clip, 0.0f, rt->duration);
                for (uint32_t l = 1; l < rt->loops; ++l) delta = Compose(delta, whole);
                delta = Compose(delta, Segment(*rt->clip, 0.0f, rt->pos));
            }
        }
        const float newTotal = total + weight;
        posSum = {posSum.x + delta.pos.x * weight, posSum.y + delta.pos.y * weight, posSum.z + delta.pos.z * weight, 0.0f};
        // The first weighted source is taken as it is, and later ones are mixed in by their share
        // of the weight so far.
        rot = total == 0.0f ? delta.rot : NMP::Slerp(rot, delta.rot, weight / newTotal);
        total = newTotal;
    }
    // Dividing by the gathered weight keeps the motion at full size when the weights do not add up
    // to 1. With no weighted source the delta is reset, so the last update's motion does not
    // linger.
    if (total > 0.0f) {
        const float inv = 1.0f / total;
        m_trajectory.m_deltaPos = {posSum.x * inv, posSum.y * inv, posSum.z * inv, 0.0f};
        m_trajectory.m_deltaAtt = rot;
    } else {
        m_trajectory.m_deltaPos = NMP::Vector3{};
        m_trajectory.m_deltaAtt = NMP::Quat{};
    }
}

}  // namespace MR
