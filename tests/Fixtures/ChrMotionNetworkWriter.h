// Network definitions for the character motion's tests and benchmarks: every name becomes a node
// or message of the runtime's definition format, so a member that binds by name finds exactly
// the names given. Needs no test framework.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Fixtures/MorphemeWriter.h"

namespace ZKTest {

struct ChrMotionNetworkNames {
    // Control parameters: float nodes, and vector nodes for the names listed here as well.
    std::vector<std::string> params;
    std::vector<std::string> vectorParams;
    // Requests: one message each (ids from 1), listened to by a transition from any state to the
    // first state, so a sent request waits for the next update.
    std::vector<std::string> requests;
    // State paths: one animation-source state each, after a first state "Default".
    std::vector<std::string> statePaths;
    // The cross-fade of the request transitions; the root state machine syncs its children, so
    // during a fade both states read as in a transition.
    float fadeTime = 0.0f;
};

// Names that repeat are added once. The rig is "Root" > "Spine" > "Head"; one animation set, the
// sources' animation indices in node order from 0.
MorphemeNetworkSpec MakeChrMotionNetwork(const ChrMotionNetworkNames& names);

// The player network's 49 state paths, in the player's entry order (the first, "BT_StartUp", is
// entry 0), added to the names' state paths except the entries listed in omit.
void AddPlayerStatePaths(ChrMotionNetworkNames* names, const std::vector<size_t>& omit = {});

// A locomotion network: a root state machine of one state, the blend `basicMove`, whose weight
// `speed` over 0..fullSpeed mixes the animation source `idle`, which has no root motion, with the
// source `move`, which runs forward at fullSpeed; so the root motion follows `speed` up to
// fullSpeed and stops with it. The parameters are float nodes (speed is added when missing). The
// rig is MakeChrMotionNetwork's; the animation indices are 0 (idle) and 1 (move).
struct ChrLocomotionNetworkNames {
    std::vector<std::string> params;
    std::string basicMove;
    std::string idle;
    std::string move;
    std::string speed;
    float fullSpeed = 1.0f;
};
MorphemeNetworkSpec MakeChrLocomotionNetwork(const ChrLocomotionNetworkNames& names);

// A one-second looping clip of the rig's bind pose whose root moves forward (the game's +Z) at
// speed metres a second; without a trajectory for speed 0.
MorphemeClipSpec MakeChrLocomotionClip(float speed);

// A bundle of the definition (type 10, id defId) and its file-name table (type 13): names
// "anim_<i>.nsa" for every animation-source node.
MorphemeBytes MakeChrMotionBundle(uint32_t defId, const MorphemeNetworkSpec& spec);

}  // namespace ZKTest
