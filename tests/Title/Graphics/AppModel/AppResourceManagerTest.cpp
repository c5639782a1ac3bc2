// The application resource manager's model, map, texture and binder getters and the map requests,
// the model resource object that builds model data when its file arrives, and the navigation
// graph resource that loads its area's graph data.
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/MsbWriter.h"
#include "Fixtures/NgpWriter.h"
#include "Framework/Source/Resource/CommonbndFileCap.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/MdlTextureFactory.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Framework/Source/Resource/TextureContainerResourceObject.h"
#include "Framework/Source/Resource/TextureResourceObject.h"
#include "Framework/Source/Resource/TpfFileCap.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelResourceObject.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"
#include "Title/Source/Graphics/AppModel/AppModelModule.h"
#include "Title/Source/Graphics/AppModel/MapResourceObjects.h"

namespace AppResourceManagerTest {

std::u16string Wide(const zk_wchar* text) {
    return text != nullptr ? std::u16string(text) : std::u16string(u"(null)");
}

void RegisterModules() {
    static const bool registered = [] {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        RegisterTitleAppModelModule();
        return true;
    }();
    (void)registered;
}

constexpr zk_int32 kMap = 0x0A020000;  // m10_02_00_00

class GetterTest : public ::testing::Test {
protected:
    using Heap = ZKTest::BasicBufferHeap<ZKKR::ZKSingleThreadingPolicy>;
    void SetUp() override { RegisterModules(); }
    static zk_uint32 Category(const ResourceObject* object) { return object->GetUsage().category; }

