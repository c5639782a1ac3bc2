/*
 * Drives the sound manager by hand, with recording doubles as sub-managers and the FMOD test layer
 * below, and checks its tables, messages and file reads. Requests wait in the message ring until a
 * locked cycle hands them to the manager's own handlers or to the sub-managers, whose calls end up
 * in a shared record; an unlocked cycle serves the queued reads. The fixture reads the settings
 * but does not run Setup, so a test that needs an event system adds its categories first and then
 * calls Setup. Packs made by project loads are deleted by the tests themselves.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibraryContext.h"
#include "ApplicationLibrary/Lyrandel_FMOD/SoundTestDoubles.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "Platform/Fmod/FmodEvent.h"
#include "Platform/Fmod/FmodTesting.h"
#include "tests/Fixtures/SoundBankWriter.h"

namespace LYFmodSoundManagerTest {

using SoundTestDoubles::Record;

// A stream that stops short of its end, with the error code the test gives it.
class ShortStream : public ZKIO::ZKMemoryInputStream {
public:
    // The error is set once at construction. As Read yields nothing and the end is never reported,
    // the error code is the one thing that tells a reader why the bytes stopped.
    ShortStream(const void* bytes, zk_uint32 size, zk_int32 error) : ZKIO::ZKMemoryInputStream(bytes, size) {
        SetError(error);
    }
    zk_int32 Read(void*, zk_uint32) override { return 0; }
    bool IsAtEnd() override { return false; }
};
using SoundTestDoubles::TestManager;

// A manager over doubles, set up on the test's thread (no sound thread), on the manual clock.
class LYFmodSoundManagerTest : public ::testing::Test {
protected:
    // Stops short of Setup, because categories and changed settings must be in place before the
    // event system is made.
    void SetUp() override {
        FMOD::testing::Reset();
        SoundTestDoubles::InstallPools();
        ZKKR::SetClock(&clock);
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYLibraryAllocator] = SoundTestDoubles::LibraryHeap();
        ZKLY::GetLibraryContext().settings->Clear();
        // Construction takes both by reference: the doubles write their calls to record, and parts
        // gives the tests access to the doubles.
        manager = new TestManager(record, parts);
        manager->ReadSettings();
        // The ring exists before Setup, which lets tests post and read messages without an event
        // system.
        ASSERT_NE(manager->GetMessages().GetCapacity(), 0u) << "the message ring could not be had";
    }
    void TearDown() override {
        // Also runs for tests that never called Setup or have already torn down, so Teardown must
        // bear being called in either state.
        manager->Teardown();
        delete manager;
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYLibraryAllocator] = nullptr;
        ZKKR::SetClock(nullptr);
        SoundTestDoubles::RemovePools();
        FMOD::testing::Reset();
    }
    // One pass over the ring. Messages posted before it have taken effect when it returns, except
    // those that ask for another round.
    void Cycle() { manager->RunLockedCycle(0.0f); }
    // A failed ASSERT leaves only this helper; the test is marked as failed but its body goes on.
    void Post(const void* message) { ASSERT_TRUE(manager->GetMessages().Post(message)); }

    ZKKR::ZKManualClock clock{1000000};
    Record record;
    // Lets a test preset what a sub-manager answers, as with parts.cues->loudness, before the
    // manager asks.
    TestManager::Parts parts{};
    TestManager* manager = nullptr;
};

TEST_F(LYFmodSoundManagerTest, CategoryNamesMatchByLastComponentOrWholePath) {
    FMOD::testing::AddCategory("env/Ambient/wind");
    FMOD::testing::AddCategory("other/ambient");
    ASSERT_TRUE(manager->Setup());
    // master 0, env 1, env/Ambient 2, env/Ambient/wind 3, other 4, other/ambient 5
    ASSERT_TRUE(manager->RebuildCategoryTable());
    EXPECT_EQ(manager->FindCategoryId("AMBIENT"), 2);  // the first match in table order
    EXPECT_EQ(manager->FindCategoryId("env/ambient"), 2);
    EXPECT_EQ(manager->FindCategoryId("wind"), 3);
    // A name must match a whole component: "win" is only the start of "wind". 0xFFFF is the answer
    // for no category.
    EXPECT_EQ(manager->FindCategoryId("env/ambient/win"), 0xFFFF);
    EXPECT_EQ(manager->FindCategoryId("Env"), 1);
    EXPECT_EQ(manager->FindCategoryId("nothing"), 0xFFFF);

    // The volume along a path is the product with its parents.
    EXPECT_TRUE(manager->SetCategoryVolumeById(1, 0.5f));
    EXPECT_FALSE(manager->SetCategoryVolumeById(1, 0.5f));
    EXPECT_TRUE(manager->SetCategoryVolumeByName("env/ambient", 0.5f));
    // env 0.5 times env/Ambient 0.5 times the untouched 1.0 of wind is 0.25.
    EXPECT_FLOAT_EQ(manager->GetCategoryVolumeByName("env/ambient/wind"), 0.25f);
    EXPECT_FLOAT_EQ(manager->GetCategoryVolumeById(2), 0.25f);
    // An unknown name reads as silent, not as full volume.
    EXPECT_FLOAT_EQ(manager->GetCategoryVolumeByName("nothing"), 0.0f);

    // The second argument is the path's length, 12 characters here. This query treats an unknown
    // path as enabled, while IsCategoryEnabledByName below treats an unknown name as disabled.
    EXPECT_TRUE(manager->IsCategoryPathEnabled("no/such/path", 12));
    EXPECT_TRUE(manager->IsCategoryEnabledById(3));
    // Disabling a parent reaches its descendants: env goes off, and env/Ambient/wind with id 3
    // reads as off too.
    EXPECT_TRUE(manager->SetCategoryEnabledByName("env", false));
    EXPECT_FALSE(manager->IsCategoryEnabledById(3));
    EXPECT_FALSE(manager->IsCategoryPathEnabled("env/ambient/wind", 16));
    EXPECT_FALSE(manager->SetCategoryEnabledById(99, true));
    EXPECT_FALSE(manager->IsCategoryEnabledByName("nothing"));
    // Lookups ignore case, but the stored name keeps the spelling of the tree.
    EXPECT_STREQ(manager->GetCategoryName(2), "env/Ambient");
    EXPECT_EQ(manager->GetCategoryName(99), nullptr);
}

TEST_F(LYFmodSoundManagerTest, CategoryTableIsRebuiltFromTheTreeKeepingValuesByPath) {
    // No event system yet: the table stays as it is.
    EXPECT_FALSE(manager->RebuildCategoryTable());
    FMOD::testing::AddCategory("sfx/ui");
    FMOD::testing::AddCategory("sfx/env");
    ASSERT_TRUE(manager->Setup());
    ASSERT_TRUE(manager->RebuildCategoryTable());
    struct Entry {
        zk_uint16 id;
        const char* name;
    };
    // An id is the place in the table, parents before their children: master 0, sfx 1, then its
    // two children in the order they were added.
    for (Entry e : {Entry{0, "master"}, Entry{1, "sfx"}, Entry{2, "sfx/ui"}, Entry{3, "sfx/env"}}) {
        EXPECT_STREQ(manager->GetCategoryName(e.id), e.name) << e.id;
    }
    EXPECT_EQ(manager->GetCategoryCount(), 4u);
    ASSERT_TRUE(manager->SetCategoryVolumeByName("sfx/ui", 0.5f));
    ASSERT_TRUE(manager->SetCategoryEnabledByName("sfx/env", false));

    // A new tree in which the same paths have other places.
    manager->Teardown();
    FMOD::testing::Reset();
    FMOD::testing::AddCategory("amb");
    FMOD::testing::AddCategory("SFX/UI");
    ASSERT_TRUE(manager->Setup());
    ASSERT_TRUE(manager->RebuildCategoryTable());
    // The new order is master 0, amb 1, SFX 2, SFX/UI 3. The volume set on sfx/ui at id 2 must
    // therefore turn up at id 3.
    EXPECT_EQ(manager->GetCategoryCount(), 4u);
    EXPECT_STREQ(manager->GetCategoryName(3), "SFX/UI");
    EXPECT_FLOAT_EQ(manager->GetCategoryVolumeById(3), 0.5f) << "kept by path, ignoring case";
    // Id 1 was sfx and is now amb, a new path, so it starts at full volume and enabled.
    EXPECT_FLOAT_EQ(manager->GetCategoryVolumeById(1), 1.0f);
    EXPECT_TRUE(manager->IsCategoryEnabledById(1));
    // Its disabled state had nowhere to go: a path missing from the new tree loses its entry.
    EXPECT_EQ(manager->FindCategoryId("sfx/env"), 0xFFFF);

    // Without an event system the rebuild fails and the table is left whole.
    manager->Teardown();
    EXPECT_FALSE(manager->RebuildCategoryTable());
    EXPECT_EQ(manager->GetCategoryCount(), 4u);
    manager->ClearCategoryTable();
    EXPECT_EQ(manager->GetCategoryCount(), 0u);
    EXPECT_EQ(manager->GetCategoryName(0), nullptr);
}

TEST_F(LYFmodSoundManagerTest, TheProjectIndexBrowsesGroupsAndEventsByPath) {
    using SoundBankWriter::FevEvent;
    using SoundBankWriter::FevGroup;
    using SoundBankWriter::FevProject;
    ASSERT_TRUE(manager->Setup());
    FevEvent katana;
    katana.name = "katana";
    FevEvent slash;
    slash.name = "slash";
    FevEvent stab;
    stab.name = "stab";
    // The third field lists the group's events and the fourth its subgroups, so Swords sits inside
    // Weapons below.
    FevGroup swords{"Swords", {}, {katana}, {}};
    FevGroup weapons{"Weapons", {}, {slash, stab}, {swords}};
    FevGroup ambience{"Ambience", {}, {}, {}};
    // A second project of the same name, told apart only by its groups.
    FevGroup other{"Other", {}, {stab}, {}};
    const std::vector<uint8_t> first = SoundBankWriter::WriteFev({}, {FevProject{"Proj", {weapons, ambience}}});
    const std::vector<uint8_t> second = SoundBankWriter::WriteFev({}, {FevProject{"PROJ", {other}}});
    for (const std::vector<uint8_t>* data : {&first, &second}) {
        FMOD::EventProject* project = nullptr;
        // Loaded straight through the layer and indexed by hand, so this test covers the index
        // alone and makes no bank packs.
        ASSERT_EQ(manager->GetEventSystem()->load(data->data(), static_cast<unsigned int>(data->size()), &project),
                  FMOD::kResultOk);
        ASSERT_TRUE(manager->IndexProject(project));
    }
    EXPECT_EQ(manager->GetProjectCount(), 2u);

    struct Count {
        const char* path;
        zk_uint32 groups;
        zk_uint32 events;
    };
    // "proj" fits both projects, and its count of 2 groups is that of the first one. A longer path
    // goes on to the second project, which is how "proj/other" finds its event. A trailing slash
    // asks for a group with an empty name and finds none.
    for (Count c : {Count{"proj", 2, 0}, Count{"Proj/weapons", 1, 2}, Count{"PROJ/WEAPONS/swords", 0, 1},
                    Count{"proj/other", 0, 1}, Count{"proj/nothing", 0, 0}, Count{"nothing", 0, 0},
                    Count{"proj/weapons/", 0, 0}}) {
        EXPECT_EQ(manager->GetGroupCount(c.path), c.groups) << c.path;
        EXPECT_EQ(manager->GetEventCount(c.path), c.events) << c.path;
    }
    // Indexes follow the order in the project data, without sorting by name.
    EXPECT_STREQ(manager->GetGroupName("proj", 0), "Weapons");
    EXPECT_STREQ(manager->GetGroupName("proj", 1), "Ambience");
    EXPECT_STREQ(manager->GetEventName("proj/weapons", 1), "stab");
    EXPECT_STREQ(manager->GetEventName("proj/weapons/swords", 0), "katana");
    EXPECT_EQ(manager->GetGroupName("nothing", 0), nullptr);
    // An index past the list reads nothing.
    EXPECT_EQ(manager->GetGroupName("proj", 2), nullptr);
    EXPECT_EQ(manager->GetEventName("proj/weapons", 2), nullptr);

    manager->Teardown();
    // Unlike the category table, the project index does not survive a teardown.
    EXPECT_EQ(manager->GetProjectCount(), 0u);
    EXPECT_EQ(manager->GetGroupCount("proj"), 0u);
}

namespace {
// One call of the project callback. In these tests kind 0 is a load and kind 1 a release; code 0
// is success, 3 a refused load and 4 an unload of a name that is not there.
struct ProjectReport {
    std::string name;
    zk_uint32 code;
    zk_uint32 kind;
};
// The user pointer is the vector given to SetProjectCallback. The name is copied into a string, so
// the report does not depend on the caller's text, and a null name is kept as an empty one.
zk_uint32 RecordProject(const char* name, void* user, zk_uint32 code, zk_uint32 kind) {
    static_cast<std::vector<ProjectReport>*>(user)->push_back(ProjectReport{name != nullptr ? name : "", code, kind});
    return 0;
}
}  // namespace

TEST_F(LYFmodSoundManagerTest, RunTimeProjectsBecomePacksAndOnlyCategoryProjectsRebuildTheTableWhenDivided) {
    using SoundBankWriter::FevEvent;
    using SoundBankWriter::FevGroup;
    using SoundBankWriter::FevProject;
    ZKLY::GetLibraryContext().settings->Set(u"IsDivideFEV", u"true");
    ZKLY::GetLibraryContext().settings->Set(u"BankSetMaxNum", u"2");
    // The fixture read the settings before these two were set, so they must be read again ahead of
    // Setup.
    manager->ReadSettings();
    ASSERT_TRUE(manager->Setup());
    std::vector<ProjectReport> reports;
    manager->SetProjectCallback(&RecordProject, &reports);
    FevEvent step;
    step.name = "step";
    const std::vector<uint8_t> events =
        SoundBankWriter::WriteFev({"sfx/ui"}, {FevProject{"Game", {FevGroup{"g", {}, {step}, {}}}}});
    // A project without groups has no events and therefore counts as a category project.
    const std::vector<uint8_t> categoryOnly = SoundBankWriter::WriteFev({"sfx/env"}, {FevProject{"Cats", {}}});

    ASSERT_TRUE(manager->LoadProjectFromMemory(events.data(), static_cast<zk_uint32>(events.size()), "Game", nullptr, 0));
    EXPECT_EQ(manager->GetCategoryCount(), 0u) << "a project with events leaves the table";
    EXPECT_EQ(manager->GetProjectCount(), 1u);
    EXPECT_EQ(manager->GetEventCount("game/g"), 1u);
    ASSERT_TRUE(manager->LoadProjectFromMemory(categoryOnly.data(), static_cast<zk_uint32>(categoryOnly.size()), "Cats",
                                               nullptr, 0));
    // The rebuild walks the whole tree, so it also picks up sfx/ui, which the first project
    // brought without touching the table.
    EXPECT_EQ(manager->GetCategoryCount(), 4u) << "master, sfx, sfx/ui, sfx/env";
    EXPECT_STREQ(manager->GetCategoryName(3), "sfx/env");
    EXPECT_EQ(manager->GetBanks().GetLiveCount(), 2u);
    Cycle();
    // The announcement is a message, so the packs hear of their loading in the cycle and not in
    // the load call.
    EXPECT_EQ(record.Count("banks.message 0 size 12"), 2) << "each pack is announced";

    // Every bank slot is taken; bad data fails the same way.
    EXPECT_FALSE(manager->LoadProjectFromMemory(events.data(), static_cast<zk_uint32>(events.size()), "Full", nullptr, 0));
    const ZKLY::LYHandle last = manager->GetBanks().GetLiveHandles().back();
    // Deleted before the handle is released, because Get needs the handle to be live. This also
    // frees a slot, so the junk load that follows fails on its data and not for want of room.
    delete manager->GetBanks().Get(last);  // the project's release is reported as it goes
    manager->GetBanks().Release(last);
    const zk_uint8 junk[8] = {'F', 'E', 'V', '1', 0, 9, 9, 9};
    EXPECT_FALSE(manager->LoadProjectFromMemory(junk, sizeof(junk), "Junk", nullptr, 0));
    // The refused loads add no index node, and deleting the Cats pack by hand leaves its node in
    // place.
    EXPECT_EQ(manager->GetProjectCount(), 2u);
    struct Expected {
        const char* name;
        zk_uint32 code;
        zk_uint32 kind;
    };
    // In order: two loads, the load refused for lack of a slot, the release of Cats as its pack is
    // deleted, and the load refused for its data.
    const Expected expected[] = {{"Game", 0, 0}, {"Cats", 0, 0}, {"Full", 3, 0}, {"Cats", 0, 1}, {"Junk", 3, 0}};
    ASSERT_EQ(reports.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(reports[i].name, expected[i].name) << i;
        EXPECT_EQ(reports[i].code, expected[i].code) << i;
        EXPECT_EQ(reports[i].kind, expected[i].kind) << i;
    }
    // The packs of loaded projects are the bank registry's, which destroys none yet.
    manager->SetProjectCallback(nullptr, nullptr);
    const std::vector<ZKLY::LYHandle> packs = manager->GetBanks().GetLiveHandles();
    for (ZKLY::LYHandle handle : packs) {
        delete manager->GetBanks().Get(handle);
        manager->GetBanks().Release(handle);
    }
}

TEST_F(LYFmodSoundManagerTest, UnloadingAProjectMarksItsPackAndDropsItsIndexNode) {
    using SoundBankWriter::FevEvent;
    using SoundBankWriter::FevGroup;
    using SoundBankWriter::FevProject;
    ASSERT_TRUE(manager->Setup());
    std::vector<ProjectReport> reports;
    manager->SetProjectCallback(&RecordProject, &reports);
    FevEvent step;
    step.name = "step";
    const std::vector<uint8_t> game = SoundBankWriter::WriteFev({}, {FevProject{"Game", {FevGroup{"g", {}, {step}, {}}}}});
    const std::vector<uint8_t> town = SoundBankWriter::WriteFev({}, {FevProject{"Town", {FevGroup{"t", {}, {step}, {}}}}});
    ASSERT_TRUE(manager->LoadProjectFromMemory(game.data(), static_cast<zk_uint32>(game.size()), "Game", nullptr, 0));
    ASSERT_TRUE(manager->LoadProjectFromMemory(town.data(), static_cast<zk_uint32>(town.size()), "Town", nullptr, 0));
    // Drops the two load reports, so that what is found later comes from the unload calls alone.
    reports.clear();

    EXPECT_TRUE(manager->UnloadProject("Game", true));
    // The index node goes at once while the pack stays registered and is only marked, so 1 project
    // stands against 2 live packs.
    EXPECT_EQ(manager->GetProjectCount(), 1u);
    EXPECT_EQ(manager->GetEventCount("game/g"), 0u);
    EXPECT_EQ(manager->GetEventCount("town/t"), 1u);
    const std::vector<ZKLY::LYHandle> packs = manager->GetBanks().GetLiveHandles();
    ASSERT_EQ(packs.size(), 2u);
    EXPECT_EQ(manager->GetBanks().Get(packs[0])->GetState(), ZKLY::ILYBankPack::kUnloading);
    EXPECT_NE(manager->GetBanks().Get(packs[1])->GetState(), ZKLY::ILYBankPack::kUnloading);
    EXPECT_TRUE(reports.empty()) << "a release is reported when its bank goes";

    // With the flag false, a name that is not found gives no report; with it true, the same miss
    // is reported with code 4.
    EXPECT_FALSE(manager->UnloadProject("Nope", false));
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(manager->UnloadProject("Nope", true));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].name, "Nope");
    EXPECT_EQ(reports[0].code, 4u);
    EXPECT_EQ(reports[0].kind, 1u);

    // Taken off first, so the releases caused by the deletes below do not reach the callback.
    manager->SetProjectCallback(nullptr, nullptr);
    for (ZKLY::LYHandle handle : packs) {
        delete manager->GetBanks().Get(handle);
        manager->GetBanks().Release(handle);
    }
}

TEST_F(LYFmodSoundManagerTest, StartUpLoadsTheHandedOverProjectOrFailsOnBadData) {
    using SoundBankWriter::FevEvent;
    using SoundBankWriter::FevGroup;
    using SoundBankWriter::FevProject;
    FevEvent step;
    step.name = "step";
    const std::vector<uint8_t> file =
        SoundBankWriter::WriteFev({"sfx/ui"}, {FevProject{"Game", {FevGroup{"g", {}, {step}, {}}}}});
    // Makes a fresh copy on the default heap for each set-up, since the block passes to the
    // manager and the test's own bytes must stay its own.
    auto handOver = [this](const void* bytes, size_t size) {
        void* block = ZKKR::GetDefaultHeap()->Allocate(static_cast<zk_uint32>(size));
        std::memcpy(block, bytes, size);
        manager->SetEventFileData(block, static_cast<zk_uint32>(size));
    };
    handOver(file.data(), file.size());
    ASSERT_TRUE(manager->Setup());
    EXPECT_EQ(manager->GetProjectCount(), 1u);
    EXPECT_EQ(manager->GetEventCount("game/g"), 1u);
    EXPECT_EQ(manager->GetCategoryCount(), 3u) << "master, sfx, sfx/ui";
    // The pack is deleted by hand before the teardown, which lets the registry be checked for zero
    // packs at the end.
    ASSERT_EQ(manager->GetBanks().GetLiveCount(), 1u);
    const ZKLY::LYHandle pack = manager->GetBanks().GetLiveHandles()[0];
    delete manager->GetBanks().Get(pack);
    manager->GetBanks().Release(pack);
    manager->Teardown();

    // Data the layer refuses ends the set-up; so does an empty numbered path.
    const char junk[] = "FEV1";
    // sizeof counts the closing zero, so five bytes are handed over.
    handOver(junk, sizeof(junk));
    EXPECT_FALSE(manager->Setup());
    manager->Teardown();
    // Announces one path but sets no FmodEventFilePath_0, so the path comes back empty.
    // ReadSettings is not called again: the set-up looks at the table itself.
    ZKLY::GetLibraryContext().settings->Set(u"FmodEventFilePathNum", u"1");
    EXPECT_FALSE(manager->Setup());
    manager->Teardown();
    EXPECT_EQ(manager->GetBanks().GetLiveCount(), 0u);
}

// A project file that can not be read answers false and leaves no pack, project or category.
TEST_F(LYFmodSoundManagerTest, AMissingProjectFileFailsAndLeavesNothingBehind) {
    // Setup has not run here, so besides packs and projects there must be no object alive in the
    // layer afterwards.
    EXPECT_FALSE(manager->LoadProjectFile(u"title:/missing.fev"));
    EXPECT_FALSE(manager->LoadProjectFile("missing-project.fev"));
    EXPECT_EQ(manager->GetBanks().GetLiveCount(), 0u);
    EXPECT_EQ(manager->GetProjectCount(), 0u);
    EXPECT_EQ(FMOD::testing::LiveObjects(), 0);
}

TEST_F(LYFmodSoundManagerTest, BankQualifiedEventsAreLookedUpThroughStreamsThenSoundFiles) {
    using SoundBankWriter::FevEvent;
    using SoundBankWriter::FevGroup;
    using SoundBankWriter::FevProject;
    FevEvent hello;
    hello.name = "hello";
    // The system ids differ, so the test can tell which event a lookup returned and not merely
    // that it found one.
    hello.systemId = 7;
    FevEvent rain;
    rain.name = "rain";
    rain.systemId = 9;
    // The group names match the names registered below, voice as a sound file and music as a
    // stream, and that is how a bare event name finds its group.
    const std::vector<uint8_t> file = SoundBankWriter::WriteFev(
        {}, {FevProject{"proj", {FevGroup{"voice", {}, {hello}, {}}, FevGroup{"music", {}, {rain}, {}}}}});
    for (bool on : {false, true}) {
        // Turns the lookup off in the first round and on in the second. It is set ahead of Setup,
        // with no further ReadSettings.
        ZKLY::GetLibraryContext().settings->Set(u"Hollowpike", on ? u"true" : u"false");
        ASSERT_TRUE(manager->Setup());
        FMOD::EventProject* project = nullptr;
        ASSERT_EQ(manager->GetEventSystem()->load(file.data(), static_cast<unsigned int>(file.size()), &project),
                  FMOD::kResultOk);
        // A name too short for an extension is passed over; streams are asked before sound files.
        manager->AddStreamName("ab");
        // Without its four-character extension this is "music", the group that holds rain. A name
        // like "ab" has no extension to take off.
        manager->AddStreamName("music.fsb");
        manager->AddSoundFile("sound/voice");
        struct Case {
            const char* name;
            int systemId;  // -1: no event
        };
        for (Case c : {Case{"hello", 7}, Case{"rain", 9}, Case{"none", -1}}) {
            // Any address that is neither null nor a real event will do, as it is only compared.
            // It separates "left alone" from "set to null", which is the answer for an unknown
            // name when the lookup is on.
            FMOD::Event* sentinel = reinterpret_cast<FMOD::Event*>(&project);
            FMOD::Event* event = sentinel;
            manager->FindBankQualifiedEvent(c.name, &event);
            if (!on) {
                EXPECT_EQ(event, sentinel) << "off: the event is left as it is";
                continue;
            }
            if (c.systemId < 0) {
                EXPECT_EQ(event, nullptr) << c.name;
                continue;
            }
            ASSERT_NE(event, nullptr) << c.name;
            FMOD::EVENT_INFO info{};
            ASSERT_EQ(event->getInfo(nullptr, nullptr, &info), FMOD::kResultOk);
            EXPECT_EQ(info.systemid, c.systemId) << c.name;
        }
        // Taken out again so that the second round starts with the same stream list as the first.
        manager->RemoveStreamName("ab");
        manager->RemoveStreamName("music.fsb");
        manager->Teardown();
    }
}

TEST_F(LYFmodSoundManagerTest, WaveBankUsesAreCountedUnderTheirFileName) {
    // Uses are added by bare name, but counted, released and removed under the name with its
    // extension.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(manager->AddNameUse("amb"));
    EXPECT_EQ(manager->GetNameUseCount("amb.fsb"), 3u);
    EXPECT_FALSE(manager->IsNameFree("amb.fsb"));
    EXPECT_TRUE(manager->ReleaseNameUse("amb.fsb"));
    EXPECT_EQ(manager->GetNameUseCount("amb.fsb"), 2u);
    EXPECT_FALSE(manager->RemoveNameEntry("amb")) << "the entry's text is the file name";
    // Removes the entry whatever its count: two uses are still open here, and the count reads 0
    // afterwards.
    EXPECT_TRUE(manager->RemoveNameEntry("amb.fsb"));
    EXPECT_EQ(manager->GetNameUseCount("amb.fsb"), 0u);
    EXPECT_FALSE(manager->RemoveNameEntry("amb.fsb"));
    EXPECT_FALSE(manager->AddNameUse(nullptr));
}

TEST_F(LYFmodSoundManagerTest, UserCategoriesFallBackToTheRpcTableAndPostTheirChanges) {
    // Nothing has been added yet, so 7 is the answer of the RPC double. A name unknown there as
    // well gives 0xFFFF.
    EXPECT_EQ(manager->FindUserCategoryId("rpcOne"), 7);
    EXPECT_EQ(manager->FindUserCategoryId("none"), 0xFFFF);
    ASSERT_TRUE(manager->AddUserCategory(1001, "crowd"));
    EXPECT_EQ(manager->FindUserCategoryId("crowd"), 1001);
    EXPECT_EQ(manager->FindUserCategoryId("crow"), 0xFFFF);
    EXPECT_TRUE(manager->SetUserCategoryData(1001, 0.75f));
    EXPECT_FLOAT_EQ(manager->GetUserCategoryValue(1001), 0.75f);
    // An id that was never added is refused and makes no record, so its value still reads 0.
    EXPECT_FALSE(manager->SetUserCategoryData(1002, 0.1f));
    EXPECT_FLOAT_EQ(manager->GetUserCategoryValue(1002), 0.0f);

    // A full ring does not stop the record from being added; clearing answers the post.
    ZKLY::LYMessageRingBuffer& ring = manager->GetMessages();
    // Shrinks the ring to 16 bytes, which the one filler message takes up completely, so further
    // posts fail until it is skipped.
    ring.Initialize(16, ZKKR::GetDefaultHeap());
    // The arguments are message class, operation and total length in bytes.
    ZKLY::LYMessageBuffer<16> filler(2, 30, 16);
    ASSERT_TRUE(ring.Post(filler.Data()));
    EXPECT_TRUE(manager->AddUserCategory(1002, "wind"));
    EXPECT_NE(manager->FindUserCategory("wind"), nullptr);
    EXPECT_TRUE(manager->RemoveUserCategoryByName("wind"));
    EXPECT_FALSE(manager->RemoveUserCategoryByName("wind"));
    // False reports the failed post alone; the list has been cleared all the same, as the next
    // lookup shows.
    EXPECT_FALSE(manager->ClearUserCategories());
    EXPECT_EQ(manager->FindUserCategoryId("crowd"), 0xFFFF);
    ring.Skip(16);
    EXPECT_TRUE(manager->ClearUserCategories());
}

TEST_F(LYFmodSoundManagerTest, HdrValuesConvertBetweenGainAndDecibels) {
    manager->SetHdrCullingMark(0.1f);
    // 20 * log10(0.1) is -20 dB, and the getter turns it back into 0.1.
    EXPECT_NEAR(manager->GetHdrCullingMarkDb(), -20.0f, 1e-4);
    EXPECT_NEAR(manager->GetHdrCullingMark(), 0.1f, 1e-6);
    manager->SetHdrMinTop(0.0f);
    EXPECT_FLOAT_EQ(manager->GetHdrMinTopDb(), -60.0f);
    // The round trip is not exact at the bottom: 0 is held as the -60 dB floor, which reads back
    // as 0.001.
    EXPECT_NEAR(manager->GetHdrMinTop(), 0.001f, 1e-7);

    manager->SetHdrMinTopDb(-30.0f);
    parts.cues->loudness = -45.0f;
    manager->UpdateHdrTop();
    // The top is the louder of the cues' loudness and the lower limit: -45 against -30 gives -30,
    // and -10 against -30 gives -10.
    EXPECT_FLOAT_EQ(manager->GetHdrTopDb(), -30.0f);
    parts.cues->loudness = -10.0f;
    manager->UpdateHdrTop();
    EXPECT_FLOAT_EQ(manager->GetHdrTopDb(), -10.0f);

    // All six values differ, so a reading shows which place in the array it came from.
    float levels[6] = {90, 10, 20, 70, 40, 30};
    std::memcpy(parts.cues->duckLevels, levels, sizeof(levels));
    // Runs while metering is still off. The levels are kept anyway, and no second update is needed
    // once metering is switched on.
    manager->UpdatePeakLevels();
    // Starts at -1 so that a written 0 can be told from a variable left untouched.
    float level = -1.0f;
    manager->GetPeakLevel(0, &level);
    EXPECT_FLOAT_EQ(level, 0.0f);  // metering off
    manager->SetPeakMetering(true);
    struct Case {
        zk_uint32 channel;
        float expected;
    };
    // Channels 0 and 2 both read the value at place 3 of the array and channel 3 the one at place
    // 4. Channel 5, and 6 past the last place, read 0.
    for (Case c : {Case{0, 70.0f}, Case{2, 70.0f}, Case{3, 40.0f}, Case{5, 0.0f}, Case{6, 0.0f}}) {
        manager->GetPeakLevel(c.channel, &level);
        EXPECT_FLOAT_EQ(level, c.expected) << c.channel;
    }
}

TEST_F(LYFmodSoundManagerTest, ManagerHandlersReachTheLayerAndTheSubManagers) {
    FMOD::testing::AddCategory("env/Ambient");
    ASSERT_TRUE(manager->Setup());
    ASSERT_TRUE(manager->RebuildCategoryTable());  // master 0, env 1, env/Ambient 2

    ASSERT_TRUE(manager->SetMasterVolume(0.5f));
    ASSERT_TRUE(manager->SetCategoryVolume(2, 0.25f));
    // The table has ids 0 to 2. Posting for id 6 succeeds, because the id is looked up only when
    // the message is handled.
    ASSERT_TRUE(manager->SetCategoryVolume(6, 0.25f));
    ZKLY::LYMessageBuffer<12> reverbOff(1, 17, 12);
    Post(reverbOff.Data());
    const char* unknownPreset = "nope";
    ZKLY::LYMessageBuffer<20> preset(1, 15, 20);
    // The message carries the address of the text and not its characters: 12 bytes and an 8-byte
    // pointer make the 20. The text must therefore outlive the cycle that handles it.
    preset.Put(12, unknownPreset);
    ZKLY::LYMessageBuffer<12> op13(1, 13, 12);
    ZKLY::LYMessageBuffer<12> op19(1, 19, 12);
    ZKLY::LYMessageBuffer<12> class7(7, 0, 12);
    // These three have no effect to check. They stand ahead of other messages to show that they
    // leave the ring and do not hold up what follows.
    Post(op13.Data());
    Post(op19.Data());
    Post(class7.Data());
    ZKLY::LYMessageBuffer<28> translate(1, 14, 28);
    // Three floats from offset 12 on are the x, y and z of the listener's position.
    translate.Put(12, 1.0f);
    translate.Put(16, 2.0f);
    translate.Put(20, 3.0f);
    Post(translate.Data());
    // Each handler is told its own message's length.
    ZKLY::LYMessageBuffer<12> cueMessage(2, 4, 12);
    ZKLY::LYMessageBuffer<16> bankMessage(5, 2, 16);
    ZKLY::LYMessageBuffer<20> emitterMessage(3, 6, 20);
    ZKLY::LYMessageBuffer<24> listenerMessage(4, 2, 24);
    // Reaches the same listener through message class 4 and sets its velocity, so position and
    // velocity come from two different messages.
    listenerMessage.Put(12, 4.0f);
    Post(cueMessage.Data());
    Post(bankMessage.Data());
    Post(emitterMessage.Data());
    Post(listenerMessage.Data());
    ASSERT_TRUE(manager->SetRpcCategoryVolume(3, 0.5f));
    Cycle();

    FMOD::testing::Observed observed = FMOD::testing::GetObserved();
    // One request reaches three places: the manager's own value, the layer's master channel group
    // and the master category.
    EXPECT_FLOAT_EQ(manager->GetMasterVolume(), 0.5f);
    EXPECT_FLOAT_EQ(observed.masterGroupVolume, 0.5f);
    float volume = 0.0f;
    ASSERT_TRUE(FMOD::testing::GetCategoryState("master", &volume, nullptr, nullptr));
    EXPECT_FLOAT_EQ(volume, 0.5f);
    ASSERT_TRUE(FMOD::testing::GetCategoryState("env/Ambient", &volume, nullptr, nullptr));
    EXPECT_FLOAT_EQ(volume, 0.25f);
    EXPECT_FLOAT_EQ(manager->GetCategoryVolumeById(2), 0.25f);
    // The table lacks the id: nothing changes.
    EXPECT_FLOAT_EQ(manager->GetCategoryVolumeById(6), 0.0f);
    // Three volume requests were posted, yet the cues are told once.
    EXPECT_EQ(record.Count("cues.InvalidateVolumes"), 1);
    // FMOD states Room in hundredths of a decibel, so -10000 is -100 dB.
    EXPECT_EQ(observed.reverb.Room, -10000);
    EXPECT_EQ(observed.reverb.Reflections, -2602);
    EXPECT_FLOAT_EQ(observed.reverb.HFReference, 5000.0f);
    EXPECT_EQ(observed.reverb.Flags, 0x33Fu);
    const ZKLY::LYListener& listener = manager->GetPanner().GetListener(0);
    EXPECT_FLOAT_EQ(listener.position.x, 1.0f);
    EXPECT_FLOAT_EQ(listener.position.z, 3.0f);
    EXPECT_FLOAT_EQ(listener.velocity.x, 4.0f);
    EXPECT_EQ(record.Count("cues.message 4 size 12"), 1);
    EXPECT_EQ(record.Count("banks.message 2 size 16"), 1);
    EXPECT_EQ(record.Count("rpc.SetValue 3"), 1);
    // Every message has been taken out, including those that changed nothing.
    EXPECT_EQ(manager->GetMessages().GetUsedSize(), 0u);

    // An unknown preset sets a zeroed block.
    Post(preset.Data());
    Cycle();
    observed = FMOD::testing::GetObserved();
    EXPECT_EQ(observed.reverb.Room, 0);
    EXPECT_EQ(observed.reverb.Flags, 0u);

    // Flag and number together pick the layer's mode: 4 without the flag gives 3, while 6 gives 5
    // with the flag and 7 without it.
    EXPECT_EQ(manager->SetSpeakerMode(false, 4), FMOD::kResultOk);
    EXPECT_EQ(FMOD::testing::GetObserved().speakerMode, 3);
    EXPECT_EQ(manager->SetSpeakerMode(true, 6), FMOD::kResultOk);
    EXPECT_EQ(FMOD::testing::GetObserved().speakerMode, 5);
    EXPECT_EQ(manager->SetSpeakerMode(false, 6), FMOD::kResultOk);
    EXPECT_EQ(FMOD::testing::GetObserved().speakerMode, 7);
    void* handle = nullptr;
    EXPECT_TRUE(manager->GetOutputHandle(&handle));
    EXPECT_EQ(handle, nullptr);  // the null output has no frame store
    // A refused number leaves the layer at the mode it had, 7. The manager's own mode is numbered
    // differently, which is why 2 stands beside it.
    EXPECT_NE(manager->SetSpeakerMode(false, 3), FMOD::kResultOk);
    EXPECT_EQ(manager->GetSpeakerMode(), 2u);
    EXPECT_EQ(FMOD::testing::GetObserved().speakerMode, 7);
}

TEST_F(LYFmodSoundManagerTest, BindingAskEachPackAndReleasesCuesNoPackHolds) {
    manager->Setup();
    SoundTestDoubles::RecordingPack other(record, "x", 0);
    // The arguments are the event name the pack holds and the answer it gives for it. Packs are
    // asked in the order they are added.
    SoundTestDoubles::RecordingPack holder(record, "sfx/hit", 0);
    SoundTestDoubles::RecordingPack after(record, "sfx/hit", 5);
    manager->GetBanks().Add(&other);
    manager->GetBanks().Add(&holder);
    manager->GetBanks().Add(&after);
    SoundTestDoubles::RecordingCue bound(record);
    SoundTestDoubles::RecordingCue orphan(record);
    ZKLY::LYHandle boundHandle = manager->GetCues().Add(&bound);
    ZKLY::LYHandle orphanHandle = manager->GetCues().Add(&orphan);
    // Lays a bind request out by hand: handle at 8, name length at 16, a number for the cue at 20
    // and the name from 24. The length leaves one byte after the name, so "sfx/hit" with 7
    // characters gives 32, and the 64-byte buffer takes names of up to 39.
    auto bind = [&](ZKLY::LYHandle handle, const char* name, zk_uint8 operation) {
        zk_uint32 length = static_cast<zk_uint32>(std::strlen(name));
        ZKLY::LYMessageBuffer<64> message(1, operation, static_cast<zk_uint16>(25 + length));
        message.Put(8, handle);
        message.Put(16, length);
        message.Put(20, zk_uint32(250));
        std::memcpy(message.bytes + 24, name, length);
        Post(message.Data());
    };
    bind(boundHandle, "sfx/hit", 0);
    bind(orphanHandle, "sfx/none", 1);
    Cycle();
    // The number put at offset 20 arrives unchanged at the cue that was bound.
    EXPECT_EQ(record.Count("cue.Prepare 250"), 1);
    // The first answer other than "not held" ends the search.
    EXPECT_EQ(record.Count("pack.BindEvent sfx/hit"), 2);
    // No pack holds this name, so all three are asked before the cue is given up. It is then
    // destroyed, and its handle no longer resolves.
    EXPECT_EQ(record.Count("pack.BindEvent sfx/none"), 3);
    EXPECT_TRUE(orphan.destroyed);
    EXPECT_EQ(manager->GetCues().Get(orphanHandle), nullptr);
    EXPECT_EQ(manager->GetCues().Get(boundHandle), &bound);
}

TEST_F(LYFmodSoundManagerTest, RetriesAndStreamChannelsGoRoundAgainNextCycle) {
    manager->Setup();
    int block = 0;
    ASSERT_TRUE(manager->LoadMultiChannelData(&block));
    // The double needs two calls to finish closing. An unfinished close is put back for the next
    // cycle, hence one call in the first, a second in the next and none after that.
    parts.streams->closesLeft = 2;
    ASSERT_TRUE(manager->ReleaseStreamChannels(nullptr));
    ASSERT_TRUE(manager->CreateStreamChannels(3, nullptr));
    Cycle();
    EXPECT_EQ(record.Count("multi.Load"), 1);
    EXPECT_EQ(record.Count("streams.Close"), 1);
    // The open request is served in the same cycle, although the close ahead of it has not
    // finished.
    EXPECT_EQ(record.Count("streams.Open 3"), 1);
    Cycle();
    EXPECT_EQ(record.Count("streams.Close"), 2);
    Cycle();
    // A load that succeeded is not repeated; only unfinished work goes round again.
    EXPECT_EQ(record.Count("multi.Load"), 1);
    EXPECT_EQ(record.Count("streams.Close"), 2);

    // A null RPC block is ignored; the layer's driver count is taken each cycle.
    ASSERT_TRUE(manager->LoadRpcSettings(nullptr));
    FMOD::testing::SetDriverCount(3);
    Cycle();
    EXPECT_EQ(record.Count("rpc.Load null"), 0);
    EXPECT_EQ(manager->GetDriverCount(), 3u);
}

TEST_F(LYFmodSoundManagerTest, NameListsKeepTheirRules) {
    // With a backslash present the name starts after it and keeps its forward slash, giving
    // "sfx/wave.fsb". Without one it starts after the last forward slash, so "dir/sub/wave2"
    // becomes "wave2.fsb".
    ASSERT_TRUE(manager->AddSoundFile("data\\sfx/wave"));
    EXPECT_TRUE(manager->HasSoundFile("sfx/wave.fsb"));
    ASSERT_TRUE(manager->AddSoundFile("dir/sub/wave2"));
    EXPECT_TRUE(manager->HasSoundFile("wave2.fsb"));
    ASSERT_TRUE(manager->AddSoundFile("plain"));
    EXPECT_TRUE(manager->HasSoundFile("plain.fsb"));

    manager->AddLoadedName("a");
    manager->AddLoadedName("b");
    manager->AddLoadedName("c");
    // The last name moves into the gap, so a, b, c becomes c, b. Indexes into this list do not
    // hold across a removal.
    EXPECT_TRUE(manager->RemoveLoadedName("a"));
    ASSERT_EQ(manager->GetLoadedNameCount(), 2u);
    EXPECT_STREQ(manager->GetLoadedName(0), "c");
    EXPECT_STREQ(manager->GetLoadedName(1), "b");
    EXPECT_FALSE(manager->RemoveLoadedName("a"));

    EXPECT_TRUE(manager->AddStreamName("voice"));
    EXPECT_TRUE(manager->HasStreamName("voice"));
    EXPECT_TRUE(manager->RemoveStreamName("voice"));
    EXPECT_FALSE(manager->RemoveStreamName("voice"));

    // Project requests travel as bank messages with the name and 60 retries.
    std::string longName(300, 'p');
    // The name field is 256 bytes with its closing zero, so 300 characters are cut to 255. Name
    // from 8 to 264 and a 4-byte retry count give the 268 bytes expected below.
    ASSERT_TRUE(manager->UnloadProjectByName(longName.c_str()));
    ASSERT_TRUE(manager->ReleaseProjectByName("proj"));
    zk_uint8 buffer[ZKLY::kLYMaxMessageSize];
    ZKLY::LYMessageRingBuffer& ring = manager->GetMessages();
    ASSERT_EQ(ring.PeekMessageSize(), 268u);
    // Taken straight from the ring without a cycle, so no handler has acted on the request. Byte 6
    // is the message class and byte 7 the operation, 7 for unload and 8 for release.
    ASSERT_TRUE(ring.ReadMessage(buffer, sizeof(buffer)));
    EXPECT_EQ(buffer[6], 5);
    EXPECT_EQ(buffer[7], 7);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer + 8)), std::string(255, 'p'));
    EXPECT_EQ(ZKLY::LYReadField<zk_uint32>(buffer, 264), 60u);
    ASSERT_EQ(ring.PeekMessageSize(), 268u);
    ASSERT_TRUE(ring.ReadMessage(buffer, sizeof(buffer)));
    EXPECT_EQ(buffer[7], 8);
    EXPECT_STREQ(reinterpret_cast<char*>(buffer + 8), "proj");

    // A null part counts as empty. The joined text comes from the library allocator and the caller
    // has to free it there.
    char* joined = manager->ConcatNames("ab", nullptr);
    EXPECT_STREQ(joined, "ab");
    ZKLY::GetLibraryAllocator()->Free(joined);
}

TEST_F(LYFmodSoundManagerTest, AsynchronousReadsReportEndErrorsAndMemoryCursors) {
    const char bytes[] = "0123456789";
    // A file object is backed either by a memory block or by a stream. The size of 10 leaves out
    // the closing zero of the text.
    ZKLY::LYFileObject memory;
    memory.memory = reinterpret_cast<const zk_uint8*>(bytes);
    memory.memorySize = 10;
    char out[16] = {};
    // Requests and file objects are used by address until they are served, and the results are
    // written back into them, so they must stay alive until the cycle has run.
    ZKLY::LYAsyncReadInfo fromMemory;
    fromMemory.offset = 2;
    fromMemory.sizeBytes = 4;
    fromMemory.buffer = out;

    ZKIO::ZKMemoryInputStream atEnd(bytes, 10);
    ZKLY::LYFileObject endFile;
    endFile.stream = &atEnd;
    char endOut[8];
    ZKLY::LYAsyncReadInfo endRead;
    // Starts exactly at the stream's size, so there is nothing left to read and the end is
    // reported.
    endRead.offset = 10;
    endRead.sizeBytes = 4;
    endRead.buffer = endOut;

    ShortStream ejected(bytes, 10, -21);
    ZKLY::LYFileObject ejectedFile;
    ejectedFile.stream = &ejected;
    ZKLY::LYAsyncReadInfo ejectedRead = endRead;
    // Starts inside the data, so the missing bytes can only be put down to the stream's error and
    // not to its end.
    ejectedRead.offset = 0;
    ShortStream failing(bytes, 10, -4);
    ZKLY::LYFileObject failingFile;
    failingFile.stream = &failing;
    ZKLY::LYAsyncReadInfo failingRead = ejectedRead;

    ZKLY::LYAsyncReadInfo cancelled = fromMemory;
    // A copy with its own address. Cancelling goes by file object, so the first request, which
    // uses the same bytes, is left alone.
    ZKLY::LYFileObject cancelledFile = memory;

    ASSERT_TRUE(manager->AddAsyncRead(&fromMemory, &memory));
    ASSERT_TRUE(manager->AddAsyncRead(&endRead, &endFile));
    ASSERT_TRUE(manager->AddAsyncRead(&ejectedRead, &ejectedFile));
    ASSERT_TRUE(manager->AddAsyncRead(&failingRead, &failingFile));
    ASSERT_TRUE(manager->AddAsyncRead(&cancelled, &cancelledFile));
    EXPECT_TRUE(manager->CancelAsyncRead(&cancelledFile));
    // A single cycle serves the whole queue, and a failed read does not stop the ones behind it.
    manager->RunUnlockedCycle();

    EXPECT_EQ(fromMemory.result, 0);
    EXPECT_EQ(fromMemory.bytesRead, 4u);
    // Offset 2 and 4 bytes give "2345", and the cursor ends at 2 + 4 = 6.
    EXPECT_EQ(std::string(out, 4), "2345");
    EXPECT_EQ(memory.cursor, 6u);
    EXPECT_EQ(endRead.result, 22);
    EXPECT_EQ(cancelled.bytesRead, 0u);
    EXPECT_FALSE(manager->CancelAsyncRead(&memory));  // served requests are gone
    // The stream's error -21 is reported as 21 and its -4 as 19, while reaching the end gives 22,
    // so a caller can tell the three apart.
    EXPECT_EQ(ejectedRead.result, 21);
    EXPECT_EQ(failingRead.result, 19);

    // A memory read past the block takes what is there and reports the end.
    ZKLY::LYAsyncReadInfo pastEnd;
    pastEnd.offset = 8;
    pastEnd.sizeBytes = 6;
    pastEnd.buffer = out;
    manager->AddAsyncRead(&pastEnd, &memory);
    manager->RunUnlockedCycle();
    // Bytes 8 to 14 are asked for and the block ends at 10, so two are copied. The end is reported
    // although some data did arrive.
    EXPECT_EQ(pastEnd.bytesRead, 2u);
    EXPECT_EQ(pastEnd.result, 22);
}

}  // namespace LYFmodSoundManagerTest
