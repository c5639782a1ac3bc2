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
#include "Framework/Source/Resource/CommonbndFileCap.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/MdlTextureFactory.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Framework/Source/Resource/TextureContainerResourceObject.h"
#include "Framework/Source/Resource/TextureResourceObject.h"
#include "Framework/Source/Resource/TpfFileCap.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelResourceObject.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"
#include "Title/Source/Graphics/AppModel/AppModelModule.h"
#include "Title/Source/Graphics/AppModel/MapResourceObjects.h"

namespace AppResourceManagerTest {

// Turns null into the text "(null)", so that a missing path or mount name can be compared and
// printed like a string. Two nulls compare equal, and a null differs from an empty string.
std::u16string Wide(const zk_wchar* text) {
    return text != nullptr ? std::u16string(text) : std::u16string(u"(null)");
}

// Runs the registrations once per process through a static local, so the fixtures can call it
// before each test.
void RegisterModules() {
    static const bool registered = [] {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        RegisterTitleAppModelModule();
        return true;
    }();
    (void)registered;
}

// Each byte is one part of the map name, printed in decimal: 0x0A gives 10, 0x02 gives 02, and the
// two zero bytes give 00_00.
constexpr zk_int32 kMap = 0x0A020000;  // m10_02_00_00

// Gives the getter tests a manager whose own heap is the fallback heap, plus separate buffer
// heaps. An object's allocator therefore shows which heap a request really used.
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

// Requests the same path twice with different heaps and flags. The first request decides both; the
// second only finds the object.
TEST_F(GetterTest, OneObjectPerPathAndKindWhateverTheSecondCallsHeapAndFlags) {
    using Getter = std::function<FileResourceObject*(ZKKR::ZKAllocator*, zk_uint32)>;
    struct Case {
        const char* kind;
        const zk_wchar* path;
        // The getters differ in their parameters, the split-binder ones taking a mount name as
        // well, so lambdas bring them to one signature of heap and flags.
        Getter get;
        zk_uint32 category;
    };
    AppResourceManager& m = manager;
    const Case cases[] = {
        {"tpf", u"tpfbnd:/m10_02_00_00/wall.dcx",
         [&](ZKKR::ZKAllocator* h, zk_uint32 f) {
             return m.GetTpfFileCap(u"tpfbnd:/m10_02_00_00/wall.dcx", h, f);
         },
         4},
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
        // The request passed a null heap, so the object falls back to the heap the manager was
        // built with.
        EXPECT_EQ(first->GetFileDataAllocator(), ZKKR::GetFallbackHeap()) << c.kind;
        EXPECT_EQ(first->GetReadFlags(), 2u) << c.kind;
        EXPECT_EQ(Category(first), c.category) << c.kind;
        // The second request passes another heap and flags 4352, yet returns the first object,
        // whose flags stay 2 and whose allocator stays the fallback heap.
        EXPECT_EQ(c.get(other.get(), 4352), first) << c.kind;
        EXPECT_EQ(first->GetReadFlags(), 2u) << c.kind;
        EXPECT_EQ(first->GetFileDataAllocator(), ZKKR::GetFallbackHeap()) << c.kind;
    }
    TextureResourceObject* texture = manager.GetTextureResourceObject(u"lotpf:/m10_02_00_00/wall", nullptr);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(Wide(texture->GetName()), u"lotpf:/m10_02_00_00/wall");
    // The name is matched without regard to letter case, and the other heap passed here has no
    // effect on the texture found.
    EXPECT_EQ(manager.GetTextureResourceObject(u"LOTPF:/m10_02_00_00/WALL", other.get()), texture);
    EXPECT_EQ(texture->GetAllocator(), ZKKR::GetFallbackHeap());
}

TEST_F(GetterTest, AGetterThatCannotMakeItsObjectAnswersNullAndRegistersNothing) {
    // A heap of 64 bytes is too small for these objects, so creation fails for lack of memory
    // while the arguments are otherwise good.
    Heap tiny(64, 5202);
    const zk_wchar* path = u"map:/model/map/m.mapbhd";
    EXPECT_EQ(manager.GetMapbhdFileCap(u"mapbnd", nullptr, path, tiny.get(), 0), nullptr);
    EXPECT_EQ(manager.GetTextureResourceObject(u"lotpf:/m/x", tiny.get()), nullptr);
    EXPECT_EQ(manager.GetAppFlverModelResourceObject(u"c1000", tiny.get(), 0, false, false), nullptr);
    // A failed getter must leave no entry behind, or a later request with a working heap would
    // find a broken object instead of making one.
    EXPECT_EQ(manager.Find(path, ZKRF::GetRuntimeClassOf<ResourceObject>()), nullptr);
    EXPECT_EQ(manager.Find(u"c1000", ZKRF::GetRuntimeClassOf<ResourceObject>()), nullptr);
    // The heap is null here, which is allowed, so it is the missing mount name that makes the
    // request fail.
    EXPECT_EQ(manager.GetMapbhdFileCap(nullptr, nullptr, u"map:/model/map/m.mapbhd", nullptr, 0), nullptr);
    // With no model name there is nothing to form a path from, and the getter answers null.
    EXPECT_EQ(manager.GetAppFlverModelResourceObject(nullptr, nullptr, 0, true, false), nullptr);
}

// A model is requested by bare name; the manager derives folder, mount and category from it. The
// last two arguments choose whether an existing object is looked up and whether its heap must
// match.
TEST_F(GetterTest, ModelsTakeTheirPathFromTheDirectoryTable) {
    manager.SetHighQuality(true);
    AppFlverModelResourceObject* arm =
        manager.GetAppFlverModelResourceObject(u"AM_M_1000", nullptr, 3, true, false);
    ASSERT_NE(arm, nullptr);
    // With high quality on, the name AM_M_1000 leads to the arm folder under the partshq mount and
    // model_hq. The bare name stays the object's name, apart from its path.
    EXPECT_EQ(Wide(arm->GetPath()), u"partshq:/model_hq/parts/arm/AM_M_1000.bnd");
    EXPECT_EQ(Wide(arm->GetName()), u"AM_M_1000");
    EXPECT_EQ(Category(arm), 3u);
    EXPECT_EQ(arm->GetReadFlags(), 3u);
    EXPECT_EQ(arm->GetHeap(), ZKKR::GetFallbackHeap());
    // The character and weapon paths below are expected in their plain form, so the flag must be
    // off before they are requested.
    manager.ClearHighQuality();

    AppFlverModelResourceObject* chr =
        manager.GetAppFlverModelResourceObject(u"c1000", nullptr, 0, true, false);
    ASSERT_NE(chr, nullptr);
    EXPECT_EQ(Wide(chr->GetPath()), u"chr:/model/chr/c1000.bnd");
    EXPECT_EQ(Category(chr), 1u);
    // No directory fits this name, so no path can be formed and nothing is made.
    EXPECT_EQ(manager.GetAppFlverModelResourceObject(u"x1", nullptr, 0, true, false), nullptr);
    // Category 0 in the table: the path decides.
    AppFlverModelResourceObject* weapon =
        manager.GetAppFlverModelResourceObject(u"w/sfx/w1", nullptr, 0, true, false);
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(Wide(weapon->GetPath()), u"gamedata:/model/weapon/w/sfx/w1.bnd");
    EXPECT_EQ(Category(weapon), 5u);

    // Look-up finds the first; without it every call makes a new one.
    EXPECT_EQ(manager.GetAppFlverModelResourceObject(u"c1000", nullptr, 0, true, false), chr);
    // With look-up off, a second object is made under the same name and path. Names of models are
    // therefore not unique in the manager.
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
    // Now that a copy exists on the other heap, the same request finds it instead of making a
    // fourth.
    EXPECT_EQ(manager.GetAppFlverModelResourceObject(u"c1000", other.get(), 0, true, true), onOther);
    // Without heap matching the passed heap is ignored in the search, and the model registered
    // first is returned.
    EXPECT_EQ(manager.GetAppFlverModelResourceObject(u"c1000", other.get(), 0, true, false), chr);
}

// Map requests take a map id and work out path, class, mount name and read flags themselves. A
// table compares these for the kinds of request, followed by the texture name, the cloth binder
// and the high-quality paths.
TEST_F(GetterTest, MapRequestsFormTheirPathsMountsAndFlagsOnTheMapResourceHeap) {
    // The first heap serves the map requests below and the third the common cloth binder. The
    // middle one is left null, as nothing here relies on it.
    manager.SetMapHeaps({resources.get(), nullptr, global.get()});
    struct Case {
        const char* request;
        FileResourceObject* object;
        const zk_wchar* path;
        const ZKRF::ZKRuntimeClass* cls;
        zk_uint32 flags;
        const zk_wchar* mount;  // split-binder headers only
    };
    // Only split-binder headers have a mount name. For other objects the cast gives null, which
    // matches the null in their table row once both pass through Wide.
    const auto mount = [](FileResourceObject* object) -> const zk_wchar* {
        auto* header = dynamic_cast<BhdMultiMountFileCap*>(object);
        return header != nullptr ? header->GetMultiMountName() : nullptr;
    };
    // The requests run while the table is being built, so all the objects exist together before
    // the first one is checked.
    const Case cases[] = {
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
        // The two texture-file requests differ by one flag: 2065 is 0x811 and 2049 is 0x801, so
        // only the plain texture file carries bit 0x10.
        EXPECT_EQ(c.object->GetReadFlags(), c.flags) << c.request;
        EXPECT_EQ(Wide(mount(c.object)), Wide(c.mount)) << c.request;
        // A texture container reports its heap through GetAllocator, the other file resources
        // through GetFileDataAllocator, so the class decides which one is compared.
        auto* container = dynamic_cast<TextureContainerResourceObject*>(c.object);
        EXPECT_EQ(container != nullptr ? container->GetAllocator() : c.object->GetFileDataAllocator(),
                  resources.get())
            << c.request;
    }
    // These casts are unchecked and rely on the row order: the first rows must stay split-binder
    // headers. Each header names the extension of the data file that goes with it.
    EXPECT_EQ(static_cast<BhdFileCap*>(cases[0].object)->GetDataExtension(), std::u16string(u".mapbdt"));
    EXPECT_EQ(static_cast<BhdFileCap*>(cases[1].object)->GetDataExtension(), std::u16string(u".tpfbdt"));
    EXPECT_EQ(static_cast<BhdFileCap*>(cases[2].object)->GetDataExtension(), std::u16string(u".gibdt"));
    EXPECT_EQ(static_cast<BhdFileCap*>(cases[3].object)->GetDataExtension(), std::u16string(u".hkxbdt"));

    // The published low texture is named by the file name without folder or extension.
    TextureResourceObject* texture = manager.RequestMapTexture(kMap, u"tex\\wall_a.tga");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(Wide(texture->GetName()), u"lotpf:/m10_02_00_00/wall_a");
    EXPECT_EQ(texture->GetAllocator(), resources.get());

    CommonbndFileCap* cloth = manager.RequestCommonClothBinder();
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(Wide(cloth->GetPath()), u"parts:/model/parts/common_cloth.commonbnd.dcx");
    EXPECT_EQ(cloth->GetReadFlags(), 1u);
    // The cloth binder belongs to no single map, and it comes from the third heap rather than the
    // one the map requests use.
    EXPECT_EQ(cloth->GetFileDataAllocator(), global.get());

    // The texture and lighting headers follow the high-quality flag; the others do not.
    manager.SetHighQuality(true);
    // The changed path is a new key, so this request makes a separate object and the plain header
    // requested earlier stays as it was.
    EXPECT_EQ(Wide(manager.RequestMapTextureBinder(kMap)->GetPath()),
              u"maphq:/model_hq/map/t10_02_00_00.tpfbhd");
    EXPECT_EQ(Wide(manager.RequestMapGiBinder(kMap)->GetPath()), u"maphq:/model_hq/map/g10_02_00_00.gibhd");
    // The map binder's path does not change with the flag, so the object from the table is found
    // again.
    EXPECT_EQ(manager.RequestMapBinder(kMap), cases[0].object);
    manager.ClearHighQuality();
    // The map id is valid, but without a texture name there is no path to form, so both texture
    // requests answer null.
    EXPECT_EQ(manager.RequestMapTextureFile(kMap, nullptr), nullptr);
    EXPECT_EQ(manager.RequestMapTexture(kMap, nullptr), nullptr);
}

// The map request sets the publishing mode and prefix on a container that may already exist. It
// must not change them while someone holds the container, so the test asks once with a user and
// once without.
TEST_F(GetterTest, TheLowTextureMountIsSetOnlyWhileTheContainerHasNoUsers) {
    const zk_wchar* path = u"map:/model/map/t10_02_00_00_low.tpfbdt";
    // Made by another request first: a user holds it before the map asks for it.
    TextureContainerResourceObject* held = manager.GetTextureContainerResourceObject(path, nullptr, 0);
    ASSERT_NE(held, nullptr);
    {
        // The reference counts as a user until the end of this block, where its destructor gives
        // the container up.
        ResourceObjectRef user;
        user.Assign(held);
        // The request still returns the container, but leaves it unpublished and with an empty
        // prefix, just as the first request made it.
        EXPECT_EQ(manager.RequestMapLowTextures(kMap), held);
        EXPECT_FALSE(held->IsPublishing());
        EXPECT_FALSE(held->IsRawTpf());
        EXPECT_EQ(Wide(held->GetPrefix()), u"");
    }
    // Nobody holds it now: the request sets the mount.
    EXPECT_EQ(manager.RequestMapLowTextures(kMap), held);
    // The object is the same as before; only its settings have changed. The prefix carries the map
    // name, so published textures get names such as "lotpf:/m10_02_00_00/wall_a".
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

// Adds a graphics device and an installed resource factory to the manager, since building model
// data from a file needs them.
class ModelResourceTest : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        RegisterModules();
        factory = std::make_unique<AppFlverResourceFactory>(nullptr, &shaders);
        // The installed factory is what model builds reach, so it has to be in place before a test
        // reads a model.
        AppFlverResourceFactory::Install(factory.get());
        manager = std::make_unique<AppResourceManager>(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
    }
    void TearDown() override {
        // The order matters: the manager goes first with its models, then the factory they were
        // built through, and last the device, whose tear-down counts the objects still alive.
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
        // The buffer read from is a local copy that is gone when this returns, so the model must
        // not need the file bytes afterwards.
        std::vector<zk_uint8> bytes = file.bytes;
        return object->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    }

    AppFlverShaderSystem shaders;
    std::unique_ptr<AppFlverResourceFactory> factory;
    std::unique_ptr<AppResourceManager> manager;
};

// Follows one model through build, release, rebuild and a read over a built model, checking what
// each step sets and clears.
TEST_F(ModelResourceTest, ABuildLendsTheExtraSourceTakesTheSizesAndReleaseKeepsOnlyThePhysicsSize) {
    AppFlverModelResourceObject* model =
        manager->GetAppFlverModelResourceObject(u"c1000", nullptr, 0, true, false);
    ASSERT_NE(model, nullptr);
    CountingTextureSource extra;
    model->SetExtraTextureSource(&extra);
    // The mark and the extra source have to be set before the read, because the build takes both
    // into account.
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
    // The chain was empty before the build, so an empty chain here shows that the lent source was
    // taken out again.
    EXPECT_EQ(factory->GetFirstTextureFactory(), nullptr);

    // The main and graphics sizes are taken from the built model data; the checks above zero keep
    // two empty sizes from passing as equal.
    EXPECT_EQ(model->GetMemorySize(kResourceMemoryMain), data->GetMemorySize());
    EXPECT_GT(model->GetMemorySize(kResourceMemoryMain), 0u);
    EXPECT_EQ(model->GetMemorySize(kResourceMemoryGraphics), data->GetGpuSize());
    EXPECT_GT(model->GetMemorySize(kResourceMemoryGraphics), 0u);
    // The size of the physics entry in the binder, which holds the bytes 1 to 5.
    EXPECT_EQ(model->GetMemorySize(kResourceMemoryOther), 5u);
    // Kinds outside the known range, above or below, answer 0 instead of reading past the stored
    // sizes.
    EXPECT_EQ(model->GetMemorySize(3), 0u);
    EXPECT_EQ(model->GetMemorySize(-1), 0u);

    // Release also forgets the extra source and the mark, so both must be set again before a later
    // read that wants them. The physics size alone stays at 5.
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

// Covers reads that cannot produce a model: a binder without the main model, null data, and an
// object outside a manager.
TEST_F(ModelResourceTest, AFailedBuildKeepsTheEmptyModelDataAndLendsNothingAfterwards) {
    AppFlverModelResourceObject* model =
        manager->GetAppFlverModelResourceObject(u"c1000", nullptr, 0, true, false);
    ASSERT_NE(model, nullptr);
    CountingTextureSource extra;
    model->SetExtraTextureSource(&extra);
    ZKTest::Binder4Writer noMain;
    // The only entry is c1000_s.flv, which does not count as the main model c1000.flv, so the
    // build fails although the model data itself is well formed.
    noMain.AddEntry("c1000_s.flv", ZKTest::WriteFlver(ZKTest::MakeSimpleFlver()));
    EXPECT_FALSE(Read(model, noMain.Build()));
    // After a failed build the pointer is not null, so a caller must ask IsLoaded to learn whether
    // there is a model.
    ASSERT_NE(model->GetModelData(), nullptr);
    EXPECT_FALSE(model->GetModelData()->IsLoaded());
    // The extra source is taken out of the chain on failure too; left in, the factory would keep a
    // pointer to a local of this test.
    EXPECT_EQ(factory->GetFirstTextureFactory(), nullptr);
    EXPECT_EQ(model->GetMemorySize(kResourceMemoryMain), 0u);
    EXPECT_FALSE(model->OnFileRead(nullptr, 0));
    model->ReleaseData();
    EXPECT_EQ(model->GetModelData(), nullptr);

    // An object no manager owns builds nothing.
    AppFlverModelResourceObject loose(u"chr:/model/chr/c1000.bnd", u"c1000", ZKKR::GetFallbackHeap());
    // The same binder builds in the test above, so the missing manager is what stops it here. No
    // empty model data is created either, unlike after a failed build.
    EXPECT_FALSE(Read(&loose, ModelBinder()));
    EXPECT_EQ(loose.GetModelData(), nullptr);
}

}  // namespace AppResourceManagerTest
