/*
 * Writes small project, sample bank, duck and marker files in memory and runs them through the
 * bank pack, its sound bank and its sample bank. Load gives the event system a project, MakePack
 * wraps it, Activate builds the event table, and BindCue then ties cues to events. One test takes
 * the whole path through the manager's ring, from creating a cue to its release. Panics are turned
 * into exceptions so that the guarded overflows can be caught. Clean-up follows the references:
 * cues, then the pack, then the manager, because a sound bank that cues still use panics when it
 * is destroyed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibraryContext.h"
#include "ApplicationLibrary/Lyrandel_FMOD/SoundTestDoubles.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYSoundModule.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYMessage.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYBankManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYCueManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodBankPack.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodCue.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSampleBank.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundBank.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundManager.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "Fixtures/SoundBankWriter.h"
#include "Platform/Fmod/FmodTesting.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodPointEmitter.h"

namespace LYFmodBankPackTest {

using SoundBankWriter::FevEvent;
using SoundBankWriter::FevGroup;
using SoundBankWriter::FevProject;

class Manager : public ZKLY::LYFmodSoundManager {
public:
    // Sets the base class's flag directly; the fixture does so after Setup has succeeded.
    void MarkInitialised() { initialised = 1; }
    using ZKLY::LYFmodSoundManager::RunLockedCycle;
    using ZKLY::LYFmodSoundManager::Setup;
    using ZKLY::LYFmodSoundManager::Teardown;
};

// A cue of another sound layer than ours: every operation does nothing.
class ForeignCue : public ZKLY::ILYCue {
public:
    bool Update(float) override { return true; }
    void Play() override {}
    void ReleaseResources() override {}
    void SetPaused(bool) override {}
    void Stop(bool) override {}
    void Suspend() override {}
    void Restore() override {}
    void Prepare(zk_uint32) override {}
    bool StopIfLooping() override { return false; }
    void AddState(zk_uint32) override {}
    void StopIfMixed() override {}
    zk_uint32 GetState() override { return 0; }
    bool IsLooping() override { return false; }
    bool IsLoading() override { return false; }
    bool HasEventRecord() override { return false; }
    // Answers that no parameter has the name, in line with the setters below that report failure.
    zk_uint16 FindParameterIndex(const char*) override { return kNoParameter; }
    float GetParameterByIndex(zk_uint16) override { return 0; }
    bool SetParameterByIndex(zk_uint16, float) override { return false; }
    bool SetParameterByName(const char*, float) override { return false; }
    bool ApplyParameters() override { return false; }
    bool RebuildParameterList() override { return false; }
    bool ReleaseEventInstance() override { return true; }
    void SetStartDelay(float) override {}
    void SetDistanceDelay(bool) override {}
    void SetVolume(float) override {}
    void InvalidateVolume() override {}
    void SetPitch(float, zk_uint32) override {}
    void SetSyncPointCallback(SyncPointCallback, void*) override {}
    void SetSpeakerRow(const float[8], zk_uint8) override {}
    void SetSpeakerMatrix(const float[8][8]) override {}
    bool Virtualize() override { return true; }
    bool CreateEventInstance() override { return false; }
    void GetLoudness(float*, float*) override {}
    zk_uint32 GetDuckRequest(float*) override { return 0; }
    bool SetPosition(zk_uint32) override { return false; }
    void SetProgrammerSound(FMOD::Sound*, ZKLY::LYFmodSampleBank*) override {}
    void FillDebugInfo(ZKLY::LYCueDebugRecord*) override {}
    // Frees nothing, so a test can keep this cue on the stack.
    void Destroy() override {}
};

class LYFmodBankPackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The packs accept the layer's cues by their runtime classes' base links.
        ZKLY::RegisterSoundLayerModule();
        FMOD::testing::Reset();
        SoundTestDoubles::InstallPools();
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYLibraryAllocator] = SoundTestDoubles::LibraryHeap();
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYObjectAllocator] = ZKKR::GetDefaultHeap();
        ZKLY::GetLibraryContext().settings->Clear();
        manager = new Manager();
        manager->ReadSettings();
        ASSERT_NE(manager->GetMessages().GetCapacity(), 0u) << "the message ring could not be had";
        ASSERT_TRUE(manager->Setup());
        manager->MarkInitialised();
        // The panic mode is shared by the whole program, so the old value is kept for TearDown to
        // put back.
        savedPanicMode = ZKKR::GetPanicMode();
        ZKKR::SetPanicMode(ZKKR::kPanicThrowException);
    }
    void TearDown() override {
        ZKKR::SetPanicMode(savedPanicMode);
        // Cues go first: a bound cue counts as a use of the pack's sound bank, and that bank must
        // not be destroyed while the count is above zero.
        for (ZKLY::LYFmodCue* cue : cues) cue->Destroy();
        delete pack;
        manager->Teardown();
        delete manager;
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYObjectAllocator] = nullptr;
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYLibraryAllocator] = nullptr;
        SoundTestDoubles::RemovePools();
        FMOD::testing::Reset();
    }
    // "proj": top (StopDistance 40) > grp > "proj/top/grp/step" (one-shot, returnType 1) and
    // "proj/top/grp/wind" (looping, parameters); "other": "other/g/far".
    FMOD::EventProject* Load() {
        FevEvent step;
        step.name = "step";
        step.systemId = 11;
        // Only this event is given a length. Its record comes out as one-shot, while the one for
        // "wind" does not.
        step.lengthMs = 400;
        step.properties = {{"returnType", 1.0f}};
        // The number beside each bank name is its type; type 0 marks a streamed bank.
        step.waveBanks = {{"bank_a", 1}, {"streamed", 0}};
        FevEvent wind;
        wind.name = "wind";
        wind.systemId = 12;
        wind.parameters = {"gust", "NumCueInstances"};
        wind.properties = {{"StopDistance", 90.0f}};
        FevGroup grp{"grp", {}, {step, wind}, {}};
        // The stop distance sits on the outer group and not on "grp", so "step" has to look two
        // levels up for it, while "wind" carries its own.
        FevGroup top{"top", {{"StopDistance", 40.0f}}, {}, {grp}};
        FevEvent far;
        far.name = "far";
        far.systemId = 13;
        FevGroup g{"g", {}, {far}, {}};
        std::vector<uint8_t> file = SoundBankWriter::WriteFev({"master", "sfx/env"}, {FevProject{"proj", {top}},
                                                                                       FevProject{"other", {g}}});
        // Stays null if the load fails, which callers that need the project can check.
        FMOD::EventProject* project = nullptr;
        EXPECT_EQ(manager->GetEventSystem()->load(file.data(), static_cast<unsigned int>(file.size()), &project),
                  FMOD::kResultOk);
        return project;
    }
    ZKLY::LYFmodBankPack* MakePack(FMOD::EventProject* project) {
        // One pack for each test: a second call would overwrite the pointer that TearDown deletes.
        pack = new ZKLY::LYFmodBankPack(1, new ZKLY::LYFmodSoundBank("proj", project, manager),
                                        new ZKLY::LYFmodSampleBank(manager));
        return pack;
    }
    ZKLY::LYFmodCue* NewCue(const char* name) {
        // Made the way the layer's cues are, as an aligned block from the default heap, because
        // the cue ends through Destroy and not through delete.
        void* block = ZKKR::GetDefaultHeap()->AllocateAligned(sizeof(ZKLY::LYFmodCue), 16);
        ZKLY::LYFmodCue* cue = new (block) ZKLY::LYFmodCue();
        cue->SetManager(manager);
        cue->SetName(name);
        // These cues are not registered with the cue manager and have no handle, so the fixture
        // keeps them and destroys them itself.
        cues.push_back(cue);
        return cue;
    }

    Manager* manager = nullptr;
    ZKLY::LYFmodBankPack* pack = nullptr;
    std::vector<ZKLY::LYFmodCue*> cues;
    zk_int32 savedPanicMode = 0;
};

TEST_F(LYFmodBankPackTest, RecordsTakeGroupPropertiesAndDuckEntriesByName) {
    FMOD::EventProject* project = Load();
    ASSERT_NE(project, nullptr);
    MakePack(project);
    // The entries are in the opposite order to the events, so a match by position would give each
    // event the wrong one. Selector 3 makes the loader take the entry offset, 80, from byte 48.
    std::vector<uint8_t> ducks =
        SoundBankWriter::WriteDuckBlock({{30.0f, 2, "proj/top/grp/wind"}, {50.0f, 7, "proj/top/grp/step"}}, 3, 80);
    const zk_uint32 size = static_cast<zk_uint32>(ducks.size());
    EXPECT_FALSE(pack->GetSoundBank()->LoadDuckTable(ducks.data(), size + 1)) << "the first word must match";
    // Loaded before Activate, so that the table is there when the event records are built.
    ASSERT_TRUE(pack->GetSoundBank()->LoadDuckTable(ducks.data(), size));
    uint32_t stored = 0;
    // 80 + 32 + 4 is the channel word of the second entry, the one for "step", which was written
    // as 7.
    std::memcpy(&stored, ducks.data() + 80 + 32 + 4, 4);
    EXPECT_EQ(stored, 5u) << "the channel is limited in the block itself";
    ASSERT_TRUE(pack->Activate());
    EXPECT_EQ(pack->GetState(), ZKLY::ILYBankPack::kLoaded);

    const ZKLY::LYEventEntry* step = pack->GetSoundBank()->FindEntry("proj/top/grp/step");
    ASSERT_NE(step, nullptr);
    EXPECT_FLOAT_EQ(step->record->stopDistance, 40.0f) << "found on the grandparent group";
    EXPECT_FLOAT_EQ(step->record->playDistance, 200.0f) << "absent everywhere";
    EXPECT_EQ(step->record->oneShot, 1u);
    EXPECT_EQ(step->record->returnType, 1u);
    ASSERT_NE(step->duckRecord, nullptr);
    EXPECT_EQ(step->duckRecord->channel, 5u);
    EXPECT_EQ(pack->FindSystemId("proj/top/grp/step"), 11);
    // 0xFFFF is the answer for a name the pack does not know.
    EXPECT_EQ(pack->FindSystemId("nothing"), 0xFFFF);

    const ZKLY::LYEventEntry* wind = pack->GetSoundBank()->FindEntry("proj/top/grp/wind");
    ASSERT_NE(wind, nullptr);
    EXPECT_FLOAT_EQ(wind->record->stopDistance, 90.0f) << "the event's own comes first";
    EXPECT_EQ(wind->record->oneShot, 0u);
    ASSERT_EQ(wind->record->parameterCount, 2);
    EXPECT_STREQ(wind->record->parameterNames[1], "NumCueInstances");
    ZKLY::LYEventNameView names = pack->GetEventNames();
    // The file holds three events, but the bank was made for "proj", so the one in "other" is not
    // listed.
    EXPECT_EQ(names.count, 2u);
    EXPECT_STREQ(names.first, "proj/top/grp/step");
    // The streamed bank (type 0) is not counted.
    EXPECT_EQ(pack->GetSoundBank()->GetWaveBankCount(), 1u);
    // Uses are counted under the bank's name with ".fsb" added.
    EXPECT_EQ(manager->GetNameUseCount("bank_a.fsb"), 1u);
    EXPECT_EQ(manager->GetNameUseCount("streamed.fsb"), 0u);
}

TEST_F(LYFmodBankPackTest, AProjectFileCutShortOrWronglyTaggedLoadsNothing) {
    FevEvent event;
    event.name = "e";
    std::vector<uint8_t> file = SoundBankWriter::WriteFev({"master"}, {FevProject{"p", {FevGroup{"g", {}, {event}, {}}}}});
    // One cut drops just the last byte; the other two stop within the first few bytes, the shorter
    // one inside the four-byte tag.
    for (size_t cut : {file.size() - 1, size_t(5), size_t(3)}) {
        FMOD::EventProject* project = nullptr;
        EXPECT_EQ(manager->GetEventSystem()->load(file.data(), static_cast<unsigned int>(cut), &project),
                  FMOD::kResultErrorLoadingFile)
            << cut;
        EXPECT_EQ(project, nullptr);
    }
    // Changes the last character of the tag and leaves the rest of the file whole, so the tag
    // alone causes the refusal.
    file[3] = '2';
    // The project pointer is optional, so null may be passed here.
    EXPECT_EQ(manager->GetEventSystem()->load(file.data(), static_cast<unsigned int>(file.size()), nullptr),
              FMOD::kResultErrorLoadingFile);
    // Starts at -1 so that a 0 shows the call wrote its answer. The refused loads must not leave a
    // project behind.
    int projects = -1;
    manager->GetEventSystem()->getNumProjects(&projects);
    EXPECT_EQ(projects, 0);
}

TEST_F(LYFmodBankPackTest, AProjectOfSmallestEventsLoadsEveryOne) {
    // An event with a one-letter name and nothing else is 36 bytes: a count check that assumes
    // more refuses a sound file once its last group holds a few of them.
    std::vector<FevEvent> events(3);
    for (size_t i = 0; i < events.size(); ++i) {
        events[i].name = std::string(1, static_cast<char>('a' + i));
        // Without a category the event takes the fewest bytes it can.
        events[i].category.clear();
    }
    std::vector<uint8_t> file = SoundBankWriter::WriteFev({}, {FevProject{"p", {FevGroup{"g", {}, events, {}}}}});
    FMOD::EventProject* project = nullptr;
    ASSERT_EQ(manager->GetEventSystem()->load(file.data(), static_cast<unsigned int>(file.size()), &project),
              FMOD::kResultOk);
    int count = 0;
    ASSERT_EQ(project->getNumEvents(&count), FMOD::kResultOk);
    EXPECT_EQ(count, 3);
}

TEST_F(LYFmodBankPackTest, BindCueAnswersByStateCueKindAndTable) {
    MakePack(Load());
    ASSERT_TRUE(pack->Activate());
    ZKLY::LYFmodCue* cue = NewCue("proj/top/grp/wind");
    // Binding fills in the event and its system id, and raises two counts: the event's own
    // instance counter and the bank's use count.
    EXPECT_EQ(pack->BindCue("proj/top/grp/wind", cue), ZKLY::ILYBankPack::kBound);
    ASSERT_NE(cue->GetEvent(), nullptr);
    EXPECT_EQ(cue->GetEventSystemId(), 12);
    EXPECT_EQ(*pack->GetSoundBank()->FindEntry("proj/top/grp/wind")->instanceCounter, 1u);
    EXPECT_EQ(pack->GetSoundBank()->GetUseCount(), 1u);

    EXPECT_EQ(pack->BindCue("other/g/far", NewCue("other/g/far")), ZKLY::ILYBankPack::kNotHeld)
        << "another project's event";
    // A name in no project at all is a failure, while an event of another project is merely not
    // held, so another pack could still answer for it.
    EXPECT_EQ(pack->BindCue("nowhere", NewCue("nowhere")), ZKLY::ILYBankPack::kFailed);
    // This class has no runtime class link to the layer's cue base, so the pack has to refuse it
    // before treating it as one of its own.
    ForeignCue foreign;
    EXPECT_EQ(pack->BindCue("proj/top/grp/wind", &foreign), ZKLY::ILYBankPack::kFailed);
    EXPECT_FALSE(pack->SetEventRecordOf("proj/top/grp/wind", &foreign));
    ZKLY::LYFmodCue* again = NewCue("proj/top/grp/wind");
    // Gives the cue its record without binding it to an event.
    EXPECT_TRUE(pack->SetEventRecordOf("proj/top/grp/wind", again));
    EXPECT_TRUE(again->HasEventRecord());
    // The name and the cue would both be accepted in the loaded state, so the state alone turns
    // the answer into "not held".
    for (zk_uint32 state : {ZKLY::ILYBankPack::kReleasing, ZKLY::ILYBankPack::kUnloading}) {
        pack->SetState(state);
        EXPECT_EQ(pack->BindCue("proj/top/grp/wind", NewCue("proj/top/grp/wind")), ZKLY::ILYBankPack::kNotHeld);
    }
}

TEST_F(LYFmodBankPackTest, TheCuesRefusingTheirDistanceGiveThree) {
    MakePack(Load());
    ASSERT_TRUE(pack->Activate());
    // A one-shot far beyond its stop distance is dropped at binding.
    FMOD::FMOD_VECTOR at{0, 0, 0};
    // Puts the listener at the origin. The emitter below is 500 away, and the stop distance of
    // "step" is 40, taken from its outer group.
    manager->GetEventSystem()->set3DListenerAttributes(0, &at, nullptr, nullptr, nullptr);
    ZKLY::LYFmodCue* cue = NewCue("proj/top/grp/step");
    void* block = ZKKR::GetDefaultHeap()->AllocateAligned(sizeof(ZKLY::LYFmodPointEmitter), 16);
    ZKLY::LYFmodPointEmitter* emitter = new (block) ZKLY::LYFmodPointEmitter();
    // The position has to be set before the binding, because that is when the distance is
    // compared.
    emitter->SetPosition(ZKLY::LYVector3{500.0f, 0, 0});
    cue->SetEmitter(emitter);
    EXPECT_EQ(pack->BindCue("proj/top/grp/step", cue), ZKLY::ILYBankPack::kRefused);
}

// Changes an event between the two passes that a sound bank makes over its project, the first to
// measure and the second to copy.
struct Renamer {
    int calls = 0;
    int count = 0;
    std::string key;
    std::vector<std::string> parameters;
    std::string newName;
    static void Hook(int32_t, void* user) {
        Renamer* self = static_cast<Renamer*>(user);
        // True for a single call. With a count of 2, calls 1 and 2 belong to the first pass, call
        // 3 makes the change, and later calls do nothing.
        if (++self->calls != self->count + 1) return;  // the second pass begins
        if (!self->newName.empty()) FMOD::testing::RenameEvent(self->key, self->newName);
        if (!self->parameters.empty()) FMOD::testing::SetEventParameters(self->key, self->parameters);
    }
};

TEST_F(LYFmodBankPackTest, NamesThatGrowBetweenThePassesStopTheProgram) {
    // Each case outgrows one buffer. The first has a longer event name. The second has a parameter
    // name one letter longer, "gusts" for "gust", with the same number of names. The third has
    // three names where two were counted, though their letters add up to less than before, so only
    // the pointer array is too small.
    struct Case {
        std::string newName;
        std::vector<std::string> parameters;
        const char* message;
    } cases[] = {
        {"proj/top/grp/wind_longer", {}, "m_pEventName overflow."},
        {"", {"gusts", "NumCueInstances"}, "m_pParamName overflow."},
        {"", {"g", "N", "x"}, "m_ppNameArray overflow."},
    };
    for (const Case& test : cases) {
        // The layer frees what the last case left only while it still tracks it: tear down first.
        manager->Teardown();
        FMOD::testing::Reset();
        ASSERT_TRUE(manager->Setup());
        FMOD::EventProject* project = Load();
        Renamer renamer;
        // The number of events in "proj", which is where its second pass starts.
        renamer.count = 2;
        renamer.key = "proj/top/grp/wind";
        renamer.newName = test.newName;
        renamer.parameters = test.parameters;
        FMOD::testing::SetProjectEventHook(&Renamer::Hook, &renamer);
        // Built directly, without a pack or a manager, so that the panic comes straight out of
        // Build.
        ZKLY::LYFmodSoundBank bank("proj", project, nullptr);
        try {
            bank.Build();
            // Reached only if Build returned without a panic.
            ADD_FAILURE() << test.message;
        } catch (const corvale2::ZKPanicException& e) {
            EXPECT_NE(std::string(e.what()).find(test.message), std::string::npos) << e.what();
        }
        // The hook holds a pointer to the local renamer, so it has to be removed before that
        // object goes out of scope.
        FMOD::testing::SetProjectEventHook(nullptr, nullptr);
    }
}

TEST_F(LYFmodBankPackTest, ABankStillUsedByCuesCannotGo) {
    ZKLY::LYFmodSoundBank* bank = new ZKLY::LYFmodSoundBank("proj", nullptr, nullptr);
    // Stands for one bound cue.
    bank->AddUse();
    try {
        // The panic is raised in the destructor. Destructors are noexcept by default, so the
        // exception can reach the handler only if this one is declared to let it out. The bank
        // must not be used or deleted again afterwards.
        delete bank;
        ADD_FAILURE();
    } catch (const corvale2::ZKPanicException& e) {
        EXPECT_NE(std::string(e.what()).find("SoundBankがCueから参照されているのに消えようとしています。"), std::string::npos);
    }
}

TEST_F(LYFmodBankPackTest, SampleBanksLoadWithTheirModesAndStreamsTakeTheirNameAndMarkers) {
    std::vector<uint8_t> fsb = SoundBankWriter::WriteFsb({{"hit", 44100, 0, {1, 2, 3}}, {"miss", 22050, 10, {}}});
    for (bool secondary : {false, true}) {
        ZKLY::LYFmodSampleBank bank(manager);
        ASSERT_TRUE(bank.LoadFsbMemory(fsb.data(), static_cast<zk_uint32>(fsb.size()), "bank_a", secondary));
        FMOD::testing::CreatedSound created = FMOD::testing::LastCreatedSound();
        // The two modes differ in one bit, 0x20000000, which is set for a secondary bank.
        EXPECT_EQ(created.mode, secondary ? 0x2A000A00u : 0x0A000A00u);
        EXPECT_EQ(created.length, fsb.size());
        EXPECT_EQ(created.type, 7);
        EXPECT_EQ(created.cbsize, 136);
        // The preload is registered under the name given at loading and lasts until Unload.
        EXPECT_TRUE(FMOD::testing::IsFsbPreloaded("bank_a"));
        FMOD::Sound* sub = nullptr;
        // Sub-sounds count from 0, so index 1 is the second sample written above.
        ASSERT_EQ(bank.GetSound()->getSubSound(1, &sub), FMOD::kResultOk);
        char name[16];
        sub->getName(name, sizeof(name));
        EXPECT_STREQ(name, "miss");
        EXPECT_FALSE(bank.IsFree()) << "a memory bank is free once unloaded";
        EXPECT_TRUE(bank.Unload());
        EXPECT_TRUE(bank.IsFree());
        EXPECT_FALSE(FMOD::testing::IsFsbPreloaded("bank_a"));
    }

    struct NameCase {
        const char* path;
        const char* name;
    } names[] = {{"a/b\\c", "c"}, {"x\\y/z", "z"}, {"plain", "plain"}, {"dir/", ""}};
    // Whichever of the two separators comes last ends the folder part, and a path that ends in one
    // gives an empty name.
    for (const NameCase& test : names) EXPECT_EQ(ZKLY::LYFmodSampleBank::StreamNameOf(test.path), test.name) << test.path;

    // The layer opens files only through the library's file callbacks, so by the system's paths.
    ZKTest::DiskTestFolder folder;
    // The iterator pair copies the full length, zero bytes included, where a plain C string would
    // stop at the first one.
    folder.Write("stream.fsb", std::string(fsb.begin(), fsb.end()));
    const std::string path = "title:/stream.fsb";
    std::vector<uint8_t> markers = SoundBankWriter::WriteMarkerBlock({{"loop", 1200}, {"end", 9000}});
    // The buffer size belongs to the whole system, so the load has to put the earlier value back
    // after opening its own stream.
    const uint32_t sizeBefore = FMOD::testing::GetObserved().streamBufferSize;
    ZKLY::LYFmodSampleBank stream(manager);
    ASSERT_TRUE(stream.LoadStream(path.c_str(), 4096, markers.data(), static_cast<zk_uint32>(markers.size()), false));
    EXPECT_EQ(FMOD::testing::LastCreatedSound().mode & 0x10000u, 0x10000u);
    EXPECT_EQ(FMOD::testing::GetObserved().streamBufferSize, sizeBefore) << "the default buffer size is back";
    EXPECT_EQ(FMOD::testing::CountCalls("System::setStreamBufferSize 4096 8"), 1) << "for this stream only";
    zk_uint32 value = 0;
    FMOD::Sound* found = nullptr;
    // A marker is found by name and gives both its value and the sound it belongs to.
    EXPECT_TRUE(stream.FindStreamMarker("end", &found, &value));
    EXPECT_EQ(value, 9000u);
    EXPECT_EQ(found, stream.GetSound());
    // Breaks the tag only. The stream itself must still load, just without markers.
    markers[0] = 'X';
    ZKLY::LYFmodSampleBank untagged(manager);
    ASSERT_TRUE(untagged.LoadStream(path.c_str(), -1, markers.data(), static_cast<zk_uint32>(markers.size()), false));
    EXPECT_TRUE(untagged.GetMarkers().empty()) << "markers only after the tag";
}

TEST_F(LYFmodBankPackTest, EventDataTheLayerCannotFreeYetIsRetriedByPoll) {
    MakePack(Load());
    ASSERT_TRUE(pack->Activate());
    // The path is given without the project, but the sample bank keeps the full one.
    ASSERT_TRUE(pack->LoadEventGroup("top/grp")) << "found under the project's name";
    EXPECT_STREQ(pack->GetSampleBank()->GetGroupName(), "proj/top/grp");
    EXPECT_TRUE(pack->HasEventData());
    EXPECT_TRUE(pack->Poll()) << "a loaded pack stays";
    // Makes the next attempt to free event data fail as not ready, which leaves the pack waiting
    // in the unloading state.
    FMOD::testing::FailNextFreeEventData(FMOD::kResultNotReady);
    EXPECT_FALSE(pack->Unload());
    EXPECT_EQ(pack->GetState(), ZKLY::ILYBankPack::kUnloading);
    EXPECT_FALSE(pack->GetSampleBank()->IsUnloaded());
    // True means the pack has to be kept and polled again. This call frees the data; the next one
    // returns false because nothing is left to wait for.
    EXPECT_TRUE(pack->Poll()) << "the unload is tried again";
    EXPECT_TRUE(pack->GetSampleBank()->IsUnloaded());
    EXPECT_FALSE(pack->Poll()) << "nothing holds the pack any more";
    EXPECT_FALSE(pack->LoadEventGroup("missing"));
}

TEST_F(LYFmodBankPackTest, ACueCreatedOnAGameThreadIsBoundPlayedStoppedAndReleased) {
    MakePack(Load());
    ASSERT_TRUE(pack->Activate());
    // Registers the pack with the bank manager, so that the binding in the cycle can find it by
    // the event's name.
    const ZKLY::LYHandle packHandle = manager->GetBanks().Add(pack);
    ASSERT_NE(packHandle, 0u);
    ZKLY::LYSoundHandle handle = manager->CreateCue("proj/top/grp/wind", ZKLY::LYCueParams());
    ASSERT_NE(handle.cue, 0u);
    // Handles the creation message. Unlike a name that no pack holds, this one is bound, so the
    // cue stays registered.
    manager->RunLockedCycle(0.016f);
    ZKLY::LYFmodCue* cue = static_cast<ZKLY::LYFmodCue*>(manager->GetCues().Get(handle.cue));
    ASSERT_NE(cue, nullptr);
    ASSERT_NE(cue->GetEvent(), nullptr) << "bound on the sound thread";
    EXPECT_NE(cue->GetRawState() & ZKLY::kLYCuePreparing, 0u);
    // Posts a 12-byte cue message with the handle at byte 8. A failed assertion in here leaves
    // only the lambda.
    auto post = [&](zk_uint8 operation) {
        ZKLY::LYMessageBuffer<12> message(ZKLY::kLYClassCue, operation, 12);
        message.Put(8, handle.cue);
        ASSERT_TRUE(manager->GetMessages().Post(message.Data()));
    };
    // Operation 0 plays the cue and operation 1, further down, stops it. Each is only queued here
    // and takes effect in the following cycle.
    post(0);
    manager->RunLockedCycle(0.016f);
    EXPECT_TRUE(cue->IsStarted());
    post(1);
    manager->RunLockedCycle(0.016f);  // stopped; the layer reports the end in its next update
    manager->RunLockedCycle(0.016f);  // finished: marked and its release posted
    manager->RunLockedCycle(0.016f);  // released
    // The cue is destroyed by now, so from here on it may be looked up only by its handle; the
    // pointer above is stale.
    EXPECT_EQ(manager->GetCues().Get(handle.cue), nullptr);
    // The release gave back the use taken at binding, which lets TearDown delete the pack.
    EXPECT_EQ(pack->GetSoundBank()->GetUseCount(), 0u);
    // Takes the pack out of the bank manager before TearDown deletes it, so that no handle to a
    // deleted pack remains.
    manager->GetBanks().Release(packHandle);
}

}  // namespace LYFmodBankPackTest
