// A cut scene's animation container for tests of its characters: it answers one scripted
// animation by its id (that of the name below) and records every id it was asked for. A character
// a cut scene makes is let go when its animation is not here. Header only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Title/Source/Graphics/Animation/File/DemoSkeletalAnimationContainer.h"

namespace ZKTest {

// A character clip's animation is named after its cut and the clip resource of its track's
// parent group: cut kCutName with resource kCutAnimationResource gives "cut0100_a0001", whose
// animation id is kCutAnimationId.
constexpr const char* kCutName = "cut0100";
constexpr const char* kCutAnimationResource = "scn\\cut0100_a0001.hkx";
constexpr zk_int32 kCutAnimationId = 1000001;

class ScriptedSceneAnimations : public DemoSkeletalAnimationContainer {
public:
    // The animation is ten seconds long and writes no pose until a test gives it one.
    ScriptedSceneAnimations() : DemoSkeletalAnimationContainer(ZKKR::GetDefaultHeap()) {
        animation = new (ZKKR::GetDefaultHeap()) ScriptedSkeletalAnimation();
        animation->AddRef();
        animation->duration = 10.0f;
    }
    ~ScriptedSceneAnimations() override { animation->Unref(); }
    ScriptedSceneAnimations(const ScriptedSceneAnimations&) = delete;
    ScriptedSceneAnimations& operator=(const ScriptedSceneAnimations&) = delete;

    MdlSkeletalAnimation* GetAnimation(zk_int32 animationId, MdlSkeleton* skeleton) override {
        (void)skeleton;
        asked.push_back(animationId);
        return animationId == id ? animation : nullptr;
    }

    ScriptedSkeletalAnimation* animation = nullptr;
    zk_int32 id = kCutAnimationId;
    std::vector<zk_int32> asked;
};

}  // namespace ZKTest
