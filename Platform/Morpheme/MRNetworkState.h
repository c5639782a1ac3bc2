// The inside of a network instance: the per-node runtime records, the root state machine's state,
// the output attributes and the queued work of an update. Only the instance and the layer's
// testing helpers include this header.
//
// Memory: the caller's block holds the Network, this object, one NodeRuntime per node of the
// definition and one request byte per message; the output pose and the event buffers come from
// the persistent allocator; an update's scratch comes from the temporary allocator, which the
// update resets when it starts (its peak is then that update's need).
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Morpheme/MRNetwork.h"
#include "Platform/Morpheme/MRNetworkDefFormat.h"

namespace MR {

// One node's runtime record. Control parameters keep two copies of their value: the output
// attribute the game writes into (getControlParameter) and the committed value the update reads,
// which only the set call changes. Animation sources keep their playback position.
struct NodeRuntime {
    uint32_t flags = 0;
    NodeConnections connections;

    AttribDataFloat outFloat;
    AttribDataInt outInt;
    AttribDataVector4 outVector;
    float value[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t intValue = 0;

    // Animation sources.
    const AnimSource* clip = nullptr;  // resolved for the active set at the start of each update
    float duration = 0.0f;
    float pos = 0.0f;
    float prevPos = 0.0f;
    uint32_t loops = 0;       // how many times the last update passed the end of a looping clip
    bool stoppedAtEnd = false;  // a clip that does not loop reached its end in the last update
    uint32_t advanceStamp = 0;
    int32_t slotIndex = -1;   // the node's index among the definition's animation-source slots
};

// A source the last update played and the weight it had in the pose.
struct ActiveSource {
    NodeID node = INVALID_NODE_ID;
    float weight = 0.0f;
};

class NetworkState {
public:
    // Work of one update, run one item per Network::update call.
    enum WorkItem : uint8_t { WORK_STATE_MACHINE = 0, WORK_POSE = 1, WORK_TRAJECTORY = 2, WORK_COUNT = 3 };
    static constexpr uint32_t kMaxPostUpdateAccess = 8;
    static constexpr uint32_t kMaxActiveSources = 8;
    // Bounds what one update composes when a short looping clip is passed many times over.
    static constexpr uint32_t kMaxLoopsPerUpdate = 64;
    // A blend of blends is followed this deep at most (definitions nest no deeper).
    static constexpr uint32_t kMaxBlendDepth = NetworkDefFormat::MaxBlendDepth;

    static NMP::Memory::Format computeLayout(const NetworkDef* def, size_t* nodesOffset, size_t* requestsOffset);
    static Network* create(void* block, size_t blockSize, NetworkDef* def, Dispatcher* dispatcher,
                           NMP::TempMemoryAllocator* tempAllocator, NMP::MemoryAllocator* persistentAllocator);
    static NetworkState* of(const Network& network) { return network.m_state; }

    void destroy();

    // The update.
    void startUpdate(float deltaTime, bool isFirstUpdate, bool outputTransforms, bool outputTrajectory,
                     bool sampleEvents);
    Network::ExecuteResult runNextWork();
    bool hasQueuedWork() const { return m_nextWork < m_numWork; }

    uint32_t broadcastMessage(const Message& message);
    bool setControlParameter(NodeID node, const AttribData* value);
    AttribData* getControlParameter(NodeID node);
    NodeRuntime* node(NodeID id) const { return id < m_numNodes ? &m_nodes[id] : nullptr; }
    bool addPostUpdateAccess(NodeID node, AttribDataSemantic semantic);
    const AttribData* getPostUpdateAttrib(NodeID node, AttribDataSemantic semantic) const;
    bool setActiveAnimSet(AnimSetIndex set);

    // Everything below is read by Network's accessors and the testing helpers.
    Network* m_network = nullptr;
    NetworkDef* m_def = nullptr;
    Dispatcher* m_dispatcher = nullptr;
    NMP::TempMemoryAllocator* m_temp = nullptr;
    NMP::MemoryAllocator* m_persistent = nullptr;

    uint32_t m_numNodes = 0;
    NodeRuntime* m_nodes = nullptr;
    uint32_t m_numMessages = 0;
    uint8_t* m_requests = nullptr;  // 1 per message index set for the next update
    uint32_t m_messagesReceived = 0;

    AnimSetIndex m_activeSet = 0;
    uint16_t m_currentState = 0;
    int32_t m_fadeFromState = -1;  // the state being faded out, or -1
    float m_fadeElapsed = 0.0f;
    float m_fadeDuration = 0.0f;
    bool m_started = false;  // the state machine has entered its default state

    uint32_t m_numSources = 0;
    ActiveSource m_sources[kMaxActiveSources];
    uint32_t m_updateStamp = 0;

    // Queued work of the update in flight.
    uint8_t m_work[WORK_COUNT] = {};
    uint32_t m_numWork = 0;
    uint32_t m_nextWork = 0;
    float m_deltaTime = 0.0f;
    bool m_isFirstUpdate = false;
    bool m_sampleEvents = false;
    bool m_updatedOnce = false;  // an update has completed: the outputs are readable

    // Outputs.
    uint32_t m_maxBones = 0;
    AttribDataTransformBuffer m_transforms;
    AttribDataTrajectoryDeltaTransform m_trajectory;
    AttribDataPlaybackPos m_playback;
    AttribDataSampledEvents m_events;
    TriggeredDiscreteEvent* m_discrete = nullptr;
    uint32_t m_discreteCapacity = 0;
    SampledDurationEvent* m_duration = nullptr;
    uint32_t m_durationCapacity = 0;

    struct PostUpdateAccess {
        NodeID node;
        AttribDataSemantic semantic;
    };
    PostUpdateAccess m_access[kMaxPostUpdateAccess] = {};
    uint32_t m_numAccess = 0;

    NMP::Matrix34 m_worldRoot;
    uint32_t m_worldRootFlag = 0;
    uint8_t m_motionFlag = 0;
    CharacterControllerInterface* m_controller = nullptr;

private:
    bool allocateOutputs();
    void freeOutputs();

    // The state-machine item: transitions, playback, active nodes, events and the playback time.
    void runStateMachine();
    void enterState(uint16_t state);
    // Every source under the node plays from its start.
    void restartSources(NodeID id, uint32_t depth);
    bool evaluateTransitions();
    // The state plays one clip that does not loop, and the last update brought it to its end.
    bool hasStateReachedEnd(uint16_t state) const;
    float readFloatParam(NodeID id) const;
    void collectSources(NodeID id, float weight, uint32_t depth);
    // Marks the node and what it plays active, links it under parent and resolves source clips.
    void markActive(NodeID id, NodeID parent, uint32_t depth);
    void advanceSource(NodeRuntime& source, float deltaTime);
    void sampleEvents();
    bool appendDiscrete(const TriggeredDiscreteEvent& event);
    bool appendDuration(const SampledDurationEvent& event);
    // The pose item: samples every active source and blends them into the transform buffer.
    Network::ExecuteResult runPose();
    // The trajectory item: the blended root motion of the active sources.
    void runTrajectory();
};

}  // namespace MR
