// The character resource list over the real resource table and a resource manager of its own:
// entries counted by id, their requests, their load states as the files finish, binding (model,
// textures handed to the registry, binders, TimeAct data), the network the own binder brings, the
// borrowed binder that waits for the resident entry, the ready step held back by a busy sound
// manager, and the manager's requests by row.
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/MorphemeWriter.h"
#include "Fixtures/ParamTableWriter.h"
#include "Fixtures/TimeActWriter.h"
#include "Framework/Source/Resource/Texture.h"
#include "Framework/Source/Resource/TextureContainerResourceObject.h"
#include "Framework/Source/Resource/TimeActDataHooks.h"
#include "Framework/Source/Resource/TimeActResourceObject.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/ChrResObjectTable.h"
#include "Title/Source/Game/Character/Core/Manager/ChrTextureManager.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Game/Sound/SoundManagerTestSupport.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActResourceData.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelResourceObject.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Graphics/Morpheme/MorphemeModule.h"
#include "Title/Source/Graphics/Morpheme/MorphemeResource.h"
#include "Title/Source/Graphics/Morpheme/MorphemeSystem.h"

namespace CharacterResourceListTest {

class ListTexture : public Texture {
public:
    ListTexture() : Texture(kTextureKind2D, nullptr) {}
};

// Ends every file of one table object with state.
void Finish(ChrResObjectTable* table, zk_int32 kind, zk_int32 type, ResourceLoadState state) {
    ChrResObjectBase* object = table->Find(kind, type);
    ASSERT_NE(object, nullptr) << kind << " " << type;
    std::vector<ResourceObject*> files;
    if (auto* model = dynamic_cast<ChrResModelObject*>(object)) files = {model->model.Get(), model->textures.Get()};
    if (auto* motion = dynamic_cast<ChrResMorphemeObject*>(object))
        files = {motion->binder.Get(), motion->animBinder.Get()};
    if (auto* timeAct = dynamic_cast<ChrResTimeActObject*>(object))
        files = {timeAct->files[0].Get(), timeAct->files[1].Get(), timeAct->files[2].Get()};
    for (ResourceObject* file : files) {
        ASSERT_NE(file, nullptr);
        file->SetLoadState(state);
    }
}

class ResourceListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(list.Init());
        loader = list.GetLoader();
        loader->SetResourceManager(&resources);
        Sound::SetSoundManager(&sound);
        SetChrTextureManager(&registry);
    }
    void TearDown() override {
        list.DestroyAll();
        Sound::SetSoundManager(nullptr);
        SetChrTextureManager(nullptr);
    }
    void Step(zk_int32 times = 1) {
        GameFrameRecord frame;
        frame.frameTime = 0.5f;
        for (zk_int32 i = 0; i < times; ++i) list.Update(frame, true);
    }
    CharacterResourceEntry* Add(zk_int32 id, zk_int32 kind1 = 30, bool textures = false) {
        return list.AddEntry(id, id + 1, kind1, id + 3, ZKKR::GetFallbackHeap(), 2, 1, textures);
    }
    // Every file of the entry's three kinds ends with state.
    void FinishEntry(const CharacterResourceEntry* entry, ResourceLoadState state) {
        Finish(loader, kChrResModel, entry->kind0Id, state);
        Finish(loader, kChrResMorpheme, entry->kind1Id, state);
        Finish(loader, kChrResTimeAct, entry->kind3Id, state);
    }
    template <class T>
    T* Find(const std::u16string& name) const {
        return static_cast<T*>(resources.Find(name.c_str(), ZKRF::GetRuntimeClassOf<T>()));
    }

    AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    CharacterResourceList list{ZKKR::GetFallbackHeap()};
    ChrResObjectTable* loader = nullptr;
    // Not started: it has no bank release pending.
    SoundManagerTestSupport::TestSoundManager sound;
    ChrTextureManager registry{ZKKR::GetFallbackHeap()};
};