    // Declared before the manager: the objects made on them go when the manager does.
    Heap other{1 << 16, 5201};
    Heap resources{1 << 16, 5204};
    Heap objects{1 << 16, 5206};
    Heap global{1 << 16, 5205};
    AppResourceManager manager{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
};

TEST_F(GetterTest, OneObjectPerPathAndKindWhateverTheSecondCallsHeapAndFlags) {
    using Getter = std::function<FileResourceObject*(ZKKR::ZKAllocator*, zk_uint32)>;
    struct Case {
        const char* kind;
        const zk_wchar* path;
        Getter get;
        zk_uint32 category;
    };
    AppResourceManager& m = manager;
    const Case cases[] = {
        {"msb", u"map:/map/m10_02_00_00/m10_02_00_00.msb",
         [&](ZKKR::ZKAllocator* h, zk_uint32 f) {
             return m.GetMsbFileCap(u"map:/map/m10_02_00_00/m10_02_00_00.msb", h, f);
         },
         4},
        {"ngp", u"map:/map/m10_02_00_00/m10_02_00_00.ngp",
         [&](ZKKR::ZKAllocator* h, zk_uint32 f) {
             return m.GetNgpFileCap(u"map:/map/m10_02_00_00/m10_02_00_00.ngp", h, f);
         },
         4},
        {"tpf", u"tpfbnd:/m10_02_00_00/wall.dcx",
         [&](ZKKR::ZKAllocator* h, zk_uint32 f) {
             return m.GetTpfFileCap(u"tpfbnd:/m10_02_00_00/wall.dcx", h, f);
         },
         4},
        {"objbnd", u"obj:/model/obj/o1234.bnd",
         [&](ZKKR::ZKAllocator* h, zk_uint32 f) {
             return m.GetMapObjbndResourceObject(u"obj:/model/obj/o1234.bnd", u"o1234", h, f);
         },
         2},
        {"mapbhd", u"map:/model/map/m10_02_00_00.mapbhd",
         [&](ZKKR::ZKAllocator* h, zk_uint32 f) {
             return m.GetMapbhdFileCap(u"mapbnd", nullptr, u"map:/model/map/m10_02_00_00.mapbhd", h, f);
         },
         4},
        {"tpfbhd", u"map:/model/map/t10_02_00_00.tpfbhd",
         [&](ZKKR::ZKAllocator* h, zk_uint32 f) {
             return m.GetTpfbhdFileCap(u"tpfbnd", nullptr, u"map:/model/map/t10_02_00_00.tpfbhd", h, f);
         },
         4},
        {"gibhd", u"map:/model/map/g10_02_00_00.gibhd",
         [&](ZKKR::ZKAllocator* h, zk_uint32 f) {
             return m.GetGibhdFileCap(u"gibnd", nullptr, u"map:/model/map/g10_02_00_00.gibhd", h, f);
         },
         4},
        {"hkxbhd", u"map:/model/map/l10_02_00_00.hkxbhd",
         [&](ZKKR::ZKAllocator* h, zk_uint32 f) {
             return m.GetHkxbhdFileCap(u"lohkxbnd", nullptr, u"map:/model/map/l10_02_00_00.hkxbhd", h, f);
         },
         4},
    };
    for (const Case& c : cases) {
        FileResourceObject* first = c.get(nullptr, 2);
        ASSERT_NE(first, nullptr) << c.kind;
        EXPECT_EQ(Wide(first->GetPath()), c.path) << c.kind;
        EXPECT_EQ(first->GetFileDataAllocator(), ZKKR::GetFallbackHeap()) << c.kind;
        EXPECT_EQ(first->GetReadFlags(), 2u) << c.kind;
        EXPECT_EQ(Category(first), c.category) << c.kind;
        EXPECT_EQ(c.get(other.get(), 4352), first) << c.kind;
        EXPECT_EQ(first->GetReadFlags(), 2u) << c.kind;
        EXPECT_EQ(first->GetFileDataAllocator(), ZKKR::GetFallbackHeap()) << c.kind;
    }
    // Another kind under the same path is another object.
    EXPECT_NE(static_cast<ResourceObject*>(
                  manager.GetNgpFileCap(u"map:/map/m10_02_00_00/m10_02_00_00.msb", nullptr, 0)),
              static_cast<ResourceObject*>(
                  manager.GetMsbFileCap(u"map:/map/m10_02_00_00/m10_02_00_00.msb", nullptr, 0)));

    TextureResourceObject* texture = manager.GetTextureResourceObject(u"lotpf:/m10_02_00_00/wall", nullptr);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(Wide(texture->GetName()), u"lotpf:/m10_02_00_00/wall");
    EXPECT_EQ(manager.GetTextureResourceObject(u"LOTPF:/m10_02_00_00/WALL", other.get()), texture);
    EXPECT_EQ(texture->GetAllocator(), ZKKR::GetFallbackHeap());
}

TEST_F(GetterTest, AGetterThatCannotMakeItsObjectAnswersNullAndRegistersNothing) {
    Heap tiny(64, 5202);
    const zk_wchar* path = u"map:/map/m10_02_00_00/m10_02_00_00.msb";
    EXPECT_EQ(manager.GetMsbFileCap(path, tiny.get(), 0), nullptr);
    EXPECT_EQ(manager.GetMapbhdFileCap(u"mapbnd", nullptr, u"map:/model/map/m.mapbhd", tiny.get(), 0),
              nullptr);
    EXPECT_EQ(manager.GetTextureResourceObject(u"lotpf:/m/x", tiny.get()), nullptr);
    EXPECT_EQ(manager.GetAppFlverModelResourceObject(u"c1000", tiny.get(), 0, false, false), nullptr);
    EXPECT_EQ(manager.Find(path, ZKRF::GetRuntimeClassOf<ResourceObject>()), nullptr);
    EXPECT_EQ(manager.Find(u"c1000", ZKRF::GetRuntimeClassOf<ResourceObject>()), nullptr);
    EXPECT_EQ(manager.GetMsbFileCap(nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(manager.GetMapbhdFileCap(nullptr, nullptr, u"map:/model/map/m.mapbhd", nullptr, 0), nullptr);
    EXPECT_EQ(manager.GetAppFlverModelResourceObject(nullptr, nullptr, 0, true, false), nullptr);
}

TEST_F(GetterTest, ModelsTakeTheirPathFromTheDirectoryTable) {
    manager.SetHighQuality(true);
    AppFlverModelResourceObject* arm =
        manager.GetAppFlverModelResourceObject(u"AM_M_1000", nullptr, 3, true, false);
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(Wide(arm->GetPath()), u"partshq:/model_hq/parts/arm/AM_M_1000.bnd");
    EXPECT_EQ(Wide(arm->GetName()), u"AM_M_1000");
    EXPECT_EQ(Category(arm), 3u);
    EXPECT_EQ(arm->GetReadFlags(), 3u);
    EXPECT_EQ(arm->GetHeap(), ZKKR::GetFallbackHeap());
    manager.ClearHighQuality();

    AppFlverModelResourceObject* chr =
        manager.GetAppFlverModelResourceObject(u"c1000", nullptr, 0, true, false);
    ASSERT_NE(chr, nullptr);
    EXPECT_EQ(Wide(chr->GetPath()), u"chr:/model/chr/c1000.bnd");
    EXPECT_EQ(Category(chr), 1u);
    EXPECT_EQ(manager.GetAppFlverModelResourceObject(u"x1", nullptr, 0, true, false), nullptr);
    // Category 0 in the table: the path decides.
    AppFlverModelResourceObject* weapon =
        manager.GetAppFlverModelResourceObject(u"w/sfx/w1", nullptr, 0, true, false);
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(Wide(weapon->GetPath()), u"gamedata:/model/weapon/w/sfx/w1.bnd");
    EXPECT_EQ(Category(weapon), 5u);

    // Look-up finds the first; without it every call makes a new one.
    EXPECT_EQ(manager.GetAppFlverModelResourceObject(u"c1000", nullptr, 0, true, false), chr);
    AppFlverModelResourceObject* fresh =
        manager.GetAppFlverModelResourceObject(u"c1000", nullptr, 0, false, false);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, chr);
    // Matching the heap passes over the copies made on another heap.
    AppFlverModelResourceObject* onOther =
        manager.GetAppFlverModelResourceObject(u"c1000", other.get(), 0, true, true);
    ASSERT_NE(onOther, nullptr);
    EXPECT_NE(onOther, chr);
    EXPECT_EQ(onOther->GetHeap(), other.get());
    EXPECT_EQ(manager.GetAppFlverModelResourceObject(u"c1000", other.get(), 0, true, true), onOther);
    EXPECT_EQ(manager.GetAppFlverModelResourceObject(u"c1000", other.get(), 0, true, false), chr);
}

TEST_F(GetterTest, MapRequestsFormTheirPathsMountsAndFlagsOnTheMapResourceHeap) {
    manager.SetMapHeaps({resources.get(), nullptr, global.get()});
    struct Case {
        const char* request;
        FileResourceObject* object;
        const zk_wchar* path;
        const ZKRF::ZKRuntimeClass* cls;
        zk_uint32 flags;
        const zk_wchar* mount;  // split-binder headers only
    };
    const auto mount = [](FileResourceObject* object) -> const zk_wchar* {
        auto* header = dynamic_cast<BhdMultiMountFileCap*>(object);
        return header != nullptr ? header->GetMultiMountName() : nullptr;
    };
    const Case cases[] = {
        {"msb", manager.RequestMapMsb(kMap), u"map:/map/m10_02_00_00/m10_02_00_00.msb",
         ZKRF::GetRuntimeClassOf<MsbFileCap>(), 256, nullptr},
        {"binder", manager.RequestMapBinder(kMap), u"map:/model/map/m10_02_00_00.mapbhd",
         ZKRF::GetRuntimeClassOf<MapbhdMultiMountFileCap>(), 2, u"mapbnd"},
        {"textures", manager.RequestMapTextureBinder(kMap), u"map:/model/map/t10_02_00_00.tpfbhd",
         ZKRF::GetRuntimeClassOf<TpfbhdMultiMountFileCap>(), 2, u"tpfbnd"},
        {"gi", manager.RequestMapGiBinder(kMap), u"map:/model/map/g10_02_00_00.gibhd",
         ZKRF::GetRuntimeClassOf<GibhdMultiMountFileCap>(), 2, u"gibnd"},
        {"low hkx", manager.RequestMapLowHkxBinder(kMap), u"map:/model/map/l10_02_00_00.hkxbhd",
         ZKRF::GetRuntimeClassOf<HkxbhdMultiMountFileCap>(), 2, u"lohkxbnd"},
        {"high hkx", manager.RequestMapHighHkxBinder(kMap), u"map:/model/map/h10_02_00_00.hkxbhd",
         ZKRF::GetRuntimeClassOf<HkxbhdMultiMountFileCap>(), 2, u"hihkxbnd"},
        {"navigation", manager.RequestMapNavigation(kMap), u"map:/map/m10_02_00_00/m10_02_00_00.ngp",
         ZKRF::GetRuntimeClassOf<NgpFileCap>(), 256, nullptr},
        {"texture file", manager.RequestMapTextureFile(kMap, u"wall"), u"tpfbnd:/m10_02_00_00/wall.dcx",
         ZKRF::GetRuntimeClassOf<TpfFileCap>(), 2065, nullptr},
        {"gi texture file", manager.RequestMapGiTextureFile(kMap, u"light"), u"gibnd:/m10_02_00_00/light.dcx",
         ZKRF::GetRuntimeClassOf<TpfFileCap>(), 2049, nullptr},
        {"low textures", manager.RequestMapLowTextures(kMap), u"map:/model/map/t10_02_00_00_low.tpfbdt",
         ZKRF::GetRuntimeClassOf<TextureContainerResourceObject>(), 0, nullptr},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.object, nullptr) << c.request;
        EXPECT_EQ(Wide(c.object->GetPath()), c.path) << c.request;
        EXPECT_EQ(c.object->GetRuntimeClass(), c.cls) << c.request;
        EXPECT_EQ(c.object->GetReadFlags(), c.flags) << c.request;
        EXPECT_EQ(Wide(mount(c.object)), Wide(c.mount)) << c.request;
        auto* container = dynamic_cast<TextureContainerResourceObject*>(c.object);
        EXPECT_EQ(container != nullptr ? container->GetAllocator() : c.object->GetFileDataAllocator(),
                  resources.get())
            << c.request;
    }
    EXPECT_EQ(static_cast<BhdFileCap*>(cases[1].object)->GetDataExtension(), std::u16string(u".mapbdt"));
    EXPECT_EQ(static_cast<BhdFileCap*>(cases[2].object)->GetDataExtension(), std::u16string(u".tpfbdt"));
    EXPECT_EQ(static_cast<BhdFileCap*>(cases[3].object)->GetDataExtension(), std::u16string(u".gibdt"));
    EXPECT_EQ(static_cast<BhdFileCap*>(cases[4].object)->GetDataExtension(), std::u16string(u".hkxbdt"));

    // The published low texture is named by the file name without folder or extension.
    TextureResourceObject* texture = manager.RequestMapTexture(kMap, u"tex\\wall_a.tga");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(Wide(texture->GetName()), u"lotpf:/m10_02_00_00/wall_a");
    EXPECT_EQ(texture->GetAllocator(), resources.get());

    CommonbndFileCap* cloth = manager.RequestCommonClothBinder();
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(Wide(cloth->GetPath()), u"parts:/model/parts/common_cloth.commonbnd.dcx");
    EXPECT_EQ(cloth->GetReadFlags(), 1u);
    EXPECT_EQ(cloth->GetFileDataAllocator(), global.get());

    // The texture and lighting headers follow the high-quality flag; the others do not.
    manager.SetHighQuality(true);
    EXPECT_EQ(Wide(manager.RequestMapTextureBinder(kMap)->GetPath()),
              u"maphq:/model_hq/map/t10_02_00_00.tpfbhd");
    EXPECT_EQ(Wide(manager.RequestMapGiBinder(kMap)->GetPath()), u"maphq:/model_hq/map/g10_02_00_00.gibhd");
    EXPECT_EQ(manager.RequestMapBinder(kMap), cases[1].object);
    manager.ClearHighQuality();
    EXPECT_EQ(manager.RequestMapTextureFile(kMap, nullptr), nullptr);
    EXPECT_EQ(manager.RequestMapTexture(kMap, nullptr), nullptr);
}

TEST_F(GetterTest, ObjectBindersTakeTheBaseNameAndTheHighQualityFolder) {
    manager.SetMapHeaps({nullptr, objects.get(), nullptr});
    MapObjbndResourceObject* plain = manager.RequestMapObjectBinder(u"o1234");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(Wide(plain->GetPath()), u"obj:/model/obj/o1234.bnd");
    EXPECT_EQ(Wide(plain->GetName()), u"obj:/model/obj/o1234.bnd");
    EXPECT_EQ(Wide(plain->GetSecondName()), u"o1234");
    EXPECT_EQ(plain->GetReadFlags(), 4352u);
    EXPECT_EQ(plain->GetFileDataAllocator(), objects.get());
    EXPECT_EQ(manager.RequestMapObjectBinder(u"obj/o1234.xyz"), plain);
    EXPECT_EQ(manager.RequestMapObjectBinder(u"N:\\model\\obj\\o1234.flver"), plain);

    manager.SetHighQuality(true);
    MapObjbndResourceObject* high = manager.RequestMapObjectBinder(u"obj/o1234.xyz");
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(Wide(high->GetPath()), u"objhq:/model_hq/obj/o1234.bnd");
    EXPECT_EQ(Wide(high->GetSecondName()), u"o1234");
    EXPECT_NE(high, plain);
    manager.ClearHighQuality();

    EXPECT_EQ(manager.RequestMapObjectBinder(nullptr), nullptr);
    EXPECT_EQ(manager.RequestMapObjectBinder(u"obj/"), nullptr);
}

TEST_F(GetterTest, TheLowTextureMountIsSetOnlyWhileTheContainerHasNoUsers) {
    const zk_wchar* path = u"map:/model/map/t10_02_00_00_low.tpfbdt";
    // Made by another request first: a user holds it before the map asks for it.
    TextureContainerResourceObject* held = manager.GetTextureContainerResourceObject(path, nullptr, 0);
    ASSERT_NE(held, nullptr);
    {
        ResourceObjectRef user;
        user.Assign(held);
        EXPECT_EQ(manager.RequestMapLowTextures(kMap), held);
        EXPECT_FALSE(held->IsPublishing());
        EXPECT_FALSE(held->IsRawTpf());
        EXPECT_EQ(Wide(held->GetPrefix()), u"");
    }
    // Nobody holds it now: the request sets the mount.
    EXPECT_EQ(manager.RequestMapLowTextures(kMap), held);
    EXPECT_TRUE(held->IsPublishing());
    EXPECT_TRUE(held->IsRawTpf());
    EXPECT_EQ(Wide(held->GetPrefix()), u"lotpf:/m10_02_00_00/");
}

// ---- The model resource object -------------------------------------------------------------------

// Knows no texture; counts the questions it is asked.
class CountingTextureSource : public MdlTextureFactory {
public:
    MdlTexture* FindTexture(const zk_wchar*) override {
        ++asked;
        return nullptr;
    }
    int asked = 0;
};

class ModelResourceTest : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        RegisterModules();
        factory = std::make_unique<AppFlverResourceFactory>(nullptr, &shaders);
        AppFlverResourceFactory::Install(factory.get());
        manager = std::make_unique<AppResourceManager>(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
    }
    void TearDown() override {
        manager.reset();
        factory.reset();
        GraphicsDeviceTest::TearDown();
    }
    // c1000 with its main model and a physics file of 5 bytes.
    static ZKTest::Binder4File ModelBinder() {
        ZKTest::Binder4Writer w;
        w.AddEntry("N:\\model\\c1000.flv", ZKTest::WriteFlver(ZKTest::MakeSimpleFlver()));
        w.AddEntry("N:\\model\\c1000_h.hkx", ZKTest::Bytes{1, 2, 3, 4, 5});
        return w.Build();
    }
    bool Read(AppFlverModelResourceObject* object, const ZKTest::Binder4File& file) {
        std::vector<zk_uint8> bytes = file.bytes;
        return object->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    }

