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
//
// With a `turn` parameter the root also turns at `turn` degrees a second (positive turns the
// game's +Z towards +X) up to fullTurn either way: `basicMove` then picks by the sign of `turn`
// (a blend over ±0.0001) between two blends that mix the straight blend of idle and move (itself
// unnamed) with a blend of the same speeds turning at fullTurn that way; the turning sources are
// unnamed, with animation indices 2 (standing, turning negative), 3 (running, negative), 4
// (standing, positive) and 5 (running, positive). A turn of 0 plays the straight blend alone.
// Every running source carries moveTracks, so its events do not depend on the turn.
struct ChrLocomotionNetworkNames {
    std::vector<std::string> params;
    std::string basicMove;
    std::string idle;
    std::string move;
    std::string speed;
    float fullSpeed = 1.0f;
    std::string turn;
    float fullTurn = 360.0f;
    std::vector<MorphemeTrackSpec> moveTracks;
};
MorphemeNetworkSpec MakeChrLocomotionNetwork(const ChrLocomotionNetworkNames& names);

// A one-second looping clip of the rig's bind pose whose root moves forward (the game's +Z) at
// speed metres a second; without a trajectory for speed 0. With a turn (degrees a second,
// positive turning +Z towards +X) the root turns as it goes, so it runs along a circle: keys
// every 1/30 s, so a key's arc stays within a fraction of a percent of its chord.
MorphemeClipSpec MakeChrLocomotionClip(float speed, float turn = 0.0f);

// A bundle of the definition (type 10, id defId) and its file-name table (type 13): names
// "anim_<i>.nsa" for every animation-source node.
MorphemeBytes MakeChrMotionBundle(uint32_t defId, const MorphemeNetworkSpec& spec);

}  // namespace ZKTest
