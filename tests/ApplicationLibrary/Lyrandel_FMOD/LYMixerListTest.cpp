#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYMixerList.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYMessage.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYRingBuffer.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYMultiChannelData.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYRpcTable.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/SoundDataFileWriter.h"
#include "Platform/Fmod/FmodEvent.h"
#include "Platform/Fmod/FmodTesting.h"

namespace LYMixerListTest {

namespace W = SoundDataFileWriter;

// An event system with two bus events, an RPC table with "wind" on curve group 0 (0 -> 0,
// 1 -> 10) and a message ring for the retried loads.
class LYMixerListTest : public ::testing::Test {
protected:
    void SetUp() override {
        FMOD::testing::Reset();
        FMOD::testing::AddEvent("bus/a", 0, {"pitch"});
        FMOD::testing::AddEvent("bus/b", 1, {});
        ASSERT_EQ(FMOD_EventSystem_Create(&eventSystem), FMOD::kResultOk);
        ASSERT_EQ(eventSystem->init(8, 0, nullptr), FMOD::kResultOk);
        ASSERT_EQ(eventSystem->getSystemObject(&system), FMOD::kResultOk);
        ASSERT_EQ(rpc.Load(W::ToHeapBlock(W::WriteRpcSettings({{"wind", 0.5f, 0, 2}}, {{{0, 1, {{0, 0}, {1, 10}}}}}))),
                  1u);
        ASSERT_TRUE(ring.Initialize(256, ZKKR::GetDefaultHeap()));
        mixers.SetContext(&rpc, &ring);
        mixers.SetEventSystem(eventSystem);
        sets.SetContext(&rpc, &ring);
    }
    void TearDown() override {
        mixers.Release();
        eventSystem->release();
        FMOD::testing::Reset();
    }
    static std::vector<uint8_t> MixerFile() {
        return W::WriteMixerData(
            {{1, 1, "bus/a"}, {2, 1, "bus/b"}, {3, 0, "bus/a"}, {4, 1, "bus/unmatched"}},
            {{1, {{2, {{0, 1, 0, 0, 0.5f}, {1, 0, 0, 0, 0.25f}}}, {9, {{0, 0, 0, 0, 1.0f}}}}},
             {2, {{0, {{0, 0, 1, 0, 0.0f}, {1, 1, 1, 5, 0.0f}}}}},
             {3, {{0, {{0, 0, 0, 0, 1.0f}}}}}});
    }
    // Takes the pointer of the next message, which must be class 1 with the operation.
    void* TakeRetry(zk_uint8 operation) {
        alignas(8) zk_uint8 message[16];
        if (ring.PeekMessageSize() != 16 || !ring.ReadMessage(message, sizeof(message))) return nullptr;
        EXPECT_EQ(message[6], 1);
        EXPECT_EQ(message[7], operation);
        return ZKLY::LYReadField<void*>(message, 8);
    }
    float Level(FMOD::DSPConnection* connection, int speaker, int input) {
        float row[8] = {};
        connection->getLevels(speaker, row, 8);
        return row[input];
    }

