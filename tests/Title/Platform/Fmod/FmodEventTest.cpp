/*
 * Drives the event layer through its public calls while a scripting interface, FMOD::testing,
 * supplies drivers, categories, event definitions and failures and reads back what came out. Time
 * comes from a manual clock, so a typical pass advances the clock, calls update, and then looks at
 * the callbacks, the counters or the mixed samples. The script and the clock setting are
 * process-wide, which is why tests reset them around their work. Scripts are set up before a
 * system is created, and releasing the system at the end is part of what is checked.
 */
#include "Platform/Fmod/FmodEvent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Platform/Fmod/FmodTesting.h"
#include "tests/Fixtures/SoundBankWriter.h"

namespace FmodEventTest {

// Global because the memory callbacks are plain function pointers with no user data. They carry
// over between tests, so a test that reads them must zero them first.
int g_allocs = 0;
int g_frees = 0;
void* CountingAlloc(unsigned int size, unsigned int, const char*) {
    ++g_allocs;
    return std::malloc(size);
}
// Not counted: resizing a held block neither adds nor removes one, so the balance of g_allocs and
// g_frees is left alone.
void* CountingRealloc(void* block, unsigned int size, unsigned int, const char*) { return std::realloc(block, size); }
void CountingFree(void* block, unsigned int, const char*) {
    ++g_frees;
    std::free(block);
}

// GoogleTest builds a new fixture for each test, so each one starts with its own clock. The clock
// is registered by address, so TearDown takes it off again before the member is destroyed;
// TearDown also runs after a failed ASSERT.
class FmodEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        FMOD::testing::Reset();
        ZKKR::SetClock(&clock);
    }
    void TearDown() override {
        ZKKR::SetClock(nullptr);
        FMOD::testing::Reset();
    }
    ZKKR::ZKManualClock clock{1000000};
};

TEST_F(FmodEventTest, ReleaseLeavesNothingAliveAndEveryBlockWentThroughTheCallbacks) {
    g_allocs = 0;
    g_frees = 0;
    // Installed before the system exists, because the call is refused once objects are alive.
    // Blocks taken earlier would also be missing from the counts compared at the end.
    ASSERT_EQ(FMOD_Memory_Initialize(nullptr, 0, &CountingAlloc, &CountingRealloc, &CountingFree, FMOD::kMemoryAllTypes),
              FMOD::kResultOk);
    // One path creates the whole chain: "env" can be looked up below although only "env/Ambient"
    // was added.
    FMOD::testing::AddCategory("env/Ambient");
    FMOD::EventSystem* eventSystem = nullptr;
    ASSERT_EQ(FMOD_EventSystem_Create(&eventSystem), FMOD::kResultOk);
    ASSERT_EQ(eventSystem->init(64, 0, nullptr), FMOD::kResultOk);
    FMOD::EventCategory* category = nullptr;
    ASSERT_EQ(eventSystem->getCategory("env/Ambient", &category), FMOD::kResultOk);
    EXPECT_EQ(eventSystem->getCategory("env", &category), FMOD::kResultOk);
    // Category names are case-sensitive. The pointer still holds a category from the earlier
    // lookups, so the null check that follows proves that a failed lookup clears it.
    EXPECT_EQ(eventSystem->getCategory("env/ambient", &category), FMOD::kResultNotFound);
    EXPECT_EQ(category, nullptr);
    EXPECT_GT(FMOD::testing::LiveObjects(), 0);
    EXPECT_EQ(FMOD::testing::Allocations(FMOD::kMemoryCategory), 3);  // master, env, env/Ambient
    // Callbacks cannot change under live objects.
    EXPECT_NE(FMOD_Memory_Initialize(nullptr, 0, &CountingAlloc, &CountingRealloc, &CountingFree, 0), FMOD::kResultOk);
    ASSERT_EQ(eventSystem->release(), FMOD::kResultOk);
    EXPECT_EQ(FMOD::testing::LiveObjects(), 0);
    EXPECT_EQ(FMOD::testing::HeldAllocations(), 0);
    // Guards the equality below, which would also hold as 0 == 0 if the callbacks had never been
    // used.
    EXPECT_GT(g_allocs, 0);
    EXPECT_EQ(g_allocs, g_frees);
}