TEST_F(ResourceListTest, AnIdAddedTwiceKeepsOneEntryAndGoesAtTheLastRelease) {
    CharacterResourceEntry* entry = Add(7, 1234);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->kind2Id, 1230);
    EXPECT_EQ(entry->GetState(), CharacterResourceEntry::kRequested);
    // Kinds 0 and 1 carry the load flag; kind 3 does not; the sound bank waits for the ready step.
    const zk_int32 kinds[] = {kChrResModel, kChrResMorpheme, kChrResTimeAct}, ids[] = {8, 1234, 10};
    const zk_uint32 flags[] = {ChrResObjectBase::kRequestFlag, ChrResObjectBase::kRequestFlag, 0};
    for (zk_size_t i = 0; i < 3; ++i) {
        const ChrResObjectBase* object = loader->Find(kinds[i], ids[i]);
        ASSERT_NE(object, nullptr) << i;
        EXPECT_EQ(object->useCount, 1) << i;
        EXPECT_EQ(object->priority, 2) << i;
        EXPECT_EQ(object->loadFlags, flags[i]) << i;
    }
    EXPECT_EQ(loader->GetCount(kChrResSound), 0u);

    EXPECT_EQ(Add(7), entry);
    EXPECT_EQ(list.GetEntryCount(), 1);
    EXPECT_EQ(entry->referenceCount, 2);
    EXPECT_EQ(loader->Find(kChrResModel, 8)->useCount, 1);
    list.ReleaseEntry(7);
    EXPECT_EQ(list.FindEntry(7), entry);
    list.ReleaseEntry(7);
    EXPECT_EQ(list.FindEntry(7), nullptr);
    EXPECT_EQ(list.GetEntryCount(), 0);
    // Released, and gone at the table's next update without a file asked for.
    for (zk_size_t i = 0; i < 3; ++i) EXPECT_EQ(loader->Find(kinds[i], ids[i])->useCount, 0) << i;
    list.LoaderStep();
    for (zk_size_t i = 0; i < 3; ++i) EXPECT_EQ(loader->Find(kinds[i], ids[i]), nullptr) << i;
    EXPECT_EQ(Find<AppFlverModelResourceObject>(u"c0008"), nullptr);

    // The 8-bit count stops at 255 rather than wrap to 0 under its holders.
    CharacterResourceEntry* busy = Add(8);
    for (zk_int32 i = 0; i < 300; ++i) Add(8);
    EXPECT_EQ(busy->referenceCount, 255);
    list.ReleaseEntry(8);
    EXPECT_EQ(list.FindEntry(8), busy);

    // Negative ids do nothing.
    EXPECT_EQ(list.AddEntry(-1, 0, 0, 0, nullptr, 0, 0, false), nullptr);
    list.ReleaseEntry(-1);
    EXPECT_EQ(list.GetEntryCount(), 1);
}

// A character made from an entry reads it until it is destroyed, which can come after the last
// reference went (a generator's area unloading before the character manager deletes its enemy):
// the entry stays until an update after the character is gone.
TEST_F(ResourceListTest, AnEntryACharacterStillUsesOutlivesItsLastReference) {
    CharacterResourceEntry* used = Add(3);
    ++used->usageCount;
    list.ReleaseEntry(3);
    EXPECT_EQ(list.FindEntry(3), used);
    EXPECT_EQ(used->referenceCount, 0);
    Step();
    list.PruneUnreferenced();
    EXPECT_EQ(list.FindEntry(3), used);
    --used->usageCount;
    Step();
    EXPECT_EQ(list.FindEntry(3), nullptr);
    EXPECT_EQ(list.GetEntryCount(), 0);
}

TEST_F(ResourceListTest, AnEntryWithoutReferencesGoesAtTheNextUpdateAndAReleaseDoesNotWrapIt) {
    CharacterResourceEntry* kept = Add(1);
    CharacterResourceEntry* dropped = Add(2);
    dropped->referenceCount = 0;
    list.ReleaseEntry(2);
    EXPECT_EQ(list.FindEntry(2), dropped);
    EXPECT_EQ(dropped->referenceCount, 0);
    Step();
    EXPECT_EQ(list.FindEntry(2), nullptr);
    EXPECT_EQ(list.FindEntry(1), kept);
    EXPECT_EQ(list.GetEntryCount(), 1);
    // The same update started the kept entry's loads and dropped the other's types.
    EXPECT_EQ(loader->Find(kChrResModel, 2)->loaded, 1);
    EXPECT_EQ(loader->Find(kChrResModel, 3), nullptr);
    EXPECT_NE(Find<AppFlverModelResourceObject>(u"c0002"), nullptr);

    // While characters wait for destruction nothing loads or unloads.
    kept->referenceCount = 0;
    GameFrameRecord frame;
    list.Update(frame, false);
    EXPECT_EQ(list.GetEntryCount(), 0);
    EXPECT_EQ(loader->Find(kChrResModel, 2)->loaded, 1);
    list.PruneUnreferenced();
    EXPECT_EQ(loader->Find(kChrResModel, 2), nullptr);
    EXPECT_EQ(Find<AppFlverModelResourceObject>(u"c0002"), nullptr);
}

