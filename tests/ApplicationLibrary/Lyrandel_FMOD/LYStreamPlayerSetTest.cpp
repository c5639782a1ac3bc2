/*
 * Checks the byte ring that carries 16-bit samples from a writer to the mixer, and the set of
 * players that plays from such rings. The ring tests use it directly, first on one thread and then
 * on two. The player tests run against a controllable FMOD: the fixture creates an event system,
 * passes its low-level system to the set and drives time with a manual clock, so sound is pulled
 * when a test advances the clock and calls update. Completions go to one shared list of answers,
 * which SetUp empties before each test.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYStreamPlayerSet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Platform/Fmod/FmodEvent.h"
#include "Platform/Fmod/FmodTesting.h"

namespace LYStreamPlayerSetTest {

// A static list, because the completion is handed over as a plain function address and has no
// object to write into.
std::vector<bool>& Answers() {
    static std::vector<bool> answers;
    return answers;
}
void Done(bool succeeded) { Answers().push_back(succeeded); }

// Lays samples out low byte first: -200 is 0xFF38 and becomes 0x38, 0xFF.
std::vector<zk_uint8> Samples(std::initializer_list<zk_int16> values) {
    std::vector<zk_uint8> bytes;
    for (zk_int16 v : values) {
        bytes.push_back(zk_uint8(v & 0xFF));
        bytes.push_back(zk_uint8((v >> 8) & 0xFF));
    }
    return bytes;
}

TEST(LYStreamRingTest, WritesFitWholeAndShortReadsGiveSilence) {
    ZKLY::LYStreamRing ring;
    ASSERT_TRUE(ring.Allocate(8));
    std::vector<zk_uint8> six = Samples({30000, -30000, 32767});
    ASSERT_TRUE(ring.Write(six.data(), 6));
    std::vector<zk_uint8> two = Samples({1, 2});
    EXPECT_FALSE(ring.Write(two.data(), 4));  // 6 + 4 > 8: refused whole
    EXPECT_EQ(ring.GetStored(), 6u);

    float out[4] = {9, 9, 9, 9};
    ring.Read(out, 4, 1);  // 8 bytes asked, 6 held: silence, nothing consumed
    for (float v : out) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(ring.GetStored(), 6u);
    // Three mono frames take exactly the 6 bytes held. Samples are divided by 30000 and not
    // clamped, so 32767 gives 1.0922333, above full scale.
    ring.Read(out, 3, 1);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], -1.0f);
    EXPECT_FLOAT_EQ(out[2], 1.0922333f);
    EXPECT_EQ(ring.GetStored(), 0u);

    // Wrapping at the capacity, including a sample split across the end.
    std::vector<zk_uint8> wrap = Samples({100, -200, 300});
    ASSERT_TRUE(ring.Write(wrap.data(), 6));
    // One frame of three channels also takes 6 bytes: the size of a read is frames times channels
    // times 2.
    ring.Read(out, 1, 3);
    EXPECT_FLOAT_EQ(out[0], 100 / 30000.0f);
    EXPECT_FLOAT_EQ(out[1], -200 / 30000.0f);
    EXPECT_FLOAT_EQ(out[2], 300 / 30000.0f);
}

// One writer and one reader on their own threads, as the data thread and the mixer are: every
// sample arrives once and in order across many wraps of an odd-sized ring.
TEST(LYStreamRingTest, AWriterAndAReaderOnTwoThreadsPassEverySampleInOrder) {
    ZKLY::LYStreamRing ring;
    // Room for 7 samples. Writes of 6 bytes do not divide 14, so the place where a write meets the
    // end keeps shifting.
    ASSERT_TRUE(ring.Allocate(14));
    constexpr int kSamples = 20000;
    std::thread writer([&ring] {
        for (int next = 0; next < kSamples;) {
            // 20000 is 3 * 6666 + 2, so the last write carries two samples.
            const int count = next + 3 <= kSamples ? 3 : kSamples - next;
            std::vector<zk_uint8> bytes;
            for (int i = 0; i < count; ++i) {
                const zk_int16 value = static_cast<zk_int16>((next + i) % 30000);
                bytes.push_back(zk_uint8(value & 0xFF));
                bytes.push_back(zk_uint8((value >> 8) & 0xFF));
            }
            // A refused write leaves next alone, so the same samples are built again and retried
            // until the reader has made room.
            if (ring.Write(bytes.data(), static_cast<zk_uint32>(bytes.size()))) next += count;
        }
    });
    int received = 0;
    bool inOrder = true;
    while (received < kSamples) {
        float out[2] = {0, 0};
        const zk_uint32 frames = kSamples - received >= 2 ? 2 : 1;
        // The wait has to come before Read: a short read returns silence, and those zeros would be
        // counted as received samples.
        if (ring.GetStored() < frames * 2) continue;
        ring.Read(out, frames, 1);
        for (zk_uint32 i = 0; i < frames; ++i) {
            // Compared exactly, so the ring must round as this does: divide in double, then narrow
            // to float.
            inOrder = inOrder && out[i] == static_cast<float>((received % 30000) / 30000.0);
            ++received;
        }
    }
    writer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(ring.GetStored(), 0u);
}

class LYStreamPlayerSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        FMOD::testing::Reset();
        ZKKR::SetClock(&clock);
        ASSERT_EQ(FMOD_EventSystem_Create(&eventSystem), FMOD::kResultOk);
        ASSERT_EQ(eventSystem->init(8, 0, nullptr), FMOD::kResultOk);
        ASSERT_EQ(eventSystem->getSystemObject(&system), FMOD::kResultOk);
        set.SetSystem(system);
        Answers().clear();
    }
    void TearDown() override {
        // The set is closed while its FMOD system still exists. The clock is a member of the
        // fixture, so the global pointer to it is cleared before the fixture goes.
        set.Close(nullptr);
        eventSystem->release();
        ZKKR::SetClock(nullptr);
        FMOD::testing::Reset();
    }
    ZKKR::ZKManualClock clock{1000000};
    FMOD::EventSystem* eventSystem = nullptr;
    FMOD::System* system = nullptr;
    ZKLY::LYStreamPlayerSet set{64};
};

TEST_F(LYStreamPlayerSetTest, OpenStartsPlayersAtTheirFrequencyAndVolume) {
    // Opening zero players answers false and leaves the set empty, so the later Open(2) is still
    // accepted.
    set.Open(0, &Done);
    EXPECT_TRUE(set.SetVolume(0.5f));
    set.Open(2, &Done);
    EXPECT_EQ(set.GetPlayerCount(), 2u);
    EXPECT_EQ(FMOD::testing::LiveDsps(), 2);
    float frequency = 0, volume = 0;
    set.GetPlayer(1)->GetChannel()->getFrequency(&frequency);
    set.GetPlayer(1)->GetChannel()->getVolume(&volume);
    EXPECT_FLOAT_EQ(frequency, 11025.0f);
    EXPECT_FLOAT_EQ(volume, 0.5f);
    set.Open(1, &Done);  // players exist: refused, kept
    EXPECT_EQ(set.GetPlayerCount(), 2u);
    EXPECT_EQ(Answers(), (std::vector<bool>{false, true, false}));

    std::vector<zk_uint8> data = Samples({1, 2, 3});
    EXPECT_TRUE(set.Write(1, data.data(), 6));
    // With two players the valid indices are 0 and 1.
    EXPECT_FALSE(set.Write(2, data.data(), 6));

    // One second of clock time pulls 11025 samples from each player.
    clock.Advance(1000000);
    eventSystem->update();
    EXPECT_EQ(FMOD::testing::SamplesPulled(), 2u * 11025u);

    // A volume set now acts on the next Open only.
    set.SetVolume(0.25f);
    set.GetPlayer(0)->GetChannel()->getVolume(&volume);
    EXPECT_FLOAT_EQ(volume, 0.5f);
}

TEST_F(LYStreamPlayerSetTest, AFailingStartRemovesEveryPlayer) {
    // The failure comes after a DSP could be created, so the zero count of live DSPs shows that a
    // failed start gives back what it made.
    FMOD::testing::FailNextPlayDsp(FMOD::kResultBadParameter);
    set.Open(2, &Done);
    EXPECT_EQ(Answers(), (std::vector<bool>{false}));
    EXPECT_EQ(set.GetPlayerCount(), 0u);
    EXPECT_EQ(FMOD::testing::LiveDsps(), 0);
    FMOD::testing::FailNextCreateDsp(FMOD::kResultBadParameter);
    set.Open(1, &Done);
    EXPECT_EQ(FMOD::testing::LiveDsps(), 0);
}

TEST_F(LYStreamPlayerSetTest, AFailingReleaseMakesCloseFalseWithoutDone) {
    set.Open(2, &Done);
    FMOD::testing::FailNextDspRelease(FMOD::kResultBadParameter);
    // After the failed release both players still count, and the completion has not run. The
    // caller has to call Close again, and that second call answers.
    EXPECT_FALSE(set.Close(&Done));
    EXPECT_EQ(Answers(), (std::vector<bool>{true}));
    EXPECT_EQ(set.GetPlayerCount(), 2u);
    EXPECT_TRUE(set.Close(&Done));
    EXPECT_EQ(Answers(), (std::vector<bool>{true, true}));
    EXPECT_EQ(set.GetPlayerCount(), 0u);
    EXPECT_EQ(FMOD::testing::LiveDsps(), 0);
    EXPECT_EQ(FMOD::testing::LiveChannels(), 0);
}

// The buffer output hears the player: its samples, times the channel volume, on every speaker.
TEST_F(LYStreamPlayerSetTest, TheBufferOutputMixesThePlayers) {
    // The output is chosen before the event system is created, so the one from SetUp is taken down
    // first. The member then points at the new system, which TearDown releases.
    set.Close(nullptr);
    eventSystem->release();
    FMOD::testing::Reset();
    FMOD::testing::SetOutput(FMOD::testing::Output::Buffer, 11025, 2);
    ASSERT_EQ(FMOD_EventSystem_Create(&eventSystem), FMOD::kResultOk);
    ASSERT_EQ(eventSystem->init(8, 0, nullptr), FMOD::kResultOk);
    ASSERT_EQ(eventSystem->getSystemObject(&system), FMOD::kResultOk);
    set.SetSystem(system);
    set.SetVolume(0.5f);
    set.Open(1, &Done);
    std::vector<zk_uint8> data = Samples({30000, -30000});
    ASSERT_TRUE(set.Write(0, data.data(), 4));
    // 2000000 / 11025 is 181 in whole numbers. At 181 microseconds the second frame is not yet
    // complete, at 182 it is.
    clock.Advance(2000000 / 11025 + 1);  // two output frames at 11025 Hz
    eventSystem->update();
    std::vector<float> out = FMOD::testing::OutputSamples();
    ASSERT_EQ(out.size(), 4u);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
    EXPECT_FLOAT_EQ(out[2], -0.5f);
    EXPECT_FLOAT_EQ(out[3], -0.5f);
}

}  // namespace LYStreamPlayerSetTest
