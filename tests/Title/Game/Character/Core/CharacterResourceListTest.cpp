// The character resource list: entries counted by id, their load states against a scripted loader,
// binding (textures, shared item, binder data handed to the resident entry), the ready step held
// back by a busy sound manager, the reset's cancel order, and the manager's requests by row.
#include "Title/Source/Game/Character/Core/CharacterResourceList.h"
#include "Title/StandIns/SoundManagerStandInControl.h"

#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ParamTableWriter.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/Character/Core/CharacterManager.h"
#include "Title/Source/Game/Character/Core/ChrResourceStandIns.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/Sound/SoundStandIn.h"
#include "Title/Source/Game/Physics/PXClothWorld.h"

namespace CharacterResourceListTest {

using Resource = ChrResourceLoader::Resource;

class ResourceListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(list.Init());
        loader = list.GetLoader();
        Sound::SetSoundManagerStandIn(&sound);
        SetChrTextureManager(&textures);
    }
    void TearDown() override {
        // Entries go first, while the sound and texture managers are still set, so whatever their
        // reset gives back still has somewhere to go. The global pointers are cleared afterwards,
        // or they would dangle once the fixture dies.
        list.DestroyAll();
        Sound::SetSoundManagerStandIn(nullptr);
        SetChrTextureManager(nullptr);
    }
    // One step is one list update, so an entry can move by at most one state per step. The 0.5 is
    // an arbitrary frame time that the loader's recorded steps are checked against.
    void Step(zk_int32 times = 1) {
        GameFrameRecord frame;
        frame.frameTime = 0.5f;
        for (zk_int32 i = 0; i < times; ++i) list.Update(frame, true);
    }
    // Ids follow from `id` so that requests can be told apart: Add(7, 1234) asks for kind 0 as 8,
    // kind 1 as 1234 and kind 3 as 10, with priority 2. Kind 2 is not passed in; the entry derives
    // it from `kind1`.
    CharacterResourceEntry* Add(zk_int32 id, zk_int32 kind1 = 30, bool textures = false) {
        return list.AddEntry(id, id + 1, kind1, id + 3, nullptr, 2, 1, textures);
    }

    CharacterResourceList list{ZKKR::GetFallbackHeap()};
    ChrResourceLoader* loader = nullptr;
    Sound::SoundManagerStandIn sound;
    ChrTextureManager textures;
};

TEST_F(ResourceListTest, AnIdAddedTwiceKeepsOneEntryAndGoesAtTheLastRelease) {
    CharacterResourceEntry* entry = Add(7, 1234);
    ASSERT_NE(entry, nullptr);
    // Kind 2 is kind 1 with its last digit set to zero: 1234 gives 1230, and further down 45 gives
    // 40.
    EXPECT_EQ(entry->kind2Id, 1230);
    EXPECT_EQ(entry->GetState(), CharacterResourceEntry::kRequested);
    ASSERT_EQ(loader->requests.size(), 3u);
    const zk_int32 kinds[] = {0, 1, 3}, ids[] = {8, 1234, 10};
    const zk_uint8 flags[] = {1, 1, 0};
    for (zk_size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(loader->requests[i].kind, kinds[i]);
        EXPECT_EQ(loader->requests[i].id, ids[i]);
        EXPECT_EQ(loader->requests[i].priority, 2);
        EXPECT_EQ(loader->requests[i].flag, flags[i]);
    }

    // The second call passes a different kind 1 (the default 30), yet only the count rises: no new
    // request goes out for the id already held.
    EXPECT_EQ(Add(7), entry);
    EXPECT_EQ(list.GetEntryCount(), 1);
    EXPECT_EQ(entry->referenceCount, 2);
    EXPECT_EQ(loader->requests.size(), 3u);
    list.ReleaseEntry(7);
    EXPECT_EQ(list.FindEntry(7), entry);
    list.ReleaseEntry(7);
    EXPECT_EQ(list.FindEntry(7), nullptr);
    EXPECT_EQ(list.GetEntryCount(), 0);
    // Cancelled without the extra motion, which was never requested.
    EXPECT_EQ(loader->cancels, (std::vector<Resource>{{3, 10}, {1, 1234}, {0, 8}}));

    // The 8-bit count stops at 255 rather than wrap to 0 under its holders.
    CharacterResourceEntry* busy = Add(8);
    // One add plus 300 more makes 301, which would wrap to 45 in eight bits. The count stays at
    // 255, so the release that follows cannot remove the entry.
    for (zk_int32 i = 0; i < 300; ++i) Add(8);
    EXPECT_EQ(busy->referenceCount, 255);
    list.ReleaseEntry(8);
    EXPECT_EQ(list.FindEntry(8), busy);

    // Negative ids do nothing.
    EXPECT_EQ(list.AddEntry(-1, 0, 0, 0, nullptr, 0, 0, false), nullptr);
    list.ReleaseEntry(-1);
    EXPECT_EQ(list.GetEntryCount(), 1);
}