TEST_F(ResourceListTest, AnEntryLoadsBindsAndBecomesReadyOneStateAFrame) {
    const TimeActDataOps& previous = TimeActDataHooks::GetTimeActDataOps();
    TimeActResourceData::Install();
    ListTexture texture[2];
    CharacterResourceEntry* entry = Add(5, 45, true);
    Step(3);
    EXPECT_EQ(entry->GetState(), CharacterResourceEntry::kRequested);
    // The texture binder brings two textures, the player TimeAct file its data; the rest fails.
    auto* textures = Find<TextureContainerResourceObject>(u"chr:/model/chr/c0006.texbnd");
    ASSERT_NE(textures, nullptr);
    ASSERT_TRUE(textures->GetContainer().AddTexture(u"c0006_a", &texture[0]));
    ASSERT_TRUE(textures->GetContainer().AddTexture(u"c0006_n", &texture[1]));
    auto* player = Find<TimeActResourceObject>(u"chr:/TimeAct/chr/c000008_pl.tae");
    ASSERT_NE(player, nullptr);
    const ZKTest::Bytes bytes = ZKTest::WriteTimeAct(ZKTest::MakeTimeActSample(0, 1, {{0.0f, 1.0f}}));
    ASSERT_TRUE(player->OnFileRead(const_cast<zk_uint8*>(bytes.data()), static_cast<zk_uint32>(bytes.size())));
    FinishEntry(entry, kResourceLoadFailed);
    textures->SetLoadState(kResourceLoadLoaded);
    player->SetLoadState(kResourceLoadLoaded);

    const zk_uint8 expected[] = {2, 3, 4, 5, 6, 6};
    for (zk_uint8 state : expected) {
        Step();
        EXPECT_EQ(entry->GetState(), state);
    }
    EXPECT_EQ(entry->modelData, nullptr);
    EXPECT_EQ(entry->textures, &textures->GetContainer());
    EXPECT_EQ(entry->sharedItem, nullptr);
    EXPECT_EQ(entry->animBinderData, nullptr);
    ASSERT_NE(entry->timeActs[0], nullptr);
    EXPECT_TRUE(entry->timeActs[0]->IsLoaded());
    EXPECT_EQ(entry->timeActs[1], nullptr);
    // The textures went to the registry by name.
    EXPECT_NE(entry->stateByte & CharacterResourceEntry::kTexturesRegisteredBit, 0);
    ASSERT_NE(registry.FindTextureByName(u"C0006_A"), nullptr);
    EXPECT_EQ(registry.FindTextureByName(u"c0006_a")->GetTextureObject(), &texture[0]);
    EXPECT_EQ(registry.FindTextureByName(u"c0006_n")->GetTextureObject(), &texture[1]);
    // The ready step asked once for the sound bank (kind 2, id 40, no flag).
    ASSERT_NE(loader->Find(kChrResSound, 40), nullptr);
    EXPECT_EQ(loader->Find(kChrResSound, 40)->useCount, 1);
    EXPECT_EQ(loader->Find(kChrResSound, 40)->loadFlags, 0u);

    list.ReleaseTextures();
    EXPECT_EQ(registry.GetFirstTexture(), nullptr);
    EXPECT_EQ(entry->stateByte & CharacterResourceEntry::kTexturesRegisteredBit, 0);

    // The reset releases all four kinds; the next update unloads them.
    list.ReleaseEntry(5);
    for (zk_int32 kind = 0; kind < kChrResKindCount; ++kind) EXPECT_EQ(loader->GetCount(kind), 1u) << kind;
    list.LoaderStep();
    for (zk_int32 kind = 0; kind < kChrResKindCount; ++kind) EXPECT_EQ(loader->GetCount(kind), 0u) << kind;
    EXPECT_EQ(Find<TextureContainerResourceObject>(u"chr:/model/chr/c0006.texbnd"), nullptr);
    // The TimeAct data goes through the operations it was made with.
    list.DestroyAll();
    resources.Shutdown();
    TimeActDataHooks::SetTimeActDataOps(&previous);
}

