/*
 * Follows a map area's files from request to release. The getters hand out one object per path and
 * class from a resource manager, and the request functions form the path, read flags and heap for
 * them. OnFileRead then fills an object with a layout or a navigation graph, which a failed read,
 * a release or an unload takes away again. The runtime classes must be registered before objects
 * are made, so each fixture does that first. Files are built in memory, and several small heaps
 * show by their address which one an object was given.
 */
#include "Title/Source/Game/Map/Stream/MapAreaFileCaps.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/MsbWriter.h"
#include "Fixtures/NgpWriter.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Title/Source/Game/Map/Model/MapObjbndResourceObject.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Graphics/AppModel/AppModelModule.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace MapAreaFileCapsTest {

// A null path becomes the text "(null)", so a comparison fails with a readable message instead of
// reading through a null pointer.
std::u16string Wide(const zk_wchar* text) {
    return text != nullptr ? std::u16string(text) : std::u16string(u"(null)");
}

// The initialiser of a function's static variable runs once per process, so any number of tests
// can call this. The variable exists only for that effect, and the cast to void keeps it from
// being reported as unused.
void RegisterModules() {
    static const bool registered = [] {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        RegisterTitleAppModelModule();
        MapAreaFiles::RegisterMapAreaFileClasses();
        return true;
    }();
    (void)registered;
}

// Each byte is one field of the map's name, from the top down: 0x0A is 10, 0x02 is 2, then 0 and
// 0.
constexpr zk_int32 kMap = 0x0A020000;  // m10_02_00_00

TEST(MapAreaFiles, NamesTheMapFilesUnderTheFileResource) {
    RegisterModules();
    // RegisterModules has already registered these classes. The second call checks that
    // registering again leaves each name leading to the same class object.
    MapAreaFiles::RegisterMapAreaFileClasses();
    const std::pair<const char*, const ZKRF::ZKRuntimeClass*> classes[] = {
        {"MsbFileCap", ZKRF::GetRuntimeClassOf<MsbFileCap>()},
        {"NgpFileCap", ZKRF::GetRuntimeClassOf<NgpFileCap>()},
        {"MapObjbndResourceObject", ZKRF::GetRuntimeClassOf<MapObjbndResourceObject>()},
    };
    for (const auto& [name, own] : classes) {
        const ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName(name);
        ASSERT_NE(cls, nullptr) << name;
        EXPECT_EQ(cls, own) << name;
        EXPECT_EQ(cls->GetBaseClass(), ZKRF::FindRuntimeClassByName("FileResourceObject")) << name;
    }
}

// The map layer's getters on the application resource manager, which follow its getters' pattern.
class MapAreaFileGetterTest : public ::testing::Test {
protected:
    using Heap = ZKTest::BasicBufferHeap<ZKKR::ZKSingleThreadingPolicy>;
    void SetUp() override { RegisterModules(); }
    static zk_uint32 Category(const ResourceObject* object) { return object->GetUsage().category; }

