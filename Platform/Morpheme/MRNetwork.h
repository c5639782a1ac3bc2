// A network instance: one character's running copy of a definition. Created in a block the caller
// provides (getMemoryRequirements), with the dispatcher, a temporary allocator for the scratch of
// an update and a long-lived allocator for its persistent data. An update is started, then its
// queued work is executed until none is left; afterwards the root attributes the caller asked
// post-update access to are readable. Not thread-safe on one instance; distinct instances may
// update on distinct threads at once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Morpheme/MRAttribData.h"
#include "Platform/Morpheme/MRNetworkDef.h"
#include "Platform/Morpheme/NMPMath.h"
#include "Platform/Morpheme/NMPMemory.h"

namespace MR {

class Dispatcher;
class Network;
class NetworkState;

inline constexpr uint32_t MESSAGE_TYPE_REQUEST = 10;

struct Message {
    const void* m_data = nullptr;
    uint32_t m_dataSize = 0;
    MessageID m_id = INVALID_MESSAGE_ID;
    uint32_t m_type = MESSAGE_TYPE_REQUEST;
    bool m_status = false;  // true sets the request, false clears it
};

// The network's view of the character: the game derives its controller from
// CharacterControllerInterfaceBase and answers the network's ray casts into its world.
class CharacterControllerInterface {
public:
    virtual ~CharacterControllerInterface() = default;
    // A ray from start along ray (both in the network frame); on a hit fills the distance from
    // start, the hit position and normal (network frame) and answers true.
    virtual bool CastRay(const NMP::Vector3& start, const NMP::Vector3& ray, float& distance,
                         NMP::Vector3& position, NMP::Vector3& normal, const Network* network) = 0;
    // Whether the character's physics drives the network (ours never does), and the physics body.
    virtual bool IsPhysicsDriven() const = 0;
    virtual void* GetPhysicsBody() = 0;
};

class CharacterControllerInterfaceBase : public CharacterControllerInterface {};

// Active-node links of one node after an update.
struct NodeConnections {
    NodeID m_activeParentNodeID = INVALID_NODE_ID;
    uint16_t m_numActiveChildNodes = 0;
    NodeID m_activeChildNodeIDs[2] = {INVALID_NODE_ID, INVALID_NODE_ID};
};

// Runtime flag bits of a node.
inline constexpr uint32_t NODE_FLAG_UPDATED = 1u << 0;  // the node ran in the last update
inline constexpr uint32_t NODE_FLAG_ACTIVE = 1u << 1;   // the node is part of the active tree

class Network {
public:
    enum ExecuteResult { EXECUTE_RESULT_COMPLETE = 0, EXECUTE_RESULT_IN_PROGRESS = 1, EXECUTE_RESULT_ERROR = 2 };

    static NMP::Memory::Format getMemoryRequirements(const NetworkDef* def);
    // Builds the instance in block (at least getMemoryRequirements bytes, suitably aligned); null
    // when an argument is missing or the persistent allocator gives out.
    static Network* init(void* block, size_t blockSize, NetworkDef* def, Dispatcher* dispatcher,
                         NMP::TempMemoryAllocator* tempAllocator, NMP::MemoryAllocator* persistentAllocator);
    // Frees what the instance took from its persistent allocator and ends it; the block stays the
    // caller's.
    void releaseAndDestroy();

    NetworkDef* getNetworkDef() const;
    Dispatcher* getDispatcher() const;

    // Keeps a root attribute readable after every update (semantics 6, 7, 9, 13).
    bool addPostUpdateAccessAttrib(NodeID node, AttribDataSemantic semantic, uint16_t numFrames, bool forceCreate);
    // The attribute of that node and semantic from the last update, or null.
    const AttribData* getPostUpdateAttrib(NodeID node, AttribDataSemantic semantic) const;

    void setTempMemoryAllocator(NMP::TempMemoryAllocator* allocator);
    NMP::TempMemoryAllocator* getTempMemoryAllocator() const;

    // Queues the work of one update of deltaTime seconds.
    void startUpdate(float deltaTime, bool isFirstUpdate, bool outputTransforms, bool outputTrajectory,
                     bool sampleEvents);
    // Runs queued work; EXECUTE_RESULT_COMPLETE once none is left.
    ExecuteResult update();
    bool hasQueuedWork() const;

    // Root motion of the last update, network frame.
    NMP::Vector3 getTranslationChange() const;
    NMP::Quat getOrientationChange() const;
    // The output pose of the last update (null before the first).
    const AttribDataTransformBuffer* getTransforms() const;
    const AttribDataSampledEvents* getSampledEvents() const;

    // Answers how many nodes handled the message (0 for an unknown id).
    uint32_t broadcastMessage(const Message& message);

    // The output attribute of a control-parameter node (null for other nodes), and the call that
    // makes a changed value visible to the network.
    AttribData* getControlParameter(NodeID node);
    bool setControlParameter(NodeID node, const AttribData* value);

    uint32_t getNodeRuntimeFlags(NodeID node) const;  // 0 outside the range
    bool isNodeActive(NodeID node) const { return (getNodeRuntimeFlags(node) & NODE_FLAG_ACTIVE) != 0; }
    const NodeConnections* getActiveNodesConnections(NodeID node) const;  // null outside the range

    bool setActiveAnimSetIndex(AnimSetIndex set);  // false outside the range
    AnimSetIndex getActiveAnimSetIndex() const;

    // The character's root in the world (network frame); flag 0 places, flag 1 moves.
    void setCharacterPropertiesWorldRootTransform(const NMP::Matrix34& transform, uint32_t flag);
    const NMP::Matrix34& getCharacterPropertiesWorldRootTransform() const;
    void setCharacterMotionFlag(uint8_t flag);
    uint8_t getCharacterMotionFlag() const;

    void setCharacterController(CharacterControllerInterface* controller);
    CharacterControllerInterface* getCharacterController() const;
    // Casts through the character controller (false without one).
    bool castRay(const NMP::Vector3& start, const NMP::Vector3& ray, float& distance, NMP::Vector3& position,
                 NMP::Vector3& normal) const;

private:
    friend class NetworkState;
    Network() = default;
    NetworkState* m_state = nullptr;
};

}  // namespace MR