    AppFlverShaderSystem shaders;
    std::unique_ptr<AppFlverResourceFactory> factory;
    std::unique_ptr<AppResourceManager> manager;
};

TEST_F(ModelResourceTest, ABuildLendsTheExtraSourceTakesTheSizesAndReleaseKeepsOnlyThePhysicsSize) {
    AppFlverModelResourceObject* model =
        manager->GetAppFlverModelResourceObject(u"c1000", nullptr, 0, true, false);
    ASSERT_NE(model, nullptr);
    CountingTextureSource extra;
    model->SetExtraTextureSource(&extra);
    model->SetMark(true);
    ASSERT_TRUE(Read(model, ModelBinder()));

    AppFlverModelData* data = model->GetModelData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->IsLoaded());
    // Marked: the model's "HQ_" textures stand in for the plain ones.
    ASSERT_NE(data->GetTextures(), nullptr);
    EXPECT_TRUE(data->GetTextures()->GetStripPrefix());
    // The model's textures are missing from every container, so the build asked the lent source,
    // which is back out of the factory's chain afterwards.
    EXPECT_GT(extra.asked, 0);
    EXPECT_EQ(factory->GetFirstTextureFactory(), nullptr);

    EXPECT_EQ(model->GetMemorySize(kResourceMemoryMain), data->GetMemorySize());
    EXPECT_GT(model->GetMemorySize(kResourceMemoryMain), 0u);
    EXPECT_EQ(model->GetMemorySize(kResourceMemoryGraphics), data->GetGpuSize());
    EXPECT_GT(model->GetMemorySize(kResourceMemoryGraphics), 0u);
    EXPECT_EQ(model->GetMemorySize(kResourceMemoryOther), 5u);
    EXPECT_EQ(model->GetMemorySize(3), 0u);
    EXPECT_EQ(model->GetMemorySize(-1), 0u);

