#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/MorphemeWriter.h"
#include "Framework/Source/Resource/LiveResourceManager.h"
#include "Platform/Morpheme/MRAnimSource.h"
#include "Platform/Morpheme/MRManager.h"
#include "Platform/Morpheme/MRNetworkDef.h"
#include "Title/Source/Graphics/Morpheme/MorphemeAnimBinderData.h"
#include "Title/Source/Graphics/Morpheme/MorphemeAnimContainer.h"
#include "Title/Source/Graphics/Morpheme/MorphemeBundleData.h"
#include "Title/Source/Graphics/Morpheme/MorphemeLookUpAnimation.h"
#include "Title/Source/Graphics/Morpheme/MorphemeModule.h"
#include "Title/Source/Graphics/Morpheme/MorphemeResource.h"
#include "Title/Source/Graphics/Morpheme/MorphemeSystem.h"

namespace MorphemeResourceTestSupport {

using ZKTest::MorphemeBytes;

constexpr zk_uint32 kDefId = 0x00ab12cd;

// A clip of the test rig, named as the test bundle's file-name table names animation i (the
// extension's case is the file's own; the format's name is lower case).
std::pair<std::string, MorphemeBytes> Clip(zk_uint32 index, float seed, const char* extension = "nsa") {
    std::string format = extension;
    for (char& c : format) c = char(std::tolower(static_cast<unsigned char>(c)));
    return {"a\\anim_" + std::to_string(index) + "." + extension,
            ZKTest::WriteMorphemeClip(ZKTest::MakeMorphemeTestClip(format, 3, 4, 30.0f, seed))};
}

// The runtime started on a heap of its own, a resource manager and a heap for the resources.
class MorphemeResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTitleMorphemeModule();
        ASSERT_TRUE(system.Initialize());
        heapBlocks = heap->GetAllocatedBlockCount();
    }
    void TearDown() override {
        manager.ReleaseAll();
        EXPECT_EQ(MR::Manager::getNumRegisteredObjects(), 0u);
        EXPECT_EQ(system.GetRegisteredAssetCount(), 0);
        system.Finalize();
        EXPECT_EQ(heap->GetAllocatedBlockCount(), heapBlocks);
    }

    template <class T>
    T* Find(const char16_t* name) {
        return static_cast<T*>(manager.Find(name, ZKRF::GetRuntimeClassOf<T>()));
    }
    MorphemeBinderData* LoadCharacter(const MorphemeBytes& binder) {
        auto* data = new (heap.get()) MorphemeBinderData(heap.get(), &manager, &system);
        data->AddRef();
        EXPECT_TRUE(data->Load(binder.data(), binder.size(), 1));
        return data;
    }
    MorphemeAnimBinderData* LoadAnimBinder(const MorphemeBytes& binder) {
        auto* data = new (heap.get()) MorphemeAnimBinderData(heap.get());
        data->AddRef();
        EXPECT_TRUE(data->Load(binder.data(), binder.size()));
        return data;
    }

    ZKTest::BufferHeap runtimeHeap{8u << 20, 5101};
    ZKTest::BufferHeap heap{8u << 20, 5102};
    ZKTest::BufferHeap tableHeap{1u << 20, 5103};  // the manager's buckets grow as objects register
    MorphemeSystem system{runtimeHeap.get()};
    LiveResourceManager manager{tableHeap.get(), 1000, 500, 0, 31};
    zk_uint32 heapBlocks = 0;
};

MorphemeBytes CharacterBinder() {
    return ZKTest::WriteMorphemeBinder({{"c\\c0000.nmb", ZKTest::MakeMorphemeTestBundle(kDefId)},
                                        Clip(0, 0.0f), Clip(1, 1.0f), {"c\\readme.txt", {1, 2, 3}}});
}

}  // namespace MorphemeResourceTestSupport

using namespace MorphemeResourceTestSupport;