    // Declared before the manager: the objects made on them go when the manager does.
    Heap other{1 << 16, 5201};
    // Each heap is a separate object, so comparing an allocator's address is enough to tell which
    // heap was chosen.
    Heap resources{1 << 16, 5204};
    Heap objects{1 << 16, 5206};
    AppResourceManager manager{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
};

TEST_F(MapAreaFileGetterTest, OneObjectPerPathAndKindWhateverTheSecondCallsHeapAndFlags) {
    using Getter = std::function<FileResourceObject*(ZKKR::ZKAllocator*, zk_uint32)>;
    struct Case {
        const char* kind;
        const zk_wchar* path;
        Getter get;
        zk_uint32 category;
    };
    // The getters below capture this by reference, so they may be called only within this test.
    AppResourceManager& m = manager;
    const Case cases[] = {
        {"msb", u"map:/map/m10_02_00_00/m10_02_00_00.msb",
         [&](ZKKR::ZKAllocator* h, zk_uint32 f) {
             return MapAreaFiles::GetMsbFileCap(m, u"map:/map/m10_02_00_00/m10_02_00_00.msb", h, f);
         },
         4},
        {"ngp", u"map:/map/m10_02_00_00/m10_02_00_00.ngp",
         [&](ZKKR::ZKAllocator* h, zk_uint32 f) {
             return MapAreaFiles::GetNgpFileCap(m, u"map:/map/m10_02_00_00/m10_02_00_00.ngp", h, f);
         },
         4},
        {"objbnd", u"obj:/model/obj/o1234.bnd",
         [&](ZKKR::ZKAllocator* h, zk_uint32 f) {
             return MapAreaFiles::GetMapObjbndResourceObject(m, u"obj:/model/obj/o1234.bnd", u"o1234", h, f);
         },
         2},
    };
    for (const Case& c : cases) {
        // The first call settles everything. A null heap falls back to the one the manager was
        // built with, and the flags are stored as 2.
        FileResourceObject* first = c.get(nullptr, 2);
        ASSERT_NE(first, nullptr) << c.kind;
        EXPECT_EQ(Wide(first->GetPath()), c.path) << c.kind;
        EXPECT_EQ(first->GetFileDataAllocator(), ZKKR::GetFallbackHeap()) << c.kind;
        EXPECT_EQ(first->GetReadFlags(), 2u) << c.kind;
        EXPECT_EQ(Category(first), c.category) << c.kind;
        // The second call asks for another heap and flags 4352, yet gets the same object. Flags
        // and heap must keep the first call's values, so a later caller can't change a resource
        // that is already in use.
        EXPECT_EQ(c.get(other.get(), 4352), first) << c.kind;
        EXPECT_EQ(first->GetReadFlags(), 2u) << c.kind;
        EXPECT_EQ(first->GetFileDataAllocator(), ZKKR::GetFallbackHeap()) << c.kind;
    }
    // Another kind under the same path is another object.
    EXPECT_NE(static_cast<ResourceObject*>(MapAreaFiles::GetNgpFileCap(
                  manager, u"map:/map/m10_02_00_00/m10_02_00_00.msb", nullptr, 0)),
              static_cast<ResourceObject*>(MapAreaFiles::GetMsbFileCap(
                  manager, u"map:/map/m10_02_00_00/m10_02_00_00.msb", nullptr, 0)));
}

TEST_F(MapAreaFileGetterTest, AGetterThatCannotMakeItsObjectAnswersNullAndRegistersNothing) {
    // 64 bytes are too few for the object, so the allocation fails. The manager must then have no
    // entry under that path.
    Heap tiny(64, 5202);
    const zk_wchar* path = u"map:/map/m10_02_00_00/m10_02_00_00.msb";
    EXPECT_EQ(MapAreaFiles::GetMsbFileCap(manager, path, tiny.get(), 0), nullptr);
    EXPECT_EQ(manager.Find(path, ZKRF::GetRuntimeClassOf<ResourceObject>()), nullptr);
    // A null path is refused as well, even though the default heap could hold the object.
    EXPECT_EQ(MapAreaFiles::GetMsbFileCap(manager, nullptr, nullptr, 0), nullptr);
}

TEST_F(MapAreaFileGetterTest, TheLayoutAndGraphRequestsFormTheirPathsAndFlagsOnTheMapResourceHeap) {
    // This must come before the table below, whose initialisers already make the requests. Only
    // the first of the three heaps is set, so both kinds of file have to take theirs from that
    // place.
    manager.SetMapHeaps({resources.get(), nullptr, nullptr});
    struct Case {
        const char* request;
        FileResourceObject* object;
        const zk_wchar* path;
        const ZKRF::ZKRuntimeClass* cls;
    };
    const Case cases[] = {
        {"msb", MapAreaFiles::RequestMapMsb(manager, kMap), u"map:/map/m10_02_00_00/m10_02_00_00.msb",
         ZKRF::GetRuntimeClassOf<MsbFileCap>()},
        {"navigation", MapAreaFiles::RequestMapNavigation(manager, kMap),
         u"map:/map/m10_02_00_00/m10_02_00_00.ngp", ZKRF::GetRuntimeClassOf<NgpFileCap>()},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.object, nullptr) << c.request;
        EXPECT_EQ(Wide(c.object->GetPath()), c.path) << c.request;
        EXPECT_EQ(c.object->GetRuntimeClass(), c.cls) << c.request;
        EXPECT_EQ(c.object->GetReadFlags(), 256u) << c.request;
        EXPECT_EQ(c.object->GetFileDataAllocator(), resources.get()) << c.request;
    }
}

