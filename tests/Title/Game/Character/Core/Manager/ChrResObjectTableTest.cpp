// The character resource table over a resource manager of its own: the files each kind asks for
// (paths, names, flags, the high-quality folder), counted requests and releases, loads and
// unloads only at the update and in priority order, the full kind, and readiness of failed and
// loaded files.
#include "Title/Source/Game/Character/Core/Manager/ChrResObjectTable.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Fixtures/TimeActWriter.h"
#include "Framework/Source/Resource/FileResourceObject.h"
#include "Framework/Source/Resource/TextureContainerResourceObject.h"
#include "Framework/Source/Resource/TimeActDataHooks.h"
#include "Framework/Source/Resource/TimeActResourceObject.h"
#include "Title/Source/Game/Sound/SoundResourceObject.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActResourceData.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelResourceObject.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Graphics/Morpheme/MorphemeResource.h"

namespace ChrResObjectTableTest {

class ResObjectTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        table.Init(ZKKR::GetFallbackHeap());
        table.SetResourceManager(&resources);
    }
    void TearDown() override { table.Clear(); }

    bool Request(zk_int32 kind, zk_int32 type, zk_uint8 priority = 0, zk_uint8 flag = 0) {
        ChrResObjectTable::RequestRecord request;
        request.allocator = ZKKR::GetFallbackHeap();
        request.kind = kind;
        request.typeNumber = type;
        request.priority = priority;
        request.flag = flag;
        return table.Request(request);
    }
    template <class T>
    T* Find(const char16_t* name) const {
        return static_cast<T*>(resources.Find(name, ZKRF::GetRuntimeClassOf<T>()));
    }

    AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    ChrResObjectTable table;
};

TEST_F(ResObjectTableTest, EachKindAsksForItsFilesWithItsFlags) {
    struct File {
        const char16_t* name;
        const ZKRF::ZKRuntimeClass* cls;
        zk_uint32 flags;
        // Only "/chr/" paths are of the character category.
        zk_uint32 category = 1;
    };
    struct Case {
        zk_int32 kind;
        zk_uint8 flag;
        bool highQuality;
        std::vector<File> files;
    };
    const Case cases[] = {
        {kChrResModel, 1, false,
         {{u"chr:/model/chr/c0007.texbnd", ZKRF::GetRuntimeClassOf<TextureContainerResourceObject>(), 0x2140},
          {u"c0007", ZKRF::GetRuntimeClassOf<AppFlverModelResourceObject>(), 0x2140}}},
        {kChrResModel, 0, true,
         {{u"chrhq:/model_hq/chr/c0007.texbnd", ZKRF::GetRuntimeClassOf<TextureContainerResourceObject>(), 0x2100}}},
        {kChrResMorpheme, 1, false,
         {{u"chr:/morpheme4/chr/c0007.anibnd.dcx", ZKRF::GetRuntimeClassOf<MorphemeBinderDataResourceObject>(),
           0x2041},
          {u"chr:/morpheme4/chr/c0003/c0003_c0007.extanibnd.dcx",
           ZKRF::GetRuntimeClassOf<MorphemeAnimBinderDataResourceObject>(), 0x2041}}},
        // The sound bank and the TimeAct files take fixed flags, whatever the request's flag byte.
        {kChrResSound, 1, false,
         {{u"chr:/sound/marn2_c0007.bnd", ZKRF::GetRuntimeClassOf<SoundResourceObject>(), 0x2001, 0}}},
        {kChrResTimeAct, 1, false,
         {{u"chr:/TimeAct/chr/c000007_pl.tae", ZKRF::GetRuntimeClassOf<TimeActResourceObject>(), 0x2000},
          {u"chr:/TimeAct/chr/c000007_sfx.tae", ZKRF::GetRuntimeClassOf<TimeActResourceObject>(), 0x2000},
          {u"chr:/TimeAct/chr/c000007_snd.tae", ZKRF::GetRuntimeClassOf<TimeActResourceObject>(), 0x2000}}},
    };
    table.SetBaseTypeNumber(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        resources.SetHighQuality(c.highQuality);
        ASSERT_TRUE(Request(c.kind, 7, 0, c.flag));
        // Nothing is asked for before the update.
        EXPECT_EQ(resources.Find(c.files[0].name, c.files[0].cls), nullptr);
        table.Update(true);
        for (const File& file : c.files) {
            auto* found = static_cast<FileResourceObject*>(resources.Find(file.name, file.cls));
            ASSERT_NE(found, nullptr) << std::string(file.name, file.name + std::char_traits<char16_t>::length(file.name));
            EXPECT_EQ(found->GetReadFlags(), file.flags);
            EXPECT_EQ(found->GetUsage().category, file.category);
        }
        ASSERT_TRUE(table.Release(c.kind, 7));
        table.Update(true);
        EXPECT_EQ(table.Find(c.kind, 7), nullptr);
        // The unload took the files out of the manager.
        for (const File& file : c.files) EXPECT_EQ(resources.Find(file.name, file.cls), nullptr);
    }
    resources.SetHighQuality(false);

    // A bank that failed to read still counts as finished.
    ASSERT_TRUE(Request(kChrResSound, 7));
    table.Update(true);
    EXPECT_FALSE(table.IsReady(kChrResSound, 7));
    Find<SoundResourceObject>(u"chr:/sound/marn2_c0007.bnd")->SetLoadState(kResourceLoadFailed);
    EXPECT_TRUE(table.IsReady(kChrResSound, 7));
}