TEST_F(MorphemeResourceTest, CharactersOfOneBundleShareTheContainerTableAndAssets) {
    const MorphemeBytes binder = CharacterBinder();
    MorphemeBinderData* first = LoadCharacter(binder);
    const zk_uint32 registered = MR::Manager::getNumRegisteredObjects();
    EXPECT_EQ(registered, 2u);  // the definition and the raw asset
    EXPECT_EQ(system.GetRegisteredAssetCount(), 2);
    MorphemeBinderData* second = LoadCharacter(binder);
    EXPECT_EQ(MR::Manager::getNumRegisteredObjects(), registered);
    EXPECT_EQ(system.GetRegisteredAssetCount(), 2);
    EXPECT_EQ(MR::Manager::getObjectRefCount(MR::ASSET_TYPE_NETWORK_DEF, kDefId), 2);

    auto* table = Find<MorphemeFileNameLookUpTableResourceObject>(u"MorphemeFileNameLookUpTable_00ab12cd");
    auto* container = Find<MorphemeAnimContainerResourceObject>(u"MorphemeAnimContainer_00ab12cd");
    ASSERT_NE(table, nullptr);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(first->GetBundle()->GetLookUpTableResource(), table);
    EXPECT_EQ(second->GetBundle()->GetLookUpTableResource(), table);
    EXPECT_EQ(first->GetResource()->GetContainerResource(), container);
    EXPECT_EQ(second->GetResource()->GetContainerResource(), container);
    EXPECT_EQ(table->GetLoadState(), kResourceLoadLoaded);
    EXPECT_EQ(container->GetLoadState(), kResourceLoadLoaded);

    // The bundle: both assets counted, the definition's index in the flags, loaded.
    const MorphemeBundleData* bundle = first->GetBundle();
    EXPECT_EQ(bundle->GetCount(), 2u);
    EXPECT_EQ(bundle->GetNetworkDefId(), kDefId);
    EXPECT_EQ(bundle->GetFlags() & 1, 1);
    EXPECT_EQ(bundle->GetAssetId(bundle->GetFlags() >> 1), kDefId);

    // The container serves the binder's clips by the table's indices and registered itself with
    // every set, so the runtime's hook finds them; an index without a clip gets the fallback.
    MR::NetworkDef* def = bundle->GetNetworkDef();
    ASSERT_NE(def, nullptr);
    MorphemeAnimContainer* shared = container->GetContainer();
    EXPECT_EQ(def->getAnimContainer(0), shared);
    EXPECT_EQ(shared->GetSlotCount(), 3u);
    const MorphemeAnimBinderData* anims = first->GetAnimBinder();
    ASSERT_EQ(anims->GetItemCount(), 2u);
    EXPECT_STREQ(anims->GetItem(1)->name, "anim_1.nsa");
    EXPECT_EQ(LookUpAnimation(1, shared), anims->GetItem(1)->data->GetAnimation());
    EXPECT_EQ(LookUpAnimation(2, shared), anims->GetItem(0)->data->GetAnimation());
    EXPECT_EQ(LookUpAnimation(0, nullptr), nullptr);

    // The first character going keeps everything; the second takes the shared objects with it.
    first->Unref();
    EXPECT_EQ(Find<MorphemeAnimContainerResourceObject>(u"MorphemeAnimContainer_00ab12cd"), container);
    EXPECT_EQ(MR::Manager::getNumRegisteredObjects(), registered);
    second->Unref();
    EXPECT_EQ(Find<MorphemeAnimContainerResourceObject>(u"MorphemeAnimContainer_00ab12cd"), nullptr);
    EXPECT_EQ(Find<MorphemeFileNameLookUpTableResourceObject>(u"MorphemeFileNameLookUpTable_00ab12cd"), nullptr);
    EXPECT_EQ(MR::Manager::getNumRegisteredObjects(), 0u);
    EXPECT_EQ(system.GetRegisteredAssetCount(), 0);
}