    FMOD::EventSystem* eventSystem = nullptr;
    FMOD::System* system = nullptr;
    ZKLY::LYRpcTable rpc;
    ZKLY::LYMessageRingBuffer ring;
    ZKLY::LYMixerList mixers;
    ZKLY::LYMultiChannelData sets;
};

TEST_F(LYMixerListTest, MixersOpenTheirEventsAndConnectTheirOutputs) {
    EXPECT_FALSE(mixers.Load(nullptr));
    ASSERT_TRUE(mixers.Load(W::ToHeapBlock(MixerFile())));
    // A name without a record makes no mixer.
    ASSERT_EQ(mixers.GetMixerCount(), 3u);
    ZKLY::LYMixer* a = mixers.Find(1);
    ZKLY::LYMixer* b = mixers.Find(2);
    ZKLY::LYMixer* noEvent = mixers.Find(3);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(noEvent, nullptr);
    EXPECT_EQ(FMOD::testing::StartedEvents(), 2);
    EXPECT_EQ(noEvent->GetEvent(), nullptr);  // create flag clear
    EXPECT_EQ(noEvent->GetConnection(0), nullptr);

    // No sub-group: the head is the input. One sub-group: the first "ChannelGroup" along the
    // first inputs.
    EXPECT_EQ(a->GetInputDsp(), a->GetDspHead());
    ASSERT_NE(b->GetInputDsp(), nullptr);
    EXPECT_NE(b->GetInputDsp(), b->GetDspHead());
    char name[32] = {};
    b->GetInputDsp()->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ(name, "ChannelGroup");
    EXPECT_EQ(mixers.FindDsp(2), b->GetInputDsp());
    EXPECT_EQ(mixers.FindDsp(77), nullptr);

    // Rows are [speaker][input]; target 9 is no mixer: nothing is connected for it.
    ASSERT_NE(a->GetConnection(0), nullptr);
    EXPECT_FLOAT_EQ(Level(a->GetConnection(0), 1, 0), 0.5f);
    EXPECT_FLOAT_EQ(Level(a->GetConnection(0), 0, 1), 0.25f);
    EXPECT_FLOAT_EQ(Level(a->GetConnection(0), 0, 0), 0.0f);
    EXPECT_EQ(a->GetConnection(1), nullptr);
    int inputs = 0;
    b->GetInputDsp()->getNumInputs(&inputs);
    EXPECT_EQ(inputs, 1);

    // Target 0 feeds the master group's head.
    FMOD::ChannelGroup* master = nullptr;
    FMOD::DSP* masterHead = nullptr;
    system->getMasterChannelGroup(&master);
    master->getDSPHead(&masterHead);
    EXPECT_EQ(mixers.FindDsp(0), masterHead);
    masterHead->getNumInputs(&inputs);
    EXPECT_EQ(inputs, 1);

    // Only RPC-driven mixers recompute; the level with curve group 5 made no parameter.
    EXPECT_FALSE(a->IsDynamic());
    EXPECT_TRUE(b->IsDynamic());
    EXPECT_FLOAT_EQ(Level(b->GetConnection(0), 0, 0), 5.0f);
    rpc.ClearChanged();
    rpc.SetValue(0, 1.0f);
    mixers.Update(0.016f);
    EXPECT_FLOAT_EQ(Level(b->GetConnection(0), 0, 0), 10.0f);
    EXPECT_FLOAT_EQ(Level(b->GetConnection(0), 1, 1), 0.0f);

    mixers.SetEventParameter("pitch", 3.0f);
    float pitch = 0;
    EXPECT_TRUE(FMOD::testing::GetEventParameter(a->GetEvent(), "pitch", &pitch));
    EXPECT_FLOAT_EQ(pitch, 3.0f);
}

TEST_F(LYMixerListTest, UsedMixersStopTheReleaseAndDeferANewLoad) {
    ASSERT_TRUE(mixers.Load(W::ToHeapBlock(MixerFile())));
    mixers.Find(2)->AddUse();
    EXPECT_FALSE(mixers.Release());
    EXPECT_EQ(mixers.GetMixerCount(), 2u);  // the last went, the used one and the one before stay

    void* next = W::ToHeapBlock(MixerFile());
    EXPECT_TRUE(mixers.Load(next));
    EXPECT_EQ(TakeRetry(11), next);
    mixers.Find(2)->RemoveUse();
    EXPECT_TRUE(mixers.Load(next));  // the retry: the file was left as it came
    EXPECT_EQ(mixers.GetMixerCount(), 3u);
    EXPECT_EQ(FMOD::testing::LiveEvents(), 2);
}

TEST_F(LYMixerListTest, RefusedFilesAreFreed) {
    std::vector<uint8_t> bad = MixerFile();
    bad[4] = 1;  // version 0x00010001
    zk_uint32 before = ZKKR::GetDefaultHeap()->GetAllocatedBlockCount();
    EXPECT_FALSE(mixers.Load(W::ToHeapBlock(bad)));
    std::vector<uint8_t> overlap = W::WriteMultiChannelData({{1, {{0, {{0, 0, 0, 0, 1}}}}}});
    overlap[12] = 0;  // the sets start inside the header
    EXPECT_FALSE(sets.Load(W::ToHeapBlock(overlap)));
    EXPECT_EQ(ZKKR::GetDefaultHeap()->GetAllocatedBlockCount(), before);
}

TEST_F(LYMixerListTest, LevelSetsSpreadTheChannelsOfAGroup) {
    ASSERT_TRUE(sets.Load(W::ToHeapBlock(W::WriteMultiChannelData(
        {{1, {{0, {{0, 0, 0, 0, 1.0f}, {1, 1, 0, 0, 0.5f}}}}},
         {2, {{0, {{0, 0, 0, 0, 1.0f}, {1, 1, 0, 0, 1.0f}}}, {0, {{0, 1, 0, 0, 1.0f}, {1, 0, 0, 0, 1.0f}}}}},
         {3, {{0, {{0, 0, 1, 0, 0.0f}}}}}}))));
    FMOD::ChannelGroup* group = nullptr;
    system->getMasterChannelGroup(&group);
    FMOD::Channel* left = FMOD::testing::AddChannel(group);
    FMOD::Channel* right = FMOD::testing::AddChannel(group);
    int connection = 0;
    float row[8] = {};

    ZKLY::LYMultiChannelSet* one = sets.Find(1);
    ASSERT_NE(one, nullptr);
    one->Apply(nullptr, group, true, system);  // no connection: nothing
    right->KW_getSpeakerLevels(1, row, 8);
    EXPECT_FLOAT_EQ(row[1], 0.0f);
    one->Apply(&connection, group, true, system);
    right->KW_getSpeakerLevels(1, row, 8);
    EXPECT_FLOAT_EQ(row[1], 0.5f);
    left->KW_getSpeakerLevels(0, row, 8);
    EXPECT_FLOAT_EQ(row[0], 1.0f);
    EXPECT_FLOAT_EQ(row[1], 0.0f);

    // Unforced and unchanged: nothing.
    const float cleared[8] = {};
    left->KW_setSpeakerLevels(0, cleared, 8);
    one->Apply(&connection, group, false, system);
    left->KW_getSpeakerLevels(0, row, 8);
    EXPECT_FLOAT_EQ(row[0], 0.0f);

    // Two outputs of two levels: four parameters against two entries, never applied.
    ZKLY::LYMultiChannelSet* two = sets.Find(2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->GetParameterCount(), 4u);
    two->Apply(&connection, group, true, system);
    left->KW_getSpeakerLevels(0, row, 8);
    EXPECT_FLOAT_EQ(row[0], 0.0f);

    // An RPC level follows its entry: changed after the value moves.
    ZKLY::LYMultiChannelSet* driven = sets.Find(3);
    ASSERT_NE(driven, nullptr);
    EXPECT_TRUE(driven->HasRpc());
    rpc.ClearChanged();
    sets.Update(0);
    EXPECT_FALSE(driven->IsChanged());
    rpc.SetValue(0, 1.0f);
    sets.Update(0);
    EXPECT_TRUE(driven->IsChanged());
    driven->Apply(&connection, group, false, system);
    left->KW_getSpeakerLevels(0, row, 8);
    EXPECT_FLOAT_EQ(row[0], 10.0f);

    // A set in use defers the next load through the ring.
    one->AddUse();
    void* next = W::ToHeapBlock(W::WriteMultiChannelData({{7, {}}}));
    EXPECT_TRUE(sets.Load(next));
    EXPECT_EQ(TakeRetry(21), next);
    one->RemoveUse();
    EXPECT_TRUE(sets.Load(next));
    EXPECT_EQ(sets.GetSetCount(), 1u);
    EXPECT_EQ(sets.Find(1), nullptr);

    // A set without outputs (a file may hold one) is never applied, and does not stop the game.
    ZKLY::LYMultiChannelSet* empty = sets.Find(7);
    ASSERT_NE(empty, nullptr);
    left->KW_setSpeakerLevels(0, cleared, 8);
    empty->Apply(&connection, group, true, system);
    left->KW_getSpeakerLevels(0, row, 8);
    EXPECT_FLOAT_EQ(row[0], 0.0f);
}

}  // namespace LYMixerListTest