TEST_F(ResourceListTest, AnEntryWithoutReferencesGoesAtTheNextUpdateAndAReleaseDoesNotWrapIt) {
    CharacterResourceEntry* kept = Add(1);
    CharacterResourceEntry* dropped = Add(2);
    // The count is written directly because ReleaseEntry removes an entry at its last release and
    // so never leaves one at zero. Releasing at zero must neither go round to 255 nor remove the
    // entry; that is left to the next update.
    dropped->referenceCount = 0;
    list.ReleaseEntry(2);
    EXPECT_EQ(list.FindEntry(2), dropped);
    EXPECT_EQ(dropped->referenceCount, 0);
    Step();
    EXPECT_EQ(list.FindEntry(2), nullptr);
    EXPECT_EQ(list.FindEntry(1), kept);
    EXPECT_EQ(list.GetEntryCount(), 1);
    ASSERT_EQ(loader->steps.size(), 1u);
    EXPECT_FLOAT_EQ(loader->steps[0].time, 0.5f);
    EXPECT_EQ(loader->steps[0].flag, 1);

    kept->referenceCount = 0;
    // Pruning also steps the loader, but with zero time, so entries can be dropped outside a
    // frame. The 0.0 proves a second step was recorded, since the earlier one carried 0.5.
    list.PruneUnreferenced();
    EXPECT_EQ(list.GetEntryCount(), 0);
    EXPECT_FLOAT_EQ(loader->steps.back().time, 0.0f);
    EXPECT_EQ(loader->steps.back().flag, 1);
}

TEST_F(ResourceListTest, AnEntryLoadsBindsAndBecomesReadyOneStateAFrame) {
    int texture[2];
    ChrResourceSharedItem shared;
    // The starting reference stands for a holder outside the list. Binding takes the count to 2
    // and the reset back to 1, so both changes can be seen.
    shared.referenceCount = 1;
    loader->boundValue = 77;
    loader->textures = {&texture[0], &texture[1]};
    loader->sharedItem = &shared;
    loader->characterItems[2] = &texture[1];
    CharacterResourceEntry* entry = Add(5, 45, true);

    Step(3);
    EXPECT_EQ(entry->GetState(), CharacterResourceEntry::kRequested);
    // These are the three ids that Add(5, 45) requests. The extra motion (2, 40) is left out,
    // which shows that reaching state 6 does not depend on it.
    loader->ready = {{0, 6}, {1, 45}, {3, 8}};
    // Five steps reach state 6. The repeated 6 shows that the state stays there, and gives one
    // more frame in which the request for the extra motion can go out.
    const zk_uint8 expected[] = {2, 3, 4, 5, 6, 6};
    for (zk_uint8 state : expected) {
        Step();
        EXPECT_EQ(entry->GetState(), state);
    }
    EXPECT_EQ(entry->boundValue, 77);
    EXPECT_EQ(textures.registered, (std::vector<void*>{&texture[0], &texture[1]}));
    EXPECT_NE(entry->stateByte & CharacterResourceEntry::kTexturesRegisteredBit, 0);
    EXPECT_EQ(entry->sharedItem, &shared);
    EXPECT_EQ(shared.referenceCount, 2);
    EXPECT_EQ(entry->kind3Items[2], &texture[1]);
    // The ready step asked once for the extra motion set.
    EXPECT_EQ(loader->requests.back().kind, 2);
    EXPECT_EQ(loader->requests.back().id, 40);
    EXPECT_EQ(loader->requests.back().flag, 0);
    EXPECT_EQ(loader->requests.size(), 4u);

    // Unregistering clears the bit, so the later release does not hand the same textures back
    // again: the count of unregistered textures is still 2 at the end.
    list.ReleaseTextures();
    EXPECT_EQ(textures.unregistered, textures.registered);
    EXPECT_EQ(entry->stateByte & CharacterResourceEntry::kTexturesRegisteredBit, 0);

    // The reset cancels the extra motion first, then kinds 3, 1 and 0, and gives the item back.
    list.ReleaseEntry(5);
    EXPECT_EQ(loader->cancels, (std::vector<Resource>{{2, 40}, {3, 8}, {1, 45}, {0, 6}}));
    EXPECT_EQ(shared.referenceCount, 1);
    EXPECT_EQ(textures.unregistered.size(), 2u);
}

