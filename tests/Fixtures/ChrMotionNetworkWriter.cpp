/*
 * Builds descriptions of small animation networks, clips and bundles for character tests, which
 * the Morpheme writers turn into bytes. Nodes refer to each other by their index in spec.nodes, so
 * the order in which they are pushed is part of the result. Animation indices follow the order of
 * the type 4 nodes, and MakeChrMotionBundle names its files in that same order. Both network
 * makers share one three-bone rig, and the clip maker repeats that rig's bind pose.
 */
#include "Fixtures/ChrMotionNetworkWriter.h"

#include <algorithm>
#include <cmath>

namespace ZKTest {

namespace ChrMotionNetworkWriterDetail {

// Reports through added whether the name was new. Callers pass one seen list through all their
// loops, so a name taken by a parameter is also skipped as a state path or request.
void AddOnce(std::vector<std::string>* seen, const std::string& name, bool* added) {
    *added = std::find(seen->begin(), seen->end(), name) == seen->end();
    if (*added) seen->push_back(name);
}

// The rig every character network here drives: root, spine and head, in the network's Z-up
// frame, so that posed on a model the spine stands 1 m above the root and the head 0.5 m above it.
MorphemeRigSpec ThreeBoneRig() {
    MorphemeRigSpec rig;
    // Parents come before their children, and each position is relative to the parent, so the head
    // ends up 1.5 m above the root. MakeChrLocomotionClip holds the same three positions and must
    // change with these.
    rig.bones = {{"Root", -1, {}},
                 {"Spine", 0, {{0.0f, 0.0f, 1.0f}, {0, 0, 0, 1}}},
                 {"Head", 1, {{0.0f, 0.0f, 0.5f}, {0, 0, 0, 1}}}};
    return rig;
}

}  // namespace ChrMotionNetworkWriterDetail

// Lays out the root as node 0, then the parameters, then one type 4 node per state under the root.
// Each state plays an animation of its own, and each request becomes a message with a transition.
MorphemeNetworkSpec MakeChrMotionNetwork(const ChrMotionNetworkNames& names) {
    using ChrMotionNetworkWriterDetail::AddOnce;
    MorphemeNetworkSpec spec;
    spec.rigs.push_back(ChrMotionNetworkWriterDetail::ThreeBoneRig());
    std::vector<std::string> seen;
    bool added = false;

    MorphemeNodeSpec root;
    root.type = 0;
    root.name = "StateMachine_Root";
    root.flags = 1u << 3;
    spec.nodes.push_back(root);
    for (const std::string& name : names.params) {
        AddOnce(&seen, name, &added);
        if (!added) continue;
        MorphemeNodeSpec node;
        // A name listed only in vectorParams gets no node; that list just picks the type of names
        // that are also in params.
        const bool vector =
            std::find(names.vectorParams.begin(), names.vectorParams.end(), name) != names.vectorParams.end();
        node.type = vector ? 3 : 1;
        node.name = name;
        spec.nodes.push_back(node);
    }
    // Default comes first and so is state 0, the default state. It is there even when no paths are
    // given, so the network has at least one state.
    std::vector<std::string> states = {"Default"};
    for (const std::string& path : names.statePaths) {
        AddOnce(&seen, path, &added);
        if (added) states.push_back(path);
    }
    MorphemeAnimSetSpec set;
    for (const std::string& path : states) {
        MorphemeNodeSpec node;
        node.type = 4;
        node.name = path;
        node.parent = 0;
        set.animIndices.push_back(uint32_t(set.animIndices.size()));
        // Taken before the push, so the size is the index the node is about to get: with two
        // parameters, Default is node 3.
        spec.states.push_back(uint16_t(spec.nodes.size()));
        spec.nodes.push_back(node);
    }
    spec.defaultState = 0;
    // Ids start at 1 and rise only for names that were added, so requests A, B, A give A id 1 and
    // B id 2 with no gap.
    uint32_t id = 1;
    for (const std::string& name : names.requests) {
        AddOnce(&seen, name, &added);
        if (!added) continue;
        spec.messages.push_back({name, id});
        spec.transitions.push_back({0xFFFF, 0, 0, id, 0xFFFF, 0.0f, names.fadeTime});
        ++id;
    }
    spec.sets.push_back(set);
    return spec;
}

// Makes a single state that is a blend tree: idle against move by speed and, when a turn parameter
// is named, that straight blend against a negative and a positive turning one. The tree has 3
// nodes without turning and 10 with it.
MorphemeNetworkSpec MakeChrLocomotionNetwork(const ChrLocomotionNetworkNames& names) {
    using ChrMotionNetworkWriterDetail::AddOnce;
    MorphemeNetworkSpec spec;
    spec.rigs.push_back(ChrMotionNetworkWriterDetail::ThreeBoneRig());
    // Not syncing: the one state is never in a transition.
    MorphemeNodeSpec root;
    root.type = 0;
    root.name = "StateMachine_Root";
    spec.nodes.push_back(root);
    std::vector<std::string> seen;
    bool added = false;
    const bool turning = !names.turn.empty();
    constexpr float kPickSpan = 1e-4f;
    std::vector<std::string> params = names.params;
    // The speed and turn names are appended so that their nodes exist even if the caller left them
    // out of params; if they were listed, AddOnce drops the repeat and the first node's index is
    // kept.
    params.push_back(names.speed);
    if (turning) params.push_back(names.turn);
    uint16_t speed = 0;
    uint16_t turn = 0;
    for (const std::string& name : params) {
        AddOnce(&seen, name, &added);
        if (!added) continue;
        if (name == names.speed) speed = uint16_t(spec.nodes.size());
        if (turning && name == names.turn) turn = uint16_t(spec.nodes.size());
        MorphemeNodeSpec node;
        node.type = 1;
        node.name = name;
        spec.nodes.push_back(node);
    }
    // A standing and a running source, then the blend over them by speed.
    const auto addSpeedBlend = [&](const std::string& idle, const std::string& move, uint16_t parent) {
        // The three nodes take first, first + 1 and first + 2, and the sources name the blend as
        // parent before it exists. Nothing else may be pushed in between.
        const uint16_t first = uint16_t(spec.nodes.size());
        MorphemeNodeSpec source;
        source.type = 4;
        source.parent = uint16_t(first + 2);
        source.name = idle;
        spec.nodes.push_back(source);
        // The idle node was copied by the push, so reusing the variable is fine, and the tracks
        // set here reach the moving source alone.
        source.name = move;
        source.tracks = names.moveTracks;
        spec.nodes.push_back(source);
        MorphemeNodeSpec blend;
        blend.type = 5;
        blend.parent = parent;
        blend.child[0] = first;
        blend.child[1] = uint16_t(first + 1);
        blend.weightParam = speed;
        blend.weightMax = names.fullSpeed;
        spec.nodes.push_back(blend);
        return uint16_t(first + 2);
    };
    // Child a plays at the low end of the turn range and b at the high end. The parent may be an
    // index that is not filled yet.
    const auto addBlend = [&](uint16_t a, uint16_t b, uint16_t parent, float low, float high) {
        MorphemeNodeSpec blend;
        blend.type = 5;
        blend.parent = parent;
        blend.child[0] = a;
        blend.child[1] = b;
        blend.weightParam = turn;
        blend.weightMin = low;
        blend.weightMax = high;
        spec.nodes.push_back(blend);
        return uint16_t(spec.nodes.size() - 1);
    };
    const uint16_t straight = addSpeedBlend(names.idle, names.move, 0);
    uint16_t state = straight;
    if (turning) {
        // Nodes from here: the negative blend (straight + 3), the positive one (+ 6), the two
        // blends with the straight one (+ 7, + 8) and the pick by sign (+ 9).
        const uint16_t pick = uint16_t(straight + 9);
        // Turning sources get empty names; what tells them apart is their order, which the
        // animation indices below rely on.
        const uint16_t negative = addSpeedBlend("", "", uint16_t(straight + 7));
        const uint16_t positive = addSpeedBlend("", "", uint16_t(straight + 8));
        // The straight blend is a child of both turn blends but has one parent field, so it moves
        // from the root, right only without turning, to the later of the two.
        spec.nodes[straight].parent = uint16_t(straight + 8);
        // With a fullTurn of 90, a turn of -45 lies halfway between -90 and 0, so this side mixes
        // the negative and straight blends evenly.
        const uint16_t low = addBlend(negative, straight, pick, -names.fullTurn, 0.0f);
        const uint16_t high = addBlend(straight, positive, pick, 0.0f, names.fullTurn);
        // The pick by sign over a span too narrow for any turn but 0, where both sides play the
        // straight blend alone.
        state = addBlend(low, high, 0, -kPickSpan, kPickSpan);
    }
    // The name goes on whichever node ended up on top, so this has to wait until the tree is
    // complete.
    spec.nodes[state].name = names.basicMove;
    spec.states.push_back(state);
    spec.defaultState = 0;
    MorphemeAnimSetSpec set;
    // Clips are expected in the order the sources were pushed: straight idle and move, negative
    // idle and move, positive idle and move.
    set.animIndices = turning ? std::vector<uint32_t>{0, 1, 2, 3, 4, 5} : std::vector<uint32_t>{0, 1};
    spec.sets.push_back(set);
    return spec;
}

// Makes a one-second clip, so speed is also the distance covered in metres and turn the degrees
// turned. The bones hold the bind pose throughout; the movement is in the trajectory alone. A
// straight run needs just its two end keys, while a turn gets 31 so that the curve is followed
// closely.
MorphemeClipSpec MakeChrLocomotionClip(float speed, float turn) {
    MorphemeClipSpec spec;
    const uint32_t keys = turn != 0.0f ? 31u : 2u;
    spec.sampleRate = float(keys - 1);
    spec.duration = 1.0f;
    // The rig's bind pose (Z-up).
    const float bind[3][3] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.5f}};
    for (const auto& position : bind) {
        MorphemeKey key;
        for (int i = 0; i < 3; ++i) key.pos[i] = position[i];
        spec.channels.push_back(std::vector<MorphemeKey>(keys, key));
    }
    // A standing clip has no trajectory at all, while a turn on the spot goes on and gets rotation
    // keys with the position at zero.
    if (speed == 0.0f && turn == 0.0f) return spec;
    // The network is Z-up and its -Y is the game's +Z; a game turn from +Z towards +X is a turn
    // about the network's -Z. The root runs along the circle its forward speed and turn make.
    const float rate = -turn * 0.017453292f;
    for (uint32_t k = 0; k < keys; ++k) {
        // There are at least two keys, so the divisor is never 0, and t reaches exactly 1 on the
        // last key.
        const float t = float(k) / float(keys - 1);
        const float angle = rate * t;
        MorphemeKey key;
        // The circle formulas divide by rate, so straight movement needs its own branch.
        if (rate == 0.0f) {
            key.pos[1] = -speed * t;
        } else {
            // The circle's radius is speed / rate. Speed 2 and turn 90 give a rate of about
            // -1.571, so the last key is at x -1.273 and y -1.273, a quarter circle from the
            // start.
            key.pos[0] = speed * (1.0f - std::cos(angle)) / rate;
            key.pos[1] = -speed * std::sin(angle) / rate;
        }
        // A rotation about Z as a quaternion takes half the angle; the quarter turn above ends at
        // z -0.707 and w 0.707.
        key.quat[2] = std::sin(angle * 0.5f);
        key.quat[3] = std::cos(angle * 0.5f);
        spec.trajectory.push_back(key);
    }
    return spec;
}

