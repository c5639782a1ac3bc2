// Test control of the network runtime: what a network holds between updates (requests waiting
// for the next update, committed parameter values, active nodes, the state machine's state, the
// events of the last update) and injection of outputs a real network only makes from odd data
// (a trajectory delta or a bone with a NaN). Game code never includes this header.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Morpheme/MRNetwork.h"

namespace MR::testing {

// Ids of the requests set for the next update, in the definition's message order.
std::vector<MessageID> GetPendingRequests(const Network& network);
// Every message broadcast to the network, handled or not.
uint32_t GetMessagesReceived(const Network& network);

// The values the update reads (those of the last set call, or the defaults); 0 for other nodes.
float GetFloatParameter(const Network& network, NodeID node);
int32_t GetIntParameter(const Network& network, NodeID node);
NMP::Vector3 GetVectorParameter(const Network& network, NodeID node);

// Nodes flagged active by the last update, in id order.
std::vector<NodeID> GetActiveNodes(const Network& network);
// The current state, the state fading out (-1 when none) and the current state's weight.
uint16_t GetCurrentState(const Network& network);
int32_t GetFadingOutState(const Network& network);
float GetCurrentStateWeight(const Network& network);
// An animation source's playback position in seconds (0 for other nodes).
float GetPlaybackPosition(const Network& network, NodeID node);

// The events of the last update, copied.
struct EmittedEvents {
    std::vector<TriggeredDiscreteEvent> discrete;
    std::vector<SampledDurationEvent> duration;
};
EmittedEvents GetEmittedEvents(const Network& network);

// The flag of the last world-root call (0 places, 1 moves).
uint32_t GetWorldRootFlag(const Network& network);

// Overwrite what the last update produced, until the next update.
void SetTrajectoryDelta(Network& network, const NMP::Vector3& translation, const NMP::Quat& orientation);
// Replaces the runtime flags of a node (NODE_FLAG_*), e.g. to see an active node that did not run;
// false for a node outside the network.
bool SetNodeRuntimeFlags(Network& network, NodeID node, uint32_t flags);
// False when there is no output yet or the bone lies outside the buffer.
bool SetOutputTransform(Network& network, uint32_t bone, const NMP::Vector3& position, const NMP::Quat& rotation,
                        bool used);

}  // namespace MR::testing
