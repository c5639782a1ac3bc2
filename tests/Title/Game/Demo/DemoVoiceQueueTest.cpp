// The cut-scene voice queue on the running sound library: the key order, the two slots and their
// readiness. The voice names are defined by no bank, so their cues are released without loading,
// which must count as done, not as a load still to wait for.
#include "Title/Source/Game/Demo/DemoVoiceQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/BufferHeap.h"
#include "Title/Game/Sound/SoundPlaybackTestSupport.h"

namespace DemoVoiceQueueTest {

class DemoVoiceQueueTest : public SoundPlaybackTestSupport::SoundPlaybackTest {
protected:
    void TearDown() override {
        queue.Clear();
        SoundPlaybackTest::TearDown();
    }
    // The names of the live cues, in the order they were made.
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (zk_uint32 cue : LiveCues()) names.push_back(Cue(cue).name);
        return names;
    }
    // Lets the sound thread run until done answers true (false after 300 cycles).
    template <class Done>
    bool RunUntil(Done done) {
        for (int i = 0; i < 300 && !done(); ++i) RunCycles(1);
        return done();
    }
    ZKTest::BufferHeap heap{1 << 16};
    DemoVoiceQueue queue{heap.get()};
};

TEST_F(DemoVoiceQueueTest, EqualKeysKeepTheirOrder) {
    ASSERT_TRUE(queue.Insert(20005, 1, 1));
    ASSERT_TRUE(queue.Insert(10030, 2, 2));
    ASSERT_TRUE(queue.Insert(20005, 3, 3));
    std::vector<zk_uint16> order;
    for (const DemoVoiceQueue::Line* l = queue.GetHead(); l != nullptr; l = l->next) order.push_back(l->character);
    EXPECT_EQ(order, (std::vector<zk_uint16>{2, 1, 3}));
    EXPECT_EQ(queue.GetNext(), queue.GetHead());
    EXPECT_STREQ(DemoVoiceQueue::MakeVoiceSoundId(10, 2, 1234, 56).GetName(), "v10021234" "0056");
    EXPECT_STREQ(DemoVoiceQueue::MakeVoiceSoundId(10, 2, 65535, 65535).GetName(), "v1002655415535");
}

TEST_F(DemoVoiceQueueTest, TwoLinesLoadAtATimeAndALineNoBankDefinesCountsAsLoaded) {
    ASSERT_TRUE(Start());
    queue.SetMap(10, 2);
    queue.Insert(10, 1, 1);
    queue.Insert(20, 1, 2);
    queue.Insert(30, 1, 3);
    Freeze();
    queue.PreloadFirst();
    EXPECT_EQ(Names(), (std::vector<std::string>{"v100200010001", "v100200010002"}));
    for (zk_uint32 cue : LiveCues()) EXPECT_EQ(Cue(cue).group, static_cast<zk_uint32>(DemoVoiceQueue::kSoundGroup));
    EXPECT_FALSE(queue.AllLoaded()) << "still to be bound on the sound thread";
    Thaw();
    ASSERT_TRUE(RunUntil([&] { return queue.AllLoaded(); }));
    EXPECT_TRUE(queue.GetSlotSound(0).IsStopped()) << "released: no bank defines it";

    queue.PlayCurrent();  // the first clip starts: slot 0
    queue.Refill();
    EXPECT_EQ(queue.GetPending(0), nullptr);
    queue.Advance();  // the first clip ends: line 3 goes into slot 0 once it is silent
    EXPECT_EQ(queue.GetCurrent(), 1);
    ASSERT_NE(queue.GetPending(0), nullptr);
    Freeze();
    queue.Refill();
    EXPECT_EQ(queue.GetPending(0), nullptr);
    EXPECT_EQ(Cue(queue.GetSlotSound(0).GetCueHandle()).name, "v100200010003");
    Thaw();
    // Nothing left to schedule: Advance still switches the slot.
    queue.Advance();
    EXPECT_EQ(queue.GetCurrent(), 0);
    queue.Advance();
    EXPECT_EQ(queue.GetCurrent(), 1);
    queue.Clear();
    EXPECT_EQ(queue.GetHead(), nullptr);
    EXPECT_EQ(queue.GetCurrent(), 0);
}

TEST_F(DemoVoiceQueueTest, WithoutARunningSoundSystemEveryLineIsLoaded) {
    playback.running = false;
    queue.Insert(10, 1, 1);
    queue.PreloadFirst();
    EXPECT_TRUE(queue.GetSlotSound(0).IsEmpty());
    EXPECT_TRUE(queue.AllLoaded());
}

}  // namespace DemoVoiceQueueTest
