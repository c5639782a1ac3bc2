// A network definition (asset type 10) and the rigs it holds. Located from our own definition
// format (the layout is written out in MRNetworkDefFormat.h): the reader checks every count,
// offset and index, then builds the tables below through the runtime's memory hooks; names point
// into the located bytes, which must outlive the definition. Read-only after locate except for
// the animation-source slots and the containers, which the game re-points on the main thread
// outside an update pass.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Morpheme/NMPMath.h"

namespace MR {

class AnimSource;

using NodeID = uint16_t;
using MessageID = uint32_t;
using AnimSetIndex = uint16_t;
inline constexpr NodeID INVALID_NODE_ID = 0xFFFF;
inline constexpr MessageID INVALID_MESSAGE_ID = 0xFFFFFFFFu;

// The root node of every definition is the state machine.
inline constexpr NodeID NETWORK_ROOT_NODE_ID = 0;

enum NodeType : uint8_t {
    NODE_TYPE_STATE_MACHINE = 0,
    NODE_TYPE_CP_FLOAT = 1,
    NODE_TYPE_CP_INT = 2,
    NODE_TYPE_CP_VECTOR4 = 3,
    NODE_TYPE_ANIM_SOURCE = 4,
    NODE_TYPE_BLEND2 = 5,
    NODE_TYPE_COUNT = 6,
};

// Definition flag bits of a node (the game reads bit 3).
inline constexpr uint16_t NODE_DEF_FLAG_SYNC_CHILDREN = 1u << 3;

struct NodeDef {
    NodeID id = INVALID_NODE_ID;
    NodeID parent = INVALID_NODE_ID;  // INVALID_NODE_ID for the root and control parameters
    NodeType type = NODE_TYPE_CP_FLOAT;
    uint16_t flags = 0;
    const char* name = "";  // "" for unnamed nodes
    // Control parameters: the default value (float and vector in f, integer in i).
    float defaultFloat[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t defaultInt = 0;
    // Animation sources: loop at the end, and the event tracks [firstEventTrack, + numEventTracks).
    bool loop = true;
    uint16_t firstEventTrack = 0;
    uint16_t numEventTracks = 0;
    // 1-D blends: the two sources, the float parameter that weights them and the parameter values
    // that mean all of child[0] (weightMin) and all of child[1] (weightMax).
    NodeID child[2] = {INVALID_NODE_ID, INVALID_NODE_ID};
    NodeID weightParam = INVALID_NODE_ID;
    float weightMin = 0.0f;
    float weightMax = 1.0f;
};

// A state of the root state machine: the node (animation source or blend) it plays.
struct StateDef {
    NodeID node = INVALID_NODE_ID;
};

enum TransitionKind : uint8_t {
    TRANSITION_ON_MESSAGE = 0,      // the message `message` arrives
    TRANSITION_PARAM_ABOVE = 1,     // float parameter `param` >= threshold
    TRANSITION_PARAM_BELOW = 2,     // float parameter `param` < threshold
    TRANSITION_AT_END = 3,          // the state's clip, which does not loop, has played to its end
    TRANSITION_KIND_COUNT = 4,
};

inline constexpr uint16_t ANY_STATE = 0xFFFF;

struct TransitionDef {
    uint16_t fromState = ANY_STATE;  // a state index, or ANY_STATE
    uint16_t toState = 0;
    TransitionKind kind = TRANSITION_ON_MESSAGE;
    MessageID message = INVALID_MESSAGE_ID;
    NodeID param = INVALID_NODE_ID;
    float threshold = 0.0f;
    float duration = 0.0f;  // cross-fade seconds; 0 switches at once
};

struct MessageDef {
    const char* name = "";
    MessageID id = INVALID_MESSAGE_ID;
};

enum EventTrackKind : uint8_t {
    EVENT_TRACK_DISCRETE = 0,
    EVENT_TRACK_DURATION = 1,
};

// Events of one track of an animation source. Times are seconds of the source's clip.
struct EventTrackDef {
    EventTrackKind kind = EVENT_TRACK_DISCRETE;
    uint32_t userData = 0;   // the track's user data (word 0 of a sampled event)
    uint32_t runtimeID = 0;  // the track's id (word 2 of a sampled event)
    uint32_t firstEvent = 0;
    uint32_t numEvents = 0;
};

struct EventDef {
    float start = 0.0f;
    float duration = 0.0f;  // 0 for discrete events
    uint32_t userData = 0;  // word 1 of a sampled event
};

class AnimRigDef {
public:
    uint32_t getNumBones() const { return m_numBones; }
    const char* getBoneName(uint32_t bone) const;              // "" outside the range
    int32_t getParentBoneIndex(uint32_t bone) const;           // -1 for a root or outside
    // Bind pose of a bone; identity outside the range.
    NMP::Vector3 getBindPoseBonePos(uint32_t bone) const;
    NMP::Quat getBindPoseBoneQuat(uint32_t bone) const;
    // Index of the bone of that (narrow, case-sensitive) name, or -1.
    int32_t getBoneIndexFromName(const char* name) const;

private:
    friend class NetworkDef;
    uint32_t m_numBones = 0;
    const char** m_names = nullptr;
    int32_t* m_parents = nullptr;
    NMP::Vector3* m_bindPos = nullptr;
    NMP::Quat* m_bindQuat = nullptr;
};

// What a set's animation-source node plays: its animation index, and the clip the game pointed it
// at (null until then: the network asks the set's container through the look-up hook).
struct AnimSourceSlot {
    NodeID node = INVALID_NODE_ID;
    uint32_t animIndex = 0;
    const AnimSource* anim = nullptr;
    uint32_t animSize = 0;
};

class NetworkDef {
public:
    // Reads a definition in place; null (nothing kept) when the bytes are not a sound definition
    // or the memory hooks cannot give the tables.
    static NetworkDef* locate(const void* data, size_t size);
    static void release(NetworkDef* def);

