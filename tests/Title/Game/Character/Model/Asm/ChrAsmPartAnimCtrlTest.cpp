// A part's animations: two base animations with one weighted in, two extra ones over them, their
// positions and rates, the base switch, and the pose the model takes.
#include "Title/Source/Game/Character/Model/Asm/ChrAsmPartAnimCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Title/Source/Graphics/Animation/Playback/MdlDefaultAnimationControl.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Model/ModelCtrl.h"

namespace ChrAsmPartAnimCtrlTest {

// A model whose pose wears a two-bone skeleton, and animations 10, 20, 30 and 31 of 2 seconds
// that put every bone at (x, 0, 0) with x their id.
class PartAnimation : public ::testing::Test {
protected:
    void SetUp() override {
        skeleton = MakeTestSkeleton({u"Root", u"String"}, {-1, 0});
        ASSERT_NE(skeleton, nullptr);
        ASSERT_TRUE(model.GetPose().Init(skeleton, nullptr));
        for (zk_int32 id : {10, 20, 30, 31}) {
            auto* animation = new (heap) ScriptedSkeletalAnimation();
            animation->duration = 2.0f;
            animation->pose.assign(2, MakeBoneTransform(static_cast<zk_float32>(id), 0.0f, 0.0f));
            animation->weights.assign(2, 1.0f);
            animations.Add(id, animation);
        }
    }
    void TearDown() override {
        model.GetPose().Release();
        skeleton->Unref();
    }

    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    MdlSkeleton* skeleton = nullptr;
    ModelCtrl model{ZKKR::GetDefaultHeap()};
    ScriptedAnimationContainer animations{ZKKR::GetDefaultHeap()};
};

TEST_F(PartAnimation, TheBasesStartWeightedAndExtraAnimationsTakeTwoSlotsOverThem) {
    ChrAsmPartAnimCtrl anim;
    ScriptedAnimationContainer none(heap);
    EXPECT_FALSE(anim.Setup(&model, &none, false));  // no animations
    EXPECT_EQ(ChrAsmPartAnimCtrl::FindSource(&model, &none), nullptr);
    EXPECT_EQ(ChrAsmPartAnimCtrl::FindSource(&model, &animations), &animations);
    ASSERT_TRUE(anim.Setup(&model, &animations, false));
    ASSERT_NE(anim.GetControl(0), nullptr);
    EXPECT_EQ(anim.GetAnimationId(0), 10);
    EXPECT_EQ(anim.GetAnimationId(1), 20);
    EXPECT_EQ(anim.GetControl(0)->m_weight, 1.0f);
    EXPECT_EQ(anim.GetControl(1)->m_weight, 0.0f);
    EXPECT_EQ(anim.GetControl(0)->m_loop, 1);
    EXPECT_FLOAT_EQ(anim.GetControl(0)->m_localTime, 2.0f);  // from the end

    anim.Play(30, false, 0.25f, false);
    anim.Play(31, true, 0.0f, false);
    anim.Play(10, true, 0.0f, false);  // both extra slots busy
    EXPECT_EQ(anim.GetAnimationId(2), 30);
    EXPECT_EQ(anim.GetAnimationId(3), 31);
    EXPECT_TRUE(anim.IsExtraActive());
    EXPECT_EQ(anim.GetControl(0)->m_weight, 0.0f);
    EXPECT_FLOAT_EQ(anim.GetControl(2)->m_localTime, 0.5f);
    anim.Play(99, true, 0.0f, false);  // no such animation
    anim.SetRate(2.0f, -1);
    EXPECT_EQ(anim.GetControl(1)->m_speed, 2.0f);
    anim.SetPosition(0.75f, 31);
    EXPECT_FLOAT_EQ(anim.GetControl(3)->m_localTime, 1.5f);
    EXPECT_FLOAT_EQ(anim.GetControl(2)->m_localTime, 0.5f);

    // The base switch waits while an extra animation plays.
    anim.SelectBase(1);
    EXPECT_EQ(anim.GetSelectedBase(), 0);
    anim.Stop(30);
    EXPECT_EQ(anim.GetControl(2), nullptr);
    EXPECT_TRUE(anim.IsExtraActive());
    anim.Stop(-1);
    EXPECT_EQ(anim.GetControl(3), nullptr);
    EXPECT_FALSE(anim.IsExtraActive());
    EXPECT_EQ(anim.GetControl(0)->m_weight, 1.0f);
    EXPECT_FLOAT_EQ(anim.GetControl(0)->m_localTime, 0.0f);
    EXPECT_FLOAT_EQ(model.GetPose().GetLocalMatrix(1).translation.x, 10.0f);  // the base at once

    anim.SelectBase(1);
    EXPECT_EQ(anim.GetSelectedBase(), 1);
    EXPECT_EQ(anim.GetControl(0)->m_weight, 0.0f);
    EXPECT_EQ(anim.GetControl(1)->m_weight, 1.0f);
    anim.Update(0.1f);
    EXPECT_FLOAT_EQ(model.GetPose().GetLocalMatrix(1).translation.x, 20.0f);
    anim.Release();
    EXPECT_EQ(anim.GetControl(0), nullptr);
    EXPECT_EQ(anim.GetAnimationId(1), -1);
}

}  // namespace ChrAsmPartAnimCtrlTest