TEST_F(MorphemeResourceTest, BindersAreCountedAndTheFirstToFillASlotKeepsIt) {
    MorphemeBinderData* character = LoadCharacter(CharacterBinder());
    MorphemeResource* resource = character->GetResource();
    MorphemeAnimContainer* container = resource->GetContainer();
    ASSERT_NE(container, nullptr);
    const MR::AnimSource* own = LookUpAnimation(1, container);
    // A borrowed binder fills slot 2 (new) and slot 1 (already the character's own).
    MorphemeAnimBinderData* borrowed = LoadAnimBinder(ZKTest::WriteMorphemeBinder({Clip(2, 5.0f), Clip(1, 6.0f, "NSA")}));
    ASSERT_EQ(borrowed->GetItemCount(), 2u);
    const MR::AnimSource* lent = borrowed->GetItem(0)->data->GetAnimation();

    resource->AddAnimBinder(borrowed);
    resource->AddAnimBinder(borrowed);
    EXPECT_EQ(borrowed->GetUseCount(), 2u);
    EXPECT_EQ(container->GetBinderUseCount(borrowed), 2u);
    EXPECT_EQ(LookUpAnimation(2, container), lent);
    EXPECT_EQ(LookUpAnimation(1, container), own);
    EXPECT_EQ(container->GetSlot(1)->useCount, 2u);
    // The newly filled slot's source nodes point at the clip in every set.
    MR::NetworkDef* def = container->GetNetworkDef();
    bool pointed = false;
    for (zk_uint32 i = 0; i < def->getNumAnimSourceNodes(); ++i) {
        const MR::AnimSourceSlot* slot = def->getAnimSourceSlot(0, i);
        if (slot->animIndex == 2) pointed = slot->anim == lent;
    }
    EXPECT_TRUE(pointed);

    resource->RemoveAnimBinder(borrowed);
    EXPECT_EQ(LookUpAnimation(2, container), lent);
    resource->RemoveAnimBinder(borrowed);
    EXPECT_EQ(container->GetBinderUseCount(borrowed), 0u);
    EXPECT_EQ(LookUpAnimation(2, container), container->GetFallback()->GetAnimation());
    EXPECT_EQ(LookUpAnimation(1, container), own);
    EXPECT_EQ(container->GetSlot(1)->useCount, 1u);
    resource->RemoveAnimBinder(borrowed);  // not held any more: ignored
    EXPECT_EQ(borrowed->GetUseCount(), 0u);

    // The second filler going first leaves the first one's data in place until both are gone.
    MorphemeAnimBinderData* other = LoadAnimBinder(ZKTest::WriteMorphemeBinder({Clip(2, 7.0f)}));
    resource->AddAnimBinder(other);
    resource->AddAnimBinder(borrowed);
    const MR::AnimSource* firstFiller = other->GetItem(0)->data->GetAnimation();
    EXPECT_EQ(LookUpAnimation(2, container), firstFiller);
    resource->RemoveAnimBinder(borrowed);
    EXPECT_EQ(LookUpAnimation(2, container), firstFiller);
    resource->RemoveAnimBinder(other);
    EXPECT_EQ(container->GetSlot(2)->data, nullptr);
    // The first filler going first: the slot keeps its data, not the second's, until both are gone.
    resource->AddAnimBinder(other);
    resource->AddAnimBinder(borrowed);
    resource->RemoveAnimBinder(other);
    EXPECT_EQ(LookUpAnimation(2, container), firstFiller);
    resource->RemoveAnimBinder(borrowed);
    EXPECT_EQ(container->GetSlot(2)->data, nullptr);

    other->Unref();
    borrowed->Unref();
    character->Unref();
}

TEST_F(MorphemeResourceTest, TheLastCharacterGoingPointsTheDefinitionBackAtTheHook) {
    MorphemeBinderData* character = LoadCharacter(CharacterBinder());
    MorphemeAnimBinderData* borrowed = LoadAnimBinder(ZKTest::WriteMorphemeBinder({Clip(2, 5.0f)}));
    character->GetResource()->AddAnimBinder(borrowed);
    // The bundle outlives the container (the character's binder data keeps it), so the definition
    // must not keep the container's clips or the container itself.
    MorphemeBundleData* bundle = character->GetBundle();
    bundle->AddRef();
    character->Unref();
    MR::NetworkDef* def = bundle->GetNetworkDef();
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->getAnimContainer(0), nullptr);
    for (zk_uint32 i = 0; i < def->getNumAnimSourceNodes(); ++i) EXPECT_EQ(def->getAnimSourceSlot(0, i)->anim, nullptr);
    bundle->Unref();
    borrowed->Unref();
}