    NodeID getRootNodeID() const { return NETWORK_ROOT_NODE_ID; }
    uint32_t getNumNodeDefs() const { return m_numNodes; }
    const NodeDef* getNodeDef(NodeID id) const;  // null outside the range
    uint16_t getNodeDefFlags(NodeID id) const;   // 0 outside the range
    const char* getNodeNameFromNodeID(NodeID id) const;  // "" for unnamed or outside
    // INVALID_NODE_ID when absent; the first node of the name when several share it. A binary
    // search of the name index locate builds: O(log nodes) string compares.
    NodeID getNodeIDFromNodeName(const char* name) const;

    uint32_t getNumMessages() const { return m_numMessages; }
    const MessageDef* getMessage(uint32_t index) const;
    // INVALID_MESSAGE_ID when absent; the first message's id when several share the name.
    // O(log messages), like the node look-up.
    MessageID getMessageIDFromMessageName(const char* name) const;

    uint32_t getNumStates() const { return m_numStates; }
    const StateDef* getState(uint32_t index) const;
    uint16_t getDefaultState() const { return m_defaultState; }
    uint32_t getNumTransitions() const { return m_numTransitions; }
    const TransitionDef* getTransition(uint32_t index) const;

    uint32_t getNumEventTracks() const { return m_numEventTracks; }
    const EventTrackDef* getEventTrack(uint32_t index) const;
    const EventDef* getEvent(uint32_t index) const;  // index into every track's events

    uint32_t getNumRigs() const { return m_numRigs; }
    const AnimRigDef* getRigByIndex(uint32_t index) const;

    uint16_t getNumAnimSets() const { return m_numAnimSets; }
    const AnimRigDef* getRig(AnimSetIndex set) const;  // null outside the range
    // The animation-source nodes, the same nodes in every set (their indices may differ per set).
    uint32_t getNumAnimSourceNodes() const { return m_numAnimSources; }
    const AnimSourceSlot* getAnimSourceSlot(AnimSetIndex set, uint32_t index) const;
    // The slot index of an animation-source node, or -1 for any other node.
    int32_t getAnimSourceSlotIndex(NodeID node) const;
    // Points a set's source at a clip (null with size 0 falls back to the look-up hook).
    bool setAnimSource(AnimSetIndex set, uint32_t index, const AnimSource* anim, uint32_t animSize);
    // The container the look-up hook receives for a set (registered by the game).
    bool setAnimContainer(AnimSetIndex set, void* container);
    void* getAnimContainer(AnimSetIndex set) const;

    // An empty definition (no nodes, no sets); locate makes the real ones.
    NetworkDef() = default;

private:
    // Sorts the name indices once the tables are read (the names never change afterwards).
    void indexNames();

    uint32_t m_numNodes = 0;
    NodeDef* m_nodes = nullptr;
    uint32_t m_numMessages = 0;
    MessageDef* m_messages = nullptr;
    uint32_t m_numStates = 0;
    StateDef* m_states = nullptr;
    uint16_t m_defaultState = 0;
    uint32_t m_numTransitions = 0;
    TransitionDef* m_transitions = nullptr;
    uint32_t m_numEventTracks = 0;
    EventTrackDef* m_eventTracks = nullptr;
    uint32_t m_numEvents = 0;
    EventDef* m_events = nullptr;
    uint32_t m_numRigs = 0;
    AnimRigDef* m_rigs = nullptr;
    uint16_t m_numAnimSets = 0;
    uint16_t* m_setRigs = nullptr;
    uint32_t m_numAnimSources = 0;
    AnimSourceSlot* m_slots = nullptr;  // set-major: m_slots[set * m_numAnimSources + index]
    int32_t* m_slotOfNode = nullptr;    // per node: its slot index or -1
    // Node ids and message indices in name order, equal names in table order.
    NodeID* m_nodesByName = nullptr;
    uint32_t* m_messagesByName = nullptr;
    void** m_containers = nullptr;
    void* m_block = nullptr;  // the one block every table above lives in
};

}  // namespace MR
