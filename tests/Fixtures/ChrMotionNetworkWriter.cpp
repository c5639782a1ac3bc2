#include "Fixtures/ChrMotionNetworkWriter.h"

#include <algorithm>

namespace ZKTest {

namespace ChrMotionNetworkWriterDetail {

void AddOnce(std::vector<std::string>* seen, const std::string& name, bool* added) {
    *added = std::find(seen->begin(), seen->end(), name) == seen->end();
    if (*added) seen->push_back(name);
}

// The rig every character network here drives: root, spine and head.
MorphemeRigSpec ThreeBoneRig() {
    MorphemeRigSpec rig;
    rig.bones = {{"Root", -1, {}},
                 {"Spine", 0, {{0.0f, 1.0f, 0.0f}, {0, 0, 0, 1}}},
                 {"Head", 1, {{0.0f, 0.5f, 0.0f}, {0, 0, 0, 1}}}};
    return rig;
}

}  // namespace ChrMotionNetworkWriterDetail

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
        const bool vector =
            std::find(names.vectorParams.begin(), names.vectorParams.end(), name) != names.vectorParams.end();
        node.type = vector ? 3 : 1;
        node.name = name;
        spec.nodes.push_back(node);
    }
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
        spec.states.push_back(uint16_t(spec.nodes.size()));
        spec.nodes.push_back(node);
    }
    spec.defaultState = 0;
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
    std::vector<std::string> params = names.params;
    params.push_back(names.speed);
    uint16_t speed = 0;
    for (const std::string& name : params) {
        AddOnce(&seen, name, &added);
        if (!added) continue;
        if (name == names.speed) speed = uint16_t(spec.nodes.size());
        MorphemeNodeSpec node;
        node.type = 1;
        node.name = name;
        spec.nodes.push_back(node);
    }
    // The two sources, then the blend over them that the state plays.
    const uint16_t idle = uint16_t(spec.nodes.size());
    MorphemeNodeSpec source;
    source.type = 4;
    source.parent = uint16_t(idle + 2);
    source.name = names.idle;
    spec.nodes.push_back(source);
    source.name = names.move;
    spec.nodes.push_back(source);
    MorphemeNodeSpec blend;
    blend.type = 5;
    blend.parent = 0;
    blend.name = names.basicMove;
    blend.child[0] = idle;
    blend.child[1] = uint16_t(idle + 1);
    blend.weightParam = speed;
    blend.weightMax = names.fullSpeed;
    spec.states.push_back(uint16_t(spec.nodes.size()));
    spec.nodes.push_back(blend);
    spec.defaultState = 0;
    MorphemeAnimSetSpec set;
    set.animIndices = {0, 1};
    spec.sets.push_back(set);
    return spec;
}

MorphemeClipSpec MakeChrLocomotionClip(float speed) {
    MorphemeClipSpec spec;
    spec.sampleRate = 1.0f;
    spec.duration = 1.0f;
    const float bind[3][3] = {{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.5f, 0.0f}};
    for (const auto& position : bind) {
        MorphemeKey key;
        for (int i = 0; i < 3; ++i) key.pos[i] = position[i];
        spec.channels.push_back({key, key});
    }
    if (speed != 0.0f) {
        // The network's -Y is the game's +Z.
        MorphemeKey end;
        end.pos[1] = -speed;
        spec.trajectory = {MorphemeKey{}, end};
    }
    return spec;
}

void AddPlayerStatePaths(ChrMotionNetworkNames* names, const std::vector<size_t>& omit) {
    // Long paths share the move-attack blend tree's prefix.
    const std::string main = "StateMachine_Main|";
    const std::string basic = main + "BlendTree_BasicMove|";
    const std::string moveOrAttack = basic + "SM_MoveOrAttackGuard|";
    const std::string moveAttack = moveOrAttack + "BT_Attack_MoveGuard|MoveAttack_Ref|BT_MoveAttack";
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
    static_assert(sizeof(paths) / sizeof(paths[0]) == 49, "the player names 49 state paths");
    for (size_t i = 0; i < 49; ++i) {
        if (std::find(omit.begin(), omit.end(), i) == omit.end()) names->statePaths.push_back(paths[i]);
    }
}

MorphemeBytes MakeChrMotionBundle(uint32_t defId, const MorphemeNetworkSpec& spec) {
    std::vector<std::string> files;
    for (const MorphemeNodeSpec& node : spec.nodes) {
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