// A name without a path finds the first loaded project's event of that own name; the output
// counts every start of an event that was not playing, and no stop takes a start back.
TEST_F(FmodEventTest, AnEventsOwnNameFindsItInLoadOrderAndEachStartIsCountedOnce) {
    using SoundBankWriter::FevEvent;
    using SoundBankWriter::FevGroup;
    using SoundBankWriter::FevProject;
    FMOD::EventSystem* system = nullptr;
    ASSERT_EQ(FMOD::EventSystem_Create(&system), FMOD::kResultOk);
    ASSERT_EQ(system->init(8, 0, nullptr), FMOD::kResultOk);
    FevEvent step;
    step.name = "step";
    step.lengthMs = 100;
    // Listed ahead of "step" in the group, so a lookup that matched only the beginning of a name
    // would return this event and fail the test.
    FevEvent stepping = step;
    stepping.name = "stepping";
    for (const char* project : {"second", "first"}) {
        // Loaded "second" first: the load order decides, not the name.
        const std::vector<uint8_t> file =
            SoundBankWriter::WriteFev({}, {FevProject{project, {FevGroup{"g", {}, {stepping, step}, {}}}}});
        // The bytes die at the end of each pass while the lookups come after the loop, so the test
        // relies on load no longer needing them once it returns.
        ASSERT_EQ(system->load(file.data(), static_cast<unsigned int>(file.size()), nullptr),
                  FMOD::kResultOk);
    }
    struct Case {
        const char* name;
        FMOD::FMOD_RESULT result;
        const char* found;
    };
    // Two forms of name are accepted: the event's own name and the full path from the project
    // down. A tail of the name ("tep"), a path without its project ("g/step") and an empty name
    // must all fail.
    for (const Case& c :
         {Case{"step", FMOD::kResultOk, "second/g/step"},
          Case{"first/g/step", FMOD::kResultOk, "first/g/step"}, Case{"tep", FMOD::kResultNotFound, nullptr},
          Case{"g/step", FMOD::kResultNotFound, nullptr}, Case{"", FMOD::kResultNotFound, nullptr}}) {
        FMOD::Event* event = nullptr;
        EXPECT_EQ(system->getEvent(c.name, FMOD::kEventModeInfoOnly, &event), c.result) << c.name;
        if (c.found == nullptr) {
            EXPECT_EQ(event, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(event, nullptr) << c.name;
        char* name = nullptr;
        ASSERT_EQ(event->getInfo(nullptr, &name, nullptr), FMOD::kResultOk);
        // getInfo gives the full path, not the own name, so the text shows which of the two
        // projects answered: "step" has to come back as "second/g/step".
        EXPECT_STREQ(name, c.found);
    }
    FMOD::EventGroup* group = nullptr;
    ASSERT_EQ(system->getGroup("first/g", false, &group), FMOD::kResultOk);
    FMOD::Event* event = nullptr;
    ASSERT_EQ(group->getEvent("step", FMOD::kEventModeNonBlocking, &event), FMOD::kResultOk);
    // The checks compare with this reading rather than with fixed totals, so starts counted
    // earlier do not matter.
    const FMOD::OutputCounts before = FMOD::GetOutputCounts();
    ASSERT_EQ(event->start(), FMOD::kResultOk);
    ASSERT_EQ(event->start(), FMOD::kResultOk);
    EXPECT_EQ(FMOD::GetOutputCounts().eventsStarted, before.eventsStarted + 1) << "already playing";
    EXPECT_EQ(FMOD::GetOutputCounts().eventsPlaying, before.eventsPlaying + 1);
    // The playing count drops at once, with no update in between, while the started count keeps
    // its value. The next start therefore brings the latter to two above the first reading.
    ASSERT_EQ(event->stop(true), FMOD::kResultOk);
    EXPECT_EQ(FMOD::GetOutputCounts().eventsStarted, before.eventsStarted + 1);
    EXPECT_EQ(FMOD::GetOutputCounts().eventsPlaying, before.eventsPlaying);
    ASSERT_EQ(event->start(), FMOD::kResultOk);
    EXPECT_EQ(FMOD::GetOutputCounts().eventsStarted, before.eventsStarted + 2);
    system->release();
}

TEST_F(FmodEventTest, DriversInitFailureAndOutputFollowTheScript) {
    FMOD::testing::SetDriverCount(0);
    // The scripted failure is used up by one init. The same system object then refuses update
    // until a second init succeeds, so a caller may retry without creating a new system.
    FMOD::testing::FailNextInit(FMOD::kResultInitFailed);
    FMOD::testing::SetOutput(FMOD::testing::Output::Buffer, 48000, 2);
    FMOD::EventSystem* eventSystem = nullptr;
    ASSERT_EQ(FMOD_EventSystem_Create(&eventSystem), FMOD::kResultOk);
    EXPECT_EQ(eventSystem->init(64, 0, nullptr), FMOD::kResultInitFailed);
    EXPECT_EQ(eventSystem->update(), FMOD::kResultNotInitialized);
    ASSERT_EQ(eventSystem->init(64, 0, nullptr), FMOD::kResultOk);
    FMOD::System* system = nullptr;
    ASSERT_EQ(eventSystem->getSystemObject(&system), FMOD::kResultOk);
    int drivers = -1;
    system->getNumDrivers(&drivers);
    EXPECT_EQ(drivers, 0);

    clock.Advance(10000);  // 10 ms: 480 frames
    ASSERT_EQ(eventSystem->update(), FMOD::kResultOk);
    EXPECT_EQ(FMOD::testing::OutputFrames(), 480u);
    // One clock unit is a microsecond here. The three steps add up to 43333, which is 2079.984
    // frames at 48000 Hz; only whole frames are written, hence 2079.
    clock.Advance(16666);  // parts of a frame carry over to the next update
    eventSystem->update();
    clock.Advance(16667);
    eventSystem->update();
    EXPECT_EQ(FMOD::testing::OutputFrames(), 2079u);  // 48000 x 43.333 ms
    // Samples are counted per channel, so stereo output holds two for each frame.
    EXPECT_EQ(FMOD::testing::OutputSamples().size(), 2u * 2079u);
    void* handle = nullptr;
    system->getOutputHandle(&handle);
    EXPECT_NE(handle, nullptr);

    FMOD::ReverbProperties block{};
    block.Room = -1000;
    FMOD::testing::AddReverbPreset("hall", block);
    FMOD::ReverbProperties read{};
    EXPECT_EQ(eventSystem->getReverbPreset("hall", &read, nullptr), FMOD::kResultOk);
    EXPECT_EQ(read.Room, -1000);
    // Preset indices start at 0, so with a single preset added index 1 is already past the end.
    EXPECT_EQ(eventSystem->getReverbPresetByIndex(1, &read, nullptr), FMOD::kResultNotFound);
    eventSystem->release();
    EXPECT_EQ(FMOD::testing::LiveObjects(), 0);
}


// A game never asks for the call log, so updates leave it empty; the sample store stays at its
// bound however long the output runs.
TEST_F(FmodEventTest, UnrecordedCallsLeaveNoLogAndTheSampleStoreStaysBounded) {
    FMOD::testing::RecordCalls(false);
    FMOD::testing::SetOutput(FMOD::testing::Output::Buffer, 48000, 2);
    FMOD::EventSystem* eventSystem = nullptr;
    ASSERT_EQ(FMOD_EventSystem_Create(&eventSystem), FMOD::kResultOk);
    ASSERT_EQ(eventSystem->init(64, 0, nullptr), FMOD::kResultOk);
    // Counted in samples, not frames: 1048576. The first update gives 480 samples and each later
    // one 48000, so the 23rd update is the first to pass the bound, at 1056480.
    const size_t bound = size_t(1) << 20;
    for (int i = 0; i < 30; ++i) {
        clock.Advance(i == 0 ? 5000 : 500000);  // then half a second: the store wraps repeatedly
        ASSERT_EQ(eventSystem->update(), FMOD::kResultOk);
    }
    EXPECT_TRUE(FMOD::testing::CallLog().empty());
    // The frame counter keeps the full total, 696240, even though the store has dropped its older
    // samples by then.
    EXPECT_EQ(FMOD::testing::OutputFrames(), 240u + 29u * 24000u);
    EXPECT_EQ(FMOD::testing::OutputSamples().size(), bound);
    // 30 seconds are 1440000 stereo frames or 2880000 samples, so a single write is larger than
    // the store and must still leave it exactly full.
    clock.Advance(30000000);  // more than the whole store at once
    eventSystem->update();
    EXPECT_EQ(FMOD::testing::OutputSamples().size(), bound);

    FMOD::testing::RecordCalls(true);
    eventSystem->update();
    // Exactly one: the updates made while recording was off are not added afterwards.
    EXPECT_EQ(FMOD::testing::CountCalls("EventSystem::update"), 1);
    eventSystem->release();
}

}  // namespace FmodEventTest

namespace FmodEventGroupTest {

// Flattens callbacks into one list of ints so that a test can compare kinds and order together.
// For a sync point, param1 carries the number itself rather than an address, and 100 is added to
// it: point 3 is stored as 103. The userdata must be a std::vector<int> that outlives the
// registration.
FMOD::FMOD_RESULT Record(FMOD::Event*, int type, void* param1, void*, void* userdata) {
    static_cast<std::vector<int>*>(userdata)->push_back(type == FMOD::kEventCallbackSyncPoint
                                                            ? 100 + static_cast<int>(reinterpret_cast<uintptr_t>(param1))
                                                            : type);
    return FMOD::kResultOk;
}

TEST(FmodEventGroupTest, InstancesLoadThenReportTheirCallbacksInsideUpdate) {
    FMOD::testing::Reset();
    FMOD::testing::EventDefinition definition;
    definition.name = "proj/amb/wind";
    // The instance stays in the loading state through the first update and becomes ready in the
    // second.
    definition.loadingUpdates = 2;
    definition.userProperties = {{"mixerNum", 1}};
    FMOD::testing::DefineEvent(definition);
    FMOD::testing::SetGroupProperty("proj", "StopDistance", 40);
    FMOD::EventSystem* system = nullptr;
    ASSERT_EQ(FMOD::EventSystem_Create(&system), FMOD::kResultOk);
    ASSERT_EQ(system->init(8, 0, nullptr), FMOD::kResultOk);
    FMOD::Event* info = nullptr;
    ASSERT_EQ(system->getEvent("proj/amb/wind", FMOD::kEventModeInfoOnly, &info), FMOD::kResultOk);
    unsigned int state = 0;
    ASSERT_EQ(info->getState(&state), FMOD::kResultOk);
    EXPECT_EQ(state, FMOD::kEventStateInfoOnly);
    float value = 0.0f;
    EXPECT_EQ(info->getProperty("mixerNum", &value), FMOD::kResultOk);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_EQ(info->getProperty("StopDistance", &value), FMOD::kResultNotFound) << "the event's own only";
    FMOD::EventGroup* group = nullptr;
    // The parent of "proj/amb/wind" is "amb", and the parent of that is "proj", where the property
    // was set. Properties are not inherited downwards: the event and "amb" both report not found,
    // and only "proj" answers 40.
    ASSERT_EQ(info->getParentGroup(&group), FMOD::kResultOk);
    FMOD::EventGroup* top = nullptr;
    ASSERT_EQ(group->getParentGroup(&top), FMOD::kResultOk);
    EXPECT_EQ(group->getProperty("StopDistance", &value), FMOD::kResultNotFound);
    EXPECT_EQ(top->getProperty("StopDistance", &value), FMOD::kResultOk);
    EXPECT_FLOAT_EQ(value, 40.0f);
    FMOD::Event* event = nullptr;
    ASSERT_EQ(group->getEvent("wind", FMOD::kEventModeNonBlocking, &event), FMOD::kResultOk);
    std::vector<int> seen;
    event->setCallback(Record, &seen);
    event->getState(&state);
    EXPECT_EQ(state, FMOD::kEventStateLoading);
    // Starting and firing a sync point are both accepted while the instance is loading, but they
    // are held back. The second update delivers them in order, started first and then 103.
    event->start();
    FMOD::testing::FireSyncPoint(event, 3);
    system->update();
    EXPECT_TRUE(seen.empty()) << "nothing while loading";
    system->update();
    event->getState(&state);
    EXPECT_EQ(state, FMOD::kEventStateReady | FMOD::kEventStatePlaying);
    EXPECT_EQ(seen, (std::vector<int>{FMOD::kEventCallbackStarted, 103}));
    event->stop(true);
    // The end is reported by the next update, not from inside stop.
    system->update();
    EXPECT_EQ(seen.back(), FMOD::kEventCallbackFinished);
    event->getState(&state);
    EXPECT_EQ(state, FMOD::kEventStateReady) << "exactly ready once stopped";
    // Fails one call only. The refused call must not count as a free, so the total below is 1
    // after two attempts.
    FMOD::testing::FailNextFreeEventData(FMOD::kResultNotReady);
    EXPECT_EQ(group->freeEventData(event, true), FMOD::kResultNotReady);
    EXPECT_EQ(group->freeEventData(event, true), FMOD::kResultOk);
    EXPECT_EQ(FMOD::testing::FreedEventData("proj/amb/wind"), 1);
    // An instance left without a callback is handed out again.
    event->setCallback(nullptr, nullptr);
    FMOD::Event* again = nullptr;
    // The group accepts the full path here as well as the own name "wind" used earlier.
    ASSERT_EQ(group->getEvent("proj/amb/wind", FMOD::kEventModeNonBlocking, &again), FMOD::kResultOk);
    EXPECT_EQ(again, event);
    system->release();
    FMOD::testing::Reset();
}


// Once its owner has let an instance go, or its project was released, no callback reaches what
// the owner gave it.
TEST(FmodEventGroupTest, AReleasedProjectsEventsCallNoOneBack) {
    FMOD::testing::Reset();
    FMOD::EventSystem* system = nullptr;
    ASSERT_EQ(FMOD::EventSystem_Create(&system), FMOD::kResultOk);
    ASSERT_EQ(system->init(8, 0, nullptr), FMOD::kResultOk);
    SoundBankWriter::FevEvent step;
    step.name = "step";
    step.lengthMs = 100;
    const std::vector<uint8_t> file = SoundBankWriter::WriteFev(
        {}, {SoundBankWriter::FevProject{"p", {SoundBankWriter::FevGroup{"g", {}, {step}, {}}}}});
    FMOD::EventProject* project = nullptr;
    ASSERT_EQ(system->load(file.data(), static_cast<unsigned int>(file.size()), &project), FMOD::kResultOk);
    ASSERT_NE(project, nullptr);
    FMOD::EventGroup* group = nullptr;
    ASSERT_EQ(system->getGroup("p/g", false, &group), FMOD::kResultOk);
    FMOD::Event* event = nullptr;
    ASSERT_EQ(group->getEvent("step", FMOD::kEventModeNonBlocking, &event), FMOD::kResultOk);
    std::vector<int> seen;
    event->setCallback(Record, &seen);
    event->start();
    system->update();
    ASSERT_FALSE(seen.empty()) << "a live instance is called back";
    seen.clear();
    // Left pending on purpose: without the release, the next update would deliver it. The vector
    // is still alive, so a stray callback would show up as an entry in it.
    FMOD::testing::FireSyncPoint(event, 3);
    ASSERT_EQ(project->release(), FMOD::kResultOk);
    system->update();
    EXPECT_TRUE(seen.empty());
    system->release();
    FMOD::testing::Reset();
}

// An event playing a sub-sound of a preloaded bank: the output at 1000 Hz mono, so an update of
// 10 ms is 10 frames and the 25-frame sound ends in the third.
struct SoundCase {
    const char* label;
    bool buffer;
    uint32_t soundRate;
    // When the bank is loaded, the end of the sound finishes the event before this length does: 25
    // frames against 1000 ms. Without the bank only the length counts, so 50 ms end in update 5.
    uint32_t lengthMs;  // 0: looping
    float eventVolume;
    float categoryVolume;
    bool muted;
    bool bankLoaded;
    // Cases that finish run past their end, so the silence after the sound is compared too.
    int updates;
    int finishedIn;  // the update whose callbacks report the end; 0: none
};

// Each case builds its own script, clock and system, then compares the output frame by frame with
// values worked out from the source samples.
TEST(FmodEventSoundTest, AnEventMixesItsSoundAtItsVolumesUntilTheSoundEnds) {
    const SoundCase cases[] = {
        {"plain", true, 1000, 1000, 1.0f, 1.0f, false, true, 5, 3},
        {"event and category volumes", true, 1000, 1000, 0.5f, 0.5f, false, true, 5, 3},
        {"half-rate sound lasts twice as long", true, 500, 1000, 1.0f, 1.0f, false, true, 7, 5},
        {"muted", true, 1000, 1000, 1.0f, 1.0f, true, true, 5, 3},
        {"null output", false, 1000, 1000, 1.0f, 1.0f, false, true, 5, 3},
        {"bank not loaded: silent, ends by its length", true, 1000, 50, 1.0f, 1.0f, false, false, 6, 5},
        {"looping wraps", true, 1000, 0, 1.0f, 1.0f, false, true, 4, 0},
    };
    std::vector<int16_t> pcm(25);
    // Gives 1000 to 25000: all different, so a shifted read is noticed, and none zero, so a sample
    // cannot pass for silence. More than 32 entries would overflow int16_t.
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(1000 * (static_cast<int>(i) + 1));
    for (const SoundCase& c : cases) {
        SCOPED_TRACE(c.label);
        FMOD::testing::Reset();
        // Lives for one case only, so it must be unregistered at the end of the pass, before it
        // goes out of scope.
        ZKKR::ZKManualClock clock{1000000};
        ZKKR::SetClock(&clock);
        FMOD::testing::SetOutput(c.buffer ? FMOD::testing::Output::Buffer : FMOD::testing::Output::Null, 1000, 1);
        FMOD::testing::AddCategory("sfx/hits");
        FMOD::testing::EventDefinition definition;
        definition.name = "proj/g/hit";
        definition.lengthMs = c.lengthMs;
        definition.category = "sfx/hits";
        definition.soundBank = "bank";
        definition.soundName = "hit";
        FMOD::testing::DefineEvent(definition);
        FMOD::EventSystem* eventSystem = nullptr;
        ASSERT_EQ(FMOD::EventSystem_Create(&eventSystem), FMOD::kResultOk);
        ASSERT_EQ(eventSystem->init(8, 0, nullptr), FMOD::kResultOk);
        FMOD::System* system = nullptr;
        eventSystem->getSystemObject(&system);
        // "hit" is the second entry, so taking the first sub-sound instead of searching by name
        // would play the wrong one.
        std::vector<uint8_t> data = SoundBankWriter::WriteFsb({{"other", 1000, 3, {}}, {"hit", c.soundRate, 0, pcm}});
        FMOD::CREATESOUNDEXINFO info{};
        // With kModeOpenMemory the first argument of createSound is the data itself, so the size
        // has to come from this structure. The buffer stays in scope until after the system is
        // released.
        info.cbsize = sizeof(info);
        info.length = static_cast<unsigned int>(data.size());
        FMOD::Sound* sound = nullptr;
        ASSERT_EQ(system->createSound(reinterpret_cast<const char*>(data.data()), FMOD::kModeOpenMemory, &info, &sound),
                  FMOD::kResultOk);
        if (c.bankLoaded) eventSystem->preloadFSB("bank", 0, sound, false);
        FMOD::EventCategory* category = nullptr;
        // The volume is set on the parent "sfx" while the event belongs to "sfx/hits", so the case
        // with two volumes also proves that a category passes its volume down: 0.5 x 0.5 leaves a
        // quarter.
        ASSERT_EQ(eventSystem->getCategory("sfx", &category), FMOD::kResultOk);
        category->setVolume(c.categoryVolume);
        FMOD::Event* event = nullptr;
        ASSERT_EQ(eventSystem->getEvent("proj/g/hit", FMOD::kEventModeNonBlocking, &event), FMOD::kResultOk);
        std::vector<int> seen;
        event->setCallback(FmodEventGroupTest::Record, &seen);
        event->setVolume(c.eventVolume);
        event->setMute(c.muted);
        event->start();
        int finishedIn = 0;
        for (int update = 1; update <= c.updates; ++update) {
            clock.Advance(10000);
            eventSystem->update();
            for (int type : seen) {
                // The list is never cleared, so an old entry is seen again after every later
                // update; the test for 0 keeps the first one. Counting updates from 1 leaves 0
                // free to mean that no end was reported.
                if (type == FMOD::kEventCallbackFinished && finishedIn == 0) finishedIn = update;
            }
        }
        EXPECT_EQ(finishedIn, c.finishedIn);
        const std::vector<float> samples = FMOD::testing::OutputSamples();
        if (!c.buffer) {
            EXPECT_TRUE(samples.empty());
        } else {
            ASSERT_EQ(samples.size(), static_cast<size_t>(c.updates) * 10);
            const bool audible = c.bankLoaded && !c.muted;
            for (size_t frame = 0; frame < samples.size(); ++frame) {
                // Integer division repeats samples without blending. At 500 Hz frames 0 and 1 both
                // use sample 0, and frame 50 reaches 25, past the end, which makes 50 frames or
                // five updates.
                size_t source = frame * c.soundRate / 1000;
                // A looping event starts over after the last sample: frame 30 plays sample 5.
                if (c.lengthMs == 0) source %= pcm.size();
                float expected = 0.0f;
                if (audible && source < pcm.size()) {
                    expected = static_cast<float>(pcm[source]) / 32768.0f * c.eventVolume * c.categoryVolume;
                }
                // Exact equality works because 32768 and the volumes used are powers of two, so
                // the scaling does not round. A volume such as 0.3 could differ in the last bit,
                // depending on the order of the multiplications.
                ASSERT_EQ(samples[frame], expected) << "frame " << frame;
            }
        }
        eventSystem->release();
        EXPECT_EQ(FMOD::testing::LiveObjects(), 0);
        ZKKR::SetClock(nullptr);
    }
    FMOD::testing::Reset();
}

}  // namespace FmodEventGroupTest
