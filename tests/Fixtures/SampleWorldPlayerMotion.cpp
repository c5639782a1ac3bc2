#include "Fixtures/SampleWorldPlayerMotion.h"

#include <string>
#include <utility>
#include <vector>

#include "Fixtures/SampleWorldAttack.h"
#include "Fixtures/SampleWorldSound.h"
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
    return names;
}

MorphemeBytes SamplePlayerMorphemeBinder() {
    const ChrLocomotionNetworkNames names = SamplePlayerLocomotionNames();
    MorphemeNetworkSpec network = MakeChrLocomotionNetwork(names);
    // The running clip plays its TimeAct entry (its footsteps) while it loops.
    for (MorphemeNodeSpec& node : network.nodes)
        if (node.name == names.move) node.tracks.push_back(SamplePlayerRunTimeActTrack());
    AddSamplePunchState(&network, 0);
    return WriteMorphemeBinder(
        {{"c\\c0001.nmb", MakeChrMotionBundle(kSamplePlayerNetworkId, network)},
         {"a\\anim_0.nsa", WriteMorphemeClip(MakeChrLocomotionClip(0.0f))},
         {"a\\anim_1.nsa", WriteMorphemeClip(MakeChrLocomotionClip(kSamplePlayerFullSpeed))},
         {"a\\anim_2.nsa", WriteMorphemeClip(SamplePunchClip())}});
}

MorphemeBytes SamplePlayerAnimBinder() {
    return WriteMorphemeBinder(
        {{"a\\anim_1.nsa", WriteMorphemeClip(MakeChrLocomotionClip(kSamplePlayerFullSpeed))}});
}

}  // namespace ZKTest
