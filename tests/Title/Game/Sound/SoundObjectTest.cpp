// Sound objects and playback on the running sound library: what creation makes (name, group,
// position, emitter), the pause rules of the groups, the empty object, the answers without a
// running sound system, and a started cue reaching its playing state on the sound thread.
#include "Title/Source/Game/Sound/SoundObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYMessage.h"
#include "ClassLibrary/Core/Math/ZKShapes.h"
#include "Platform/Fmod/FmodEvent.h"
#include "Title/Game/Sound/SoundPlaybackTestSupport.h"
#include "Title/Source/Game/Sound/SoundID.h"

namespace SoundObjectTest {

using SoundPlaybackTestSupport::SoundPlaybackTest;

// The id takes the name as given, so a test can pass the full path "Game/g/step", the event's bare
// name "step" or a name no bank defines.
Sound::SoundID Named(const char* name) {
    Sound::SoundID id;
    id.SetName(name);
    return id;
}

TEST_F(SoundPlaybackTest, CreationGivesTheCueItsNameGroupAndPlace) {
    ASSERT_TRUE(Start());
    // Freezing has to follow Start, which needs the sound thread's cycles to load the project.
    // From here the held lock keeps the cues as they were created until they are read.
    Freeze();
    const Vector4 at = {1.0f, 2.0f, 3.0f, 1.0f};
    const Sound::SoundObject flat = playback.CreateSound(Named("Game/g/step"), Sound::kGroupUnpaused);
    const Sound::SoundObject placed = playback.PlaySoundAt(Named("Game/g/step"), at, Sound::kGroupGame);
    Sound::SoundObject sphere =
        playback.CreateSoundOnSphere(Named("Game/g/step"), Vector4{5.0f, 0.0f, 0.0f, 2.0f}, Sound::kGroupGame);
    // An axis-aligned box, two units along each side: around its center it spans -1 to 1 in x and
    // y and 7 to 9 in z.
    Obb box{};
    box.halfExtents = {1.0f, 1.0f, 1.0f, 0.0f};
    box.axis0 = {1.0f, 0.0f, 0.0f, 0.0f};
    box.axis1 = {0.0f, 1.0f, 0.0f, 0.0f};
    box.axis2 = {0.0f, 0.0f, 1.0f, 0.0f};
    box.center = {0.0f, 0.0f, 8.0f, 1.0f};
    const Sound::SoundObject boxed = playback.CreateSoundOnBox(Named("Game/g/step"), box, Sound::kGroupGame);
    // The emitter forms check the event: a name no bank defines makes nothing.
    const Sound::SoundObject unknown =
        playback.CreateSoundOnSphere(Named("Game/g/none"), Vector4{0.0f, 0.0f, 0.0f, 1.0f}, Sound::kGroupGame);

    ASSERT_FALSE(flat.IsEmpty());
    // A sound created without a place gets no emitter, which reads as handle 0.
    EXPECT_EQ(flat.GetEmitterHandle(), 0u);
    EXPECT_EQ(Cue(flat.GetCueHandle()).name, "Game/g/step");
    // The groups are compared as plain numbers, which pins the constants: kGroupUnpaused is 1 here
    // and kGroupGame is 0 below. The pause rules depend on these values.
    EXPECT_EQ(Cue(flat.GetCueHandle()).group, 1u);
    ASSERT_FALSE(placed.IsEmpty());
    EXPECT_EQ(Cue(placed.GetCueHandle()).group, 0u);
    EXPECT_EQ(placed.GetPosition().y, 2.0f);
    // The position is read from both sides: y from the object, z from the library's emitter. A
    // handle that did not resolve would give -1, so 3 also shows that the emitter exists.
    EXPECT_EQ(EmitterPosition(placed.GetEmitterHandle()).z, 3.0f);
    ASSERT_FALSE(sphere.IsEmpty());
    EXPECT_NE(sphere.GetEmitterHandle(), 0u);
    ASSERT_FALSE(boxed.IsEmpty());
    EXPECT_NE(boxed.GetEmitterHandle(), 0u);
    EXPECT_TRUE(unknown.IsEmpty());
    // Flat, placed, sphere and boxed make four; the refused name must not leave a cue behind in
    // the library.
    EXPECT_EQ(LiveCues().size(), 4u);
    Thaw();
    // Moving posts the emitter's new place; the sound thread carries it out.
    sphere.SetPosition(Vector4{9.0f, 0.0f, 0.0f, 1.0f});
    // No cycle is waited for after the move, so the object itself must already answer with the new
    // place.
    EXPECT_EQ(sphere.GetPosition().x, 9.0f);
}

// Setting a cue parameter posts one 20-byte message: tag, size 20, class 2, operation 8, the cue
// handle, the index zero-extended and the value; nothing for 0xFFFF, an empty object or a sound
// system that does not run.
TEST_F(SoundPlaybackTest, SettingAParameterPostsOneCueParameterMessage) {
    ASSERT_TRUE(Start());
    Freeze();
    const Sound::SoundObject sound = playback.CreateSound(Named("Game/g/step"), Sound::kGroupUnpaused);
    ASSERT_FALSE(sound.IsEmpty());
    // Drops what the creation posted, so the count below covers SetParameter alone. The sound
    // thread is held, so it cannot take messages from the ring in between.
    SoundLibraryTestSupport::TakeMessages();

    sound.SetParameter(0x1234, 0.25f);
    const std::vector<std::vector<zk_uint8>> sent = SoundLibraryTestSupport::TakeMessages();
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<zk_uint8>& bytes = sent[0];
    ASSERT_EQ(bytes.size(), 20u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "SLYM");
    // The size is stored low byte first in bytes 4 and 5: 20 | (0 << 8) = 20.
    EXPECT_EQ(bytes[4] | (bytes[5] << 8), 20);
    EXPECT_EQ(bytes[6], 2);
    EXPECT_EQ(bytes[7], 8);
    EXPECT_EQ(ZKLY::LYReadField<zk_uint32>(bytes.data(), 8), sound.GetCueHandle());
    // Reading four bytes checks the widening too: 0x1234 must arrive as 34 12 00 00, and anything
    // left in the upper half would fail.
    EXPECT_EQ(ZKLY::LYReadField<zk_uint32>(bytes.data(), 12), 0x1234u);
    EXPECT_EQ(ZKLY::LYReadField<zk_float32>(bytes.data(), 16), 0.25f);

    // Three calls that must post nothing, checked by a single read of the ring: the reserved
    // index, an object without a cue, and a valid cue while the playback side reports that it is
    // not running.
    sound.SetParameter(Sound::SoundObject::kNoParameter, 1.0f);
    Sound::SoundObject().SetParameter(1, 1.0f);
    playback.running = false;
    sound.SetParameter(1, 1.0f);
    EXPECT_TRUE(SoundLibraryTestSupport::TakeMessages().empty());
    playback.running = true;
    Thaw();
}

TEST_F(SoundPlaybackTest, WhilePausedGroupsZeroAndTwoCreateNothing) {
    ASSERT_TRUE(Start());
    Freeze();
    playback.paused = true;
    const Vector4 at = {0.0f, 0.0f, 0.0f, 1.0f};
    // Each paused group is tried through a plain, a placed and an emitter form, since every way of
    // creating a sound has to respect the pause.
    for (zk_int32 group : {0, 2}) {
        EXPECT_TRUE(playback.PlaySound(Named("Game/g/step"), group).IsEmpty()) << group;
        EXPECT_TRUE(playback.CreateSoundAt(Named("Game/g/step"), at, group).IsEmpty()) << group;
        EXPECT_TRUE(
            playback.CreateSoundOnSphere(Named("Game/g/step"), Vector4{0.0f, 0.0f, 0.0f, 1.0f}, group).IsEmpty())
            << group;
    }
    for (zk_int32 group : {1, 3, 7}) EXPECT_FALSE(playback.PlaySound(Named("Game/g/step"), group).IsEmpty()) << group;
    // One cue each for groups 1, 3 and 7; the six refused calls must not have left any in the
    // library.
    EXPECT_EQ(LiveCues().size(), 3u);
    Thaw();
}

TEST_F(SoundPlaybackTest, AStartedCuePlaysOnceItsEventHasLoaded) {
    ASSERT_TRUE(Start());
    const Sound::SoundObject sound = playback.PlaySound(Named("Game/g/step"), Sound::kGroupGame);
    ASSERT_FALSE(sound.IsEmpty());
    // The sound thread does the loading and starting, so the test is not frozen. The limit of 60
    // cycles makes a cue that never starts fail the check below instead of hanging the test.
    for (int i = 0; i < 60 && !sound.IsPlaying(); ++i) RunCycles(1);
    EXPECT_TRUE(sound.IsPlaying());
    EXPECT_TRUE(sound.IsLoaded());
    EXPECT_FALSE(sound.IsStopped());
    // An unknown parameter name gives the index that SetParameter ignores, so a caller can pass
    // the result on unchecked.
    EXPECT_EQ(sound.GetParameterIndex("none"), Sound::SoundObject::kNoParameter);
    // Stop only reports that the request was accepted; the stopped state is waited for separately.
    EXPECT_TRUE(sound.Stop());
    for (int i = 0; i < 60 && !sound.IsStopped(); ++i) RunCycles(1);
    EXPECT_TRUE(sound.IsStopped());
    // Once the sound thread has released it the handle resolves to nothing.
    for (int i = 0; i < 60 && Cue(sound.GetCueHandle()).exists; ++i) RunCycles(1);
    EXPECT_FALSE(Cue(sound.GetCueHandle()).exists);
    EXPECT_FALSE(sound.IsPlaying());
    EXPECT_TRUE(sound.IsStopped());
}

// The game names its cues by the event's own name; the play forms count the cues they gave.
TEST_F(SoundPlaybackTest, ACueNamedByItsEventAlonePlaysAndOnlyThePlayFormsCountTheirCues) {
    ASSERT_TRUE(Start());
    // The library's counter is compared as a difference, so starts before this point do not
    // matter.
    const uint64_t startedBefore = FMOD::GetOutputCounts().eventsStarted;
    const Sound::SoundObject sound =
        playback.PlaySoundAt(Named("step"), Vector4{0.0f, 0.0f, 0.0f, 1.0f}, Sound::kGroupGame);
    ASSERT_FALSE(sound.IsEmpty());
    for (int i = 0; i < 60 && !sound.IsPlaying(); ++i) RunCycles(1);
    EXPECT_TRUE(sound.IsPlaying());
    EXPECT_EQ(FMOD::GetOutputCounts().eventsStarted, startedBefore + 1);
    EXPECT_EQ(playback.GetCuesPlayed(), 1u);
    EXPECT_FALSE(playback.CreateSound(Named("Game/g/step"), Sound::kGroupGame).IsEmpty());
    // The pause is set only after CreateSound, which would otherwise be refused as well, because
    // kGroupGame is group 0.
    playback.paused = true;
    EXPECT_TRUE(playback.PlaySound(Named("step"), Sound::kGroupGame).IsEmpty());
    EXPECT_EQ(playback.GetCuesPlayed(), 1u) << "neither a created cue nor an empty object is a cue played";
}

TEST_F(SoundPlaybackTest, AnEmptyObjectAndAStoppedSystemAnswerSoNoCallerWaits) {
    ASSERT_TRUE(Start());
    const Sound::SoundObject empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(empty.IsStopped());
    EXPECT_FALSE(empty.IsPlaying());
    EXPECT_FALSE(empty.Play());
    EXPECT_FALSE(empty.Stop());

    Freeze();
    const Sound::SoundObject made = playback.CreateSound(Named("Game/g/step"), Sound::kGroupGame);
    Thaw();
    ASSERT_FALSE(made.IsEmpty());
    // The cue was made while the system ran, yet with running off the object reports itself empty
    // with handle 0. Stopped and loaded both answer true, so a loop waiting for either ends.
    playback.running = false;
    EXPECT_TRUE(playback.PlaySound(Named("Game/g/step"), Sound::kGroupUnpaused).IsEmpty());
    EXPECT_TRUE(made.IsEmpty());
    EXPECT_TRUE(made.IsStopped());
    EXPECT_TRUE(made.IsLoaded());
    EXPECT_FALSE(made.IsPlaying());
    EXPECT_FALSE(made.Play());
    EXPECT_EQ(made.GetCueHandle(), 0u);
    EXPECT_EQ(made.GetParameterIndex("x"), Sound::SoundObject::kNoParameter);

    // Without any playback side registered the same answers hold.
    Sound::SetSoundPlayback(nullptr);
    EXPECT_TRUE(made.IsStopped());
    EXPECT_FALSE(made.Stop());
}

TEST_F(SoundPlaybackTest, ALibraryNotStartedCreatesNothing) {
    // SetUp has registered a playback side that reports running and not paused, so the empty
    // results come from the library never having been started.
    EXPECT_TRUE(playback.PlaySound(Named("Game/g/step"), Sound::kGroupUnpaused).IsEmpty());
    EXPECT_TRUE(playback.CreateSoundOnSphere(Named("Game/g/step"), Vector4{0.0f, 0.0f, 0.0f, 1.0f},
                                             Sound::kGroupUnpaused)
                    .IsEmpty());
}

}  // namespace SoundObjectTest