// Entry walks: where it stops, and what the bundle then holds.
TEST_F(MorphemeResourceTest, TheEntryWalkStopsAtEntriesItCannotPlace) {
    using Entry = ZKTest::MorphemeBundleEntrySpec;
    const Entry raw{3, 7, {}, {1, 2, 3, 4, 5, 6, 7, 8}, 8};
    struct Case {
        const char* what;
        Entry second;
        zk_uint32 entries;  // entries the walk yields
        bool bad;           // stopped at a refused entry
    };
    Entry badMarker = raw;
    badMarker.marker0 = 25;
    Entry alignZero = raw;
    alignZero.alignmentField = 0;
    Entry alignThree = raw;
    alignThree.alignmentField = 3;
    Entry align32 = raw;
    align32.alignmentField = 32;
    Entry tooLong = raw;
    tooLong.sizeField = 1000;
    Entry sixteen = raw;
    sixteen.alignment = 16;
    sixteen.id = 8;
    const Case cases[] = {
        {"two sound entries", sixteen, 2, false},  {"markers", badMarker, 1, true},
        {"alignment 0", alignZero, 1, true},        {"alignment 3", alignThree, 1, true},
        {"alignment 32", align32, 1, true},         {"data past the end", tooLong, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MorphemeBytes bytes = ZKTest::WriteMorphemeBundle({raw, c.second});
        MorphemeBundleReader reader(bytes.data(), bytes.size());
        MorphemeBundleEntry entry;
        zk_uint32 count = 0;
        while (reader.Next(entry)) {
            ++count;
            EXPECT_EQ(zk_uintptr(entry.data - bytes.data()) % entry.alignment, 0u);
            EXPECT_LE(entry.data + entry.size, bytes.data() + bytes.size());
        }
        EXPECT_EQ(count, c.entries);
        EXPECT_EQ(reader.StoppedAtBadEntry(), c.bad);
    }
    // Fewer than 41 bytes end the walk quietly.
    MorphemeBytes shortBytes = ZKTest::WriteMorphemeBundle({raw});
    MorphemeBundleReader shortReader(shortBytes.data(), 40);
    MorphemeBundleEntry entry;
    EXPECT_FALSE(shortReader.Next(entry));
    EXPECT_FALSE(shortReader.StoppedAtBadEntry());
}

TEST_F(MorphemeResourceTest, BundleLoadsEmptyOnABadFirstEntryAndRefusesBrokenTables) {
    MorphemeBundleData bundle(heap.get(), &manager, &system);
    ZKTest::MorphemeBundleEntrySpec bad{MR::ASSET_TYPE_NETWORK_DEF, kDefId, {}, {}, 4};
    bad.data = ZKTest::WriteMorphemeNetworkDef(ZKTest::MakeMorphemeTestNetwork());
    bad.marker1 = 7;
    MorphemeBytes bytes = ZKTest::WriteMorphemeBundle({bad});
    EXPECT_TRUE(bundle.Load(bytes.data(), bytes.size(), 0));
    EXPECT_TRUE(bundle.IsLoaded());
    EXPECT_EQ(bundle.GetCount(), 0u);
    EXPECT_EQ(bundle.GetNetworkDef(), nullptr);
    EXPECT_EQ(MR::Manager::getNumRegisteredObjects(), 0u);

    // A file-name table whose name offset leaves the table is refused, and the load fails.
    MorphemeBytes table = ZKTest::WriteMorphemeFileNameTable({"anim_0.nsa"});
    table[8] = 0xF0;  // the first name's offset
    bytes = ZKTest::WriteMorphemeBundle({{MR::ASSET_TYPE_FILENAME_LOOKUP, 1, {}, table, 4}});
    EXPECT_FALSE(bundle.Load(bytes.data(), bytes.size(), 0));
    EXPECT_EQ(bundle.GetLookUpTableResource(), nullptr);

    // An asset the runtime refuses fails the load; what came before stays held until Unload.
    ZKTest::MorphemeBundleEntrySpec def{MR::ASSET_TYPE_NETWORK_DEF, kDefId, {}, bad.data, 4};
    ZKTest::MorphemeBundleEntrySpec junk{MR::ASSET_TYPE_NETWORK_DEF, kDefId + 1, {}, {1, 2, 3, 4}, 4};
    bytes = ZKTest::WriteMorphemeBundle({def, junk});
    EXPECT_FALSE(bundle.Load(bytes.data(), bytes.size(), 0));
    EXPECT_EQ(MR::Manager::getNumRegisteredObjects(), 1u);
    EXPECT_EQ(system.GetRegisteredAssetCount(), 1);
    bundle.Unload();
    EXPECT_EQ(bundle.GetFlags(), MorphemeBundleData::kFlagsEmpty);
    EXPECT_EQ(MR::Manager::getNumRegisteredObjects(), 0u);
}

TEST_F(MorphemeResourceTest, AnimationDataTakesKnownFormatsOnly) {
    struct Case {
        const char* name;
        zk_int32 code;
    };
    const Case cases[] = {{"a.mba", 0}, {"a.ASA", 1}, {"x\\a.nsa", 2}, {"a.Qsa", 3}, {"a.dwa", 4},
                          {"a.nmb", -1}, {"a.nsax", -1}, {"nsa", -1}, {"", -1}};
    for (const Case& c : cases) EXPECT_EQ(MorphemeAnimData::FormatCodeFromName(c.name), c.code) << c.name;

    MorphemeAnimData data(heap.get());
    const MorphemeBytes clip = ZKTest::WriteMorphemeClip(ZKTest::MakeMorphemeTestClip("asa", 2, 2, 30.0f));
    EXPECT_FALSE(data.Load(clip.data(), clip.size(), 5));
    EXPECT_FALSE(data.Load(nullptr, clip.size(), 1));
    EXPECT_FALSE(data.Load(clip.data(), clip.size(), 2));  // recorded as "asa", not "nsa"
    ASSERT_TRUE(data.Load(clip.data(), clip.size(), 1));
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(data.GetAnimation()) % 16, 0u);

    // A binder without animations loads with no items; bytes that are no binder fail.
    MorphemeAnimBinderData binder(heap.get());
    const MorphemeBytes none = ZKTest::WriteMorphemeBinder({{"readme.txt", {1}}});
    EXPECT_TRUE(binder.Load(none.data(), none.size()));
    EXPECT_EQ(binder.GetItemCount(), 0u);
    EXPECT_FALSE(binder.Load(clip.data(), clip.size()));
    // A file the format refuses is left out.
    const MorphemeBytes mixed = ZKTest::WriteMorphemeBinder({{"bad.nsa", {1, 2, 3}}, Clip(0, 0.0f)});
    EXPECT_TRUE(binder.Load(mixed.data(), mixed.size()));
    ASSERT_EQ(binder.GetItemCount(), 1u);
    EXPECT_STREQ(binder.GetItem(0)->name, "anim_0.nsa");
}

