#include "Fixtures/SampleWorldPlayerMotion.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Fixtures/SampleWorldAttack.h"
#include "Fixtures/SampleWorldSound.h"
#include "Title/Source/Game/Character/Model/Animation/ChrEventTrackHandler.h"
#include "Title/Source/Game/Character/Motion/ChrEventActionMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrGuardMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrLadderMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrWalkMotionCtrl.h"

namespace ZKTest {

ChrLocomotionNetworkNames SamplePlayerLocomotionNames() {
    ChrLocomotionNetworkNames names;
    for (const char* name : ChrWalkMotionCtrl::kParamNames) names.params.push_back(name);
    names.basicMove = ChrWalkMotionCtrl::kStatePaths[ChrWalkMotionCtrl::kStateBasicMove];
    names.idle = ChrWalkMotionCtrl::kStatePaths[ChrWalkMotionCtrl::kStateIdle];
    names.move = ChrWalkMotionCtrl::kStatePaths[ChrWalkMotionCtrl::kStateMove];
    names.speed = ChrWalkMotionCtrl::kParamNames[ChrWalkMotionCtrl::kFbSpeed];
    names.fullSpeed = kSamplePlayerFullSpeed;
    // The turn follows the walk member's banking: the turn rate it hands on, in degrees a second.
    names.turn = ChrWalkMotionCtrl::kParamNames[ChrWalkMotionCtrl::kBanking];
    names.fullTurn = kSamplePlayerFullTurn;
    // The running clips play their TimeAct entry (the footsteps) while they loop.
    names.moveTracks = {SamplePlayerRunTimeActTrack()};
    return names;
}

MorphemeBytes SamplePlayerMorphemeBinder() {
    const ChrLocomotionNetworkNames names = SamplePlayerLocomotionNames();
    MorphemeNetworkSpec network = MakeChrLocomotionNetwork(names);
    AddSamplePunchState(&network, 0);
    AddSamplePlayerLadderStates(&network);
    AddSamplePlayerGuardState(&network);
    AddSamplePlayerBonfireStates(&network);
    const float speed = kSamplePlayerFullSpeed;
    const float turn = kSamplePlayerFullTurn;
    return WriteMorphemeBinder({{"c\\c0001.nmb", MakeChrMotionBundle(kSamplePlayerNetworkId, network)},
                                {"a\\anim_0.nsa", WriteMorphemeClip(MakeChrLocomotionClip(0.0f))},
                                {"a\\anim_1.nsa", WriteMorphemeClip(MakeChrLocomotionClip(speed))},
                                {"a\\anim_2.nsa", WriteMorphemeClip(MakeChrLocomotionClip(0.0f, -turn))},
                                {"a\\anim_3.nsa", WriteMorphemeClip(MakeChrLocomotionClip(speed, -turn))},
                                {"a\\anim_4.nsa", WriteMorphemeClip(MakeChrLocomotionClip(0.0f, turn))},
                                {"a\\anim_5.nsa", WriteMorphemeClip(MakeChrLocomotionClip(speed, turn))},
                                {"a\\anim_6.nsa", WriteMorphemeClip(SamplePunchClip())},
                                {"a\\anim_7.nsa", WriteMorphemeClip(SamplePlayerLadderIdleClip())},
                                {"a\\anim_8.nsa", WriteMorphemeClip(SamplePlayerLadderClimbClip())},
                                {"a\\anim_9.nsa", WriteMorphemeClip(SamplePlayerLadderExitClip())},
                                {"a\\anim_10.nsa", WriteMorphemeClip(SamplePlayerGuardClip())},
                                {"a\\anim_11.nsa", WriteMorphemeClip(SamplePlayerKindleClip())},
                                {"a\\anim_12.nsa", WriteMorphemeClip(SamplePlayerSitClip())}});
}

namespace SampleWorldPlayerMotionDetail {
// The ladder states' paths, as the player's node-state controller names them.
constexpr const char* kLadderState = "StateMachine_Main|SM_Ladder";
constexpr const char* kLadderIdle = "StateMachine_Main|SM_Ladder|SM_LadderIdle";
constexpr const char* kLadderClimb = "StateMachine_Main|SM_Ladder|BT_LadderMove";
// The exit at the top, a state of its own beside the ladder state: while it plays alone the
// ladder control's ladder state is over.
constexpr const char* kLadderUpExit = "StateMachine_Main|SM_LadderUpEnd";
// The guard state, its clip and its blend weight, and the clip's track id (the running clip's is
// 1, the punch's 3).
constexpr const char* kGuardState = "StateMachine_Main|SM_Guard";
constexpr const char* kGuardClip = "StateMachine_Main|SM_Guard|BT_Guard";
constexpr const char* kGuardWeight = "ControlParameters|SampleGuardBlend";
constexpr uint32_t kGuardTrackId = 5;
// The event action (the kindling) and the sitting at a bonfire, as the player's node-state
// controller names them, the parameter that keeps the sitting clip alone under its blend, and the
// kindling clip's TimeAct track (the player's TimeAct entries are read through track user data
// 1000).
constexpr const char* kEventActionState = "StateMachine_Main|BT_EventAction|SM_EventAction";
constexpr const char* kBonfireState = "StateMachine_Main|BT_Bonfire";
constexpr const char* kBonfireClip = "StateMachine_Main|BT_Bonfire|BT_BonfireSit";
constexpr const char* kBonfireWeight = "ControlParameters|SampleBonfireBlend";
constexpr uint32_t kTimeActEventTrack = 1000;
constexpr uint32_t kKindleTrackId = 6;
// Node types: state machine, float and integer control parameters, animation source, blend.
constexpr uint8_t kFloatParam = 1;
constexpr uint8_t kIntParam = 2;
constexpr uint8_t kSource = 4;
constexpr uint8_t kBlend = 5;
constexpr uint16_t kAnyState = 0xFFFF;
// Transition kinds: on a request, and at the end of a clip that does not loop.
constexpr uint8_t kOnMessage = 0;
constexpr uint8_t kAbove = 1;
constexpr uint8_t kBelow = 2;
constexpr uint8_t kAtEnd = 3;

// A blend of the first state's node at no weight (its members, such as the basic movement, stay
// in the network) under `child`, weighed by the float node `weight`; its node.
uint16_t AddUnderFirstState(MorphemeNetworkSpec* network, const char* name, uint16_t child, uint16_t weight) {
    MorphemeNodeSpec blend;
    blend.type = kBlend;
    blend.parent = 0;
    blend.name = name;
    blend.child[0] = network->states[network->defaultState];
    blend.child[1] = child;
    blend.weightParam = weight;
    blend.weightMin = -1.0f;
    blend.weightMax = 0.0f;
    const auto node = uint16_t(network->nodes.size());
    network->nodes.push_back(blend);
    return node;
}

// A new request message of the given name, under an id above every other; its id.
uint32_t AddRequest(MorphemeNetworkSpec* network, const char* name) {
    uint32_t id = 1;
    for (const MorphemeMessageSpec& message : network->messages) id = std::max(id, message.id + 1);
    network->messages.push_back({name, id});
    return id;
}
}  // namespace SampleWorldPlayerMotionDetail

void AddSamplePlayerLadderStates(MorphemeNetworkSpec* network) {
    using namespace SampleWorldPlayerMotionDetail;
    uint16_t move = 0xFFFF;
    for (uint32_t p = 0; p < ChrLadderMotionCtrl::kParamCount; ++p) {
        MorphemeNodeSpec node;
        const bool integer =
            p == ChrLadderMotionCtrl::kIsLadder || p == ChrLadderMotionCtrl::kLadderStartType;
        node.type = integer ? kIntParam : kFloatParam;
        node.name = ChrLadderMotionCtrl::kParamNames[p];
        if (p == ChrLadderMotionCtrl::kLadderMove) move = uint16_t(network->nodes.size());
        network->nodes.push_back(node);
    }
    // The two sources under the blend the ladder state plays.
    const uint16_t idle = uint16_t(network->nodes.size());
    MorphemeNodeSpec source;
    source.type = kSource;
    source.parent = uint16_t(idle + 2);
    source.name = kLadderIdle;
    network->nodes.push_back(source);
    source.name = kLadderClimb;
    network->nodes.push_back(source);
    MorphemeNodeSpec blend;
    blend.type = kBlend;
    blend.parent = 0;
    blend.name = kLadderState;
    blend.child[0] = idle;
    blend.child[1] = uint16_t(idle + 1);
    blend.weightParam = move;
    blend.weightMax = 1.0f;
    const uint16_t ladderState = uint16_t(network->states.size());
    network->states.push_back(uint16_t(network->nodes.size()));
    network->nodes.push_back(blend);
    // The exit at the top: a clip that plays once, then gives the network's first state back.
    MorphemeNodeSpec exit;
    exit.type = kSource;
    exit.loop = false;
    exit.parent = 0;
    exit.name = kLadderUpExit;
    const uint16_t exitState = uint16_t(network->states.size());
    network->states.push_back(uint16_t(network->nodes.size()));
    network->nodes.push_back(exit);
    network->transitions.push_back({exitState, network->defaultState, kAtEnd, 0xFFFFFFFFu, 0xFFFF, 0.0f, 0.0f});
    // The requests, numbered after the network's own messages.
    uint32_t id = 1;
    for (const MorphemeMessageSpec& message : network->messages) id = std::max(id, message.id + 1);
    for (uint32_t r = 0; r < ChrLadderMotionCtrl::kRequestCount; ++r) {
        network->messages.push_back({ChrLadderMotionCtrl::kRequestNames[r], id});
        if (r == ChrLadderMotionCtrl::kLadderStart)
            network->transitions.push_back({kAnyState, ladderState, kOnMessage, id, 0xFFFF, 0.0f, 0.0f});
        if (r == ChrLadderMotionCtrl::kLadderDownEnd)
            network->transitions.push_back(
                {ladderState, network->defaultState, kOnMessage, id, 0xFFFF, 0.0f, 0.0f});
        // The exit fades in over its whole clip: the ladder state stays active, and with it the
        // ladder control's hold on the character (its body left out of the physics), until the
        // character stands above the top.
        if (r == ChrLadderMotionCtrl::kLadderUpEnd)
            network->transitions.push_back(
                {ladderState, exitState, kOnMessage, id, 0xFFFF, 0.0f, kSamplePlayerLadderExitTime});
        ++id;
    }
    // One animation index per source in node order: the ladder's follow the network's own.
    for (MorphemeAnimSetSpec& set : network->sets) {
        const uint32_t next = uint32_t(set.animIndices.size());
        set.animIndices.push_back(next);
        set.animIndices.push_back(next + 1);
        set.animIndices.push_back(next + 2);
    }
}

void AddSamplePlayerGuardState(MorphemeNetworkSpec* network) {
    using namespace SampleWorldPlayerMotionDetail;
    if (network == nullptr || network->sets.empty() || network->states.empty()) return;
    // A parameter nothing sets: at its 0 the blend plays the guard clip alone, and the way out is
    // always open once no request holds the state.
    const auto weight = uint16_t(network->nodes.size());
    MorphemeNodeSpec param;
    param.type = kFloatParam;
    param.name = kGuardWeight;
    network->nodes.push_back(param);
    const auto clip = uint16_t(network->nodes.size());
    MorphemeNodeSpec guard;
    guard.type = kSource;
    guard.loop = true;
    guard.parent = uint16_t(clip + 1);
    guard.name = kGuardClip;
    MorphemeTrackSpec window;
    window.kind = 1;
    window.userData = ChrEventTrackActionGuard::kGuardTrack;
    window.runtimeID = kGuardTrackId;
    window.events.push_back({0.0f, kSamplePlayerGuardSeconds, ChrEventTrackActionGuard::kGuardStartEvent});
    guard.tracks.push_back(window);
    network->nodes.push_back(guard);
    const uint16_t node = AddUnderFirstState(network, kGuardState, clip, weight);
    // The state and its twin play the one blend.
    const auto state = uint16_t(network->states.size());
    network->states.push_back(node);
    network->states.push_back(node);
    const auto twin = uint16_t(state + 1);
    const uint32_t id = AddRequest(network, ChrGuardMotionCtrl::kRequestNames[ChrGuardMotionCtrl::kGuard]);
    // A request goes over to the other state before the way out is looked at.
    network->transitions.push_back({network->defaultState, state, kOnMessage, id, 0xFFFF, 0.0f, 0.0f});
    network->transitions.push_back({state, twin, kOnMessage, id, 0xFFFF, 0.0f, 0.0f});
    network->transitions.push_back({twin, state, kOnMessage, id, 0xFFFF, 0.0f, 0.0f});
    network->transitions.push_back({state, network->defaultState, kBelow, 0xFFFFFFFFu, weight, 1.0f, 0.0f});
    network->transitions.push_back({twin, network->defaultState, kBelow, 0xFFFFFFFFu, weight, 1.0f, 0.0f});
    for (MorphemeAnimSetSpec& set : network->sets) set.animIndices.push_back(uint32_t(set.animIndices.size()));
}

void AddSamplePlayerBonfireStates(MorphemeNetworkSpec* network) {
    using namespace SampleWorldPlayerMotionDetail;
    if (network == nullptr || network->sets.empty() || network->states.empty()) return;
    // The sitting follows the event-action member's "IsBonfire", which the stance control raises
    // while the player sits at a bonfire; a float node, as the transitions compare it.
    const auto sitting = uint16_t(network->nodes.size());
    MorphemeNodeSpec param;
    param.type = kFloatParam;
    param.name = ChrEventActionMotionCtrl::kParamNames[ChrEventActionMotionCtrl::kIsBonfire];
    network->nodes.push_back(param);
    const auto weight = uint16_t(network->nodes.size());
    param.name = kBonfireWeight;
    network->nodes.push_back(param);
    // The kindling: a clip that plays once, whose TimeAct entry signals the moment the flame
    // catches, then gives the first state back.
    const auto kindle = uint16_t(network->nodes.size());
    MorphemeNodeSpec source;
    source.type = kSource;
    source.loop = false;
    source.parent = 0;
    source.name = kEventActionState;
    MorphemeTrackSpec timeAct;
    timeAct.kind = 1;
    timeAct.userData = kTimeActEventTrack;
    timeAct.runtimeID = kKindleTrackId;
    timeAct.events.push_back({0.0f, kSamplePlayerKindleSeconds, kSampleKindleTimeActId});
    source.tracks.push_back(timeAct);
    network->nodes.push_back(source);
    // The sitting: a blend that keeps the basic movement in the network at no weight (the stance
    // control waits for it before it lets the player stand up again) under a still, looping clip.
    const auto sit = uint16_t(network->nodes.size());
    MorphemeNodeSpec still;
    still.type = kSource;
    still.loop = true;
    still.parent = uint16_t(sit + 1);
    still.name = kBonfireClip;
    network->nodes.push_back(still);
    const uint16_t blendNode = AddUnderFirstState(network, kBonfireState, sit, weight);
    const auto kindleState = uint16_t(network->states.size());
    network->states.push_back(kindle);
    const auto sitState = uint16_t(network->states.size());
    network->states.push_back(blendNode);
    const uint32_t id =
        AddRequest(network, ChrEventActionMotionCtrl::kRequestNames[ChrEventActionMotionCtrl::kEventAction]);
    network->transitions.push_back({network->defaultState, kindleState, kOnMessage, id, 0xFFFF, 0.0f, 0.0f});
    network->transitions.push_back({kindleState, network->defaultState, kAtEnd, 0xFFFFFFFFu, 0xFFFF, 0.0f, 0.0f});
    network->transitions.push_back({network->defaultState, sitState, kAbove, 0xFFFFFFFFu, sitting, 0.5f, 0.0f});
    network->transitions.push_back({sitState, network->defaultState, kBelow, 0xFFFFFFFFu, sitting, 0.5f, 0.0f});
    // The two clips take the next animation indices, in node order.
    for (MorphemeAnimSetSpec& set : network->sets) {
        const uint32_t next = uint32_t(set.animIndices.size());
        set.animIndices.push_back(next);
        set.animIndices.push_back(next + 1);
    }
}

MorphemeClipSpec SamplePlayerKindleClip() { return SampleStandingClip(kSamplePlayerKindleSeconds); }

MorphemeClipSpec SamplePlayerSitClip() { return SampleStandingClip(1.0f); }

MorphemeClipSpec SamplePlayerGuardClip() { return SampleStandingClip(kSamplePlayerGuardSeconds); }

MorphemeClipSpec SamplePlayerLadderIdleClip() {
    return MakeChrLocomotionClip(0.0f);
}

MorphemeClipSpec SamplePlayerLadderClimbClip() {
    MorphemeClipSpec clip = MakeChrLocomotionClip(0.0f);
    // The network's +Z is the game's +Y.
    MorphemeKey top;
    top.pos[2] = kSamplePlayerClimbSpeed;
    clip.trajectory = {MorphemeKey{}, top};
    return clip;
}

MorphemeClipSpec SamplePlayerLadderExitClip() {
    MorphemeClipSpec clip = MakeChrLocomotionClip(0.0f);
    clip.duration = kSamplePlayerLadderExitTime;
    clip.sampleRate = 1.0f / kSamplePlayerLadderExitTime;
    // The cross-fade in from the ladder weights the clip's motion from 0 to 1 over the clip, so
    // the character moves half of it: the clip moves twice the exit's rise and reach. The
    // network's -Y is the game's forward, its +Z the game's +Y.
    MorphemeKey end;
    end.pos[1] = -2.0f * kSamplePlayerLadderExitForward;
    end.pos[2] = 2.0f * kSamplePlayerLadderExitRise;
    clip.trajectory = {MorphemeKey{}, end};
    return clip;
}

MorphemeBytes SamplePlayerAnimBinder() {
    return WriteMorphemeBinder(
        {{"a\\anim_1.nsa", WriteMorphemeClip(MakeChrLocomotionClip(kSamplePlayerFullSpeed))}});
}

}  // namespace ZKTest
