/*
 * Tests single face parts and the patches that swap their textures and vertex streams without
 * touching the shared model. Binders are written in memory and interpreted on the spot; a part is
 * then set up with Init, which builds it, and becomes ready in a later Update. SelectVariant
 * decides which material patch and vertex copy the part's model control points at, and the draw
 * hooks of those objects bind them in place of the model's own. The hooks are run against a
 * recording context, so their effect can be read back as a list of bindings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "Fixtures/FaceGenResourceWriters.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Fixtures/TpfWriter.h"
#include "Framework/Resource/TextureTestSupport.h"
#include "Framework/Source/Resource/AppCharacterResources.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/FaceGen/AppFgFlver.h"
#include "Title/Source/Game/FaceGen/AppFgFlverMaterialPatch.h"
#include "Title/Source/Game/FaceGen/AppFgFlverVertex.h"
#include "Title/Source/Game/FaceGen/AppFgResource.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"
#include "Title/Source/Graphics/Model/FlverMaterial.h"
#include "Title/Source/Graphics/Model/FlverModelDC.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Resource/Texture.h"

namespace AppFgFlverTest {

using GameTestSupport::GameTest;
using Entries = std::vector<std::pair<std::string, ZKTest::Bytes>>;

// The draw-time hooks on the headless device: what they bind in place of the model's own.
class FacePartDrawTest : public GraphicsTestSupport::GraphicsDeviceTest {
public:
    // Records the textures and streams the hooks bind.
    class RecordingContext : public IDrawContext {
    public:
        bool SetTexture(zk_int32 sampler, ZKGR::ZKTextureBase* texture) override {
            textures.push_back({sampler, texture});
            return true;
        }
        bool SetStreamSource(zk_int32 stream, ZKGR::ZKVertexBuffer* buffer, zk_uint32 offset,
                             zk_uint32 stride) override {
            streams.push_back({stream, buffer, offset, stride});
            return true;
        }
        struct Stream {
            zk_int32 stream;
            ZKGR::ZKVertexBuffer* buffer;
            zk_uint32 offset;
            zk_uint32 stride;
        };
        // Bindings are kept in call order, so a test can check what was bound and also that
        // nothing else was.
        std::vector<std::pair<zk_int32, ZKGR::ZKTextureBase*>> textures;
        std::vector<Stream> streams;
    };
    // Bone matrices and parameter state are stubbed out, which leaves the recording context as the
    // one place where a hook's effect shows.
    class DrawParameters : public FlverModelDC {
    public:
        explicit DrawParameters(IDrawContext* context) : FlverModelDC(context) {}
        void SetBoneMatrices(zk_int32, zk_int32, const Matrix34*) override {}
        void* GetParameterState() override { return nullptr; }
    };
    // The caller owns the texture and has to Release it. The check is an EXPECT because a fatal
    // ASSERT cannot be used in a function that returns a value.
    static Texture2D* MakeTexture() {
        auto* texture = new Texture2D(nullptr);
        EXPECT_TRUE(texture->Create(4, 4, 0, 1));
        return texture;
    }
};

// Face binders loaded through the running game's resource manager, and parts built on them.
class FacePartTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_NE(Start(0xFFC01FF7), nullptr);
        // The counting allocator has to be in place before the device is made, so that graphics
        // memory is taken from it from the start and the balance in TearDown means something. The
        // factory follows last, once the device and the draw system can be reached.
        ZKTest::UseGraphicsAllocator(&graphicsHeap);
        device = ZKTest::MakeDrawDevice(&graphicsHeap, ZKTest::SmallWindowedParams());
        ASSERT_NE(device, nullptr);
        ZKGR::SetCurrentDrawDevice(device);
        SetDrawSystem(&draw);
        factory = std::make_unique<AppFlverResourceFactory>(nullptr, &shaders);
        AppFlverResourceFactory::Install(factory.get());
    }
    void TearDown() override {
        // Parts are locals of the test bodies and are gone by now, so the binders can be dropped
        // while the factory and the device are still installed. The device goes before its
        // allocator is taken away, and the live count is read after that; a buffer kept by a part
        // or binder would show as a count above 0.
        for (AppFgResource*& resource : resources) ZKUT::DropRef(resource);
        AppFlverResourceFactory::Install(nullptr);
        factory.reset();
        SetDrawSystem(nullptr);
        ZKGR::SetCurrentDrawDevice(nullptr);
        ZKTest::DropDrawDevice(device);
        ZKTest::UseGraphicsAllocator(nullptr);
        EXPECT_EQ(graphicsHeap.live, 0) << "every copied buffer went back";
        GameTest::TearDown();
    }
    // A loaded binder of that name holding a model (when asked) and 2D textures of the names.
    AppFgResource* Binder(const std::u16string& name, const std::vector<std::string>& textures, bool model = true) {
        AppFgResource* resource =
            AppFgResource::Create(GetGlobalHeapAllocator(), ZKKR::GetFallbackHeap(), ZKKR::GetDefaultHeap());
        if (resource == nullptr) return nullptr;
        // This reference belongs to the fixture. The resource enters the list before the first
        // step that can fail, so TearDown gives it back on each path, and tests must not drop it
        // themselves.
        resource->AddRef();
        resources.push_back(resource);
        // Load only has to create the resource object here; the contents are written below and
        // passed straight to Interpret. Failures are reported with ADD_FAILURE and a null return,
        // which the tests have to check.
        if (!resource->Load(name.c_str()) || resource->GetResourceObject() == nullptr) {
            ADD_FAILURE() << "the binder was not requested";
            return nullptr;
        }
        const std::string narrow(name.begin(), name.end());
        Entries entries;
        // Entries are named after the binder, so FG_1001_M holds FG_1001_M.flv and FG_1001_M.tpf.
        // A binder without textures gets no .tpf entry at all.
        if (model) entries.push_back({narrow + ".flv", ZKTest::WriteFlver(ZKTest::MakeSimpleFlver())});
        std::vector<ZKTest::TpfEntrySpec> specs;
        for (const std::string& texture : textures) specs.push_back(ZKTest::MakeTpfEntry(texture, ZKTest::kTpfType2D, 32));
        if (!specs.empty()) entries.push_back({narrow + ".tpf", ZKTest::WriteTpf(specs)});
        const ZKTest::Bytes bytes = ZKTest::WriteFaceBinder(entries);
        if (!resource->GetResourceObject()->Interpret(bytes.data(), static_cast<zk_uint32>(bytes.size()))) {
            ADD_FAILURE() << "the binder did not build";
            return nullptr;
        }
        return resource;
    }
    static Texture* Find(AppFgResource* resource, const zk_wchar* name) {
        // With a model in the binder its textures are found through the model data, otherwise in
        // the object's own container, as for the shared head binders. A missing name gives null,
        // so comparing two results of Find can pass with both null; the tests therefore check for
        // null separately.
        AppFgResourceObject* object = resource->GetResourceObject();
        TextureContainer* list = object->GetModelData() != nullptr ? object->GetModelData()->GetTextures()
                                                                   : object->GetTextureContainer();
        return list != nullptr ? list->FindTexture(name) : nullptr;
    }
    static AppFgFlverSetup Setup(AppFgResource* model, const zk_wchar* name, AppFgResource* head) {
        // The part name need not match the binder's name: the texture family is chosen by this
        // name, while the model comes from the resource.
        AppFgFlverSetup setup;
        setup.modelResource = model;
        setup.partName = name;
        setup.headResource = head;
        return setup;
    }

    ZKTest::CountingAllocator graphicsHeap;
    TextureTestSupport::FakeDrawSystem draw;
    ZKGR::ZKDrawDevice* device = nullptr;
    AppFlverShaderSystem shaders;
    std::unique_ptr<AppFlverResourceFactory> factory;
    std::vector<AppFgResource*> resources;
};

TEST(AppFgFlverNames, TheBaseNameIsThePartNameCutAtItsFirstLowDetailMark) {
    ZKTX::ZKWString base(ZKKR::GetFallbackHeap());
    const std::pair<const zk_wchar*, const zk_wchar*> cases[] = {
        {u"FG_3001_A_L", u"FG_3001_A"}, {u"FG_1001_M", u"FG_1001_M"}, {u"FG_L_Lx_L", u"FG"}, {u"", u""}};
    // One string serves all cases, so MakeBaseName has to replace the old contents and not append;
    // the empty name must leave it empty. In FG_L_Lx_L the cut is at the first mark, which leaves
    // FG.
    for (const auto& [name, expected] : cases) {
        AppFgFlver::MakeBaseName(name, base);
        EXPECT_EQ(std::u16string(base.c_str()), std::u16string(expected));
    }
    // At most 64 characters are looked at, so a mark past them does not cut.
    const std::u16string longName = std::u16string(64, u'a') + u"_L";
    AppFgFlver::MakeBaseName(longName.c_str(), base);
    EXPECT_EQ(std::u16string(base.c_str()), std::u16string(64, u'a'));
}

TEST_F(FacePartTest, ALowDetailFamilyPartSwitchesToItsVariantTexturesWithTheLowDetailSuffix) {
    AppFgResource* model = Binder(u"FG_3001_A_L", {"FG_3001_A_d_L", "FG_3001_A_Z_d_L", "FG_3001_A_n_L",
                                                   "FG_3001_A_Z_n_L", "FG_3001_A_s_L", "FG_3001_A_Z_s_L"});
    ASSERT_NE(model, nullptr);
    AppFgFlver part(GetGlobalHeapAllocator());
    // The base name is FG_3001_A. Each texture name is that base, then _Z for the replacement,
    // then the map letter, with _L put back at the end: FG_3001_A_d_L becomes FG_3001_A_Z_d_L.
    AppFgFlverSetup setup = Setup(model, u"FG_3001_A_L", nullptr);
    setup.lowDetail = 1;
    setup.familyPatches = 1;
    ASSERT_TRUE(part.Init(setup));
    ASSERT_TRUE(part.IsBuilt()) << "a loaded binder builds at once";
    EXPECT_TRUE(part.IsLowDetail());
    EXPECT_EQ(part.GetTextureFamily(), 2);
    part.Update(0.0f);
    EXPECT_TRUE(part.IsReady());

    const std::pair<const zk_wchar*, const zk_wchar*> entries[] = {
        {u"FG_3001_A_d_L", u"FG_3001_A_Z_d_L"}, {u"FG_3001_A_n_L", u"FG_3001_A_Z_n_L"}, {u"FG_3001_A_s_L", u"FG_3001_A_Z_s_L"}};
    // The samplers do not follow the entry order: the n texture in entry 1 goes to sampler 2 and
    // the s texture in entry 2 to sampler 1.
    const zk_int32 samplers[] = {0, 2, 1};
    for (zk_int32 variant : {1, 2}) {
        AppFgFlverMaterialPatch* patch = part.GetVariantPatch(variant);
        ASSERT_NE(patch, nullptr);
        for (zk_uint32 i = 0; i < 3; ++i) {
            EXPECT_EQ(patch->GetSource(i), Find(model, entries[i].first));
            EXPECT_EQ(patch->GetReplacement(i), Find(model, entries[i].second));
            EXPECT_NE(patch->GetReplacement(i), nullptr);
            EXPECT_EQ(patch->GetSampler(i), samplers[i]);
        }
    }
    part.SelectVariant(2);
    EXPECT_EQ(part.GetModelCtrl()->materialPatch, part.GetVariantPatch(2));
    // Variant 0 stands for the part's own texture patch, so without one the pointer is cleared.
    // That differs from variants 1 and 2, where a missing patch leaves the pointer as it was.
    part.SelectVariant(0);
    EXPECT_EQ(part.GetModelCtrl()->materialPatch, nullptr) << "no texture patch was asked for";
}

TEST_F(FacePartTest, TheHeadTakesTheSharedNormalAndSpecularMapsOfItsVariation) {
    AppFgResource* model = Binder(u"FG_1001_M", {"FG_1001_M_1_d", "FG_1001_M_1_n", "FG_1001_M_1_s"});
    // The head binder also offers FG_1001_M_1_n, the same name as the model's own map. With
    // variation 3 the _3_ maps must be chosen, so a lookup by the unchanged name would be caught.
    AppFgResource* head = Binder(u"FG_1001_M_head", {"FG_1001_M_3_n", "FG_1001_M_3_s", "FG_1001_M_1_n"}, false);
    ASSERT_TRUE(model != nullptr && head != nullptr);
    AppFgFlver part(GetGlobalHeapAllocator());
    AppFgFlverSetup setup = Setup(model, u"FG_1001_M", head);
    setup.headVariation = 3;
    setup.generatedTexture = 1;
    setup.textureWidth = 128;
    ASSERT_TRUE(part.Init(setup));
    part.Update(0.0f);
    ASSERT_TRUE(part.IsReady());
    ASSERT_NE(part.GetTexture(), nullptr);
    EXPECT_EQ(part.GetTextureWidth(), 128u);

    AppFgFlverMaterialPatch* patch = part.GetTexturePatch();
    ASSERT_NE(patch, nullptr);
    EXPECT_TRUE(patch->IsFilled());
    EXPECT_EQ(patch->GetSource(0), Find(model, u"FG_1001_M_1_d"));
    EXPECT_EQ(patch->GetReplacement(0), part.GetTexture());
    EXPECT_EQ(patch->GetSampler(0), 0);
    EXPECT_EQ(patch->GetSource(1), Find(model, u"FG_1001_M_1_n"));
    EXPECT_EQ(patch->GetReplacement(1), Find(head, u"FG_1001_M_3_n"));
    EXPECT_NE(patch->GetReplacement(1), nullptr);
    EXPECT_EQ(patch->GetSampler(1), 2);
    EXPECT_EQ(patch->GetReplacement(2), Find(head, u"FG_1001_M_3_s"));
    EXPECT_EQ(patch->GetSampler(2), 1);
    EXPECT_EQ(part.GetModelCtrl()->materialPatch, patch);
}

// It is the generated texture that makes the head necessary: a part without one becomes ready with
// no head at all. Here the model is built, but more frames do not help, so an owner that waits for
// IsReady has to make sure of the head first.
TEST_F(FacePartTest, WithoutTheSharedHeadThePartNeverBecomesReady) {
    AppFgResource* model = Binder(u"FG_1001_M", {"FG_1001_M_1_d"});
    ASSERT_NE(model, nullptr);
    AppFgFlver part(GetGlobalHeapAllocator());
    AppFgFlverSetup setup = Setup(model, u"FG_1001_M", nullptr);
    setup.generatedTexture = 1;
    ASSERT_TRUE(part.Init(setup));
    EXPECT_TRUE(part.IsBuilt());
    for (int frame = 0; frame < 3; ++frame) part.Update(0.016f);
    EXPECT_FALSE(part.IsReady());
}

TEST_F(FacePartTest, AVariantWithoutItsPatchKeepsThePatchSetBefore) {
    AppFgResource* model = Binder(u"FG_1001_M", {"FG_1001_M_1_d"});
    AppFgResource* head = Binder(u"FG_1001_M_head", {"FG_1001_M_1_n"}, false);
    ASSERT_TRUE(model != nullptr && head != nullptr);
    AppFgFlver part(GetGlobalHeapAllocator());
    AppFgFlverSetup setup = Setup(model, u"FG_1001_M", head);
    setup.generatedTexture = 1;
    setup.familyPatches = 1;  // the family of FG_1001 reaches its textures through the registry
    setup.ownVertexCopy = 1;
    ASSERT_TRUE(part.Init(setup));
    part.Update(0.0f);
    ASSERT_TRUE(part.IsReady());
    AppFlverModelCtrl* control = part.GetModelCtrl();
    // A part with a family but no second copy: the variant switches the textures only.
    ASSERT_NE(part.GetVariantPatch(1), nullptr);
    part.SelectVariant(1);
    EXPECT_EQ(control->materialPatch, part.GetVariantPatch(1));
    // With no second copy to switch to, the stream patch stays on the first one, so its morphed
    // vertices are still drawn.
    EXPECT_EQ(control->vertexStreamPatches[0], part.GetVertexCopy());
    part.SelectVariant(0);
    EXPECT_EQ(control->materialPatch, part.GetTexturePatch());

    // No family in the name: no variant patches, so variant 2 leaves the texture patch in place.
    AppFgFlver plain(GetGlobalHeapAllocator());
    // The model and head are the same as before; only the name differs, and FG_9001 belongs to no
    // family, which gives -1.
    AppFgFlverSetup other = Setup(model, u"FG_9001_M", head);
    other.generatedTexture = 1;
    other.familyPatches = 1;
    ASSERT_TRUE(plain.Init(other));
    EXPECT_EQ(plain.GetTextureFamily(), -1);
    EXPECT_EQ(plain.GetVariantPatch(2), nullptr);
    plain.SelectVariant(2);
    EXPECT_EQ(plain.GetModelCtrl()->materialPatch, plain.GetTexturePatch());
    EXPECT_NE(plain.GetTexturePatch(), nullptr);
}

TEST_F(FacePartTest, TheVertexCopyHoldsTheModelsVerticesAndIsTheMorphTarget) {
    AppFgResource* model = Binder(u"FG_1001_M", {});
    ASSERT_NE(model, nullptr);
    AppFgFlver part(GetGlobalHeapAllocator());
    AppFgFlverSetup setup = Setup(model, u"FG_1001_M", nullptr);
    ASSERT_TRUE(part.Init(setup));
    ASSERT_TRUE(part.IsBuilt());
    ZKGR::ZKVertexBuffer* shared = part.GetMorphTarget(0, 0);
    ASSERT_NE(shared, nullptr) << "without a copy the model's own buffer is morphed";
    EXPECT_EQ(part.GetSecondTarget(0), nullptr);

    // Init is called again on a part that is already built, and it builds anew with the new
    // settings. The buffer in shared belongs to the model, which the binder keeps, so it can still
    // be compared afterwards.
    setup.ownVertexCopy = 1;
    setup.secondVertexCopy = 1;
    ASSERT_TRUE(part.Init(setup));
    ASSERT_TRUE(part.IsBuilt());
    AppFgFlverVertex* copy = part.GetVertexCopy();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(part.GetSecondCopy(), nullptr);
    EXPECT_EQ(part.GetModelCtrl()->vertexStreamPatches[0], copy);
    ZKGR::ZKVertexBuffer* own = part.GetMorphTarget(0, 0);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    EXPECT_EQ(own, copy->GetBuffer(0));
    EXPECT_EQ(own->GetByteSize(), shared->GetByteSize());
    EXPECT_EQ(part.GetSecondTarget(0), part.GetSecondCopy()->GetBuffer(0));
    EXPECT_EQ(part.GetMorphTarget(99, 0), nullptr);

    // While drawing, stream 0 of a mesh of the model binds the copy; other streams and meshes of
    // another model are left to the renderer.
    const Flver::FlverModelData& flver = *part.GetModelData()->GetFlver(0);
    const Flver::MdlPrim2Entry& mesh = flver.GetMeshes().entries[0];
    const Flver::MdlVtxBufEntry& buffer = flver.GetVertexBuffers().Get(mesh.vertexBufferIndices[0]);
    FacePartDrawTest::RecordingContext context;
    FacePartDrawTest::DrawParameters parameters(&context);
    EXPECT_TRUE(copy->Apply(&parameters, 0, 0, &buffer, &mesh, nullptr));
    EXPECT_FALSE(copy->Apply(&parameters, 1, 0, &buffer, &mesh, nullptr));
    // This copy has the same contents but another address. Apply must refuse it, so meshes are
    // recognised by address, and callers have to pass the model's own entries.
    const Flver::MdlPrim2Entry foreign = mesh;
    EXPECT_FALSE(copy->Apply(&parameters, 0, 0, &buffer, &foreign, nullptr));
    // One binding from three calls shows that the two refused ones bound nothing before returning
    // false.
    ASSERT_EQ(context.streams.size(), 1u);
    EXPECT_EQ(context.streams[0].buffer, own);
    EXPECT_EQ(context.streams[0].offset, 0u);
    EXPECT_EQ(context.streams[0].stride, buffer.vertexSize);

    part.SelectVariant(1);
    EXPECT_EQ(part.GetModelCtrl()->vertexStreamPatches[0], part.GetSecondCopy());

    part.Release();
    EXPECT_FALSE(part.IsBuilt());
    EXPECT_EQ(part.GetVertexCopy(), nullptr);
    EXPECT_EQ(part.GetModelCtrl(), nullptr);
    part.Update(0.0f);
    EXPECT_FALSE(part.IsBuilt()) << "a released part forgets its binder until it is set up again";
}

TEST_F(FacePartTest, ACopyDrawsTheSourcesPatchesAndItsReleaseLeavesThemIntact) {
    AppFgResource* model = Binder(u"FG_1001_M", {"FG_1001_M_1_d"});
    AppFgResource* head = Binder(u"FG_1001_M_head", {"FG_1001_M_1_n"}, false);
    ASSERT_TRUE(model != nullptr && head != nullptr);
    AppFgFlver source(GetGlobalHeapAllocator());
    AppFgFlverSetup setup = Setup(model, u"FG_1001_M", head);
    setup.generatedTexture = 1;
    setup.ownVertexCopy = 1;
    ASSERT_TRUE(source.Init(setup));

    AppFgCopyFlver copy(GetGlobalHeapAllocator());
    // The source may be given before it is ready. Nothing is built then; the copy builds in its
    // own Update once the source is ready, so within a frame the source has to be updated first.
    copy.SetSource(&source);
    EXPECT_FALSE(copy.IsBuilt()) << "a copy waits for its source to be ready";
    source.Update(0.0f);
    ASSERT_TRUE(source.IsReady());
    copy.Update(0.0f);
    ASSERT_TRUE(copy.IsReady());
    EXPECT_EQ(std::u16string(copy.GetName()), u"FG_1001_M");
    ASSERT_NE(copy.GetModelCtrl(), nullptr);
    // The copy has a model control of its own but shares the model data and points at the source's
    // patches. The source therefore has to outlive it, which holds here because locals are
    // destroyed in reverse order.
    EXPECT_NE(copy.GetModelCtrl(), source.GetModelCtrl());
    EXPECT_EQ(copy.GetModelData(), source.GetModelData());
    EXPECT_EQ(copy.GetModelCtrl()->materialPatch, source.GetTexturePatch());
    EXPECT_EQ(copy.GetModelCtrl()->vertexStreamPatches[0], source.GetVertexCopy());

    AppFgFlverMaterialPatch* patch = source.GetTexturePatch();
    AppFgFlverVertex* vertices = source.GetVertexCopy();
    copy.Release();
    EXPECT_EQ(copy.GetModelCtrl(), nullptr);
    EXPECT_FALSE(copy.IsReady());
    EXPECT_EQ(source.GetTexturePatch(), patch);
    EXPECT_EQ(source.GetVertexCopy(), vertices);
    EXPECT_EQ(source.GetModelCtrl()->materialPatch, patch);
    EXPECT_TRUE(patch->IsFilled());
    EXPECT_NE(vertices->GetBuffer(0), nullptr);
}

TEST(AppFgFlverMaterialPatchTest, EntriesAreWrittenOnlyWhereTheyChangeATexture) {
    AppFgFlverMaterialPatch patch;
    // These addresses point at nothing. That is enough because SetEntry only compares and stores
    // the pointers; any access through them would crash.
    auto* a = reinterpret_cast<Texture*>(0x10);
    auto* b = reinterpret_cast<Texture*>(0x20);
    EXPECT_FALSE(patch.SetEntry(3, 0, a, b));
    EXPECT_FALSE(patch.IsFilled());
    EXPECT_TRUE(patch.SetEntry(0, 0, a, a)) << "the same texture needs no entry";
    EXPECT_FALSE(patch.IsFilled());
    EXPECT_FALSE(patch.SetEntry(1, 2, a, nullptr)) << "half an entry is kept but fails";
    // IsFilled is true even for half an entry, so it does not promise that there is something to
    // bind. Applying has to check both sides of each entry.
    EXPECT_TRUE(patch.IsFilled());
    EXPECT_EQ(patch.GetSource(1), a);
    EXPECT_TRUE(patch.SetEntry(2, 1, a, b));
    EXPECT_EQ(patch.GetReplacement(2), b);
    EXPECT_EQ(patch.GetSampler(2), 1);
}

TEST_F(FacePartDrawTest, AMaterialShowingTheSourceHasTheReplacementBoundForTheDrawOnly) {
    Texture2D* source = MakeTexture();
    Texture2D* replacement = MakeTexture();
    Texture2D* other = MakeTexture();
    FlverMaterial* material = FlverMaterial::Create(ZKKR::GetFallbackHeap(), ZKTX::ZKWString(u"face"));
    ASSERT_NE(material, nullptr);
    // The first argument is the sampler, so the source sits at sampler 2 and the other texture at
    // sampler 0. The FlverTexture objects are handed over to the slots and not deleted by the
    // test.
    material->GetTextureSlots()->SetTexture(2, 0, new FlverTexture(u"src", source), nullptr, nullptr);
    material->GetTextureSlots()->SetTexture(0, 0, new FlverTexture(u"oth", other), nullptr, nullptr);

    AppFgFlverMaterialPatch patch;
    patch.SetEntry(0, 0, source, replacement);  // sampler 0 shows another texture: kept
    patch.SetEntry(1, 2, source, replacement);
    patch.SetEntry(2, 1, source, nullptr);      // half an entry is never applied
    RecordingContext context;
    DrawParameters parameters(&context);
    // Begin has to come first: Apply gets only an index and the material, so the context to bind
    // through is known from this call.
    patch.Begin(&parameters);
    patch.Apply(0, material);
    ASSERT_EQ(context.textures.size(), 1u);
    EXPECT_EQ(context.textures[0].first, 2);
    EXPECT_EQ(context.textures[0].second, replacement->GetGraphicsTexture());
    EXPECT_NE(context.textures[0].second, nullptr);
    // The shared material keeps its own texture.
    EXPECT_EQ(material->GetTextureSlots()->GetSlot(0).texture->GetTextureObject(), source);

    // The material's slots refer to the textures, so it is destroyed before the test gives up its
    // own references.
    material->Destroy();
    for (Texture2D* texture : {source, replacement, other}) texture->Release();
}

}  // namespace AppFgFlverTest