TEST_F(ResourceListTest, TexturesBoundWithoutARegistryAreNotTakenBackFromOneInstalledLater) {
    ListTexture texture[2];
    // Entry 5 (model 6) and entry 9 (model 10) bring a texture of the same name.
    auto bind = [&](zk_int32 id, const char16_t* path, ListTexture* data) {
        CharacterResourceEntry* entry = Add(id, 30, true);
        Step();
        auto* textures = Find<TextureContainerResourceObject>(path);
        EXPECT_NE(textures, nullptr);
        if (textures != nullptr) EXPECT_TRUE(textures->GetContainer().AddTexture(u"shared_a", data));
        FinishEntry(entry, kResourceLoadFailed);
        if (textures != nullptr) textures->SetLoadState(kResourceLoadLoaded);
        for (zk_int32 i = 0; i < 6 && entry->GetState() != CharacterResourceEntry::kReady; ++i) Step();
        EXPECT_EQ(entry->GetState(), CharacterResourceEntry::kReady);
        return entry;
    };
    SetChrTextureManager(nullptr);
    CharacterResourceEntry* early = bind(5, u"chr:/model/chr/c0006.texbnd", &texture[0]);
    EXPECT_EQ(early->stateByte & CharacterResourceEntry::kTexturesRegisteredBit, 0);
    SetChrTextureManager(&registry);
    bind(9, u"chr:/model/chr/c0010.texbnd", &texture[1]);
    ChrTexture* shared = registry.FindTextureByName(u"shared_a");
    ASSERT_NE(shared, nullptr);
    shared->AddRef();  // a model's material
    // The early entry handed nothing in, so its release leaves the other's attachment.
    list.ReleaseEntry(5);
    EXPECT_EQ(shared->GetTextureObject(), &texture[1]);
    EXPECT_EQ(shared->dataUses, 1);
    list.ReleaseEntry(9);
    EXPECT_EQ(shared->data, nullptr);
    shared->Unref();
    // The containers hold the textures: they go before them.
    list.DestroyAll();
    resources.Shutdown();
}

TEST_F(ResourceListTest, TheReadyStepWaitsForAnIdleSoundManager) {
    CharacterResourceEntry* entry = Add(5, 45);
    Step();
    FinishEntry(entry, kResourceLoadFailed);
    Step(6);
    EXPECT_EQ(entry->GetState(), CharacterResourceEntry::kReady);
    EXPECT_EQ(entry->readyStepDone, 1);
    EXPECT_EQ(entry->kind2Requested, 1);
    Step();
    EXPECT_EQ(loader->GetCount(kChrResSound), 1u);

    // Without a sound manager it waits too; a Morpheme type below 10 has no sound bank.
    Sound::SetSoundManager(nullptr);
    CharacterResourceEntry* other = Add(9, 5);
    Step();
    FinishEntry(other, kResourceLoadFailed);
    Step(6);
    EXPECT_EQ(other->readyStepDone, 0);
    Sound::SetSoundManager(&sound);
    Step();
    EXPECT_EQ(other->readyStepDone, 1);
    EXPECT_EQ(other->kind2Requested, 0);
}

// A binder that lends no animation: enough to be an entry's borrowed binder.
ZKTest::MorphemeBytes EmptyAnimBinder() { return ZKTest::WriteMorphemeBinder({{"readme.txt", {1, 2, 3}}}); }

