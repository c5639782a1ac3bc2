#include "Platform/Morpheme/MRNetworkDef.h"

namespace MR {

// Placeholder bodies until the definition reader lands.
const char* AnimRigDef::getBoneName(uint32_t) const { return ""; }
int32_t AnimRigDef::getParentBoneIndex(uint32_t) const { return -1; }
NMP::Vector3 AnimRigDef::getBindPoseBonePos(uint32_t) const { return {}; }
NMP::Quat AnimRigDef::getBindPoseBoneQuat(uint32_t) const { return {}; }
int32_t AnimRigDef::getBoneIndexFromName(const char*) const { return -1; }

NetworkDef* NetworkDef::locate(const void*, size_t) { return nullptr; }
void NetworkDef::release(NetworkDef*) {}
const NodeDef* NetworkDef::getNodeDef(NodeID) const { return nullptr; }
uint16_t NetworkDef::getNodeDefFlags(NodeID) const { return 0; }
const char* NetworkDef::getNodeNameFromNodeID(NodeID) const { return ""; }
NodeID NetworkDef::getNodeIDFromNodeName(const char*) const { return INVALID_NODE_ID; }
const MessageDef* NetworkDef::getMessage(uint32_t) const { return nullptr; }
MessageID NetworkDef::getMessageIDFromMessageName(const char*) const { return INVALID_MESSAGE_ID; }
const StateDef* NetworkDef::getState(uint32_t) const { return nullptr; }
const TransitionDef* NetworkDef::getTransition(uint32_t) const { return nullptr; }
const EventTrackDef* NetworkDef::getEventTrack(uint32_t) const { return nullptr; }
const EventDef* NetworkDef::getEvent(uint32_t) const { return nullptr; }
const AnimRigDef* NetworkDef::getRigByIndex(uint32_t) const { return nullptr; }
const AnimRigDef* NetworkDef::getRig(AnimSetIndex) const { return nullptr; }
const AnimSourceSlot* NetworkDef::getAnimSourceSlot(AnimSetIndex, uint32_t) const { return nullptr; }
bool NetworkDef::setAnimSource(AnimSetIndex, uint32_t, const AnimSource*, uint32_t) { return false; }
bool NetworkDef::setAnimContainer(AnimSetIndex, void*) { return false; }
void* NetworkDef::getAnimContainer(AnimSetIndex) const { return nullptr; }

}  // namespace MR
