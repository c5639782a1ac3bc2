#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Title/Source/Graphics/Animation/AnimationModule.h"
#include "Title/Source/Graphics/Animation/MdlDefaultAnimationControl.h"
#include "Title/Source/Graphics/Animation/MdlMirroredSkeletalAnimation.h"
#include "Title/Source/Graphics/Animation/MdlSkeleton.h"

TEST(AnimationModule, NamesTheRuntimeClassesAndDestroysInstancesThroughThem) {
    ZKRF::RegisterReflectionModule();
    RegisterTitleAnimationModule();
    RegisterTitleAnimationModule();
    ZKRF::ZKRuntimeClass* control = ZKRF::FindRuntimeClassByName("MdlAnimationControl");
    ZKRF::ZKRuntimeClass* defaultControl = ZKRF::FindRuntimeClassByName(u"MdlDefaultAnimationControl");
    ZKRF::ZKRuntimeClass* sampler = ZKRF::FindRuntimeClassByName("MdlAnimationSampler");
    ZKRF::ZKRuntimeClass* mirrored = ZKRF::FindRuntimeClassByName("MdlMirroredAnimationSampler");
    ASSERT_NE(control, nullptr);
    ASSERT_NE(defaultControl, nullptr);
    ASSERT_NE(sampler, nullptr);
    ASSERT_NE(mirrored, nullptr);
    EXPECT_EQ(defaultControl->GetBaseClass(), control);
    EXPECT_EQ(mirrored->GetBaseClass(), sampler);

    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    MdlSkeleton* skeleton = MakeTestSkeleton({u"Root"}, {-1});
    bool animationGone = false;
    ScriptedSkeletalAnimation* animation = new (heap) ScriptedSkeletalAnimation();
    animation->destroyedFlag = &animationGone;
    MdlDefaultAnimationControl* instance = new (heap) MdlDefaultAnimationControl(heap, skeleton, animation, 0);
    EXPECT_EQ(instance->GetRuntimeClass(), defaultControl);
    // A class outside the instance's chain leaves it alone; its own base destroys it.
    ZKRF::ZKInstancePair pair = {instance->GetRuntimeClass(), instance};
    sampler->DestroyInstance(pair, heap);
    EXPECT_EQ(pair.object, nullptr);
    EXPECT_FALSE(animationGone);
    pair = {instance->GetRuntimeClass(), instance};
    control->DestroyInstance(pair, heap);
    EXPECT_TRUE(animationGone);
    skeleton->Unref();
}
