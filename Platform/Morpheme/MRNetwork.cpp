#include "Platform/Morpheme/MRNetwork.h"

namespace MR {

// Placeholder bodies until the instance's update lands.

NMP::Memory::Format Network::getMemoryRequirements(const NetworkDef*) { return {sizeof(Network), 16}; }
Network* Network::init(void*, size_t, NetworkDef*, Dispatcher*, NMP::TempMemoryAllocator*, NMP::MemoryAllocator*) {
    return nullptr;
}
void Network::releaseAndDestroy() {}
NetworkDef* Network::getNetworkDef() const { return nullptr; }
Dispatcher* Network::getDispatcher() const { return nullptr; }
bool Network::addPostUpdateAccessAttrib(NodeID, AttribDataSemantic, uint16_t, bool) { return false; }
const AttribData* Network::getPostUpdateAttrib(NodeID, AttribDataSemantic) const { return nullptr; }
void Network::setTempMemoryAllocator(NMP::TempMemoryAllocator*) {}
NMP::TempMemoryAllocator* Network::getTempMemoryAllocator() const { return nullptr; }
void Network::startUpdate(float, bool, bool, bool, bool) {}
Network::ExecuteResult Network::update() { return EXECUTE_RESULT_COMPLETE; }
bool Network::hasQueuedWork() const { return false; }
NMP::Vector3 Network::getTranslationChange() const { return {}; }
NMP::Quat Network::getOrientationChange() const { return {}; }
const AttribDataTransformBuffer* Network::getTransforms() const { return nullptr; }
const AttribDataSampledEvents* Network::getSampledEvents() const { return nullptr; }
uint32_t Network::broadcastMessage(const Message&) { return 0; }
AttribData* Network::getControlParameter(NodeID) { return nullptr; }
bool Network::setControlParameter(NodeID, const AttribData*) { return false; }
uint32_t Network::getNodeRuntimeFlags(NodeID) const { return 0; }
const NodeConnections* Network::getActiveNodesConnections(NodeID) const { return nullptr; }
bool Network::setActiveAnimSetIndex(AnimSetIndex) { return false; }
AnimSetIndex Network::getActiveAnimSetIndex() const { return 0; }
void Network::setCharacterPropertiesWorldRootTransform(const NMP::Matrix34&, uint32_t) {}
const NMP::Matrix34& Network::getCharacterPropertiesWorldRootTransform() const {
    static const NMP::Matrix34 identity;
    return identity;
}
void Network::setCharacterMotionFlag(uint8_t) {}
uint8_t Network::getCharacterMotionFlag() const { return 0; }
void Network::setCharacterController(CharacterControllerInterface*) {}
CharacterControllerInterface* Network::getCharacterController() const { return nullptr; }
bool Network::castRay(const NMP::Vector3&, const NMP::Vector3&, float&, NMP::Vector3&, NMP::Vector3&) const {
    return false;
}

}  // namespace MR