TEST_F(ResObjectTableTest, UsesAreCountedAndOnlyTheUpdateLoadsAndUnloads) {
    ASSERT_TRUE(Request(kChrResTimeAct, 5));
    ASSERT_TRUE(Request(kChrResTimeAct, 5));
    ChrResObjectBase* object = table.Find(kChrResTimeAct, 5);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->useCount, 2);
    EXPECT_EQ(object->loaded, 0);
    EXPECT_EQ(table.GetCount(kChrResTimeAct), 1u);
    table.Update(true);
    EXPECT_EQ(object->loaded, 1);

    EXPECT_TRUE(table.Release(kChrResTimeAct, 5));
    table.Update(true);
    EXPECT_EQ(table.Find(kChrResTimeAct, 5), object);
    EXPECT_EQ(object->loaded, 1);
    EXPECT_TRUE(table.Release(kChrResTimeAct, 5));
    EXPECT_FALSE(table.Release(kChrResTimeAct, 5));
    // Without startLoads nothing unloads, so the type stays.
    table.Update(false);
    EXPECT_EQ(table.Find(kChrResTimeAct, 5), object);
    table.Update(true);
    EXPECT_EQ(table.Find(kChrResTimeAct, 5), nullptr);
    EXPECT_EQ(resources.Find(u"chr:/TimeAct/chr/c000005_pl.tae", ZKRF::GetRuntimeClassOf<TimeActResourceObject>()),
              nullptr);

    // Released before any update: made and removed without a file asked for.
    ASSERT_TRUE(Request(kChrResModel, 9));
    ASSERT_TRUE(table.Release(kChrResModel, 9));
    table.Update(true);
    EXPECT_EQ(table.Find(kChrResModel, 9), nullptr);
    EXPECT_EQ(resources.Find(u"c0009", ZKRF::GetRuntimeClassOf<AppFlverModelResourceObject>()), nullptr);

    // Unknown types and kinds.
    EXPECT_FALSE(table.Release(kChrResModel, 9));
    EXPECT_FALSE(table.IsReady(kChrResModel, 9));
    EXPECT_FALSE(Request(4, 1));
    EXPECT_FALSE(Request(-1, 1));
    EXPECT_EQ(table.GetModel(9), nullptr);
}

// The file allocator of one request: notes its tag in a shared log at its first allocation, so
// the order in which the update loads the types shows.
class FirstUseAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    FirstUseAllocator() : ZKForwardingAllocatorTo(ZKKR::GetFallbackHeap()) {}
    void* Allocate(zk_size_t size) override {
        Note();
        return ZKForwardingAllocatorTo::Allocate(size);
    }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        Note();
        return ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
    }
    // A new log starts over (the allocators are static: a repeated run reuses them).
    void Watch(std::vector<zk_int32>* into, zk_int32 as) {
        log = into;
        tag = as;
        used = false;
    }
    std::vector<zk_int32>* log = nullptr;
    zk_int32 tag = 0;

private:
    void Note() {
        if (log != nullptr && !used) log->push_back(tag);
        used = true;
    }
    bool used = false;
};

TEST_F(ResObjectTableTest, TheUpdateLoadsAcrossKindsInAscendingPriority) {
    // They outlive the files made on them, which the fixture's manager frees at its end.
    static FirstUseAllocator heaps[4];
    std::vector<zk_int32> order;
    struct Case {
        zk_int32 kind;
        zk_uint8 priority;
    };
    // Listed against the kinds' order, so that walking the lists in turn would load them wrong.
    const Case cases[] = {{kChrResModel, 9}, {kChrResMorpheme, 4}, {kChrResSound, 7}, {kChrResTimeAct, 1}};
    for (zk_int32 i = 0; i < 4; ++i) {
        heaps[i].Watch(&order, cases[i].priority);
        ChrResObjectTable::RequestRecord request;
        request.allocator = &heaps[i];
        request.kind = cases[i].kind;
        request.typeNumber = 20;
        request.priority = cases[i].priority;
        ASSERT_TRUE(table.Request(request));
    }
    table.Update(true);
    EXPECT_EQ(order, (std::vector<zk_int32>{1, 4, 7, 9}));
    for (FirstUseAllocator& heap : heaps) heap.log = nullptr;
}