TEST_F(ResourceListTest, TheReadyStepWaitsForAnIdleSoundManager) {
    loader->allReady = true;
    CharacterResourceEntry* entry = Add(5, 45);
    GetSoundManagerStandInControl().busy = true;
    // Five steps reach state 6 and the sixth would show the ready step done. State and
    // `readyStepDone` are separate: a busy sound manager holds back only the latter.
    Step(6);
    EXPECT_EQ(entry->GetState(), CharacterResourceEntry::kReady);
    EXPECT_EQ(entry->readyStepDone, 0);
    EXPECT_EQ(loader->requests.size(), 3u);
    GetSoundManagerStandInControl().busy = false;
    Step();
    EXPECT_EQ(entry->readyStepDone, 1);
    EXPECT_EQ(entry->kind2Requested, 1);
    // The request for the extra motion is counted after one more frame, as the fourth after the
    // three made on adding.
    Step();
    EXPECT_EQ(loader->requests.size(), 4u);

    // Without a sound manager it waits too; a motion set below 10 has no extra motion.
    Sound::SetSoundManagerStandIn(nullptr);
    CharacterResourceEntry* other = Add(9, 5);
    Step(6);
    EXPECT_EQ(other->readyStepDone, 0);
    Sound::SetSoundManagerStandIn(&sound);
    Step();
    EXPECT_EQ(other->readyStepDone, 1);
    EXPECT_EQ(other->kind2Requested, 0);
}

TEST_F(ResourceListTest, BinderDataWaitsInState4ForTheReadyResidentAndIsGivenBack) {
    ChrResourceSharedItem residentItem;
    // The test only needs a distinct non-null pointer here; it compares the address and never
    // reads through it.
    MorphemeBinderData* binder = reinterpret_cast<MorphemeBinderData*>(&residentItem.kind);
    loader->allReady = true;
    loader->sharedItem = &residentItem;
    loader->binderData = binder;
    CharacterResourceEntry* entry = Add(7);
    // Without binder data the fourth step would reach state 5. Here the entry stops in state 4, as
    // entry 100 does not exist yet.
    Step(4);
    EXPECT_EQ(entry->GetState(), CharacterResourceEntry::kWaitingForResident);

    // The resident entry (stepped first: it is the newer one) waits for nobody.
    CharacterResourceEntry* resident = Add(100);
    Step(4);
    EXPECT_EQ(resident->GetState(), CharacterResourceEntry::kBound);
    EXPECT_EQ(entry->GetState(), CharacterResourceEntry::kWaitingForResident);
    EXPECT_TRUE(residentItem.attached.empty());
    // Both moves fall in one update: the resident reaches state 6 first, then the older entry sees
    // it ready, attaches its binder data and moves to state 5. Stepped the other way round, the
    // entry would need another frame.
    Step();
    EXPECT_EQ(resident->GetState(), CharacterResourceEntry::kReady);
    EXPECT_EQ(entry->GetState(), CharacterResourceEntry::kBound);
    EXPECT_EQ(residentItem.attached, (std::vector<MorphemeBinderData*>{binder}));

    list.ReleaseEntry(7);
    EXPECT_EQ(residentItem.detached, (std::vector<MorphemeBinderData*>{binder}));
    // The resident entry gives its item back before the item goes.
    list.DestroyAll();
    EXPECT_EQ(residentItem.referenceCount, 0);
}

// ---- The manager's requests by character row

// A ChrParam or EnemyParam table whose rows carry (model, motion) as their first two words.
ZKTest::Bytes CharacterRows(const std::vector<std::pair<zk_uint32, std::pair<zk_int32, zk_int32>>>& rows) {
    ZKTest::ParamTableDescription description;
    for (const auto& row : rows) {
        description.rows.push_back(ZKTest::MakeParamRow(row.first, "r"));
        std::vector<zk_uint8>& data = description.rows.back().data;
        // The whole row is zeroed at the required size before the two words are written, model at
        // offset 0 and motion at offset 4, so all other fields read as zero.
        data.assign(GetChrParamRequiredRowSize(ChrParamSlot::ChrParam), 0);
        std::memcpy(data.data(), &row.second.first, 4);
        std::memcpy(data.data() + 4, &row.second.second, 4);
    }
    return ZKTest::WriteParamTable(description).bytes;
}