TEST_F(MapAreaFileGetterTest, ObjectBindersTakeTheBaseNameAndTheHighQualityFolder) {
    // Object binders use the second heap, unlike the layout and graph requests. The first stays
    // null here, so a mix-up would show in the allocator check.
    manager.SetMapHeaps({nullptr, objects.get(), nullptr});
    MapObjbndResourceObject* plain = MapAreaFiles::RequestMapObjectBinder(manager, u"o1234");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(Wide(plain->GetPath()), u"obj:/model/obj/o1234.bnd");
    EXPECT_EQ(Wide(plain->GetName()), u"obj:/model/obj/o1234.bnd");
    EXPECT_EQ(Wide(plain->GetSecondName()), u"o1234");
    // 4352 is 4096 + 256, that is the flag of the layout and graph requests plus one more.
    EXPECT_EQ(plain->GetReadFlags(), 4352u);
    EXPECT_EQ(plain->GetFileDataAllocator(), objects.get());
    // The folder and extension are cut off before the path is formed: obj/o1234.xyz and the
    // backslash path both leave o1234. All three spellings therefore lead to one path and one
    // object.
    EXPECT_EQ(MapAreaFiles::RequestMapObjectBinder(manager, u"obj/o1234.xyz"), plain);
    EXPECT_EQ(MapAreaFiles::RequestMapObjectBinder(manager, u"N:\\model\\obj\\o1234.flver"), plain);

    // The setting changes both the root and the folder of the path. As objects are told apart by
    // path, the high-quality binder is a new object beside the plain one, while the second name
    // stays the same.
    manager.SetHighQuality(true);
    MapObjbndResourceObject* high = MapAreaFiles::RequestMapObjectBinder(manager, u"obj/o1234.xyz");
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(Wide(high->GetPath()), u"objhq:/model_hq/obj/o1234.bnd");
    EXPECT_EQ(Wide(high->GetSecondName()), u"o1234");
    EXPECT_NE(high, plain);
    manager.ClearHighQuality();

    EXPECT_EQ(MapAreaFiles::RequestMapObjectBinder(manager, nullptr), nullptr);
    // Cutting the folder from "obj/" leaves an empty base name, for which no binder is made.
    EXPECT_EQ(MapAreaFiles::RequestMapObjectBinder(manager, u"obj/"), nullptr);
}

// The navigation graph resource: a read that loads holds the area's graph data, any other read
// holds none.
class NgpFileCapTest : public ::testing::Test {
protected:
    using Heap = ZKTest::BasicBufferHeap<ZKKR::ZKSingleThreadingPolicy>;
    void SetUp() override {
        RegisterModules();
        cap = MapAreaFiles::GetNgpFileCap(manager, u"map:/map/m10_02_00_00/m10_02_00_00.ngp", resources.get(),
                                          0x100);
        ASSERT_NE(cap, nullptr);
    }
    // The bytes are taken by value: the caller's copy stays as it was, and the buffer is gone when
    // this returns. Whatever the tests look at afterwards has to live elsewhere.
    bool Read(ZKTest::Bytes bytes) {
        return cap->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    }
    // The area number is the only option set, and it comes back as the graph's key. Areas 3 and 4
    // can thus be told apart after a second read.
    static ZKTest::Bytes Area(zk_int32 area) {
        ZKTest::NgpGridOptions options;
        options.area = area;
        return ZKTest::WriteNgp(ZKTest::MakeNgpGrid(options));
    }

    // Declared before the manager: the objects made on it go when the manager does.
    Heap resources{1 << 18, 5231};
    AppResourceManager manager{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    NgpFileCap* cap = nullptr;
};

TEST_F(NgpFileCapTest, AReadThatLoadsHoldsOneReferenceToTheGraphData) {
    EXPECT_EQ(cap->GetGraphData(), nullptr);
    ASSERT_TRUE(Read(Area(3)));
    NvNaviGraphData* first = cap->GetGraphData();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetAreaKey(), NvAreaKey(3));
    // A count of 1 means that the resource is the only holder, so letting go of it frees the
    // graph.
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(first->GetAllocator(), cap->GetFileDataAllocator());
    // A second read replaces it.
    ASSERT_TRUE(Read(Area(4)));
    ASSERT_NE(cap->GetGraphData(), nullptr);
    EXPECT_EQ(cap->GetGraphData()->GetAreaKey(), NvAreaKey(4));
    EXPECT_EQ(cap->GetGraphData()->GetRefCount(), 1);
}

TEST_F(NgpFileCapTest, AReadThatFailsHoldsNothing) {
    ASSERT_TRUE(Read(Area(3)));
    ZKTest::Bytes version = Area(3);
    // The file is valid except for this one byte. Since area 3 was loaded just before, the null
    // check after the failed read shows that the older graph is dropped, not kept.
    version[ZKTest::kNgpVersionAt] = 2;
    EXPECT_FALSE(Read(version));
    EXPECT_EQ(cap->GetGraphData(), nullptr);
    EXPECT_FALSE(cap->OnFileRead(nullptr, 64));
    ZKTest::Bytes bytes = Area(3);
    // Real bytes with a size of 0 fail just as a null pointer with a size of 64 does.
    EXPECT_FALSE(cap->OnFileRead(bytes.data(), 0));
    EXPECT_EQ(cap->GetGraphData(), nullptr);
}

