// State-act actions on a recording object: what a context's start shares with the state being
// left, the animation start modes, fades, the minimum duration, the end pass, abort and resume.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Game/StateAct/StateActActionTestSupport.h"
#include "Title/Source/Game/StateAct/StateActAction.h"
#include "Title/Source/Game/StateAct/StateActActionContext.h"
#include "Title/Source/Game/World/Manager/GameManager.h"

namespace StateActActionContextTest {

using StateActActionTestSupport::RecordingEntity;
using StateActRecords::Animation;
using StateActRecords::Effect;
// The entity logs each call it gets as one line of text, so comparing a list checks the calls,
// their arguments and their order together.
typedef std::vector<std::string> Lines;

// Actions come from the heap the maker was given, so they have to go back through DeleteObject
// with that same heap and not through plain delete.
struct ActionDeleter {
    void operator()(StateActAction* action) const { ZKKR::DeleteObject(action, ZKKR::GetDefaultHeap()); }
};
typedef std::unique_ptr<StateActAction, ActionDeleter> ActionPtr;

// Builds one action through the maker.
class Builder {
public:
    // The action is begun here and not by the first append, so a test that appends no records
    // still gets an action to run.
    Builder() : maker(ZKKR::GetDefaultHeap()) { maker.Begin(5); }
    ActionPtr Take() { return ActionPtr(maker.Take()); }
    // Public so that tests append straight to it. The maker gives its action away once, so each
    // action in a test needs a Builder of its own.
    StateActActionMaker maker;
};

ActionPtr AnimationAction(zk_int32 id, zk_uint32 startMode, bool loop = false) {
    Builder b;
    // The play value 0.5 comes back as the 0.500 in the PlayAnimation lines.
    b.maker.AppendAnimation(id, Animation::ModeWord(loop, startMode, 0, 0), 0.5f);
    return b.Take();
}

// Gives a test one recording entity and as many contexts on it as it asks for. All contexts write
// to the same call log, so tests clear entity.calls before the step they want to check.
class StateActActionContextTest : public ::testing::Test {
protected:
    // The fixture owns the context. Each one is allocated separately, so the returned pointer
    // stays valid when the vector grows, and a context can be passed as the previous one of a
    // later Start.
    StateActActionContext* NewContext() {
        contexts.emplace_back(new StateActActionContext(ZKKR::GetDefaultHeap(), &entity));
        return contexts.back().get();
    }
    RecordingEntity entity;
    // Declared after entity, so the contexts are destroyed first, while the object they point to
    // still exists.
    std::vector<std::unique_ptr<StateActActionContext>> contexts;
};

TEST_F(StateActActionContextTest, KeepEffectSharedWithThePreviousStateIsNeitherRestartedNorStopped) {
    // Control takes keep, bit 1, start variant, stop mode and target kind. The stop mode 1 set
    // here is the 1 in the StopEffect line below.
    const zk_uint16 keep = Effect::Control(true, false, 0, 1, 0);
    Builder before;
    before.maker.AppendEffect(keep, 7, 3, 0, 0, 0.0f, 0.5f);
    before.maker.AppendEffect(keep, 8, 3, 0, 0, 0.0f, 0.5f);
    ActionPtr previous = before.Take();
    Builder after;
    // The second dummy polygon differs (9 against 0) to show that it has no part in the match.
    after.maker.AppendEffect(keep, 7, 3, 9, 0, 0.0f, 0.5f);  // same id and first dummy polygon
    after.maker.AppendEffect(keep, 8, 4, 0, 0, 0.0f, 0.5f);  // another first dummy polygon
    after.maker.AppendEffect(Effect::Control(false, false, 0, 0, 0), 7, 3, 0, 0, 0.0f, 0.0f);  // not kept
    ActionPtr next = after.Take();

    // Leaving a state takes two steps in this order: End on the old action, told of the next one,
    // then Start on the new action, told of the old one. Both must agree on what is shared, or a
    // kept effect would be stopped without a restart or started twice.
    previous->End(entity, next.get());
    ASSERT_TRUE(NewContext()->Start(*next, previous.get(), nullptr));
    // Effect 8 moves from dummy polygon 3 to 4, so it is stopped with its own stop mode and stop
    // value and started anew. Effect 7 is started once, by the record that is not kept; the kept
    // record for it adds no call.
    EXPECT_EQ(entity.Calls("StopEffect"), Lines({"StopEffect 8 1 0.50"}));
    EXPECT_EQ(entity.Calls("StartEffect"),
              Lines({"StartEffect 8 4 0 0 0 0 0 0.00 1", "StartEffect 7 3 0 0 0 0 0 0.00 1"}));
}

TEST_F(StateActActionContextTest, EndPassStopsWhatTheNextActionDoesNotCarryOnAndAlwaysRestoresTheObject) {
    Builder before;
    before.maker.AppendBullet(1, 2, true);
    // The arguments are position kind, keep, sound id and dummy polygon.
    before.maker.AppendSound(0, true, 40, 0);
    before.maker.AppendLocation(0, {0, 0, 0}, 0, {1.0f, 0.0f, 0.0f});
    before.maker.AppendKeyGuide(5, 6);
    ActionPtr previous = before.Take();
    Builder same;
    same.maker.AppendBullet(1, 2, true);
    same.maker.AppendSound(0, true, 40, 0);
    ActionPtr carried = same.Take();

    previous->End(entity, carried.get());
    // Opacity, colour channels and protection are reset although the previous action has no fade
    // and no protection record. The bullet and the sound are missing from the list because the
    // next action carries the same ones.
    EXPECT_EQ(entity.calls, Lines({"SetOpacity 1.00", "SetColourChannels 1.00 1.00 1.00 1.00", "SetProtected 0",
                                   "ReleaseLocation", "ReleaseKeyGuides"}));
    entity.calls.clear();
    // With no next action nothing is carried on, so the same records now stop the bullet and the
    // sound.
    previous->End(entity, nullptr);
    EXPECT_EQ(entity.Calls("Stop"), Lines({"StopBullet", "StopSound"}));

    // The kept bullet and sound of the shared state go on; a new one starts.
    entity.calls.clear();
    ASSERT_TRUE(NewContext()->Start(*carried, previous.get(), nullptr));
    EXPECT_TRUE(entity.Calls("FireBullet").empty());
    EXPECT_TRUE(entity.Calls("PlaySound").empty());
    // The same action without a previous one has nothing to share, so its bullet and sound do
    // start.
    ASSERT_TRUE(NewContext()->Start(*carried, nullptr, nullptr));
    EXPECT_EQ(entity.Calls("FireBullet"), Lines({"FireBullet 1 2"}));
    EXPECT_EQ(entity.Calls("PlaySound"), Lines({"PlaySound 1 0 40 0"}));
}

TEST_F(StateActActionContextTest, AnimationOfThePreviousActionPlaysOnWithStartModeOne) {
    ActionPtr previous = AnimationAction(12, Animation::kStartFromStart);
    StateActActionContext* first = NewContext();
    ASSERT_TRUE(first->Start(*previous, nullptr, nullptr));
    // The entity's animation time has to be set before Update, which is where the context picks it
    // up; it becomes the progress of 0.4 checked below.
    entity.animationTime = 0.4f;
    first->Update(0.1f);

    ActionPtr next = AnimationAction(12, Animation::kStartFromEnd);
    entity.calls.clear();
    StateActActionContext* second = NewContext();
    // The id is the same and the next action's mode is kStartFromEnd, so nothing is played. The
    // second context takes over the handle and the progress of the first.
    ASSERT_TRUE(second->Start(*next, previous.get(), first));
    EXPECT_TRUE(entity.Calls("PlayAnimation").empty());
    EXPECT_EQ(second->GetAnimationHandle(), first->GetAnimationHandle());
    EXPECT_FLOAT_EQ(second->GetProgress(), 0.4f);

    // Without a running context to follow, the animation is left alone as well.
    entity.calls.clear();
    ASSERT_TRUE(NewContext()->Start(*next, previous.get(), nullptr));
    EXPECT_TRUE(entity.Calls("PlayAnimation").empty());
}

// Each case plays animation 12 and reads the start ratio from the third number of the
// PlayAnimation line: 0 is the beginning and 1 the end.
TEST_F(StateActActionContextTest, StartRatioByStartMode) {
    struct Case {
        zk_uint32 previousMode;  // 9: no previous animation
        zk_int32 previousId;
        zk_uint32 mode;
        const char* play;
    };
    const Case cases[] = {
        {9, 0, Animation::kStartFromStart, "PlayAnimation 12 0 0.000 0.500 0"},
        {9, 0, Animation::kStartFromEnd, "PlayAnimation 12 0 1.000 0.500 0"},
        // The same animation with the same mode as the state being left starts at its end.
        {Animation::kStartFromStart, 12, Animation::kStartFromStart, "PlayAnimation 12 0 1.000 0.500 0"},
        {Animation::kStartContinue, 13, Animation::kStartFromStart, "PlayAnimation 12 0 0.000 0.500 0"},
        // Continue: from 1 minus the previous context's progress (0.25).
        {Animation::kStartFromStart, 13, Animation::kStartContinue, "PlayAnimation 12 0 0.750 0.500 0"},
    };
    for (const Case& c : cases) {
        entity.calls.clear();
        entity.animationTime = 0.0f;
        // With 9 both the previous action and the previous context stay null, as when an object
        // enters its first state.
        ActionPtr previous = c.previousMode == 9 ? nullptr : AnimationAction(c.previousId, c.previousMode);
        StateActActionContext* previousContext = nullptr;
        if (previous != nullptr) {
            previousContext = NewContext();
            previousContext->Start(*previous, nullptr, nullptr);
            entity.animationTime = 0.25f;
            entity.animationFinished = true;
            previousContext->Update(0.1f);
            // Starting the previous context logged a PlayAnimation of its own. It is dropped so
            // that the comparison sees just the line of the action under test.
            entity.calls.clear();
        }
        ActionPtr action = AnimationAction(12, c.mode);
        ASSERT_TRUE(NewContext()->Start(*action, previous.get(), previousContext));
        EXPECT_EQ(entity.Calls("PlayAnimation"), Lines({c.play})) << c.previousMode << " " << c.mode;
    }
}

TEST_F(StateActActionContextTest, RandomStartFrameDrawsOnlyForARange) {
    // The random start draws from the game manager's generator, so the manager has to exist before
    // the first Start. It is global and is destroyed at the end of the test.
    ASSERT_NE(CreateGameManager(ZKKR::GetDefaultHeap()), nullptr);
    XorShiftRandom& random = GetGameManager()->GetRandom();
    random.state.Seed(99);
    // A copy from before any draw. It serves twice: to show that a fixed frame leaves the
    // generator alone, and as the starting point for working out the drawn frame.
    const RandomGenerator seeded = random.state;
    entity.animationLength = 2.0f;  // 60 frames

    Builder fixed;
    // Lowest and highest frame are both 15, so there is nothing to choose: 15 of 60 frames gives
    // the ratio 0.250.
    fixed.maker.AppendRandomAnimation(12, false, 15, 15, 0.0f);
    ActionPtr action = fixed.Take();
    ASSERT_TRUE(NewContext()->Start(*action, nullptr, nullptr));
    EXPECT_EQ(entity.Calls("PlayAnimation"), Lines({"PlayAnimation 12 0 0.250 0.000 0"}));
    EXPECT_EQ(random.state.w, seeded.w);
    EXPECT_EQ(random.state.x, seeded.x);

    // A range draws once: lo + value modulo the range's size; the ratio is capped at 1.
    Builder ranged;
    // Frames 100 to 200 are 101 values, hence the modulo 101. Over 300 frames the ratio lies
    // between 0.333 and 0.667.
    ranged.maker.AppendRandomAnimation(12, false, 100, 200, 0.0f);
    ActionPtr wide = ranged.Take();
    entity.animationLength = 10.0f;  // 300 frames
    XorShiftRandom copy;
    copy.state = seeded;
    // The copy repeats the draw Start is about to make. This works because the fixed start before
    // it left the generator at the seeded state.
    const zk_uint32 frame = 100 + copy.Next() % 101;
    entity.calls.clear();
    ASSERT_TRUE(NewContext()->Start(*wide, nullptr, nullptr));
    EXPECT_EQ(random.state.w, copy.state.w);
    char expected[64];
    std::snprintf(expected, sizeof(expected), "PlayAnimation 12 0 %.3f 0.000 0",
                  std::fmin(1.0f, static_cast<zk_float32>(frame) / 300.0f));
    EXPECT_EQ(entity.Calls("PlayAnimation"), Lines({expected}));

    // No known length: the start is 0.
    entity.animationLength = 2.0f;
    // Without a length, frame 15 cannot be turned into a ratio.
    entity.hasLength = false;
    entity.calls.clear();
    ASSERT_TRUE(NewContext()->Start(*action, nullptr, nullptr));
    EXPECT_EQ(entity.Calls("PlayAnimation"), Lines({"PlayAnimation 12 0 0.000 0.000 0"}));
    DestroyGameManager(ZKKR::GetDefaultHeap());
}

TEST_F(StateActActionContextTest, FadesStartAtTheirFirstValueAndRunToTheirEnd) {
    // A zero-length fade out is at its end (0) at once.
    Builder out;
    out.maker.AppendFadeOut(0.0f);
    ActionPtr instant = out.Take();
    StateActActionContext* context = NewContext();
    ASSERT_TRUE(context->Start(*instant, nullptr, nullptr));
    EXPECT_EQ(entity.Calls("SetOpacity"), Lines({"SetOpacity 0.00"}));
    context->Update(0.1f);
    EXPECT_EQ(context->GetPhase(), StateActActionContext::kPhaseFinished);
    EXPECT_EQ(entity.Calls("SetOpacity").back(), "SetOpacity 0.00");

    // Per channel: a fade in of 1 s on channel 0, a fade out of 0 s on 1, 2 and 3 untouched.
    Builder channels;
    // A negative duration leaves its channel out of the fade, so one fade in and one fade out can
    // share the four channels.
    channels.maker.AppendFadeIn({1.0f, -1.0f, -1.0f, -1.0f});
    channels.maker.AppendFadeOut({-1.0f, 0.0f, -1.0f, -1.0f});
    ActionPtr mixed = channels.Take();
    entity.calls.clear();
    context = NewContext();
    ASSERT_TRUE(context->Start(*mixed, nullptr, nullptr));
    context->Update(0.25f);
    context->Update(0.25f);
    // The first line comes from Start, before any time has passed: channel 0 begins at 0, channel
    // 1 is already at its end, and channels 2 and 3 stay at 1. Each update of 0.25 s then moves
    // channel 0 by 0.25.
    EXPECT_EQ(entity.Calls("SetColourChannels"),
              Lines({"SetColourChannels 0.00 0.00 1.00 1.00", "SetColourChannels 0.25 0.00 1.00 1.00",
                     "SetColourChannels 0.50 0.00 1.00 1.00"}));
    // This brings the elapsed time to 1.0 s, the full length of the fade, yet the context finishes
    // only with the next update, because the fade was not over when this one began.
    context->Update(0.5f);
    EXPECT_EQ(context->GetPhase(), StateActActionContext::kPhaseRunning);  // had time left
    context->Update(0.1f);
    EXPECT_EQ(context->GetPhase(), StateActActionContext::kPhaseFinished);
    EXPECT_FLOAT_EQ(context->GetFadeValue(0), 1.0f);
}

// The animation ends at 1 s and the minimum is 2 s. Counted from the animation's end, the limit
// would lie at 3 s and the loop would need eight updates instead of six.
TEST_F(StateActActionContextTest, MinimumDurationCountsFromTheStartNotFromTheAnimationsEnd) {
    Builder b;
    b.maker.AppendAnimation(12, 0, 0.0f);
    b.maker.AppendMinimumDuration(2.0f);
    ActionPtr action = b.Take();
    entity.animationLength = 1.0f;
    StateActActionContext* context = NewContext();
    ASSERT_TRUE(context->Start(*action, nullptr, nullptr));
    zk_int32 updates = 0;
    // The limit of 100 keeps the test from hanging if the context never finishes.
    while (context->GetPhase() == StateActActionContext::kPhaseRunning && updates < 100) {
        // Taken before Update, because the time at which an update begins decides whether it
        // finishes the context. The comparison is strict: an update beginning at exactly 2.0 still
        // runs on.
        const zk_float32 begins = context->GetElapsedTime();
        entity.animationTime = begins;
        entity.animationFinished = begins >= 1.0f;
        context->Update(0.5f);
        ++updates;
        if (context->GetPhase() == StateActActionContext::kPhaseFinished) {
            EXPECT_GT(begins, 2.0f);
        } else {
            EXPECT_LE(begins, 2.0f);
        }
    }
    // Updates beginning at 0, 0.5, ..., 2.0 run; the one beginning at 2.5 finishes.
    EXPECT_EQ(updates, 6);
    // A context is started once; a second Start is refused, even with the same action.
    EXPECT_FALSE(context->Start(*action, nullptr, nullptr));
}

TEST_F(StateActActionContextTest, AbortedContextCountsTimeAndFinishesWithoutTouchingTheObject) {
    Builder b;
    b.maker.AppendAnimation(12, 0, 0.0f);
    b.maker.AppendFadeIn(1.0f);
    b.maker.AppendEffect(Effect::Control(true, false, 0, 2, 0), 7, 3, 0, 0, 0.0f, 0.25f);
    // Not kept, so Abort sends no StopEffect for effect 8.
    b.maker.AppendEffect(Effect::Control(false, false, 0, 0, 0), 8, 3, 0, 0, 0.0f, 0.0f);
    b.maker.AppendBullet(1, 2, true);
    b.maker.AppendSound(2, true, 40, 5);
    b.maker.AppendLocation(0, {0, 0, 0}, 0, {1.0f, 0.0f, 0.0f});
    b.maker.AppendKeyGuide(5, 6);
    ActionPtr action = b.Take();
    entity.animationLength = 1.0f;
    StateActActionContext* context = NewContext();
    ASSERT_TRUE(context->Start(*action, nullptr, nullptr));
    context->Update(0.25f);

    entity.calls.clear();
    context->Abort();
    // Abort stops the animation and what was kept, and releases the location and the key guides.
    // Effect 7 stops with its own stop mode 2 and stop value 0.25.
    EXPECT_EQ(entity.calls, Lines({"StopAnimation 1", "StopEffect 7 2 0.25", "StopBullet", "StopSound",
                                   "ReleaseLocation", "ReleaseKeyGuides"}));
    entity.calls.clear();
    zk_int32 updates = 0;
    while (context->GetPhase() == StateActActionContext::kPhaseRunning && updates < 100) {
        context->Update(0.25f);
        ++updates;
    }
    EXPECT_EQ(context->GetPhase(), StateActActionContext::kPhaseFinished);
    // The fade in of 1 s was still running at the abort, yet no further opacity is set: the
    // remaining updates just count time.
    EXPECT_TRUE(entity.calls.empty());
    // The added 1 is the update made before the abort, so time goes on from there and does not
    // begin again.
    EXPECT_FLOAT_EQ(context->GetElapsedTime(), 0.25f * static_cast<zk_float32>(updates + 1));
}

TEST_F(StateActActionContextTest, ResumePutsTheLastingPartsBack) {
    Builder b;
    b.maker.AppendAnimation(12, 1, 0.5f);  // looping
    b.maker.AppendPose(1, 3);
    // Kept, with bit 1 set, start variant 1, stop mode 0 and target kind 2. Effect 8 below is not
    // kept and does not come back on Resume.
    b.maker.AppendEffect(Effect::Control(true, true, 1, 0, 2), 7, 3, 4, 9, 0.5f, 0.0f);
    b.maker.AppendEffect(Effect::Control(false, false, 0, 0, 0), 8, 3, 0, 0, 0.0f, 0.0f);
    b.maker.AppendPush(1.0f, 0.0f, 0.0f, 0.0f, 0);
    b.maker.AppendBullet(1, 2, true);
    b.maker.AppendSound(0, false, 41, 0);
    b.maker.AppendSound(0, true, 40, 0);
    b.maker.AppendTouch();
    b.maker.AppendKeyGuide(5, 6);
    ActionPtr action = b.Take();
    entity.animationLength = 2.0f;
    StateActActionContext* context = NewContext();
    ASSERT_TRUE(context->Start(*action, nullptr, nullptr));
    entity.animationTime = 0.5f;
    context->Update(0.1f);
    context->Abort();
    // The stopped looping animation's time runs on by itself (0.6 of 2 s).
    context->Update(0.1f);

    entity.calls.clear();
    context->Resume(*action);
    // What lasts comes back: the looping animation, the pose, the kept effect, the kept bullet,
    // sound 40 and the key guide. What happens once does not: effect 8, the push, sound 41 and the
    // touch. The ratio 0.300 is 0.6 s of 2 s.
    EXPECT_EQ(entity.calls, Lines({"PlayAnimation 12 1 0.300 0.500 0", "GetAnimationStatus 2", "ResetPose 1 3",
                                   "StartEffect 7 3 4 2 1 9 1 0.50 1", "FireBullet 1 2", "PlaySound 1 0 40 0",
                                   "CreateKeyGuide 5 6"}));
    EXPECT_EQ(context->GetPhase(), StateActActionContext::kPhaseRunning);
    // Resume counts time from zero again, although two updates had already been made.
    EXPECT_FLOAT_EQ(context->GetElapsedTime(), 0.0f);
    EXPECT_FALSE(context->IsAborted());
}

// The records are appended in a mixed order on purpose. Start goes through the kinds in an order
// of its own, pose first and key guides last, and keeps the append order only within one kind, so
// guide 5 6 comes before 7 8.
TEST_F(StateActActionContextTest, StartAppliesRecordsInOrderAndAnEmptyActionFinishesAtOnce) {
    Builder b;
    b.maker.AppendKeyGuide(5, 6);
    b.maker.AppendTouch();
    b.maker.AppendProtection();
    b.maker.AppendPush(2.0f, 1.0f, 2.0f, 3.0f, 3);
    b.maker.AppendPose(0, 0);
    b.maker.AppendKeyGuide(7, 8);
    // Flags takes shape, trigger mode and state, while the CreateLocation line shows trigger mode,
    // state and shape. The offsets 64, -32 and 16 divided by 32 give 2, -1 and 0.5.
    b.maker.AppendLocation(StateActRecords::Location::Flags(1, 2, 30), {64, -32, 16}, 16383, {1.5f, 2.0f, 0.0f});
    ActionPtr action = b.Take();
    StateActActionContext* context = NewContext();
    ASSERT_TRUE(context->Start(*action, nullptr, nullptr));
    EXPECT_EQ(entity.calls, Lines({"ResetPose 0 0", "SetProtected 1", "ApplyPush 2.0 1.0 2.0 3.0 3", "TouchObject",
                                   "CreateLocation 2 30 1", "CreateKeyGuide 5 6", "CreateKeyGuide 7 8"}));
    // Without a map the block origin is zero: the offsets are 1/32 units.
    EXPECT_FLOAT_EQ(entity.locationPosition.x, 2.0f);
    EXPECT_FLOAT_EQ(entity.locationPosition.y, -1.0f);
    EXPECT_FLOAT_EQ(entity.locationPosition.z, 0.5f);
    // The angle is stored as a whole number, and 16383 is only close to a quarter turn, hence the
    // tolerance.
    EXPECT_NEAR(entity.locationAngle, 3.14159265f / 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(entity.locationSizes[1], 2.0f);

    Builder none;
    none.maker.Begin(5);
    ActionPtr empty = none.Take();
    ASSERT_NE(empty, nullptr);
    context = NewContext();
    ASSERT_TRUE(context->Start(*empty, nullptr, nullptr));
    // Start succeeds on an action without records; the first update then finishes the context.
    context->Update(0.1f);
    EXPECT_EQ(context->GetPhase(), StateActActionContext::kPhaseFinished);
}

TEST(StateActActionMakerTest, TakeHandsTheActionOverOnceAndRecordsKeepTheirFields) {
    StateActActionMaker maker(ZKKR::GetDefaultHeap());
    // Nothing has been begun, so there is no action to hand over.
    EXPECT_EQ(maker.Take(), nullptr);
    // An append begins the action when none is.
    ASSERT_TRUE(maker.AppendEffect(Effect::Control(true, true, 1, 2, 513), -16382, -7, 8, -9, 0.5f, 1.5f));
    ASSERT_TRUE(maker.AppendSound(2, true, 0xFFFF, -3));
    ActionPtr action(maker.Take());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(maker.Take(), nullptr);
    ASSERT_EQ(action->GetCount(), 2u);
    const Effect effect = Effect::From(action->GetRecord(0));
    EXPECT_EQ(effect.id, -16382);
    EXPECT_TRUE(effect.IsKeep());
    EXPECT_TRUE(effect.Bit1());
    EXPECT_EQ(effect.StartVariant(), 1);
    EXPECT_EQ(effect.StopMode(), 2);
    EXPECT_EQ(effect.TargetKind(), 513);
    EXPECT_EQ(effect.firstDummyPolygon, -7);
    EXPECT_EQ(effect.thirdValue, -9);
    EXPECT_FLOAT_EQ(effect.stopValue, 1.5f);
    const StateActRecords::Sound sound = StateActRecords::Sound::From(action->GetRecord(1));
    // The largest 16-bit id has to come back as 65535 and not as -1.
    EXPECT_EQ(sound.soundId, 0xFFFF);
    EXPECT_TRUE(sound.keep);
    EXPECT_EQ(sound.positionKind, 2);
    EXPECT_EQ(sound.dummyPolygon, -3);
    // A maker destroyed with its action still held destroys it (checked by the leak-checking runs).
    StateActActionMaker abandoned(ZKKR::GetDefaultHeap());
    abandoned.AppendTouch();
}

}  // namespace StateActActionContextTest