TEST_F(ResourceListTest, ABorrowedBinderWaitsInState4ForTheReadyResident) {
    CharacterResourceEntry* entry = Add(7);
    Step();
    auto* borrowed =
        Find<MorphemeAnimBinderDataResourceObject>(u"chr:/morpheme4/chr/c0001/c0001_c0030.extanibnd.dcx");
    ASSERT_NE(borrowed, nullptr);
    const ZKTest::MorphemeBytes bytes = EmptyAnimBinder();
    ASSERT_TRUE(borrowed->OnFileRead(const_cast<zk_uint8*>(bytes.data()), static_cast<zk_uint32>(bytes.size())));
    FinishEntry(entry, kResourceLoadFailed);
    borrowed->SetLoadState(kResourceLoadLoaded);
    Step(4);
    EXPECT_EQ(entry->GetState(), CharacterResourceEntry::kWaitingForResident);
    EXPECT_EQ(entry->animBinderData, borrowed->GetData());

    // The resident entry (stepped first: it is the newer one) waits for nobody.
    CharacterResourceEntry* resident = list.AddEntry(100, 1, 1, 100, ZKKR::GetFallbackHeap(), 0, 1, false);
    Step();
    FinishEntry(resident, kResourceLoadFailed);
    Step(4);
    EXPECT_EQ(resident->GetState(), CharacterResourceEntry::kBound);
    EXPECT_EQ(entry->GetState(), CharacterResourceEntry::kWaitingForResident);
    Step();
    EXPECT_EQ(resident->GetState(), CharacterResourceEntry::kReady);
    EXPECT_EQ(entry->GetState(), CharacterResourceEntry::kBound);
    list.ReleaseEntry(7);
    EXPECT_EQ(list.FindEntry(7), nullptr);
}

// The character's own binder carries its network: the bound entry hands that bundle to the
// characters built on it, and the reset takes it back with the binder.
TEST_F(ResourceListTest, TheOwnBindersBundleIsTheEntrysNetworkUntilTheReset) {
    RegisterTitleMorphemeModule();
    MorphemeSystem system(ZKKR::GetFallbackHeap());
    ASSERT_TRUE(system.Initialize());
    CharacterResourceEntry* entry = Add(7);
    Step();
    auto* own = Find<MorphemeBinderDataResourceObject>(u"chr:/morpheme4/chr/c0030.anibnd.dcx");
    ASSERT_NE(own, nullptr);
    const ZKTest::MorphemeBytes clip =
        ZKTest::WriteMorphemeClip(ZKTest::MakeMorphemeTestClip("nsa", 3, 4, 30.0f, 0.0f));
    const ZKTest::MorphemeBytes bytes = ZKTest::WriteMorphemeBinder(
        {{"c\\c0030.nmb", ZKTest::MakeMorphemeTestBundle(0x00c00030u)}, {"a\\anim_0.nsa", clip}});
    ASSERT_TRUE(own->OnFileRead(const_cast<zk_uint8*>(bytes.data()), static_cast<zk_uint32>(bytes.size())));
    ASSERT_NE(own->GetData()->GetBundle(), nullptr);
    FinishEntry(entry, kResourceLoadFailed);
    own->SetLoadState(kResourceLoadLoaded);
    EXPECT_EQ(entry->networkBundle, nullptr);
    Step(3);
    ASSERT_EQ(entry->GetState(), CharacterResourceEntry::kWaitingForResident);
    EXPECT_EQ(entry->sharedItem, own->GetData());
    EXPECT_EQ(entry->networkBundle, own->GetData()->GetBundle());

    // A binder without a bundle gives no network.
    CharacterResourceEntry* plain = Add(9, 40);
    Step();
    auto* other = Find<MorphemeBinderDataResourceObject>(u"chr:/morpheme4/chr/c0040.anibnd.dcx");
    ASSERT_NE(other, nullptr);
    const ZKTest::MorphemeBytes animations = ZKTest::WriteMorphemeBinder({{"a\\anim_0.nsa", clip}});
    ASSERT_TRUE(other->OnFileRead(const_cast<zk_uint8*>(animations.data()),
                                  static_cast<zk_uint32>(animations.size())));
    FinishEntry(plain, kResourceLoadFailed);
    other->SetLoadState(kResourceLoadLoaded);
    Step(3);
    EXPECT_EQ(plain->sharedItem, other->GetData());
    EXPECT_EQ(plain->networkBundle, nullptr);

    CharacterResourceList::ResetEntry(entry);
    EXPECT_EQ(entry->networkBundle, nullptr);
    EXPECT_EQ(entry->sharedItem, nullptr);
    // The bundles go before the runtime stops.
    list.DestroyAll();
    resources.Shutdown();
    system.Finalize();
}

// ---- The manager's requests by character row

