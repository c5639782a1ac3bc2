#include "Platform/Morpheme/MorphemeTesting.h"

#include "Platform/Morpheme/MRNetworkState.h"

namespace MR::testing {

std::vector<MessageID> GetPendingRequests(const Network& network) {
    const NetworkState* state = NetworkState::of(network);
    std::vector<MessageID> ids;
    for (uint32_t i = 0; i < state->m_numMessages; ++i) {
        const MessageDef* message = state->m_def->getMessage(i);
        if (state->m_requests[i] != 0 && message != nullptr) ids.push_back(message->id);
    }
    return ids;
}

uint32_t GetMessagesReceived(const Network& network) { return NetworkState::of(network)->m_messagesReceived; }

float GetFloatParameter(const Network& network, NodeID node) {
    const NodeRuntime* rt = NetworkState::of(network)->node(node);
    const NodeDef* def = network.getNetworkDef()->getNodeDef(node);
    return rt != nullptr && def != nullptr && def->type == NODE_TYPE_CP_FLOAT ? rt->value[0] : 0.0f;
}

int32_t GetIntParameter(const Network& network, NodeID node) {
    const NodeRuntime* rt = NetworkState::of(network)->node(node);
    const NodeDef* def = network.getNetworkDef()->getNodeDef(node);
    return rt != nullptr && def != nullptr && def->type == NODE_TYPE_CP_INT ? rt->intValue : 0;
}

NMP::Vector3 GetVectorParameter(const Network& network, NodeID node) {
    const NodeRuntime* rt = NetworkState::of(network)->node(node);
    const NodeDef* def = network.getNetworkDef()->getNodeDef(node);
    if (rt == nullptr || def == nullptr || def->type != NODE_TYPE_CP_VECTOR4) return {};
    return {rt->value[0], rt->value[1], rt->value[2], rt->value[3]};
}

std::vector<NodeID> GetActiveNodes(const Network& network) {
    const NetworkState* state = NetworkState::of(network);
    std::vector<NodeID> ids;
    for (uint32_t i = 0; i < state->m_numNodes; ++i)
        if ((state->m_nodes[i].flags & NODE_FLAG_ACTIVE) != 0) ids.push_back(static_cast<NodeID>(i));
    return ids;
}

uint16_t GetCurrentState(const Network& network) { return NetworkState::of(network)->m_currentState; }
int32_t GetFadingOutState(const Network& network) { return NetworkState::of(network)->m_fadeFromState; }

float GetCurrentStateWeight(const Network& network) {
    const NetworkState* state = NetworkState::of(network);
    if (state->m_fadeFromState < 0 || !(state->m_fadeDuration > 0.0f)) return 1.0f;
    return state->m_fadeElapsed / state->m_fadeDuration;
}

float GetPlaybackPosition(const Network& network, NodeID node) {
    const NodeRuntime* rt = NetworkState::of(network)->node(node);
    const NodeDef* def = network.getNetworkDef()->getNodeDef(node);
    return rt != nullptr && def != nullptr && def->type == NODE_TYPE_ANIM_SOURCE ? rt->pos : 0.0f;
}

EmittedEvents GetEmittedEvents(const Network& network) {
    const NetworkState* state = NetworkState::of(network);
    EmittedEvents events;
    const AttribDataSampledEvents& buffer = state->m_events;
    if (buffer.m_discreteEvents != nullptr)
        events.discrete.assign(buffer.m_discreteEvents, buffer.m_discreteEvents + buffer.m_numDiscreteEvents);
    if (buffer.m_durationEvents != nullptr)
        events.duration.assign(buffer.m_durationEvents, buffer.m_durationEvents + buffer.m_numDurationEvents);
    return events;
}

uint32_t GetWorldRootFlag(const Network& network) { return NetworkState::of(network)->m_worldRootFlag; }

void SetTrajectoryDelta(Network& network, const NMP::Vector3& translation, const NMP::Quat& orientation) {
    NetworkState* state = NetworkState::of(network);
    state->m_trajectory.m_deltaPos = translation;
    state->m_trajectory.m_deltaAtt = orientation;
}

bool SetNodeRuntimeFlags(Network& network, NodeID node, uint32_t flags) {
    NodeRuntime* rt = NetworkState::of(network)->node(node);
    if (rt == nullptr) return false;
    rt->flags = flags;
    return true;
}

bool SetOutputTransform(Network& network, uint32_t bone, const NMP::Vector3& position, const NMP::Quat& rotation,
                        bool used) {
    NetworkState* state = NetworkState::of(network);
    AttribDataTransformBuffer& buffer = state->m_transforms;
    if (!state->m_updatedOnce || bone >= buffer.m_length) return false;
    buffer.m_pos[bone] = position;
    buffer.m_quat[bone] = rotation;
    const uint32_t bit = 1u << (31 - bone % 32);
    buffer.m_usedFlags[bone / 32] = used ? (buffer.m_usedFlags[bone / 32] | bit) : (buffer.m_usedFlags[bone / 32] & ~bit);
    return true;
}

}  // namespace MR::testing
