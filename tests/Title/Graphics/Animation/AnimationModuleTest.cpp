/*
 * Registers the animation module and checks what that makes available: runtime classes that can be
 * found by name, and the operations through which a resource holds TimeAct data. The first test
 * walks from lookup through base class links to destroying an instance by way of its base class.
 * The second drives the hooked operations from create through load and clear to destroy.
 */
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Fixtures/TimeActWriter.h"
#include "Framework/Source/Resource/TimeActDataHooks.h"
#include "Title/Source/Graphics/Animation/AnimationModule.h"
#include "Title/Source/Graphics/Animation/Playback/MdlDefaultAnimationControl.h"
#include "Title/Source/Graphics/Animation/Playback/MdlMirroredSkeletalAnimation.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActResourceData.h"

TEST(AnimationModule, NamesTheRuntimeClassesAndDestroysInstancesThroughThem) {
    ZKRF::RegisterReflectionModule();
    RegisterTitleAnimationModule();
    // A second registration must be harmless; the lookups below still have to find one consistent
    // set of classes.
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
    // The object reports the same class pointer that the lookup by name returned, so pointers can
    // be compared for identity.
    EXPECT_EQ(instance->GetRuntimeClass(), defaultControl);
    // A class outside the instance's chain leaves it alone; its own base destroys it.
    ZKRF::ZKInstancePair pair = {instance->GetRuntimeClass(), instance};
    sampler->DestroyInstance(pair, heap);
    // The pair's object is cleared even though nothing was destroyed, so it has to be filled again
    // before the next call.
    EXPECT_EQ(pair.object, nullptr);
    EXPECT_FALSE(animationGone);
    pair = {instance->GetRuntimeClass(), instance};
    control->DestroyInstance(pair, heap);
    // Destroying the control also destroys the animation it was given, which is how the flag gets
    // set.
    EXPECT_TRUE(animationGone);
    // Drops the test's own reference, after the control that was built on the skeleton is gone.
    skeleton->Unref();
}

// After registration a TimeAct file resource keeps checked TimeAct data: a file the data refuses
// fails the resource's load and holds nothing, a sound one is held at its size until cleared.
TEST(AnimationModule, TimeActResourcesKeepCheckedTimeActData) {
    ZKRF::RegisterReflectionModule();
    RegisterTitleAnimationModule();
    const TimeActDataOps& ops = TimeActDataHooks::GetTimeActDataOps();
    ASSERT_EQ(&ops, &TimeActResourceData::GetOps());
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    void* data = ops.create(heap);
    ASSERT_NE(data, nullptr);
    const ZKTest::Bytes file = ZKTest::WriteTimeAct(ZKTest::MakeTimeActSample(10, 3, {{1.0f, 2.0f}}));
    // Half the file keeps a valid beginning but cuts off what follows, so the refusal has to come
    // from checking the contents.
    ZKTest::Bytes truncated(file.begin(), file.begin() + file.size() / 2);
    EXPECT_FALSE(ops.load(data, truncated.data(), static_cast<zk_uint32>(truncated.size())));
    EXPECT_EQ(ops.heldSize(data), 0u);
    ASSERT_TRUE(ops.load(data, file.data(), static_cast<zk_uint32>(file.size())));
    EXPECT_EQ(ops.heldSize(data), file.size());
    // Clearing drops the held file but not the data object itself, which destroy still has to end.
    ops.clear(data);
    EXPECT_EQ(ops.heldSize(data), 0u);
    ops.destroy(data);
}