TEST_F(ResObjectTableTest, AKindHoldsThirtyTwoTypesAndTheFullListRefusesTheNext) {
    for (zk_int32 type = 0; type < 32; ++type) ASSERT_TRUE(Request(kChrResMorpheme, type)) << type;
    EXPECT_FALSE(Request(kChrResMorpheme, 32));
    // A known type still counts; other kinds are not full.
    EXPECT_TRUE(Request(kChrResMorpheme, 31));
    EXPECT_TRUE(Request(kChrResModel, 32));
    // Removal moves the last type into the gap.
    ASSERT_TRUE(table.Release(kChrResMorpheme, 0));
    table.Update(false);
    EXPECT_EQ(table.GetCount(kChrResMorpheme), 31u);
    EXPECT_TRUE(Request(kChrResMorpheme, 32));
    table.Clear();
    EXPECT_EQ(table.GetCount(kChrResMorpheme), 0u);
    EXPECT_EQ(table.GetCount(kChrResModel), 0u);
}

TEST_F(ResObjectTableTest, AFailedFileIsFinishedButHandsOutNothing) {
    const TimeActDataOps& previous = TimeActDataHooks::GetTimeActDataOps();
    TimeActResourceData::Install();
    ASSERT_TRUE(Request(kChrResTimeAct, 8, 0, 1));
    table.Update(true);
    EXPECT_FALSE(table.IsReady(kChrResTimeAct, 8));
    auto file = [&](const char16_t* name) {
        return Find<TimeActResourceObject>(name);
    };
    TimeActResourceObject* player = file(u"chr:/TimeAct/chr/c000008_pl.tae");
    TimeActResourceObject* sfx = file(u"chr:/TimeAct/chr/c000008_sfx.tae");
    TimeActResourceObject* sound = file(u"chr:/TimeAct/chr/c000008_snd.tae");
    ASSERT_TRUE(player != nullptr && sfx != nullptr && sound != nullptr);
    ZKTest::Bytes bytes = ZKTest::WriteTimeAct(ZKTest::MakeTimeActSample(0, 2, {{0.0f, 1.0f}}));
    ASSERT_TRUE(player->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    player->SetLoadState(kResourceLoadLoaded);
    sfx->SetLoadState(kResourceLoadFailed);
    EXPECT_FALSE(table.IsReady(kChrResTimeAct, 8));
    sound->SetLoadState(kResourceLoadFailed);
    EXPECT_TRUE(table.IsReady(kChrResTimeAct, 8));
    ASSERT_NE(table.GetTimeActPlayer(8), nullptr);
    EXPECT_TRUE(table.GetTimeActPlayer(8)->IsLoaded());
    EXPECT_EQ(table.GetTimeActSfx(8), nullptr);
    EXPECT_EQ(table.GetTimeActSound(8), nullptr);

    // A model whose files failed: ready, no model, no textures.
    ASSERT_TRUE(Request(kChrResModel, 8));
    table.Update(true);
    Find<AppFlverModelResourceObject>(u"c0008")->SetLoadState(kResourceLoadFailed);
    EXPECT_FALSE(table.IsReady(kChrResModel, 8));
    Find<TextureContainerResourceObject>(u"chr:/model/chr/c0008.texbnd")->SetLoadState(kResourceLoadFailed);
    EXPECT_TRUE(table.IsReady(kChrResModel, 8));
    EXPECT_EQ(table.GetModel(8), nullptr);
    EXPECT_EQ(table.GetTextures(8), nullptr);
    // The TimeAct data goes through the operations it was made with.
    table.Clear();
    resources.Shutdown();
    TimeActDataHooks::SetTimeActDataOps(&previous);
}

TEST(ChrResObjectTableNoManagerTest, WithoutAResourceManagerALoadAsksForNothingAndNeverReadies) {
    ChrResObjectTable table;
    table.Init(ZKKR::GetFallbackHeap());
    ChrResObjectTable::RequestRecord request;
    request.kind = kChrResModel;
    request.typeNumber = 1;
    ASSERT_TRUE(table.Request(request));
    table.Update(true);
    ASSERT_NE(table.Find(kChrResModel, 1), nullptr);
    EXPECT_EQ(table.Find(kChrResModel, 1)->loaded, 1);
    EXPECT_FALSE(table.IsReady(kChrResModel, 1));
}

}  // namespace ChrResObjectTableTest