    model->ReleaseData();
    EXPECT_EQ(model->GetModelData(), nullptr);
    EXPECT_EQ(model->GetExtraTextureSource(), nullptr);
    EXPECT_FALSE(model->IsMarked());
    EXPECT_EQ(model->GetMemorySize(kResourceMemoryMain), 0u);
    EXPECT_EQ(model->GetMemorySize(kResourceMemoryGraphics), 0u);
    EXPECT_EQ(model->GetMemorySize(kResourceMemoryOther), 5u);

    // Unmarked, the textures keep their names.
    ASSERT_TRUE(Read(model, ModelBinder()));
    EXPECT_FALSE(model->GetModelData()->GetTextures()->GetStripPrefix());
    // A read over a built model replaces it; the first one's buffers must not outlive the
    // manager (the device's live-object count is checked at tear-down).
    ASSERT_TRUE(Read(model, ModelBinder()));
    EXPECT_TRUE(model->GetModelData()->IsLoaded());
}

TEST_F(ModelResourceTest, AFailedBuildKeepsTheEmptyModelDataAndLendsNothingAfterwards) {
    AppFlverModelResourceObject* model =
        manager->GetAppFlverModelResourceObject(u"c1000", nullptr, 0, true, false);
    ASSERT_NE(model, nullptr);
    CountingTextureSource extra;
    model->SetExtraTextureSource(&extra);
    ZKTest::Binder4Writer noMain;
    noMain.AddEntry("c1000_s.flv", ZKTest::WriteFlver(ZKTest::MakeSimpleFlver()));
    EXPECT_FALSE(Read(model, noMain.Build()));
    ASSERT_NE(model->GetModelData(), nullptr);
    EXPECT_FALSE(model->GetModelData()->IsLoaded());
    EXPECT_EQ(factory->GetFirstTextureFactory(), nullptr);
    EXPECT_EQ(model->GetMemorySize(kResourceMemoryMain), 0u);
    EXPECT_FALSE(model->OnFileRead(nullptr, 0));
    model->ReleaseData();
    EXPECT_EQ(model->GetModelData(), nullptr);

    // An object no manager owns builds nothing.
    AppFlverModelResourceObject loose(u"chr:/model/chr/c1000.bnd", u"c1000", ZKKR::GetFallbackHeap());
    EXPECT_FALSE(Read(&loose, ModelBinder()));
    EXPECT_EQ(loose.GetModelData(), nullptr);
}


