/*
 * Drives a sound manager's bank commands and cue binding through its message ring: a test adds
 * scripted packs to the registry, posts a message, runs cycles, then reads the outcome from the
 * record, the pack states and the bytes still pending. A cycle works off messages and then updates
 * the packs, so what the update posts is carried out in a later cycle. The packs answer from plain
 * fields, which a test changes between cycles to play a failed unload, a finished pack or a
 * missing marker.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYBankManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibraryContext.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYMessage.h"
#include "ApplicationLibrary/Lyrandel_FMOD/SoundTestDoubles.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodCallback.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "Platform/Fmod/FmodEvent.h"
#include "Platform/Fmod/FmodTesting.h"
#include "tests/Fixtures/SoundBankWriter.h"

namespace LYBankManagerTest {

using SoundTestDoubles::Record;

// A pack that answers as scripted and records what it is asked, under its name. It lives on the
// C++ heap, as the registry's packs do, so destroying it is the bank commands' business.
class ScriptedPack : public ZKLY::ILYBankPack {
public:
    // The record is held by reference and written to by the destructor too, so it has to outlive
    // the pack. Packs made without an id share 0xFFFFFFFF, which leaves the name to tell them
    // apart.
    ScriptedPack(Record& record, std::string name, zk_uint32 id = 0xFFFFFFFFu)
        : ZKLY::ILYBankPack(id), record(record), name(std::move(name)) {}
    ~ScriptedPack() override { record.Add(name + ".destroyed"); }
    bool Activate() override {
        record.Add(name + ".Activate");
        state = kLoaded;
        return true;
    }
    // The state turns to kUnloading whatever the answer, so a command that comes round again after
    // a false finds the pack unloading and does not ask it twice. Scripted answers are taken from
    // the front; with none left the unload succeeds.
    bool Unload() override {
        record.Add(name + ".Unload");
        state = kUnloading;
        if (unloadAnswers.empty()) return true;
        const bool answer = unloadAnswers.front();
        unloadAnswers.pop_front();
        return answer;
    }
    zk_int32 BindCue(const char*, ZKLY::ILYCue*) override { return bindAnswer; }
    bool Poll() override { return pollAnswer; }
    bool SetEventRecordOf(const char* event, ZKLY::ILYCue*) override { return event == holds; }
    bool HoldsEvent(const char* event) override { return event == holds; }
    bool LoadEventGroup(const char*) override { return false; }
    bool LoadFsbFile(const char*, const char*) override { return false; }
    bool LoadFsbMemory(void*, zk_uint32, const char*, bool) override { return false; }
    bool LoadStream(const char*, zk_int32, const void*, zk_uint32, bool) override { return false; }
    zk_uint16 FindSystemId(const char*) override { return 0xFFFF; }
    void ReleaseWaveBanks() override { record.Add(name + ".ReleaseWaveBanks"); }
    ZKLY::LYEventNameView GetEventNames() override { return ZKLY::LYEventNameView{0, nullptr, 0, nullptr, 0}; }
    bool Rebuild() override {
        record.Add(name + ".Rebuild");
        return true;
    }
    void MarkUnloading() override {}
    // The call is recorded before the marker is compared, so a refused question counts too. On a
    // match the pack's own address is handed out as the bank pointer, which tests only compare and
    // never read through, and 3 is the number of the sub-sound wanted from the stream. On a
    // mismatch the outputs stay as they were.
    bool FindStreamMarker(const char* marker, FMOD::Sound** sound, zk_uint32* value,
                          ZKLY::LYFmodSampleBank** bank) override {
        record.Add(name + ".FindStreamMarker " + marker);
        if (marker != markerName) return false;
        *sound = markerSound;
        *value = 3;
        *bank = reinterpret_cast<ZKLY::LYFmodSampleBank*>(this);
        return true;
    }
    const char* GetName() override { return name.empty() ? nullptr : name.c_str(); }

    Record& record;
    std::string name;
    std::string holds;
    std::deque<bool> unloadAnswers;
    bool pollAnswer = true;
    zk_int32 bindAnswer = kNotHeld;
    std::string markerName;
    FMOD::Sound* markerSound = nullptr;
};

// The cue registry whose cues are busy while the test says so.
class BusyCues : public ZKLY::LYCueManager {
public:
    bool IsAnyLoading() override { return busy; }
    bool busy = false;
};

// A cue that records its binding steps.
class BindingCue : public SoundTestDoubles::RecordingCue {
public:
    using SoundTestDoubles::RecordingCue::RecordingCue;
    void SetProgrammerSound(FMOD::Sound* sound, ZKLY::LYFmodSampleBank* owner) override {
        record.Add(std::string("cue.SetProgrammerSound") + (sound == nullptr ? " null" : " sound"));
        programmerOwner = owner;
    }
    ZKLY::LYFmodSampleBank* programmerOwner = nullptr;
};

class Manager : public ZKLY::LYFmodSoundManager {
public:
    explicit Manager(const ZKLY::LYSoundParts& parts) : ZKLY::LYFmodSoundManager(parts) {}
    using ZKLY::LYFmodSoundManager::RunLockedCycle;
    using ZKLY::LYFmodSoundManager::Setup;
    using ZKLY::LYFmodSoundManager::Teardown;
};

struct Marker {
    std::string marker;
    zk_uint32 bankId;
    bool found;
};

// userValue is the Marker registered with the callback and is read afresh at each call, so a test
// changes the answer by assigning to it. The marker and bank id are written even when found is
// false; the returned flag tells whether they count.
bool AnswerMarker(const char*, char* marker, zk_uint32 capacity, zk_uint32* bankId, void* userValue) {
    const Marker* scripted = static_cast<const Marker*>(userValue);
    std::strncpy(marker, scripted->marker.c_str(), capacity);
    *bankId = scripted->bankId;
    return scripted->found;
}

class LYBankManagerTest : public ::testing::Test {
protected:
    // The doubles, the clock, the allocator and the emptied settings are in place before the
    // manager is constructed and reads its settings. The ring is checked ahead of Setup, so a
    // missing ring is reported as such and not as a failed Setup.
    void SetUp() override {
        FMOD::testing::Reset();
        SoundTestDoubles::InstallPools();
        ZKKR::SetClock(&clock);
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYLibraryAllocator] = SoundTestDoubles::LibraryHeap();
        ZKLY::GetLibraryContext().settings->Clear();
        ZKLY::LYSoundParts parts;
        cues = new BusyCues();
        parts.cues = cues;
        manager = new Manager(parts);
        // Set before anything can fail, so the tear-down always has the registry to empty.
        banks = &manager->GetBanks();
        manager->ReadSettings();
        ASSERT_NE(manager->GetMessages().GetCapacity(), 0u) << "the message ring could not be had";
        ASSERT_TRUE(manager->Setup());
    }
    void TearDown() override {
        // Copied first, because Release shortens the live list while the loop runs. Each pack is
        // deleted before its handle is released, since a released handle no longer leads to the
        // pointer.
        const std::vector<ZKLY::LYHandle> left = banks->GetLiveHandles();
        for (ZKLY::LYHandle handle : left) {
            delete banks->Get(handle);
            banks->Release(handle);
        }
        manager->Teardown();
        delete manager;
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYLibraryAllocator] = nullptr;
        ZKKR::SetClock(nullptr);
        SoundTestDoubles::RemovePools();
        FMOD::testing::Reset();
    }
    // Op 4 or the tear-down deletes the pack, and the returned pointer dangles from then on. The
    // pack is added without being loaded, so tests set its state themselves.
    ScriptedPack* AddPack(const std::string& name, ZKLY::LYHandle* handle = nullptr, zk_uint32 id = 0xFFFFFFFFu) {
        ScriptedPack* pack = new ScriptedPack(record, name, id);
        const ZKLY::LYHandle added = banks->Add(pack);
        if (handle != nullptr) *handle = added;
        return pack;
    }
    // The word sits after an 8-byte header: a handle for ops 0, 1 and 4, an id for op 2. A failed
    // assertion ends only this helper, not the test that called it.
    void Command(zk_uint8 operation, zk_uint32 word) {
        ZKLY::LYMessageBuffer<12> message(ZKLY::kLYClassBank, operation, 12);
        message.Put(8, word);
        ASSERT_TRUE(manager->GetMessages().Post(message.Data()));
    }
    // Lays out 268 bytes: 8 of header, 256 for the name, then the retry count at offset 264.
    void Release(zk_uint8 operation, const char* name, zk_uint32 retries) {
        ZKLY::LYMessageBuffer<268> message(ZKLY::kLYClassBank, operation, 268);
        std::strncpy(reinterpret_cast<char*>(message.bytes + 8), name, 255);
        message.Put(264, retries);
        ASSERT_TRUE(manager->GetMessages().Post(message.Data()));
    }
    void Cycle() { manager->RunLockedCycle(0.0f); }
    zk_uint32 Pending() { return manager->GetMessages().GetUsedSize(); }

    ZKKR::ZKManualClock clock{1000000};
    Record record;
    BusyCues* cues = nullptr;
    Manager* manager = nullptr;
    ZKLY::LYBankManager* banks = nullptr;
};

TEST_F(LYBankManagerTest, APackWhosePollFailsIsDestroyedAndItsHandleGoesStale) {
    ZKLY::LYHandle handle = 0;
    ScriptedPack* pack = AddPack("a", &handle);
    Cycle();
    EXPECT_EQ(Pending(), 0u) << "a pack that answers its poll stays";
    pack->pollAnswer = false;
    Cycle();  // the update posts op 4
    EXPECT_EQ(record.Count("a.destroyed"), 0);
    Cycle();  // and the next cycle destroys the pack
    EXPECT_EQ(record.Count("a.destroyed"), 1);
    EXPECT_EQ(banks->Get(handle), nullptr);
    EXPECT_EQ(banks->GetLiveCount(), 0u);
    // A stale handle destroys nothing.
    Command(4, handle);
    Cycle();
    EXPECT_EQ(record.Count("a.destroyed"), 1);
}

// A false answer from Unload brings the command round again, but not to the same pack. With b
// answering false, the first cycle asks a and b, the second passes over both and asks c, and the
// third has no message left.
TEST_F(LYBankManagerTest, UnloadsRetryUntilThePackLetsGo) {
    ZKLY::LYHandle first = 0;
    ScriptedPack* a = AddPack("a", &first, 7);
    ScriptedPack* b = AddPack("b", nullptr, 8);
    ScriptedPack* c = AddPack("c", nullptr, 9);
    for (ScriptedPack* p : {a, b, c}) p->SetState(ZKLY::ILYBankPack::kLoaded);
    // Op 5 stops at the first unload that fails and goes round again.
    b->unloadAnswers = {false};
    Command(5, 0);
    Cycle();
    EXPECT_EQ(record.Count("a.Unload"), 1);
    EXPECT_EQ(record.Count("b.Unload"), 1);
    EXPECT_EQ(record.Count("c.Unload"), 0) << "the walk stops at b";
    Cycle();
    // a and b are unloading now: only c is left to ask.
    EXPECT_EQ(record.Count("a.Unload"), 1);
    EXPECT_EQ(record.Count("c.Unload"), 1);
    Cycle();
    EXPECT_EQ(record.Count("c.Unload"), 1) << "nothing re-posted once every pack let go";

    // Ops 1 (by handle), 2 (by id) and 3 (by name) skip unloading packs and re-post a failed unload.
    struct Case {
        zk_uint8 operation;
        const char* pack;
    };
    // The ids 21, 22 and 23 keep clear of the 7, 8 and 9 above, so each command meets one pack
    // only. The second scripted answer is never taken, as the retry passes over an unloading pack.
    for (Case test : {Case{1, "d"}, Case{2, "e"}, Case{3, "f"}}) {
        ZKLY::LYHandle handle = 0;
        ScriptedPack* pack = AddPack(test.pack, &handle, 20 + test.operation);
        pack->SetState(ZKLY::ILYBankPack::kLoaded);
        pack->unloadAnswers = {false, true};
        if (test.operation == 3) {
            ZKLY::LYMessageBuffer<24> message(ZKLY::kLYClassBank, 3, 24);
            std::memcpy(message.bytes + 8, test.pack, 2);
            ASSERT_TRUE(manager->GetMessages().Post(message.Data()));
        } else {
            Command(test.operation, test.operation == 1 ? handle : 20u + test.operation);
        }
        Cycle();
        // The pack is unloading after the first try, so the retry finds nothing more to do.
        Cycle();
        EXPECT_EQ(record.Count(std::string(test.pack) + ".Unload"), 1) << int(test.operation);
        EXPECT_EQ(Pending(), 0u) << int(test.operation);
    }
    EXPECT_EQ(record.Count("a.Unload"), 1);
}

// All three packs carry the default id, so Town shows that an equal id alone makes no duplicate;
// the name has to match as well. Both Game packs write the same words to the record, so the counts
// cannot tell them apart and the state of fresh is checked on its own.
TEST_F(LYBankManagerTest, ANewPackWaitsUntilItsDuplicateHasGone) {
    ZKLY::LYHandle oldHandle = 0;
    ScriptedPack* old = AddPack("Game", &oldHandle);
    ScriptedPack* other = AddPack("Town");
    old->SetState(ZKLY::ILYBankPack::kLoaded);
    other->SetState(ZKLY::ILYBankPack::kLoaded);
    ZKLY::LYHandle newHandle = 0;
    ScriptedPack* fresh = AddPack("Game", &newHandle);
    Command(0, newHandle);
    Cycle();
    EXPECT_EQ(record.Count("Game.Unload"), 1) << "the old pack of the same id and name";
    EXPECT_EQ(record.Count("Game.Activate"), 0);
    // The old pack is unloading but still there: the activation waits, asking it nothing more.
    Cycle();
    EXPECT_EQ(record.Count("Game.Unload"), 1);
    EXPECT_EQ(record.Count("Game.Activate"), 0);
    old->pollAnswer = false;
    Cycle();  // op 0 waits once more; the update posts the old pack's destruction
    Cycle();  // destroyed, then activated
    Cycle();
    // old points at a deleted pack by now, so only the record can be asked about it.
    EXPECT_EQ(record.Count("Game.destroyed"), 1);
    EXPECT_EQ(record.Count("Game.Activate"), 1);
    EXPECT_EQ(fresh->GetState(), ZKLY::ILYBankPack::kLoaded);
    EXPECT_EQ(record.Count("Game.Rebuild"), 1) << "once for the other named pack";
    // A pack that is not new is not activated again.
    Command(0, newHandle);
    Cycle();
    EXPECT_EQ(record.Count("Game.Activate"), 1);
}

TEST_F(LYBankManagerTest, ProjectReleaseWaitsForBusyCuesThenUnloads) {
    using SoundBankWriter::FevEvent;
    using SoundBankWriter::FevGroup;
    using SoundBankWriter::FevProject;
    FevEvent step;
    step.name = "step";
    const std::vector<uint8_t> fev = SoundBankWriter::WriteFev({}, {FevProject{"Game", {FevGroup{"g", {}, {step}, {}}}}});
    // The layer holds the project; the registry holds the scripted pack of its name.
    FMOD::EventProject* project = nullptr;
    FMOD::EVENT_LOADINFO info{};
    info.size = sizeof(info);
    info.loadfrommemory_length = static_cast<unsigned int>(fev.size());
    // The layer reads it through the file callbacks, which serve only a held block.
    ZKLY::LYFmodCallback::HoldProject(fev.data(), static_cast<zk_uint32>(fev.size()));
    ASSERT_EQ(manager->GetEventSystem()->load(fev.data(), &info, &project), FMOD::kResultOk);
    ZKLY::LYFmodCallback::DropProject(fev.data());
    ScriptedPack* pack = AddPack("Game");
    pack->SetState(ZKLY::ILYBankPack::kLoaded);

    cues->busy = true;
    // The pack waits in kReleasing while cues are busy, but with 2 retries it is unloaded by the
    // third cycle although busy is still true. Without the falling count, a cue that never
    // finishes loading would hold the pack for good.
    Release(8, "Game", 2);
    Cycle();
    EXPECT_EQ(pack->GetState(), ZKLY::ILYBankPack::kReleasing);
    EXPECT_EQ(Pending(), 268u) << "re-posted with the count lowered";
    Cycle();
    Cycle();  // the count reached 0: unloaded whatever the cues
    EXPECT_EQ(pack->GetState(), ZKLY::ILYBankPack::kUnloading);
    EXPECT_EQ(record.Count("Game.ReleaseWaveBanks"), 1) << "op 8 also releases the wave banks";
    EXPECT_EQ(Pending(), 0u);

    // Op 7 of a name no pack holds does nothing; one whose unload fails releases no wave banks.
    Release(7, "Nope", 60);
    ScriptedPack* town = AddPack("Town");
    town->SetState(ZKLY::ILYBankPack::kLoaded);
    cues->busy = false;
    // The cues are idle, so this release goes straight to the unload. That fails for want of a
    // project and the message is dropped in spite of its 60 retries: they are spent on waiting for
    // cues, not on failed unloads.
    Release(8, "Town", 60);
    Cycle();
    EXPECT_EQ(record.Count("Town.ReleaseWaveBanks"), 0) << "the layer has no project Town";
    EXPECT_EQ(Pending(), 0u);
}

TEST_F(LYBankManagerTest, BindingASoundCueFollowsItsStreamMarker) {
    ZKLY::LYHandle packHandle = 0;
    ScriptedPack* stream = AddPack("Stream", &packHandle, 40);
    stream->SetState(ZKLY::ILYBankPack::kLoaded);
    stream->bindAnswer = ZKLY::ILYBankPack::kBound;
    stream->markerName = "rain";
    FMOD::Sound* sound = FMOD::testing::AddSoundChannel(manager->GetMasterGroup());
    ASSERT_NE(sound, nullptr);
    stream->markerSound = sound;
    Marker answer{"rain", 40, true};
    manager->SetAuxCallback2(&AnswerMarker, &answer);

    // Posts a bind request of 29 bytes: the handle at 8, the name's length 4 at 16, the 30 that
    // comes back in "cue.Prepare 30" at 20, and the name from 24. The check is an EXPECT because a
    // fatal assertion cannot be used in a lambda that returns a value.
    auto bind = [&](BindingCue& cue) {
        const ZKLY::LYHandle handle = manager->GetCues().Add(&cue);
        ZKLY::LYMessageBuffer<64> message(ZKLY::kLYClassManager, 1, 25 + 4);
        message.Put(8, handle);
        message.Put(12, 0xFFFFFFFFu);
        message.Put(16, zk_uint32(4));
        message.Put(20, zk_uint32(30));
        std::memcpy(message.bytes + 24, "snd1", 4);
        EXPECT_TRUE(manager->GetMessages().Post(message.Data()));
        return handle;
    };
    struct Case {
        const char* what;
        Marker marker;
        int openState;
        bool destroyed;
        bool prepared;
        bool reposted;
    };
    // Once the marker is found the open state decides: 0 prepares the cue, 2 destroys it, and 5
    // posts the request again. The first two rows fail earlier, in the search, as no pack has the
    // marker snow or the id 41. In the last row found is false, so no stream is looked for and the
    // binding alone is enough.
    const Case cases[] = {
        {"the marker is missing", {"snow", 40, true}, 0, true, false, false},
        {"another bank id", {"rain", 41, true}, 0, true, false, false},
        {"the stream is seeking", {"rain", 40, true}, 5, false, false, true},
        {"the stream failed", {"rain", 40, true}, 2, true, false, false},
        {"the stream is open", {"rain", 40, true}, 0, false, true, false},
        {"the callback knows no stream", {"", 0, false}, 0, false, true, false},
    };
    for (const Case& test : cases) {
        Record seen;
        BindingCue cue(seen);
        answer = test.marker;
        FMOD::testing::SetOpenState(sound, test.openState);
        const ZKLY::LYHandle handle = bind(cue);
        Cycle();
        EXPECT_EQ(cue.destroyed, test.destroyed) << test.what;
        EXPECT_EQ(manager->GetCues().Get(handle) == nullptr, test.destroyed) << test.what;
        EXPECT_EQ(seen.Count("cue.Prepare 30"), test.prepared ? 1 : 0) << test.what;
        EXPECT_EQ(Pending() != 0, test.reposted) << test.what;
        if (test.prepared && test.marker.found) {
            EXPECT_EQ(seen.Count("cue.SetProgrammerSound null"), 1) << "the stream has no sub-sound 3";
            EXPECT_EQ(cue.programmerOwner, reinterpret_cast<ZKLY::LYFmodSampleBank*>(stream));
        }
        if (test.reposted) {
            // Open once the seek ends.
            FMOD::testing::SetOpenState(sound, 0);
            Cycle();
            EXPECT_EQ(seen.Count("cue.Prepare 30"), 1) << test.what;
            EXPECT_EQ(seen.Count("cue.SetProgrammerSound null"), 1) << test.what;
        }
        // The registry holds the address of a local cue, so the handle is released before the cue
        // goes out of scope. A destroyed cue has lost its handle already.
        if (!cue.destroyed) manager->GetCues().Release(handle);
    }

    // Without the callback the bound cue is prepared at once; a cue no pack binds is destroyed.
    manager->ClearAuxCallback2();
    Record seen;
    BindingCue plain(seen);
    bind(plain);
    Cycle();
    stream->bindAnswer = ZKLY::ILYBankPack::kNotHeld;
    BindingCue orphan(seen);
    const ZKLY::LYHandle orphanHandle = bind(orphan);
    Cycle();
    EXPECT_EQ(seen.Count("cue.Prepare 30"), 1);
    EXPECT_TRUE(orphan.destroyed);
    EXPECT_EQ(manager->GetCues().Get(orphanHandle), nullptr);
    // Two of the four questions come from the seeking row, which asks again after its re-post, and
    // one each from the failed and the open stream. The row with id 41 never reaches the pack, the
    // snow row records another text, and the rest ask nothing.
    EXPECT_EQ(record.Count("Stream.FindStreamMarker rain"), 4);
    manager->GetCues().Release(manager->GetCues().GetLiveHandles().front());
}

TEST_F(LYBankManagerTest, PreparingAndMarkersAskOnlyPacksThatMayAnswer) {
    ScriptedPack* created = AddPack("a");
    created->holds = "sfx/hit";
    EXPECT_FALSE(banks->PrepareCue("sfx/hit", nullptr)) << "a pack not yet loaded is not asked";
    EXPECT_FALSE(banks->HoldsEvent("sfx/hit"));
    created->SetState(ZKLY::ILYBankPack::kLoaded);
    EXPECT_TRUE(banks->PrepareCue("sfx/hit", nullptr));
    EXPECT_FALSE(banks->PrepareCue("sfx/miss", nullptr));
    // The question a caller asks before making a cue walks the same packs.
    EXPECT_TRUE(banks->HoldsEvent("sfx/hit"));
    EXPECT_FALSE(banks->HoldsEvent("sfx/miss"));
    EXPECT_TRUE(banks->HasPackNamed("a"));
    EXPECT_FALSE(banks->HasPackNamed("ab"));

    ScriptedPack* releasing = AddPack("b", nullptr, 5);
    releasing->markerName = "m";
    releasing->SetState(ZKLY::ILYBankPack::kReleasing);
    ScriptedPack* open = AddPack("c", nullptr, 5);
    open->markerName = "m";
    open->SetState(ZKLY::ILYBankPack::kLoaded);
    FMOD::Sound* sound = nullptr;
    zk_uint32 value = 0;
    ZKLY::LYFmodSampleBank* bank = nullptr;
    // Both packs have id 5 and the marker m, and b was added first. The search has to pass over b,
    // which is being released, and go on to c instead of ending at the first matching id.
    EXPECT_TRUE(banks->FindStreamMarker(5, "m", &sound, &value, &bank));
    EXPECT_EQ(bank, reinterpret_cast<ZKLY::LYFmodSampleBank*>(open));
    EXPECT_EQ(record.Count("b.FindStreamMarker m"), 0);
    EXPECT_FALSE(banks->FindStreamMarker(6, "m", &sound, &value, &bank));
}

TEST_F(LYBankManagerTest, LoadedNamesFormatTheirStoredWordAndTheValue) {
    ASSERT_TRUE(manager->AddLoadedName("bgm"));
    std::string text = "stale";
    manager->FormatLoadedName(text, 12, 1);
    EXPECT_EQ(text, "") << "an index equal to the length";
    manager->FormatLoadedName(text, 12, 0);
    // Guards the substr below, whose start would wrap round for a text shorter than two
    // characters, and asks for at least one character ahead of the digits.
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text.substr(text.size() - 2), "12");
}

}  // namespace LYBankManagerTest