// A binder may lawfully hold no bundle (its animations still load) and a borrowed one no
// animation; one whose bundles give no network definition, or whose animation files all fail, is
// damaged and fails.
TEST_F(MorphemeResourceTest, DamagedBindersFailWhereWhatTheyNameIsMissing) {
    ZKTest::MorphemeBundleEntrySpec cut{MR::ASSET_TYPE_NETWORK_DEF, kDefId, {}, {}, 4};
    cut.data = ZKTest::WriteMorphemeNetworkDef(ZKTest::MakeMorphemeTestNetwork());
    cut.marker1 = 7;  // the walk stops at once: the bundle holds nothing
    struct Case {
        const char* what;
        MorphemeBytes binder;
        bool loads;
    };
    const Case cases[] = {
        {"no bundle", ZKTest::WriteMorphemeBinder({Clip(0, 0.0f)}), true},
        {"a bundle of bytes that are none", ZKTest::WriteMorphemeBinder({{"c\\c0000.nmb", {1, 2, 3}}, Clip(0, 0.0f)}),
         false},
        {"a bundle without a definition",
         ZKTest::WriteMorphemeBinder({{"c\\c0000.nmb", ZKTest::WriteMorphemeBundle({cut})}, Clip(0, 0.0f)}), false},
        {"animations that all fail",
         ZKTest::WriteMorphemeBinder({{"c\\c0000.nmb", ZKTest::MakeMorphemeTestBundle(kDefId)}, {"a.nsa", {1, 2}}}),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* data = new (heap.get()) MorphemeBinderData(heap.get(), &manager, &system);
        data->AddRef();
        EXPECT_EQ(data->Load(c.binder.data(), c.binder.size(), 1), c.loads);
        data->Unref();
        manager.ReleaseAll();
    }
    MorphemeAnimBinderData borrowed(heap.get());
    const MorphemeBytes failing = ZKTest::WriteMorphemeBinder({{"a.nsa", {1, 2}}, {"b.asa", {3}}});
    EXPECT_FALSE(borrowed.Load(failing.data(), failing.size()));
    EXPECT_EQ(borrowed.GetItemCount(), 0u);
}

TEST_F(MorphemeResourceTest, FileResourcesLoadFromTheirBytesWithTheirPathsCategory) {
    auto* own = new (heap.get()) MorphemeBinderDataResourceObject(u"chr:/chr/c0000.anibnd", nullptr, heap.get(), &system);
    auto* lent = new (heap.get()) MorphemeAnimBinderDataResourceObject(u"chr:/chr/c0001.anibnd", nullptr, heap.get());
    manager.Register(own);
    manager.Register(lent);
    EXPECT_FALSE(own->OnFileRead(nullptr, 10));
    EXPECT_FALSE(lent->OnFileRead(nullptr, 10));
    MorphemeBytes binder = CharacterBinder();
    ASSERT_TRUE(own->OnFileRead(binder.data(), zk_uint32(binder.size())));
    MorphemeBytes borrowed = ZKTest::WriteMorphemeBinder({Clip(2, 5.0f)});
    ASSERT_TRUE(lent->OnFileRead(borrowed.data(), zk_uint32(borrowed.size())));
    ASSERT_EQ(lent->GetData()->GetItemCount(), 1u);
    // The bytes were copied: the loader may reuse its buffer.
    std::memset(binder.data(), 0, binder.size());
    MorphemeResource* resource = own->GetData()->GetResource();
    ASSERT_NE(resource->GetContainer(), nullptr);
    EXPECT_EQ(own->GetData()->GetBundle()->GetLookUpTableResource()->GetUsage().category, 1u);
    EXPECT_EQ(resource->GetContainerResource()->GetUsage().category, 0u);
    resource->AddAnimBinder(lent->GetData());
    EXPECT_EQ(LookUpAnimation(2, resource->GetContainer()), lent->GetData()->GetItem(0)->data->GetAnimation());
    resource->RemoveAnimBinder(lent->GetData());
    manager.Unregister(lent);
    manager.Unregister(own);
}

TEST_F(MorphemeResourceTest, OneBorrowedBinderServesTheContainersOfTwoDefinitions) {
    MorphemeBinderData* a = LoadCharacter(CharacterBinder());
    MorphemeBinderData* b = LoadCharacter(
        ZKTest::WriteMorphemeBinder({{"c\\c0001.nmb", ZKTest::MakeMorphemeTestBundle(kDefId + 0x100)}, Clip(0, 2.0f)}));
    MorphemeAnimContainer* first = a->GetResource()->GetContainer();
    MorphemeAnimContainer* second = b->GetResource()->GetContainer();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    MorphemeAnimBinderData* borrowed = LoadAnimBinder(ZKTest::WriteMorphemeBinder({Clip(2, 5.0f)}));
    const MR::AnimSource* lent = borrowed->GetItem(0)->data->GetAnimation();
    a->GetResource()->AddAnimBinder(borrowed);
    b->GetResource()->AddAnimBinder(borrowed);
    EXPECT_EQ(borrowed->GetUseCount(), 2u);
    // Leaving one container neither empties the other's slot nor unlinks it there.
    a->GetResource()->RemoveAnimBinder(borrowed);
    EXPECT_EQ(LookUpAnimation(2, first), first->GetFallback()->GetAnimation());
    EXPECT_EQ(LookUpAnimation(2, second), lent);
    EXPECT_EQ(second->GetBinderUseCount(borrowed), 1u);
    b->GetResource()->RemoveAnimBinder(borrowed);
    EXPECT_EQ(borrowed->GetUseCount(), 0u);
    EXPECT_EQ(second->GetSlot(2)->data, nullptr);
    borrowed->Unref();
    a->Unref();
    b->Unref();
}
