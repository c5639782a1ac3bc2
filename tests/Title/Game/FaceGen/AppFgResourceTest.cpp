/*
 * Builds face binders in memory and checks what AppFgResourceObject makes of them: a model, vertex
 * map, control set, face model set or texture container, or nothing at all when an entry fails.
 * The first group of tests feeds bytes straight to an object from a manager the fixture owns; the
 * second starts a game and goes through AppFgResource, which names the binder and passes its heaps
 * on to the object. The content operations, the flver factory and the draw system are installed
 * globally, so what a test installs has to be taken out again before its owner goes. Free-heap
 * sizes and memory figures serve as evidence of where contents live and whether they were given
 * back.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/FaceGenResourceWriters.h"
#include "Fixtures/FaceGenWriters.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/TpfWriter.h"
#include "Title/App/GameTestSupport.h"
#include "Framework/Source/Resource/AppCharacterResources.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Title/Source/Game/FaceGen/AppFgResource.h"
#include "Title/Source/Game/FaceGen/FaceGenCtl.h"
#include "Title/Source/Game/FaceGen/FaceGenData.h"
#include "Title/Source/Game/FaceGen/FaceGenImage.h"
#include "Title/Source/Game/FaceGen/FaceGenFlv2Tri.h"
#include "Title/Source/Game/FaceGen/FaceGenModule.h"
#include "Title/Source/Game/FaceGen/FaceGenSam.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"
#include "Title/Source/Graphics/AppModel/AppModelModule.h"
#include "Framework/Resource/TextureTestSupport.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace AppFgResourceTest {

using Entries = std::vector<std::pair<std::string, ZKTest::Bytes>>;

// Face binders interpreted by a resource object the game's resource manager made.
class FaceBinderTest : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        // A function-local static is initialised once per process, so these three registrations
        // run for the first test only and later tests skip them.
        static const bool registered = [] {
            ZKRF::RegisterReflectionModule();
            RegisterFrameworkResourceModule();
            RegisterTitleAppModelModule();
            return true;
        }();
        (void)registered;
        // Kept out of the one-time block because TearDown clears the content operations; each test
        // has to install them afresh or no model entry could be built.
        RegisterTitleFaceGenModule();
        factory = std::make_unique<AppFlverResourceFactory>(nullptr, &shaders);
        // Install takes a plain pointer and the fixture keeps ownership, which is why TearDown
        // uninstalls the factory before destroying it.
        AppFlverResourceFactory::Install(factory.get());
        manager = std::make_unique<AppResourceManager>(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
    }
    // The manager goes first, while the factory and the content operations are still installed, so
    // that anything released along with it still finds them. The global pointers are then cleared
    // so the next test starts without leftovers.
    void TearDown() override {
        manager.reset();
        AppFlverResourceFactory::Install(nullptr);
        factory.reset();
        AppFgContentHooks::SetOps(nullptr);
        GraphicsDeviceTest::TearDown();
    }
    // Asks the manager with a null owner allocator and no flags. Tests that care about heaps set
    // them on the returned object afterwards.
    AppFgResourceObject* Object(const zk_wchar* path = u"parts:/model/parts/Face/fc_m_0000.bnd") {
        return manager->GetAppFgResourceObject(path, nullptr, 0);
    }
    // The written binder is stored in the fixture, not in a local, so its memory stays valid after
    // the call while the test looks at the contents. A second call replaces that buffer before the
    // object has dropped what it built from the first.
    bool Interpret(AppFgResourceObject* object, const Entries& entries) {
        bytes = ZKTest::WriteFaceBinder(entries);
        return object->Interpret(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    }
    static ZKTest::Bytes Flver() { return ZKTest::WriteFlver(ZKTest::MakeSimpleFlver()); }
    // A map with one mesh whose first index is 3, the value the first test reads back with
    // GetIndex(0, 0).
    static ZKTest::Bytes VertexMap() {
        ZKTest::F2trSpec spec;
        spec.meshes = {{{3, 0xFFFF}}};
        return ZKTest::WriteF2tr(spec);
    }

    static ZKTest::Bytes ControlSet() {
        ZKTest::FaceGenCtlSpec spec;
        // The count of 2 agrees with the two values, 1.0 and 2.0, of the single control and with
        // the sizes given to the statistics. Change them together.
        spec.counts[0] = 2;
        spec.controls[0] = {{{1.0f, 2.0f}, u"Brow"}};
        spec.stats = ZKTest::MakeFaceGenCtlStats(2, 2, false);
        return ZKTest::WriteFaceGenCtl(spec);
    }
    // One triangle, its morph modes and a 2 x 1 mean image: the files of a face model set.
    static Entries FaceModelFiles() {
        ZKTest::FaceGenTriSpec tri;
        tri.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        tri.triangles = {{0, 1, 2}};
        ZKTest::FaceGenEgmSpec egm;
        // Has to agree with the triangle file: three vertices there, and nine numbers in the
        // symmetric mode below, three for each vertex.
        egm.vertexCount = 3;
        egm.basisId = 7;
        egm.symmetric.push_back({1.0f, {1, 2, 3, 4, 5, 6, 7, 8, 9}});
        return {{"face\\fg.tri", ZKTest::WriteFaceGenTri(tri)},
                {"face\\fg.egm", ZKTest::WriteFaceGenEgm(egm)},
                {"face\\mean.bmp", ZKTest::WriteFaceGenBmp(2, 1, {1, 2, 3, 4, 5, 6})}};
    }

    AppFlverShaderSystem shaders;
    std::unique_ptr<AppFlverResourceFactory> factory;
    std::unique_ptr<AppResourceManager> manager;
    // The last binder written. It outlives the manager, because TearDown resets the manager before
    // the fixture's members are destroyed.
    ZKTest::Bytes bytes;
};

TEST_F(FaceBinderTest, EntriesBuildTheirKindsWithoutRegardToCase) {
    EXPECT_EQ(AppFgResourceObject::ClassifyEntry(u"N:\\face\\fc_m_0000.FLV"), AppFgResourceObject::kContentModel);
    EXPECT_EQ(AppFgResourceObject::ClassifyEntry(u"a.Flver2Tri"), AppFgResourceObject::kContentVertexMap);
    EXPECT_EQ(AppFgResourceObject::ClassifyEntry(u"a.BMP"), AppFgResourceObject::kContentFaceModels);
    // The extension is matched as a whole: .flver is not taken for a model, nor for the start of
    // .flver2tri, and an unknown extension gives 0.
    EXPECT_EQ(AppFgResourceObject::ClassifyEntry(u"a.flver"), 0u);

    AppFgResourceObject* object = Object();
    ASSERT_NE(object, nullptr);
    // A model and textures: only the model is built (its textures come with it).
    ASSERT_TRUE(Interpret(object, {{"N:\\face\\fc_m_0000.FLV", Flver()},
                                   {"N:\\face\\fc_m_0000.tpf", {1, 2, 3}},
                                   {"fc_m_0000.FLVER2TRI", VertexMap()},
                                   {"fc_m_0000.tri", {}}}));
    EXPECT_TRUE(object->IsLoaded());
    ASSERT_NE(object->GetModelData(), nullptr);
    EXPECT_EQ(object->GetTextureContainer(), nullptr);
    ASSERT_NE(object->GetVertexMap(), nullptr);
    EXPECT_EQ(object->GetVertexMap()->GetIndex(0, 0), 3);
    // The .tri entry has no bytes, yet the set exists: the presence of an entry of that kind is
    // enough to create it.
    EXPECT_NE(object->GetFaceModelSet(), nullptr);
    EXPECT_EQ(object->GetControlSet(), nullptr);
    // Only a lower bound, since the face model set built from the same binder may add to the
    // figure.
    EXPECT_GE(object->GetMemoryFigure(AppFgResourceObject::kFigureSize),
              object->GetModelData()->GetMemorySize() + sizeof(AppFlverModelData) + sizeof(FaceGenFlv2Tri));
    EXPECT_EQ(object->GetMemoryFigure(AppFgResourceObject::kFigureA), object->GetModelData()->GetGpuSize());
    // A figure number the object does not know reads as 0 and is not an error.
    EXPECT_EQ(object->GetMemoryFigure(7), 0u);

    // Textures without a model: a texture container of them.
    TextureTestSupport::FakeDrawSystem draw;
    // The draw system is a local and only its address is installed, so it has to be taken out
    // again before the test ends.
    SetDrawSystem(&draw);
    ASSERT_TRUE(Interpret(object, {{"fc_m_0000.TPF", ZKTest::MakeSingleTpf("FC_M_0000")}}));
    ASSERT_NE(object->GetTextureContainer(), nullptr);
    EXPECT_NE(object->GetTextureContainer()->FindTexture(u"FC_M_0000"), nullptr);
    EXPECT_EQ(object->GetModelData(), nullptr);
    // An exact match this time: the container is the only content, and its textures are counted
    // under the other figure, checked next.
    EXPECT_EQ(object->GetMemoryFigure(AppFgResourceObject::kFigureSize), sizeof(TextureContainer));
    EXPECT_EQ(object->GetMemoryFigure(AppFgResourceObject::kFigureA), object->GetTextureContainer()->GetMemorySize());
    // The textures were made with the fake draw system installed, so they are dropped before it is
    // removed.
    object->Unload();
    SetDrawSystem(nullptr);

    // Nothing recognised: loaded with nothing in it (the earlier contents go).
    ASSERT_TRUE(Interpret(object, {{"readme.txt", {1}}}));
    EXPECT_TRUE(object->IsLoaded());
    EXPECT_EQ(object->GetModelData(), nullptr);
    EXPECT_EQ(object->GetVertexMap(), nullptr);
    EXPECT_EQ(object->GetTextureContainer(), nullptr);
    EXPECT_EQ(object->GetMemoryFigure(AppFgResourceObject::kFigureSize), 0u);
}

TEST_F(FaceBinderTest, OneFailingEntryFailsTheWholeBinder) {
    AppFgResourceObject* object = Object();
    // One changed byte in an otherwise good map is enough for it to be refused. The second case
    // below also cuts that map to its first 19 bytes.
    ZKTest::Bytes badMap = VertexMap();
    badMap[4] = 1;
    // Three of the four cases put a good model beside the bad entry. Whichever is built first, the
    // object has to end up with neither, so a partly built binder can never be seen.
    const Entries cases[] = {
        {{"fc.flv", Flver()}, {"fc.flver2tri", badMap}},
        {{"fc.flv", Flver()}, {"fc.flver2tri", ZKTest::Bytes(badMap.begin(), badMap.begin() + 19)}},
        {{"fc.flv", {1, 2, 3}}},
        {{"fc.flv", Flver()}, {"fc.ctl", {'F', 'R', 'C', 'T', 'L'}}},
    };
    // The same object goes through all the cases, so each failure must also leave it fit for the
    // next attempt.
    for (const Entries& entries : cases) {
        EXPECT_FALSE(Interpret(object, entries));
        EXPECT_FALSE(object->IsLoaded());
        EXPECT_EQ(object->GetModelData(), nullptr);
        EXPECT_EQ(object->GetVertexMap(), nullptr);
        EXPECT_EQ(object->GetControlSet(), nullptr);
        EXPECT_EQ(object->GetMemoryFigure(AppFgResourceObject::kFigureSize), 0u);
    }
    // Not a binder, or no bytes.
    const zk_uint8 junk[8] = {'B', 'N', 'D', '3'};
    // The array holds the letters BND3 and four zero bytes, so the right opening letters alone do
    // not make a binder. The null pointer comes with a length of 10, so the refusal cannot rest on
    // the size being zero.
    EXPECT_FALSE(object->Interpret(junk, sizeof junk));
    EXPECT_FALSE(object->Interpret(nullptr, 10));
    // Without the face-generation builders a model entry cannot be built.
    AppFgContentHooks::SetOps(nullptr);
    EXPECT_FALSE(Interpret(object, {{"fc.flv", Flver()}}));
    // Nothing in this binder needs a builder, so the missing operations do not matter. It also
    // shows the object still loads after all the failures above.
    EXPECT_TRUE(Interpret(object, {{"readme.txt", {1}}}));
}

TEST_F(FaceBinderTest, ControlSetAndFaceModelFilesParseIntoTheirObjects) {
    AppFgResourceObject* object = Object();
    Entries entries = FaceModelFiles();
    entries.push_back({"face\\fg.CTL", ControlSet()});
    // Four entries become two objects: the .CTL gives the control set, while the .tri, .egm and
    // .bmp files are gathered into one face model set that counts each kind separately.
    ASSERT_TRUE(Interpret(object, entries));
    ASSERT_NE(object->GetControlSet(), nullptr);
    ASSERT_NE(object->GetControlSet()->GetData(), nullptr);
    EXPECT_EQ(object->GetControlSet()->GetData()->counts[0], 2u);
    const FaceGenSam* set = object->GetFaceModelSet();
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetTriCount(), 1u);
    ASSERT_NE(set->GetTri(0)->GetData(), nullptr);
    EXPECT_EQ(set->GetTri(0)->GetData()->vertices.size(), 3u);
    ASSERT_EQ(set->GetEgmCount(), 1u);
    ASSERT_NE(set->GetEgm(0)->GetData(), nullptr);
    EXPECT_EQ(set->GetEgm(0)->GetData()->basisId, 7u);
    ASSERT_EQ(set->GetMeanImageCount(), 1u);
    const FaceGenImageRGB* image = set->GetMeanImage(0)->GetImage();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetWidth(), 2u);
    ASSERT_EQ(image->GetHeight(), 1u);
    // 2 x 1 pixels of 3 bytes each make the 6 bytes compared, in the same order as they were given
    // to the writer.
    EXPECT_EQ(ZKTest::Bytes(image->GetPixels(), image->GetPixels() + 6), (ZKTest::Bytes{1, 2, 3, 4, 5, 6}));
    EXPECT_GE(object->GetMemoryFigure(AppFgResourceObject::kFigureSize), sizeof(FaceGenCtl) + sizeof(FaceGenSam));
}

TEST_F(FaceBinderTest, ContentsGoBackToTheHeapsAndOperationsTheyWereBuiltWith) {
    // Separate heaps let the free sizes show which one the contents were drawn from. They are
    // locals, so they are destroyed before TearDown resets the manager that made the object.
    ZKTest::BufferHeap modelHeap(1 << 20, 5121);
    ZKTest::BufferHeap faceGenHeap(1 << 20, 5122);
    ZKTest::BufferHeap otherHeap(1 << 20, 5123);
    AppFgResourceObject* object = Object();
    ASSERT_TRUE(object->SetModelDataAllocator(modelHeap.get()));
    ASSERT_TRUE(object->SetFaceGenDataAllocator(faceGenHeap.get()));
    // Measured after the allocators are set and before anything is built, so the comparison after
    // Unload covers the contents alone.
    const zk_uint32 modelFree = modelHeap->GetFreeSize();
    const zk_uint32 faceGenFree = faceGenHeap->GetFreeSize();
    ASSERT_TRUE(Interpret(object, {{"fc.ctl", ControlSet()}, {"fc.flver2tri", VertexMap()}}));
    EXPECT_LT(modelHeap->GetFreeSize(), modelFree);
    EXPECT_LT(faceGenHeap->GetFreeSize(), faceGenFree);
    // Another holder cannot point the object at its heaps while it holds contents...
    EXPECT_FALSE(object->SetModelDataAllocator(otherHeap.get()));
    EXPECT_FALSE(object->SetFaceGenDataAllocator(otherHeap.get()));
    EXPECT_TRUE(object->SetModelDataAllocator(modelHeap.get())) << "the same heap is no change";
    EXPECT_EQ(object->GetModelDataAllocator(), modelHeap.get());
    EXPECT_EQ(object->GetFaceGenDataAllocator(), faceGenHeap.get());
    // ...and the builders that made them destroy them, though they are no longer installed.
    AppFgContentHooks::SetOps(nullptr);
    // Has to happen while the local heaps still exist, since the contents are returned to them
    // here.
    object->Unload();
    EXPECT_EQ(object->GetControlSet(), nullptr);
    EXPECT_EQ(object->GetVertexMap(), nullptr);
    // Equality, not merely a rise, is required: a single block left behind would show.
    EXPECT_EQ(modelHeap->GetFreeSize(), modelFree);
    EXPECT_EQ(faceGenHeap->GetFreeSize(), faceGenFree);
    // Holding nothing, the object takes new heaps.
    EXPECT_TRUE(object->SetModelDataAllocator(otherHeap.get()));
    EXPECT_TRUE(object->SetFaceGenDataAllocator(otherHeap.get()));
    EXPECT_EQ(object->GetModelDataAllocator(), otherHeap.get());
}

TEST_F(FaceBinderTest, TexturesWithoutAModelDataHeapFailTheBinder) {
    TextureTestSupport::FakeDrawSystem draw;
    SetDrawSystem(&draw);
    AppFgResourceObject* object = Object();
    // Null is accepted because the object holds nothing yet. The same texture entry loads in the
    // first test with a draw system installed, so the missing heap is what makes it fail here.
    ASSERT_TRUE(object->SetModelDataAllocator(nullptr));
    EXPECT_FALSE(Interpret(object, {{"fc_m_0000.tpf", ZKTest::MakeSingleTpf("FC_M_0000")}}));
    EXPECT_FALSE(object->IsLoaded());
    EXPECT_EQ(object->GetTextureContainer(), nullptr);
    SetDrawSystem(nullptr);
}

TEST_F(FaceBinderTest, TheFileReadInterpretsAndUnloadOrReleaseDiscards) {
    AppFgResourceObject* object = Object();
    bytes = ZKTest::WriteFaceBinder({{"fc.ctl", ControlSet()}, {"fc.flver2tri", VertexMap()}});
    // The object is driven through the interfaces of its base classes, so the test covers the way
    // from a file read to Interpret and from the two discard calls to Unload's effect.
    FileResourceObject* file = object;
    ResourceObject* resource = object;
    // The first pass discards with DoUnload, the second with ReleaseData. Both read the same
    // buffer, so interpreting it must leave it a valid binder, and the object must be loadable
    // again after being emptied.
    for (bool release : {false, true}) {
        ASSERT_TRUE(file->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size())));
        EXPECT_TRUE(object->IsLoaded());
        EXPECT_NE(object->GetControlSet(), nullptr);
        EXPECT_NE(resource->GetMemorySize(AppFgResourceObject::kFigureSize), 0u);
        if (release) {
            resource->ReleaseData();
        } else {
            resource->DoUnload();
        }
        EXPECT_FALSE(object->IsLoaded()) << release;
        EXPECT_EQ(object->GetControlSet(), nullptr);
        EXPECT_EQ(object->GetVertexMap(), nullptr);
        EXPECT_EQ(object->GetMemorySize(AppFgResourceObject::kFigureSize), 0u);
    }
    // Only the size differs from the reads that succeeded: the first 12 bytes of a good binder are
    // too few.
    EXPECT_FALSE(file->OnFileRead(bytes.data(), 12)) << "bytes that are no binder";
}

TEST_F(FaceBinderTest, AnObjectWithoutAManagerOrAGameManagerLoadsNothing) {
    AppFgResourceObject loose(u"parts:/model/parts/Face/x.bnd", u"x", ZKKR::GetFallbackHeap());
    // An unrecognised entry loads with nothing in it when the object has a manager, as the tests
    // above show, so it is the lack of one that makes this fail.
    EXPECT_FALSE(Interpret(&loose, {{"readme.txt", {1}}}));
    // AppFgResource reaches the resource manager through the game manager, which tests here lack.
    AppFgResource* resource = AppFgResource::Create(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
    ASSERT_NE(resource, nullptr);
    resource->AddRef();
    EXPECT_FALSE(resource->Load(u"fc_m_0000"));
    EXPECT_EQ(resource->GetResourceObject(), nullptr);
    resource->Unref();
}

}  // namespace AppFgResourceTest

namespace AppFgResourceGameTest {

using GameTestSupport::GameTest;

TEST_F(GameTest, AppFgResourceRequestsItsBinderThroughTheGameManager) {
    GameManagerImp* game = Start(0xFFC01FF7);
    ASSERT_NE(game, nullptr);
    AppResourceManager* resources = game->GetResourceManager();
    ASSERT_NE(resources, nullptr);
    ZKKR::ZKAllocator* owner = GetGlobalHeapAllocator();
    ZKKR::ZKAllocator* model = ZKKR::GetFallbackHeap();
    ZKKR::ZKAllocator* faceGen = ZKKR::GetDefaultHeap();
    for (bool highQuality : {false, true}) {
        // Set before Load because the path depends on it: the name fc_m_0000 becomes
        // parts:/model/parts/Face/fc_m_0000.bnd in the first pass and
        // partshq:/model_hq/parts/Face/fc_m_0000.bnd in the second.
        resources->SetHighQuality(highQuality);
        AppFgResource* resource = AppFgResource::Create(owner, model, faceGen);
        ASSERT_NE(resource, nullptr);
        // This is the only count the test takes on the resource, and the single Unref below is
        // what makes it let go of its object.
        resource->AddRef();
        ASSERT_TRUE(resource->Load(u"fc_m_0000"));
        EXPECT_EQ(std::u16string(resource->GetName()), u"fc_m_0000");
        AppFgResourceObject* object = resource->GetResourceObject();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(std::u16string(object->GetPath()), highQuality ? u"partshq:/model_hq/parts/Face/fc_m_0000.bnd"
                                                                 : u"parts:/model/parts/Face/fc_m_0000.bnd");
        EXPECT_EQ(std::u16string(object->GetName()), u"fc_m_0000");
        EXPECT_EQ(object->GetOwnerAllocator(), owner);
        EXPECT_EQ(object->GetModelDataAllocator(), model);
        EXPECT_EQ(object->GetFaceGenDataAllocator(), faceGen);
        EXPECT_EQ(object->GetUseCount(), 1u);
        EXPECT_EQ(object->GetReadFlags(), AppFgResource::kObjectFlags);
        // Found under its name while the resource holds it; gone from the manager afterwards.
        EXPECT_EQ(resources->GetAppFgResourceObject(u"x:/fc_m_0000.bnd", owner, 0), object);
        // Keeps the object alive past the Unref so that its manager and use count can still be
        // read. References and uses are counted apart, which is why the use count can be 0 while
        // this reference is held.
        object->AddReference();
        resource->Unref();
        // The second pass relies on this. Were the object still registered, a lookup by base name
        // would return it with the path of the first pass.
        EXPECT_EQ(object->GetManager(), nullptr);
        EXPECT_EQ(object->GetUseCount(), 0u);
        object->Release();
    }
    resources->SetHighQuality(false);
}

TEST_F(GameTest, AppFgResourceLeavesTheHeapsOfAnObjectThatHoldsContents) {
    GameManagerImp* game = Start(0xFFC01FF7);
    ASSERT_NE(game, nullptr);
    ZKKR::ZKAllocator* owner = GetGlobalHeapAllocator();
    ZKTest::BufferHeap first(1 << 20, 5131);
    ZKTest::BufferHeap second(1 << 20, 5132);
    // Each resource uses one heap for both kinds of data, so an allocation of either kind shows up
    // in a single free size.
    AppFgResource* holder = AppFgResource::Create(owner, first.get(), first.get());
    AppFgResource* later = AppFgResource::Create(owner, second.get(), second.get());
    ASSERT_TRUE(holder != nullptr && later != nullptr);
    holder->AddRef();
    later->AddRef();
    ASSERT_TRUE(holder->Load(u"fc_m_0000"));
    AppFgResourceObject* object = holder->GetResourceObject();
    ASSERT_NE(object, nullptr);
    // The game's content operations are installed: the binder's vertex map is built on the first heap.
    ZKTest::F2trSpec spec;
    spec.meshes = {{{3}}};
    const ZKTest::Bytes bytes = ZKTest::WriteFaceBinder({{"fc.flver2tri", ZKTest::WriteF2tr(spec)}});
    const zk_uint32 firstFree = first->GetFreeSize();
    // The contents are handed to the object directly, so the test does not depend on a file being
    // read.
    ASSERT_TRUE(object->Interpret(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    ASSERT_NE(object->GetVertexMap(), nullptr);
    EXPECT_LT(first->GetFreeSize(), firstFree);
    // Load succeeds although this resource's heaps are not taken over: it shares the object found
    // under the same name, which keeps the first heap while it holds contents.
    ASSERT_TRUE(later->Load(u"fc_m_0000"));
    EXPECT_EQ(later->GetResourceObject(), object);
    EXPECT_EQ(object->GetModelDataAllocator(), first.get());
    EXPECT_EQ(object->GetFaceGenDataAllocator(), first.get());
    // Emptied while both resources still hold the object, so the free size shows the effect of
    // Unload alone, and before the local heaps are destroyed.
    object->Unload();
    EXPECT_EQ(first->GetFreeSize(), firstFree);
    later->Unref();
    holder->Unref();
}

}  // namespace AppFgResourceGameTest
