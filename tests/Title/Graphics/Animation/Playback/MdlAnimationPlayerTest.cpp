/*
 * Checks how a player turns play requests into layers and blends them into a pose. Each test
 * starts from Build, plays animations through Play, moves time on with Update and then looks at
 * the layers, the total weight or the pose returned by Blend. Play answers a handle that finds its
 * layer again until the layer is removed. Fades move on in Update, and the total weight is read
 * after it, so the tests call Update, even with 0 seconds, before they blend.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Fixtures/TimeActWriter.h"
#include "Title/Source/Graphics/Animation/Playback/MdlAnimatedSkeleton.h"
#include "Title/Source/Graphics/Animation/Playback/MdlAnimationPlayer.h"
#include "Title/Source/Graphics/Animation/Playback/MdlDefaultAnimationControl.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActEventHandler.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActPlayer.h"

namespace MdlAnimationPlayerTestSupport {

// A player over an n-bone skeleton (reference translation 0) whose source answers animation ids
// 1 and 2: 1 samples translation (1, 0, 0) on every bone, 2 translation (0, 2, 0); both last 1 s.
struct AnimationPlayerFixture : ::testing::Test {
    AnimationPlayerFixture() { Build(2); }
    ~AnimationPlayerFixture() override { Teardown(); }

    void Build(int bones) {
        Teardown();
        std::vector<std::u16string> names(bones, u"b");
        std::vector<zk_int16> parents(bones, 0);
        parents[0] = -1;
        skeleton = MakeTestSkeleton(names, parents);
        source = new ScriptedAnimationContainer(heap);
        for (int id : {1, 2}) {
            auto* animation = new (heap) ScriptedSkeletalAnimation();
            animation->pose.assign(bones, id == 1 ? MakeBoneTransform(1, 0, 0) : MakeBoneTransform(0, 2, 0));
            animation->weights.assign(bones, 1.0f);
            source->Add(id, animation);
        }
        player = new MdlAnimationPlayer(heap);
        // ASSERT_TRUE returns from the function it stands in, so it works in this void method but
        // would not compile in the constructor.
        ASSERT_TRUE(player->Setup(source, skeleton, nullptr, nullptr, nullptr));
    }
    // The player goes first, since it was set up with the source and the skeleton. Nulling each
    // pointer lets Build call this on a fresh fixture and again before a rebuild.
    void Teardown() {
        delete player;
        player = nullptr;
        delete source;
        source = nullptr;
        if (skeleton != nullptr) skeleton->Unref();
        skeleton = nullptr;
    }
    zk_uint32 Play(zk_int32 id, zk_int32 replace = -1, float fadeIn = 0.0f, zk_uint8 flags = 0) {
        MdlAnimationPlayRequest request;
        request.animationId = id;
        request.replaceLayer = replace;
        request.fadeInTime = fadeIn;
        request.flags = flags;
        return player->Play(request);
    }
    std::vector<BoneTransform> Blend(std::vector<BoneTransform> pose) {
        player->BlendIntoPose(pose.data());
        return pose;
    }

    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    MdlSkeleton* skeleton = nullptr;
    ScriptedAnimationContainer* source = nullptr;
    MdlAnimationPlayer* player = nullptr;
};

// Every animation may play; no track kind is known.
struct TracklessHandler : TimeActEventHandler {
    TimeActTrack* CreateTrack(TimeActPlayerBase*, const TimeActTrackRecord*) override { return nullptr; }
    void DestroyTrack(TimeActTrack*) override {}
};

}  // namespace MdlAnimationPlayerTestSupport

using namespace MdlAnimationPlayerTestSupport;

TEST_F(AnimationPlayerFixture, HandlesCountUpPerLayerAndAFailedPlayAnswersNoLayer) {
    EXPECT_EQ(Play(1), 0xC0000001u);
    EXPECT_EQ(Play(2), 0xC0000002u);
    // The source has no animation 99. The failed play uses up no handle, so the next one ends in
    // 3.
    EXPECT_EQ(Play(99), MdlAnimationPlayer::kNoLayer);
    EXPECT_EQ(Play(1), 0xC0000003u);
    // Keys by handle, by id and by slot.
    EXPECT_EQ(player->FindLayer(0xC0000002u)->animationId, 2);
    EXPECT_EQ(player->FindLayer(MdlAnimationPlayer::kIdKey | 1)->handle, 0xC0000003u);  // newest first
    EXPECT_EQ(player->FindLayer(MdlAnimationPlayer::kNoLayer), nullptr);
    // 5 carries none of the key marks, so it is taken as neither handle, id nor slot.
    EXPECT_EQ(player->FindLayer(5), nullptr);
    EXPECT_FALSE(player->SetSpeed(0xC0000009u, 2.0f));
}

TEST_F(AnimationPlayerFixture, AFadingInLayerReachesWeightOneInTheUpdateItsFadeRunsOut) {
    zk_uint32 handle = Play(1, -1, 0.75f, kMdlPlaySlowStart);
    MdlAnimationPlayer::Layer* layer = player->FindLayer(handle);
    EXPECT_FLOAT_EQ(layer->control->m_weight, 0.0f);
    EXPECT_FLOAT_EQ(layer->control->m_speed, 0.001f);
    // Each step is a third of the 0.75 s fade. These numbers are exact in binary, so the third
    // step brings the remaining time to exactly 0 and the weight to exactly 1, with no extra
    // update.
    player->Update(0.25f);
    EXPECT_NEAR(layer->fadeWeight, 1.0f / 3.0f, 1e-6f);
    player->Update(0.25f);
    EXPECT_LT(layer->fadeWeight, 1.0f);
    EXPECT_GT(layer->fadeTime, 0.0f);
    player->Update(0.25f);
    EXPECT_EQ(layer->fadeWeight, 1.0f);
    EXPECT_EQ(layer->fadeTime, 0.0f);
    EXPECT_EQ(layer->control->m_weight, 1.0f);
    EXPECT_EQ(layer->control->m_speed, 1.0f);  // the slow start ends with the fade
    EXPECT_EQ(player->GetTotalWeight(), 1.0f);
}

TEST_F(AnimationPlayerFixture, PlayingIntoASlotWithFadeInZeroRemovesTheOldLayerAtOnce) {
    zk_uint32 first = Play(1, 3);
    ASSERT_NE(player->FindLayer(MdlAnimationPlayer::kSlotKey | 3), nullptr);
    zk_uint32 second = Play(2, 3, 0.0f);
    EXPECT_EQ(player->FindLayer(first), nullptr);
    EXPECT_EQ(player->FindLayer(MdlAnimationPlayer::kSlotKey | 3)->handle, second);
    // The old control has left the mixer before any Update runs, so the two animations never blend
    // together.
    EXPECT_EQ(player->GetAnimatedSkeleton()->GetControlCount(), 1u);
    player->Update(0.1f);
    ASSERT_NE(player->GetFirstLayer(), nullptr);
    EXPECT_EQ(player->GetFirstLayer()->next, nullptr);  // the removed layer is unlinked
}

TEST_F(AnimationPlayerFixture, AReplacedLayerFadedOutWithFreezeKeepsItsTime) {
    zk_uint32 first = Play(1, 3);
    player->Update(0.25f);
    float before = player->GetTime(first);
    // The new layer's fade-in time is also the old layer's fade-out time: after 0.25 s of 0.5 s
    // the old weight is 0.5.
    Play(2, 3, 0.5f, kMdlPlayFreezeReplaced);
    MdlAnimationPlayer::Layer* old = player->FindLayer(first);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->animationId, -1);  // reachable only by its handle now
    player->Update(0.25f);
    EXPECT_FLOAT_EQ(player->GetTime(first), before);
    EXPECT_NEAR(old->fadeWeight, 0.5f, 1e-6f);
    EXPECT_NEAR(old->control->m_weight, 0.5f, 1e-6f);
    // This Update ends the fade and removes the layer, so old must not be read past it.
    player->Update(0.25f);
    EXPECT_EQ(player->FindLayer(first), nullptr);  // gone once its fade ran out
}

TEST_F(AnimationPlayerFixture, BlendMovesThePoseByTheTotalWeightAndZeroWeightLeavesItAlone) {
    zk_uint32 handle = Play(1);
    player->Update(0.0f);
    std::vector<BoneTransform> pose(2, MakeBoneTransform(0, 0, 0));
    player->SetBoneMask(nullptr);
    std::vector<BoneTransform> blended = Blend(pose);
    EXPECT_NEAR(blended[1].translation.x, 1.0f, 1e-6f);

    player->FadeOut(handle, 1.0f, false);
    player->Update(0.5f);
    EXPECT_NEAR(player->GetTotalWeight(), 0.5f, 1e-6f);
    player->Update(0.5f);  // faded out and freed
    EXPECT_EQ(player->GetTotalWeight(), 0.0f);
    // A rotation that any blend, even at weight 0, would normalise shows that nothing was blended.
    pose[1] = MakeBoneTransform(4, 5, 6);
    pose[1].rotation = {0.0f, 0.0f, 0.0f, 2.0f};
    blended = Blend(pose);
    EXPECT_EQ(blended[1].translation.x, 4.0f);
    EXPECT_EQ(blended[1].translation.y, 5.0f);
    EXPECT_EQ(blended[1].rotation.w, 2.0f);

    // A layer that has only begun to fade in keeps the total at 0: the pose stays as it is.
    Play(2, -1, 1.0f);
    player->Update(0.0f);
    // The layer exists, so the total of 0 comes from its weight and not from an empty list.
    ASSERT_NE(player->GetFirstLayer(), nullptr);
    EXPECT_EQ(player->GetTotalWeight(), 0.0f);
    blended = Blend(pose);
    EXPECT_EQ(blended[1].rotation.w, 2.0f);
    EXPECT_EQ(blended[1].translation.y, 5.0f);
}

TEST_F(AnimationPlayerFixture, SkeletonsBelowFortyOneBonesBlendInTheTemporaryHeapLargerOnesInHeapFourteen) {
    // Heap 14 too small for any scratch pose: only the temporary heap can serve the blend.
    ZKTest::BasicBufferHeap<ZKKR::ZKSingleThreadingPolicy> tempHeap(256, MdlAnimationPlayer::kScratchHeapId);
    // 40 bones blend through the temporary heap and reach x = 1. For 41 the 256-byte heap is
    // asked: a transform holds three vectors of four floats, 48 bytes, so 41 need 1968. The
    // allocation fails and the pose stays at 0.
    for (int bones : {40, 41}) {
        SCOPED_TRACE(bones);
        Build(bones);
        Play(1);
        player->Update(0.0f);
        std::vector<BoneTransform> pose = Blend(std::vector<BoneTransform>(bones, MakeBoneTransform(0, 0, 0)));
        EXPECT_EQ(pose[bones - 1].translation.x, bones == 40 ? 1.0f : 0.0f);
    }
}

TEST_F(AnimationPlayerFixture, TimeActLayersTakeTheirLoopRangeFromEvent101AndFollowTheControl) {
    TracklessHandler handler;
    for (zk_uint8 byStart : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(byStart));
        // Animation 1: an event of type 100, then the loop event 101 over 0.25 .. 0.75 s.
        ZKTest::TimeActDescription description = ZKTest::MakeTimeActSample(1, 1, {{0.0f, 0.5f}, {0.25f, 0.75f}});
        // events[1] is the loop event; the first byte of its parameters selects whether its start
        // or its end closes the loop range.
        description.animations[0].events[1].parameters = {byStart, 0, 0, 0};
        ZKTest::Bytes bytes = ZKTest::WriteTimeAct(description);
        TimeActData data(heap);
        ASSERT_TRUE(data.Load(bytes.data(), static_cast<zk_uint32>(bytes.size())));
        ASSERT_TRUE(player->Setup(source, skeleton, nullptr, &data, &handler));
        zk_uint32 handle = Play(1, -1, 0.0f, kMdlPlayTimeAct | kMdlPlayLoop);
        MdlAnimationPlayer::Layer* layer = player->FindLayer(handle);
        EXPECT_FLOAT_EQ(layer->control->m_playRangeStart, 0.25f);
        // The trim counts back from the 1 s end of the animation. Byte 0 closes the range at the
        // event's end, 1 - 0.75 = 0.25; byte 1 closes it at the event's start, 1 - 0.25 = 0.75,
        // which leaves a range of length 0.
        EXPECT_FLOAT_EQ(layer->control->m_playRangeEndTrim, byStart != 0 ? 0.75f : 0.25f);
        ASSERT_NE(layer->timeAct, nullptr);
        EXPECT_EQ(layer->timeAct->GetCurrentAnimationId(), 1);
        player->Update(0.125f);
        // The time act follows the control's time after wrapping, so the two agree even in the
        // range of length 0.
        EXPECT_FLOAT_EQ(layer->timeAct->GetTime(), layer->control->m_localTime);
        // Additive layers never run one.
        EXPECT_EQ(player->FindLayer(Play(1, -1, 0.0f, kMdlPlayTimeAct | kMdlPlayAdditive))->timeAct, nullptr);
        // The layers use data, which is destroyed at the end of this pass, so they have to go
        // first.
        player->Clear();
    }
}
