/*
 * Thin public face of a network instance: calls go straight to the NetworkState behind m_state,
 * which holds the data and does the work. init has the state build both in the caller's block, and
 * releaseAndDestroy hands teardown back to it. In between, startUpdate queues work, update runs it
 * piece by piece, and the getters then read results out of the state. Except for
 * releaseAndDestroy, the members use m_state without a null test, so they need an instance that
 * init returned and that has not been destroyed.
 */
#include "Platform/Morpheme/MRNetwork.h"

#include "Platform/Morpheme/MRNetworkState.h"

namespace MR {

NMP::Memory::Format Network::getMemoryRequirements(const NetworkDef* def) {
    return NetworkState::computeLayout(def, nullptr, nullptr);
}

Network* Network::init(void* block, size_t blockSize, NetworkDef* def, Dispatcher* dispatcher,
                       NMP::TempMemoryAllocator* tempAllocator, NMP::MemoryAllocator* persistentAllocator) {
    return NetworkState::create(block, blockSize, def, dispatcher, tempAllocator, persistentAllocator);
}

// Teardown belongs to the state, so nothing here touches the instance after destroy returns.
void Network::releaseAndDestroy() {
    if (m_state != nullptr) m_state->destroy();
}

NetworkDef* Network::getNetworkDef() const { return m_state->m_def; }
Dispatcher* Network::getDispatcher() const { return m_state->m_dispatcher; }

// The frame count and the force flag are unnamed and have no effect; only node and semantic reach
// the state.
bool Network::addPostUpdateAccessAttrib(NodeID node, AttribDataSemantic semantic, uint16_t, bool) {
    return m_state->addPostUpdateAccess(node, semantic);
}

const AttribData* Network::getPostUpdateAttrib(NodeID node, AttribDataSemantic semantic) const {
    return m_state->getPostUpdateAttrib(node, semantic);
}

void Network::setTempMemoryAllocator(NMP::TempMemoryAllocator* allocator) { m_state->m_temp = allocator; }
NMP::TempMemoryAllocator* Network::getTempMemoryAllocator() const { return m_state->m_temp; }

void Network::startUpdate(float deltaTime, bool isFirstUpdate, bool outputTransforms, bool outputTrajectory,
                          bool sampleEvents) {
    m_state->startUpdate(deltaTime, isFirstUpdate, outputTransforms, outputTrajectory, sampleEvents);
}

// One call runs the next piece of work, so callers repeat it until the result is no longer in
// progress.
Network::ExecuteResult Network::update() { return m_state->runNextWork(); }
bool Network::hasQueuedWork() const { return m_state->hasQueuedWork(); }

// Both root motion values are returned by value, so a caller's copy is not changed by a later
// update.
NMP::Vector3 Network::getTranslationChange() const { return m_state->m_trajectory.m_deltaPos; }
NMP::Quat Network::getOrientationChange() const { return m_state->m_trajectory.m_deltaAtt; }

// The pointer leads to a member of the state, not to a copy, so it must not be kept past the
// instance's end. The same holds for the sampled events.
const AttribDataTransformBuffer* Network::getTransforms() const {
    return m_state->m_updatedOnce ? &m_state->m_transforms : nullptr;
}

const AttribDataSampledEvents* Network::getSampledEvents() const {
    return m_state->m_updatedOnce ? &m_state->m_events : nullptr;
}

uint32_t Network::broadcastMessage(const Message& message) { return m_state->broadcastMessage(message); }

AttribData* Network::getControlParameter(NodeID node) { return m_state->getControlParameter(node); }
bool Network::setControlParameter(NodeID node, const AttribData* value) {
    return m_state->setControlParameter(node, value);
}

// The state answers null for a node it does not have, which becomes 0 here, so isNodeActive is
// false for such a node.
uint32_t Network::getNodeRuntimeFlags(NodeID node) const {
    const NodeRuntime* rt = m_state->node(node);
    return rt != nullptr ? rt->flags : 0;
}

const NodeConnections* Network::getActiveNodesConnections(NodeID node) const {
    const NodeRuntime* rt = m_state->node(node);
    return rt != nullptr ? &rt->connections : nullptr;
}

bool Network::setActiveAnimSetIndex(AnimSetIndex set) { return m_state->setActiveAnimSet(set); }
AnimSetIndex Network::getActiveAnimSetIndex() const { return m_state->m_activeSet; }

void Network::setCharacterPropertiesWorldRootTransform(const NMP::Matrix34& transform, uint32_t flag) {
    m_state->m_worldRoot = transform;
    m_state->m_worldRootFlag = flag;
}

const NMP::Matrix34& Network::getCharacterPropertiesWorldRootTransform() const { return m_state->m_worldRoot; }
void Network::setCharacterMotionFlag(uint8_t flag) { m_state->m_motionFlag = flag; }
uint8_t Network::getCharacterMotionFlag() const { return m_state->m_motionFlag; }

void Network::setCharacterController(CharacterControllerInterface* controller) { m_state->m_controller = controller; }
CharacterControllerInterface* Network::getCharacterController() const { return m_state->m_controller; }

bool Network::castRay(const NMP::Vector3& start, const NMP::Vector3& ray, float& distance, NMP::Vector3& position,
                      NMP::Vector3& normal) const {
    // Without a controller the three output arguments are left untouched, so callers must test the
    // result before reading them.
    if (m_state->m_controller == nullptr) return false;
    return m_state->m_controller->CastRay(start, ray, distance, position, normal, this);
}

}  // namespace MR
