/*
 * Drives the cue manager with hand-made messages and direct update calls, and reads the results
 * from a log that scripted cues write. Send passes a message straight to the command handler,
 * while Pump drains the ring as the sound thread would, so messages that the cue manager posts for
 * itself are handled only by a later Pump. The manager normally runs without its set-up; the
 * loudness test does the set-up and teardown itself. Cues stay registered until a release message
 * or TearDown destroys them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibraryContext.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYMessage.h"
#include "ApplicationLibrary/Lyrandel_FMOD/SoundTestDoubles.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYCueManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodCue.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundManager.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "Platform/Fmod/FmodTesting.h"

namespace LYCueManagerTest {

// The set-up and teardown, for the test that needs the settings they hand over.
class SetUpManager : public ZKLY::LYFmodSoundManager {
public:
    using ZKLY::LYFmodSoundManager::Setup;
    using ZKLY::LYFmodSoundManager::Teardown;
};

// A cue that answers what the test scripts and writes down what it was asked.
class ScriptedCue : public ZKLY::LYFmodDivideListenerCue {
public:
    // The log belongs to the fixture and has to outlive the cue, whose destructor still writes to
    // it.
    explicit ScriptedCue(std::vector<std::string>* log) : log(log) {}
    ~ScriptedCue() override { log->push_back(tag + " destroyed"); }
    // False tells the cue manager that the cue has finished.
    bool Update(float) override { return alive; }
    void Play() override { log->push_back(tag + " Play"); }
    void Stop(bool immediate) override { log->push_back(tag + (immediate ? " Stop 1" : " Stop 0")); }
    void SetPaused(bool paused) override { log->push_back(tag + (paused ? " Pause 1" : " Pause 0")); }
    void Suspend() override { log->push_back(tag + " Suspend"); }
    void Restore() override { log->push_back(tag + " Restore"); }
    bool StopIfLooping() override {
        log->push_back(tag + " StopIfLooping");
        // False means that no event record is there yet, which makes the cue manager post a retry.
        return hasRecord;
    }
    void AddState(zk_uint32 bits) override { state |= bits; }
    zk_uint32 GetState() override { return state; }
    bool IsLooping() override { return looping; }
    void GetLoudness(float* now, float* previous) override {
        *now = loudness;
        *previous = -60.0f;
    }
    zk_uint32 GetDuckRequest(float* level) override {
        *level = duckLevel;
        // The channel is the return value and the level goes out through the pointer; a level of
        // -1 asks for no ducking.
        return duckChannel;
    }

    std::vector<std::string>* log;
    std::string tag;
    bool alive = true;
    bool hasRecord = false;
    bool looping = false;
    zk_uint32 state = ZKLY::kLYCueCreated;
    float loudness = -60.0f;
    float duckLevel = -1.0f;
    zk_uint32 duckChannel = 0;
};

class LYCueManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYLibraryAllocator] = SoundTestDoubles::LibraryHeap();
        ZKLY::GetLibraryContext().settings->Clear();
        manager = new SetUpManager();
        manager->ReadSettings();
        ASSERT_NE(manager->GetMessages().GetCapacity(), 0u) << "the message ring could not be had";
    }
    void TearDown() override {
        // Walks a copy of the handles, because each Release changes the registry being emptied.
        for (ZKLY::LYHandle handle : std::vector<ZKLY::LYHandle>(Cues().GetLiveHandles())) {
            ZKLY::ILYCue* cue = Cues().Get(handle);
            Cues().Release(handle);
            cue->Destroy();
        }
        delete manager;
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYLibraryAllocator] = nullptr;
    }
    ZKLY::LYCueManager& Cues() { return manager->GetCues(); }
    ScriptedCue* Add(const std::string& tag, zk_uint32 group = ZKLY::ILYCue::kNoGroup, ZKLY::LYHandle* handle = nullptr) {
        // Cues end through Destroy and not through delete, so the block comes from the default
        // heap with 16-byte alignment and the cue is constructed in place.
        void* block = ZKKR::GetDefaultHeap()->AllocateAligned(sizeof(ScriptedCue), 16);
        ScriptedCue* cue = new (block) ScriptedCue(&log);
        cue->tag = tag;
        cue->SetGroup(group);
        ZKLY::LYHandle added = Cues().Add(cue);
        EXPECT_NE(added, 0u);
        if (handle != nullptr) *handle = added;
        return cue;
    }
    // Skips the ring and runs the command at once. The size is what the handler is told, so
    // passing 12 hides word12 even though the buffer holds it.
    void Send(zk_uint8 operation, zk_uint32 word8, zk_uint32 word12 = 0, zk_uint16 size = 16) {
        ZKLY::LYMessageBuffer<16> message(ZKLY::kLYClassCue, operation, size);
        message.Put(8, word8);
        message.Put(12, word12);
        Cues().ExecuteCommand(message.bytes, size);
    }
    // What the sound thread's pump does with the ring: every class 2 message goes to the cues.
    int Pump() {
        int handled = 0;
        ZKLY::LYMessageRingBuffer& ring = manager->GetMessages();
        // The amount to read is fixed before the first message, so messages posted by the handlers
        // wait for the next call. Without this, a retry that posts itself again would keep the
        // loop running for good.
        zk_uint32 budget = ring.GetUsedSize();
        alignas(8) zk_uint8 buffer[ZKLY::kLYMaxMessageSize];
        while (budget > 0) {
            zk_uint32 size = ring.PeekMessageSize();
            if (size == 0 || !ring.ReadMessage(buffer, sizeof(buffer))) break;
            // Stops at zero instead of wrapping when a message is larger than what is left of the
            // budget.
            budget = size < budget ? budget - size : 0;
            Cues().ExecuteCommand(buffer, size);
            ++handled;
        }
        return handled;
    }

    // Held by its base type; the loudness test casts back to SetUpManager to reach Setup and
    // Teardown.
    ZKLY::LYFmodSoundManager* manager = nullptr;
    std::vector<std::string> log;
};

TEST_F(LYCueManagerTest, StopIfLoopingIsRetriedOnlyForTheSameCue) {
    ZKLY::LYHandle handle = 0;
    ScriptedCue* cue = Add("a", ZKLY::ILYCue::kNoGroup, &handle);
    // Operation 14 asks the cue once directly. The false answer posts operation 15, which the
    // first Pump handles, and that asks again and posts another.
    Send(14, handle);
    EXPECT_EQ(Pump(), 1) << "no event record yet: operation 15 was posted";
    EXPECT_EQ(log, (std::vector<std::string>{"a StopIfLooping", "a StopIfLooping"}));
    cue->hasRecord = true;
    // Handles the retry left by the previous Pump. The cue now answers true, so the ring stays
    // empty.
    EXPECT_EQ(Pump(), 1);
    EXPECT_EQ(Pump(), 0) << "the bound cue answered: nothing more is posted";

    // A retry whose handle names another cue by now does nothing.
    cue->hasRecord = false;
    log.clear();
    Send(14, handle);
    // Takes the first cue out at once, while the retry posted by operation 14 is still waiting in
    // the ring.
    Send(6, handle);
    ZKLY::LYHandle other = 0;
    Add("b", ZKLY::ILYCue::kNoGroup, &other);
    // The low 16 bits are the slot, so the remaining bits have to tell the new cue from the old
    // one.
    EXPECT_EQ(other & 0xFFFFu, handle & 0xFFFFu) << "the slot is reused";
    Pump();
    EXPECT_EQ(log, (std::vector<std::string>{"a StopIfLooping", "a destroyed"}));
    Send(0, handle);
    EXPECT_EQ(log.size(), 2u) << "a stale handle is ignored after its slot was reused";
}

TEST_F(LYCueManagerTest, FinishedCuesAreMarkedAndDestroyedByTheNextPump) {
    ZKLY::LYHandle handle = 0;
    ScriptedCue* cue = Add("a", ZKLY::ILYCue::kNoGroup, &handle);
    Add("b");
    Cues().UpdateCues(0.016f);
    EXPECT_EQ(Cues().GetLiveCount(), 2u);
    cue->alive = false;
    Cues().UpdateCues(0.016f);
    // The walk only marks the cue and posts its release, which is the single message the next Pump
    // handles.
    EXPECT_NE(cue->GetState() & ZKLY::kLYCueFinished, 0u);
    EXPECT_EQ(Cues().GetLiveCount(), 2u) << "never destroyed inside the walk";
    EXPECT_EQ(Pump(), 1);
    EXPECT_EQ(log.back(), "a destroyed");
    EXPECT_EQ(Cues().Get(handle), nullptr);
    EXPECT_EQ(Cues().GetLiveCount(), 1u);
}

struct Visit {
    // The callback travels in a message as a plain function pointer and cannot capture anything,
    // so its output goes through this static.
    static std::vector<std::string>* seen;
    static void Record(zk_uint32 value, ZKLY::ILYCue* cue, bool last) {
        seen->push_back(std::to_string(value) + " " + static_cast<ScriptedCue*>(cue)->tag + (last ? " last" : ""));
    }
};
std::vector<std::string>* Visit::seen = nullptr;

TEST_F(LYCueManagerTest, GroupCommandsActOnTheirGroupAndTheVisitorKnowsTheLast) {
    std::vector<std::string> seen;
    Visit::seen = &seen;
    ZKLY::LYMessageBuffer<20> visit(ZKLY::kLYClassCue, 37, 20);
    // The function pointer takes bytes 8 to 15 and the value passed to it bytes 16 to 19, which
    // makes 20 in all.
    visit.Put(8, &Visit::Record);
    visit.Put(16, zk_uint32(9));
    Cues().ExecuteCommand(visit.bytes, 20);
    EXPECT_TRUE(seen.empty()) << "no cue, no call";

    ScriptedCue* one = Add("one", 4);
    ScriptedCue* held = Add("held", 4);
    Add("other", 5);
    one->looping = true;
    // Stop and pause reach both cues of group 4. Suspend and restore reach "one", which loops and
    // is not held, and leave this one out.
    held->state |= ZKLY::kLYCueHeld | ZKLY::kLYCueVirtual;
    one->state |= ZKLY::kLYCueVirtual;
    Send(31, 0, 4);
    Send(32, 0, 4);
    Send(33, 0, 4);
    Send(34, 0, 4);
    Send(35, 0, 4);
    EXPECT_EQ(log, (std::vector<std::string>{"one Stop 0", "held Stop 0", "one Pause 1", "held Pause 1", "one Pause 0",
                                             "held Pause 0", "one Suspend", "one Restore"}));
    Cues().ExecuteCommand(visit.bytes, 20);
    // The visitor ignores groups, follows the order of registration, and sets its flag on the
    // third of three cues.
    EXPECT_EQ(seen, (std::vector<std::string>{"9 one", "9 held", "9 other last"}));
    log.clear();
    // Operation 20 needs no group, so a 12-byte message is enough, and each of the three cues logs
    // one call.
    Send(20, 0, 0, 12);
    EXPECT_EQ(log.size(), 3u);
    Send(31, 0, 4, 12);
    EXPECT_EQ(log.size(), 3u) << "a message too short for its group does nothing";
}

TEST_F(LYCueManagerTest, LoudnessFollowsTheHistoryAndDuckLevelsKeepTheLargest) {
    EXPECT_FLOAT_EQ(Cues().MeasureLoudness(), -60.0f) << "no cue, a zero history";
    // The set-up hands the cue manager its history length and peak mode.
    FMOD::testing::Reset();
    SoundTestDoubles::InstallPools();
    // Both settings have to be in place before Setup, which passes them on.
    ZKLY::GetLibraryContext().settings->Set(u"VolumeAverageNum", u"4");
    ZKLY::GetLibraryContext().settings->Set(u"HDRCalculateType", u"0");
    ASSERT_TRUE(static_cast<SetUpManager*>(manager)->Setup());
    manager->SetAttackValue(0.5f);
    ScriptedCue* a = Add("a");
    a->loudness = -10.0f;
    // -10 dB is a power of 0.1. The attack value of 0.5 takes half of it, 0.05, and 10 *
    // log10(0.05) is -13.0103.
    EXPECT_NEAR(Cues().MeasureLoudness(), -13.0103f, 1e-4f);

    a->duckChannel = 2;
    a->duckLevel = 30.0f;
    ScriptedCue* b = Add("b");
    b->duckChannel = 2;
    b->duckLevel = 45.0f;
    ScriptedCue* c = Add("c");
    // Channel 6 lies outside the six levels 0 to 5, so its 90 must not show up anywhere.
    c->duckChannel = 6;
    c->duckLevel = 90.0f;
    ScriptedCue* d = Add("d");
    d->duckChannel = 3;
    float levels[6];
    // The array is not initialised here, so the call has to write all six levels, including those
    // no cue asks for.
    Cues().CollectDuckLevels(levels);
    EXPECT_FLOAT_EQ(levels[2], 45.0f);
    EXPECT_FLOAT_EQ(levels[3], 0.0f) << "-1 asks for nothing";
    for (int i : {0, 1, 4, 5}) EXPECT_FLOAT_EQ(levels[i], 0.0f);
    // Undone here because the fixture's TearDown does not match this test's extra Setup.
    static_cast<SetUpManager*>(manager)->Teardown();
    SoundTestDoubles::RemovePools();
    FMOD::testing::Reset();
}

}  // namespace LYCueManagerTest