// Appends the player's paths to those already in names, leaving out the positions in omit. These
// count from 0 in the table below, so reordering the table changes what existing callers leave
// out.
void AddPlayerStatePaths(ChrMotionNetworkNames* names, const std::vector<size_t>& omit) {
    // Long paths share the move-attack blend tree's prefix.
    const std::string main = "StateMachine_Main|";
    const std::string basic = main + "BlendTree_BasicMove|";
    const std::string moveOrAttack = basic + "SM_MoveOrAttackGuard|";
    const std::string moveAttack = moveOrAttack + "BT_Attack_MoveGuard|MoveAttack_Ref|BT_MoveAttack";
    // The fifth entry, at index 4, is the one path without the StateMachine_Main prefix; omit =
    // {4} drops it and keeps the other 48.
    const std::string paths[] = {
        main + "BT_StartUp",
        main + "BlendTree_BasicMove",
        basic + "StateMachine_MainNetwork|SM_Idle",
        basic + "StateMachine_MainNetwork|BlendTree_MoveTurn",
        "SM_MoveGuard|SM_Guard",
        moveOrAttack + "BT_Move",
        moveAttack,
        moveAttack + "|Selector_In_L",
        moveAttack + "|Selector_In_R",
        moveAttack + "|Selector_Out_L",
        moveAttack + "|Selector_Out_R",
        moveOrAttack + "BT_ItemUse",
        moveOrAttack + "BT_Move|SM_ChangeWeapon_L|SM_WeaponChange_L",
        moveOrAttack + "BT_Move|SM_ChangeWeapon_R|SM_WeaponChange_R",
        main + "SM_CatchDamagePC",
        main + "BT_CatchDamageENE",
        main + "SM_Dodge",
        main + "SM_Dodge|BT_DodgeTakeoff",
        main + "SM_Dodge|BT_DodgeTakeoffStaminaEmpty",
        main + "SM_Dodge|BT_DodgeTakeoffFailed",
        main + "SM_Step|BT_Step",
        main + "SM_Step|BT_StepStaminaEmpty",
        main + "SM_Step|BT_StepFailed",
        main + "SM_Jump",
        main + "SM_Jump|BT_JumpTakeoff",
        main + "SM_Jump|BT_StandJumpTakeoff",
        main + "SM_Jump|BT_JumpLoop",
        main + "SM_Ladder",
        main + "SM_Ladder|SM_LadderDash",
        main + "SM_Ladder|SM_LadderFall|BT_FallLoop",
        main + "SM_Ladder|SM_LadderIdle",
        main + "SM_Ladder|SM_LadderIdle|BT_LadderIdle_Left",
        main + "SM_Ladder|SM_LadderIdle|BT_LadderIdle_Right",
        main + "SM_Ladder|SM_LadderMoveEnd",
        main + "SM_Fall",
        main + "SM_Fall|BT_RollLanding",
        main + "SM_Guard",
        main + "BT_Damage",
        main + "BT_Damage|SM_Damage|SM_HitBack",
        main + "SM_Die",
        main + "BT_EventAction|SM_EventAction",
        main + "BT_Bonfire",
        main + "BT_Gesture",
        moveAttack + "|SM_Attack_ShortRange|BT_Attack1HandJump_R_Hit",
        moveAttack + "|SM_Attack_ShortRange|BT_Attack1HandJump_L_Hit",
        moveAttack + "|SM_Attack_ShortRange|BT_Attack2HandJump_R_Hit",
        moveAttack + "|SM_Attack_ShortRange|BT_Attack2HandJump_L_Hit",
        main + "BT_Rope|SM_Rope|SM_RopeMove",
        main + "BT_Damage|SM_Damage|SM_Down_Tumble_Air",
    };
    // Guards the loop's fixed bound against a changed number of entries; it does not notice two
    // entries swapped.
    static_assert(sizeof(paths) / sizeof(paths[0]) == 49, "the player names 49 state paths");
    for (size_t i = 0; i < 49; ++i) {
        if (std::find(omit.begin(), omit.end(), i) == omit.end()) names->statePaths.push_back(paths[i]);
    }
}

// Packs the network definition and its table of animation file names under the same id. The clips
// themselves are not included.
MorphemeBytes MakeChrMotionBundle(uint32_t defId, const MorphemeNetworkSpec& spec) {
    std::vector<std::string> files;
    for (const MorphemeNodeSpec& node : spec.nodes) {
        // The size is read before the push, so names run anim_0.nsa, anim_1.nsa and on, matching
        // the animation indices the network makers hand out.
        if (node.type == 4) files.push_back("anim_" + std::to_string(files.size()) + ".nsa");
    }
    std::vector<MorphemeBundleEntrySpec> entries(2);
    entries[0].type = 10;
    entries[0].id = defId;
    entries[0].data = WriteMorphemeNetworkDef(spec);
    entries[0].alignment = 16;
    entries[1].type = 13;
    entries[1].id = defId;
    entries[1].data = WriteMorphemeFileNameTable(files);
    return WriteMorphemeBundle(entries);
}

}  // namespace ZKTest
