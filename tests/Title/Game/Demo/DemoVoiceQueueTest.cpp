#include "Title/Source/Game/Demo/DemoVoiceQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/BufferHeap.h"

namespace DemoVoiceQueueTest {

// Cue n + 1 for the n-th created sound; playing cues are listed by the test.
class Voices : public AppSoundCueService {
public:
    bool IsRunning() override { return true; }
    zk_uint32 CreateCue(const char* soundId, zk_int32 mode) override {
        created.push_back(std::string(soundId) + "/" + std::to_string(mode));
        return static_cast<zk_uint32>(created.size());
    }
    bool Play(zk_uint32 cue) override {
        played.push_back(cue);
        playing.push_back(cue);
        return true;
    }
    void Stop(zk_uint32) override {}
    bool IsCueReady(zk_uint32 cue) override { return cue <= ready; }
    bool IsCuePlaying(zk_uint32 cue) override {
        for (zk_uint32 c : playing)
            if (c == cue) return true;
        return false;
    }

    std::vector<std::string> created;
    std::vector<zk_uint32> played, playing;
    zk_uint32 ready = 0;
};

class DemoVoiceQueueTest : public ::testing::Test {
protected:
    DemoVoiceQueueTest() { SetAppSoundCueService(&voices); }
    ~DemoVoiceQueueTest() override {
        queue.Clear();
        SetAppSoundCueService(nullptr);
    }
    Voices voices;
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
    char id[32];
    ASSERT_TRUE(DemoVoiceQueue::MakeVoiceSoundId(10, 2, 1234, 56, id, sizeof id));
    EXPECT_STREQ(id, "v10021234" "0056");
    EXPECT_FALSE(DemoVoiceQueue::MakeVoiceSoundId(10, 2, 1234, 56, id, 8));
}

TEST_F(DemoVoiceQueueTest, TheThirdLineWaitsForTheFirstSlotToFallSilent) {
    queue.SetMap(10, 2);
    queue.Insert(10, 1, 1);
    queue.Insert(20, 1, 2);
    queue.Insert(30, 1, 3);
    queue.PreloadFirst();
    EXPECT_EQ(voices.created, (std::vector<std::string>{"v100200010001/3", "v100200010002/3"}));
    EXPECT_FALSE(queue.AllLoaded());
    voices.ready = 2;
    EXPECT_TRUE(queue.AllLoaded());
    queue.PlayCurrent();  // the first clip starts: slot 0
    queue.Refill();
    EXPECT_EQ(voices.created.size(), 2u);
    queue.Advance();  // the first clip ends: line 3 waits for slot 0
    EXPECT_EQ(queue.GetCurrent(), 1);
    queue.Refill();
    EXPECT_EQ(voices.created.size(), 2u);  // slot 0 still sounds
    voices.playing.clear();
    queue.Refill();
    ASSERT_EQ(voices.created.size(), 3u);
    EXPECT_EQ(voices.created[2], "v100200010003/3");
    EXPECT_EQ(queue.GetPending(0), nullptr);
    queue.PlayCurrent();
    EXPECT_EQ(voices.played, (std::vector<zk_uint32>{1, 2}));
    // Nothing left to schedule: Advance still switches the slot.
    queue.Advance();
    EXPECT_EQ(queue.GetCurrent(), 0);
    queue.Advance();
    EXPECT_EQ(queue.GetCurrent(), 1);
    queue.Clear();
    EXPECT_EQ(queue.GetHead(), nullptr);
    EXPECT_EQ(queue.GetCurrent(), 0);
}

}  // namespace DemoVoiceQueueTest