TEST(CharacterResourceRequestTest, TheRowGivesTheResourceIdsAndTheModelRowTheTextures) {
    AppLog::SetEnabled(false);
    GameCallLog::SetEnabled(false);
    CharacterManager manager(ZKKR::GetFallbackHeap());
    manager.Initialize();
    {
        // The inner scope ends the installer, which was given the manager's address, before
        // ClearAll runs and the manager is destroyed.
        ChrParamTableTestSupport::ChrParamTableInstaller tables(&manager);
        ASSERT_TRUE(tables.Install(ChrParamSlot::ChrParam, CharacterRows({{100, {1, 0}}, {7, {70, 0}}})));
        ASSERT_TRUE(tables.Install(ChrParamSlot::EnemyParam, CharacterRows({{2000, {2100, 12345}}})));
        ZKTest::ParamTableDescription models;
        // Only model 2100 gets a row. The enemy uses that model and has its texture bit set;
        // character 7 uses model 70, which has no row, and does not.
        models.rows.push_back(ZKTest::MakeParamRow(2100, "m"));
        ASSERT_TRUE(tables.Install(ChrParamSlot::ChrModelParam, ZKTest::WriteParamTable(models).bytes));

        manager.RequestCharacterResources(2000, 3);
        manager.RequestCharacterResources(7, 0);
        // Neither 8 nor 1000000 has a row, so these two requests add no entry.
        manager.RequestCharacterResources(8, 0);
        manager.RequestCharacterResources(1000000, 0);
        CharacterResourceList* list = manager.GetResourceList();
        // Two requests succeed, yet there are three entries: the other is character 100, which the
        // test never requests but finds ready below.
        EXPECT_EQ(list->GetEntryCount(), 3);
        const CharacterResourceEntry* enemy = list->FindEntry(2000);
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(enemy->kind0Id, 2100);
        // Motion 12345 is kept whole as kind 3; divided by 100 it gives kind 1 as 123, and from
        // that kind 2 as 120.
        EXPECT_EQ(enemy->kind1Id, 123);
        EXPECT_EQ(enemy->kind2Id, 120);
        EXPECT_EQ(enemy->kind3Id, 12345);
        EXPECT_EQ(enemy->priority, 3);
        EXPECT_EQ(enemy->flagByte & CharacterResourceEntry::kLoadFlagBit, 0);
        EXPECT_NE(enemy->stateByte & CharacterResourceEntry::kRegisterTexturesBit, 0);
        const CharacterResourceEntry* player = list->FindEntry(7);
        ASSERT_NE(player, nullptr);
        // With motion 0 in the row, kind 1 comes out as the model, 70, and kind 3 as the
        // character's own id, 7.
        EXPECT_EQ(player->kind1Id, 70);
        EXPECT_EQ(player->kind3Id, 7);
        EXPECT_EQ(player->stateByte & CharacterResourceEntry::kRegisterTexturesBit, 0);

        // Ready only in state 6, and only with a row.
        list->GetLoader()->allReady = true;
        // The loader already reports everything ready, but no update has run since the requests,
        // so the entry has not advanced.
        EXPECT_FALSE(manager.IsCharacterReady(2000));
        GameFrameRecord frame;
        // Five updates are just enough for state 6. The loader has no binder data set here, so no
        // entry is held in state 4.
        for (zk_int32 i = 0; i < 5; ++i) list->Update(frame, true);
        EXPECT_TRUE(manager.IsCharacterReady(2000));
        EXPECT_TRUE(manager.IsCharacterReady(100));
        EXPECT_FALSE(manager.IsCharacterReady(8));

        manager.ReleaseCharacterResources(2000);
        manager.ReleaseCharacterResources(8);
        EXPECT_EQ(list->FindEntry(2000), nullptr);
        EXPECT_EQ(list->GetEntryCount(), 2);
    }
    manager.ClearAll();
    AppLog::SetEnabled(true);
}

}  // namespace CharacterResourceListTest