// The navigation graph resource: a read that loads holds the area's graph data, any other read
// holds none.
class NgpFileCapTest : public ::testing::Test {
protected:
    using Heap = ZKTest::BasicBufferHeap<ZKKR::ZKSingleThreadingPolicy>;
    void SetUp() override {
        RegisterModules();
        cap = manager.GetNgpFileCap(u"map:/map/m10_02_00_00/m10_02_00_00.ngp", resources.get(), 0x100);
        ASSERT_NE(cap, nullptr);
    }
    bool Read(ZKTest::Bytes bytes) { return cap->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size())); }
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
    version[ZKTest::kNgpVersionAt] = 2;
    EXPECT_FALSE(Read(version));
    EXPECT_EQ(cap->GetGraphData(), nullptr);
    EXPECT_FALSE(cap->OnFileRead(nullptr, 64));
    ZKTest::Bytes bytes = Area(3);
    EXPECT_FALSE(cap->OnFileRead(bytes.data(), 0));
    EXPECT_EQ(cap->GetGraphData(), nullptr);
}

TEST_F(NgpFileCapTest, ReleasingOrUnloadingLetsGoOfTheGraphDataAndItsSize) {
    for (const bool unload : {false, true}) {
        const ZKTest::Bytes bytes = Area(3);
        ASSERT_TRUE(Read(bytes));
        NvNaviGraphData* graph = cap->GetGraphData();
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(cap->GetMemorySize(kResourceMemoryMain), static_cast<zk_uint32>(bytes.size()));
        // Another holder keeps the data alive once the resource lets go.
        graph->AddRef();
        if (unload)
            cap->DoUnload();
        else
            cap->ReleaseData();
        EXPECT_EQ(cap->GetGraphData(), nullptr) << unload;
        EXPECT_EQ(cap->GetMemorySize(kResourceMemoryMain), 0u) << unload;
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
        cap = manager.GetMsbFileCap(u"map:/map/m10_02_00_00/m10_02_00_00.msb", resources.get(), 0x100);
        ASSERT_NE(cap, nullptr);
    }
    bool Read(ZKTest::Bytes bytes) { return cap->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size())); }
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
    EXPECT_EQ(cap->GetMemorySize(1), 0u);
    for (const bool unload : {false, true}) {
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
    ZKTest::PatchU32(image.bytes, image.sectionAt[2] + 0x0C, image.sectionAt[1]);  // the chain turns back
    EXPECT_FALSE(Read(image.bytes));
    EXPECT_EQ(cap->GetLoadResult(), kMsbBadSectionChain);
    EXPECT_EQ(cap->GetMsbData(), nullptr);
    EXPECT_FALSE(cap->OnFileRead(nullptr, 64));
    EXPECT_EQ(cap->GetLoadResult(), kMsbNoData);
    // A first word other than 5 is a layout without sections.
    ZKTest::Bytes old = Layout();
    old[0] = 4;
    ASSERT_TRUE(Read(old));
    EXPECT_FALSE(cap->GetMsbData()->HasSection(kMsbLayers));
}

}  // namespace AppResourceManagerTest