TEST_F(NgpFileCapTest, ReleasingOrUnloadingLetsGoOfTheGraphDataAndItsSize) {
    // Both ways of letting go must have the same result. The second pass reads into the same
    // resource again, so it must also be usable after a release.
    for (const bool unload : {false, true}) {
        const ZKTest::Bytes bytes = Area(3);
        ASSERT_TRUE(Read(bytes));
        NvNaviGraphData* graph = cap->GetGraphData();
        ASSERT_NE(graph, nullptr);
        // The size counted for the resource is that of the file read, not of the graph built from
        // it.
        EXPECT_EQ(cap->GetMemorySize(kResourceMemoryMain), static_cast<zk_uint32>(bytes.size()));
        // Another holder keeps the data alive once the resource lets go.
        graph->AddRef();
        if (unload)
            cap->DoUnload();
        else
            cap->ReleaseData();
        EXPECT_EQ(cap->GetGraphData(), nullptr) << unload;
        EXPECT_EQ(cap->GetMemorySize(kResourceMemoryMain), 0u) << unload;
        // The count goes from 1 to 2 with the extra reference, and back to 1 when the resource
        // lets go. The Unref below then drops the last one, so the graph must not be touched after
        // it.
        EXPECT_EQ(graph->GetRefCount(), 1) << unload;
        graph->Unref();
    }
}

// The layout resource: a read that loads holds the checked layout on the resource's heap; a refused
// file holds none, and the resource lets go of the layout with its data.
class MsbFileCapTest : public ::testing::Test {
protected:
    using Heap = ZKTest::BasicBufferHeap<ZKKR::ZKSingleThreadingPolicy>;
    void SetUp() override {
        RegisterModules();
        cap = MapAreaFiles::GetMsbFileCap(manager, u"map:/map/m10_02_00_00/m10_02_00_00.msb", resources.get(),
                                          0x100);
        ASSERT_NE(cap, nullptr);
    }
    bool Read(ZKTest::Bytes bytes) {
        return cap->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    }
    // The layout has a single layer, which is the count of 1 the first test expects.
    static ZKTest::Bytes Layout() {
        ZKTest::MsbLayoutSpec spec;
        spec.layers = {u"layer0"};
        return ZKTest::WriteMsb(spec).bytes;
    }

    Heap resources{1 << 16, 5237};
    AppResourceManager manager{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    MsbFileCap* cap = nullptr;
};

TEST_F(MsbFileCapTest, AReadThatLoadsHoldsTheLayoutUntilTheDataIsReleased) {
    EXPECT_EQ(cap->GetMsbData(), nullptr);
    const ZKTest::Bytes bytes = Layout();
    ASSERT_TRUE(Read(bytes));
    ASSERT_NE(cap->GetMsbData(), nullptr);
    EXPECT_EQ(cap->GetMsbData()->GetAllocator(), cap->GetFileDataAllocator());
    EXPECT_EQ(cap->GetMsbData()->GetEntryCount(kMsbLayers), 1);
    EXPECT_EQ(cap->GetMemorySize(kResourceMemoryMain), static_cast<zk_uint32>(bytes.size()));
    // Only the main memory figure grows with the file; the one at index 1 stays 0.
    EXPECT_EQ(cap->GetMemorySize(1), 0u);
    for (const bool unload : {false, true}) {
        // On the first pass the layout read above is still held, so this read replaces it. On the
        // second pass it fills a resource that has been released.
        ASSERT_TRUE(Read(bytes));
        if (unload)
            cap->DoUnload();
        else
            cap->ReleaseData();
        EXPECT_EQ(cap->GetMsbData(), nullptr) << unload;
        EXPECT_EQ(cap->GetMemorySize(kResourceMemoryMain), 0u) << unload;
    }
}

TEST_F(MsbFileCapTest, ARefusedFileFailsTheReadAndHoldsNothing) {
    ASSERT_TRUE(Read(Layout()));
    ZKTest::MsbImage image = ZKTest::WriteMsb(ZKTest::MsbLayoutSpec{});
    // The word at 0x0C in section 2 is overwritten with the offset of section 1, which lies
    // earlier in the file. Following it would go round for ever, so the loader has to refuse a
    // link that points backwards.
    ZKTest::PatchU32(image.bytes, image.sectionAt[2] + 0x0C, image.sectionAt[1]);  // the chain turns back
    EXPECT_FALSE(Read(image.bytes));
    EXPECT_EQ(cap->GetLoadResult(), kMsbBadSectionChain);
    EXPECT_EQ(cap->GetMsbData(), nullptr);
    EXPECT_FALSE(cap->OnFileRead(nullptr, 64));
    // The result belongs to the latest read: the null pointer replaces the section chain error
    // with its own code.
    EXPECT_EQ(cap->GetLoadResult(), kMsbNoData);
    // A first word other than 5 is a layout without sections.
    ZKTest::Bytes old = Layout();
    // Changing the lowest byte is enough to turn the little-endian word 5 into 4. The read still
    // succeeds and a layout is held, but the layer written in the file is not reported.
    old[0] = 4;
    ASSERT_TRUE(Read(old));
    EXPECT_FALSE(cap->GetMsbData()->HasSection(kMsbLayers));
}

}  // namespace MapAreaFileCapsTest