// A ChrParam or EnemyParam table whose rows carry (model, motion) as their first two words.
ZKTest::Bytes CharacterRows(const std::vector<std::pair<zk_uint32, std::pair<zk_int32, zk_int32>>>& rows) {
    ZKTest::ParamTableDescription description;
    for (const auto& row : rows) {
        description.rows.push_back(ZKTest::MakeParamRow(row.first, "r"));
        std::vector<zk_uint8>& data = description.rows.back().data;
        data.assign(GetChrParamRequiredRowSize(ChrParamSlot::ChrParam), 0);
        std::memcpy(data.data(), &row.second.first, 4);
        std::memcpy(data.data() + 4, &row.second.second, 4);
    }
    return ZKTest::WriteParamTable(description).bytes;
}

// Every file of the entry of id ends, failed.
void FinishEntry(CharacterResourceList* list, zk_int32 id) {
    const CharacterResourceEntry* entry = list->FindEntry(id);
    ASSERT_NE(entry, nullptr);
    Finish(list->GetLoader(), kChrResModel, entry->kind0Id, kResourceLoadFailed);
    Finish(list->GetLoader(), kChrResMorpheme, entry->kind1Id, kResourceLoadFailed);
    Finish(list->GetLoader(), kChrResTimeAct, entry->kind3Id, kResourceLoadFailed);
}

TEST(CharacterResourceRequestTest, TheRowGivesTheResourceIdsAndTheModelRowTheTextures) {
    AppLog::SetEnabled(false);
    GameCallLog::SetEnabled(false);
    CharacterManager manager(ZKKR::GetFallbackHeap());
    manager.Initialize();
    {
        ChrParamTableTestSupport::ChrParamTableInstaller tables(&manager);
        ASSERT_TRUE(tables.Install(ChrParamSlot::ChrParam, CharacterRows({{100, {1, 0}}, {7, {70, 0}}})));
        ASSERT_TRUE(tables.Install(ChrParamSlot::EnemyParam, CharacterRows({{2000, {2100, 12345}}})));
        ZKTest::ParamTableDescription models;
        models.rows.push_back(ZKTest::MakeParamRow(2100, "m"));
        ASSERT_TRUE(tables.Install(ChrParamSlot::ChrModelParam, ZKTest::WriteParamTable(models).bytes));

        manager.RequestCharacterResources(2000, 3);
        manager.RequestCharacterResources(7, 0);
        manager.RequestCharacterResources(8, 0);
        manager.RequestCharacterResources(1000000, 0);
        CharacterResourceList* list = manager.GetResourceList();
        EXPECT_EQ(list->GetEntryCount(), 3);
        const CharacterResourceEntry* enemy = list->FindEntry(2000);
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(enemy->kind0Id, 2100);
        EXPECT_EQ(enemy->kind1Id, 123);
        EXPECT_EQ(enemy->kind2Id, 120);
        EXPECT_EQ(enemy->kind3Id, 12345);
        EXPECT_EQ(enemy->priority, 3);
        EXPECT_EQ(enemy->flagByte & CharacterResourceEntry::kLoadFlagBit, 0);
        EXPECT_NE(enemy->stateByte & CharacterResourceEntry::kRegisterTexturesBit, 0);
        const CharacterResourceEntry* player = list->FindEntry(7);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->kind1Id, 70);
        EXPECT_EQ(player->kind3Id, 7);
        EXPECT_EQ(player->stateByte & CharacterResourceEntry::kRegisterTexturesBit, 0);

        // Ready only in state 6, and only with a row.
        AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
        list->GetLoader()->SetResourceManager(&resources);
        GameFrameRecord frame;
        list->Update(frame, true);
        FinishEntry(list, 2000);
        EXPECT_FALSE(manager.IsCharacterReady(2000));
        for (zk_int32 i = 0; i < 5; ++i) list->Update(frame, true);
        EXPECT_TRUE(manager.IsCharacterReady(2000));
        // The resident type was asked for before this manager was there: nothing came.
        EXPECT_FALSE(manager.IsCharacterReady(100));
        EXPECT_FALSE(manager.IsCharacterReady(8));

        manager.ReleaseCharacterResources(2000);
        manager.ReleaseCharacterResources(8);
        EXPECT_EQ(list->FindEntry(2000), nullptr);
        EXPECT_EQ(list->GetEntryCount(), 2);
        list->LoaderStep();
        list->GetLoader()->Clear();
        list->GetLoader()->SetResourceManager(nullptr);
    }
    manager.ClearAll();
    AppLog::SetEnabled(true);
}

}  // namespace CharacterResourceListTest
