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
    const float speed = kSamplePlayerFullSpeed;
    const float turn = kSamplePlayerFullTurn;
    return WriteMorphemeBinder({{"c\\c0001.nmb", MakeChrMotionBundle(kSamplePlayerNetworkId, network)},
                                {"a\\anim_0.nsa", WriteMorphemeClip(MakeChrLocomotionClip(0.0f))},
                                {"a\\anim_1.nsa", WriteMorphemeClip(MakeChrLocomotionClip(speed))},
                                {"a\\anim_2.nsa", WriteMorphemeClip(MakeChrLocomotionClip(0.0f, -turn))},
                                {"a\\anim_3.nsa", WriteMorphemeClip(MakeChrLocomotionClip(speed, -turn))},
                                {"a\\anim_4.nsa", WriteMorphemeClip(MakeChrLocomotionClip(0.0f, turn))},
                                {"a\\anim_5.nsa", WriteMorphemeClip(MakeChrLocomotionClip(speed, turn))},
                                {"a\\anim_6.nsa", WriteMorphemeClip(SamplePunchClip())}});
}

MorphemeBytes SamplePlayerAnimBinder() {
    return WriteMorphemeBinder(
        {{"a\\anim_1.nsa", WriteMorphemeClip(MakeChrLocomotionClip(kSamplePlayerFullSpeed))}});
}

}  // namespace ZKTest
