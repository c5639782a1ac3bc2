/*
 * Checks how a resource factory turns definition binders, texture containers, texture files and
 * LOD tables into the materials, textures and draw settings of a model. Each fixture test builds
 * its own factory over a shared shader system, feeds it small files written in memory, then loads
 * a model or asks for a texture and inspects the result. Sources are layered, so many checks
 * concern precedence: a material's own definition before the default, an upper container before a
 * lower one, containers before the factory chain, a caller's table before the factory's. Others
 * follow ownership, through reference counts, use counts and what remains after a release.
 */
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/DdsWriter.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/MtdWriter.h"
#include "Fixtures/ParamTableWriter.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Resource/FlverModelHooks.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/MemoryResourceObject.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Framework/Source/Resource/MdlTextureFactory.h"
#include "Framework/Source/Resource/Texture.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Title/Source/Graphics/AppModel/AppFlverMaterial.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"

namespace AppFlverResourceFactoryTest {

// Each pair is a definition's file name and its bare shader name: {"arm.mtd", "Flver_DifSpc"}
// becomes the entry N:\mtd\arm.mtd naming N:\shader\Flver_DifSpc.fx. The tests expect groups under
// the bare name, so directory and extension must not reach the group name. An empty list gives a
// binder without entries.
ZKTest::Binder4File MtdBinder(const std::vector<std::pair<std::string, std::string>>& nameAndShader) {
    ZKTest::Binder4Writer w;
    for (const auto& [name, shader] : nameAndShader) {
        ZKTest::MtdDescription d;
        d.shader = "N:\\shader\\" + shader + ".fx";
        w.AddEntry("N:\\mtd\\" + name, ZKTest::WriteMtd(d));
    }
    return w.Build();
}

// A texture container with one fresh texture per name; the container holds the only references.
struct Textures {
    explicit Textures(std::initializer_list<const char16_t*> names) {
        for (const char16_t* name : names) {
            Texture2D* texture = new Texture2D(nullptr);
            container.AddTexture(name, texture);
            // Drops the reference that came with new; AddTexture must come first, or the texture
            // would be gone before the container could hold it.
            texture->Release();
        }
    }
    // The pointer is borrowed: no reference is added, so it is good only while the container keeps
    // the texture.
    Texture* operator[](const char16_t* name) const { return container.FindTexture(name); }
    TextureContainer container{nullptr};
};

// Knows one path and answers its texture for it.
class OnePathFactory : public MdlTextureFactory {
public:
    OnePathFactory(const zk_wchar* path, MdlTexture* texture) : m_path(path), m_texture(texture) {}
    // Counts misses as well as hits, which lets a test see how far a search went along the chain.
    // The texture is returned without a new reference.
    MdlTexture* FindTexture(const zk_wchar* path) override {
        ++asked;
        return std::u16string(path) == m_path ? m_texture : nullptr;
    }
    int asked = 0;

private:
    std::u16string m_path;
    MdlTexture* m_texture;
};

// The shader system and the model live as long as the test object, while factories are locals of
// the test bodies. Members are destroyed in reverse order, so the model goes before the shader
// system its materials were built with.
class ResourceFactoryTest : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    void TearDown() override {
        // Members are destroyed only after TearDown, so the model has to be emptied here, before
        // the base class takes the graphics device down.
        model.Release();
        GraphicsTestSupport::GraphicsDeviceTest::TearDown();
    }
    // Needs a loaded model. A material of another class comes back as null, so callers check the
    // result before using it.
    AppFlverMaterial* Material(zk_uint32 i) const {
        return dynamic_cast<AppFlverMaterial*>(model.GetFlver(0)->GetMaterial(i));
    }
    // A missing group, or one of another class, reads as "(none)", so a comparison fails with a
    // readable name instead of following a null pointer. The material itself must not be null.
    std::u16string GroupOf(const AppFlverMaterial* material) const {
        auto* group = dynamic_cast<AppFlverShaderGroup*>(material->GetShaderGroup());
        return group != nullptr ? group->GetName() : u"(none)";
    }

    AppFlverShaderSystem shaders;
    AppFlverModelData model{nullptr};
};

TEST_F(ResourceFactoryTest, ModelMaterialsTakeTheirMtdElseDefaultElseTheFallbackGroup) {
    ZKTest::FlverDescription d = ZKTest::MakeSimpleFlver();
    ZKTest::FlverMaterialDesc other = d.materials[0];
    other.name = u"Arm";
    other.definitionPath = u"N:\\Model\\ARM.MTD";  // names compare without case
    d.materials.push_back(other);
    ZKTest::Binder4Writer w;
    w.AddEntry("N:\\model\\c2000.flv", ZKTest::WriteFlver(d));
    const ZKTest::Binder4File binder = w.Build();

    struct Case {
        std::vector<std::pair<std::string, std::string>> mtds;
        std::u16string bodyGroup, armGroup;
        // True for the default definition too: it tells whether the body has any definition at
        // all, not whether it has its own.
        bool bodyHasMtd;
    };
    // In the first case the body has no entry of its own and takes default.mtd, hence Flver_Dif.
    // Without a default it gets the fallback group Flver_ColDifSpc and no material data. An empty
    // binder sends both materials to that one group.
    const Case cases[] = {
        {{{"arm.mtd", "Flver_DifSpc"}, {"default.mtd", "Flver_Dif"}}, u"Flver_Dif", u"Flver_DifSpc", true},
        {{{"arm.mtd", "Flver_DifSpc"}}, u"Flver_ColDifSpc", u"Flver_DifSpc", false},
        {{}, u"Flver_ColDifSpc", u"Flver_ColDifSpc", false},
    };
    for (const Case& c : cases) {
        // A new factory for each case keeps the definitions of one case from answering for the
        // next.
        AppFlverResourceFactory factory(nullptr, &shaders);
        const ZKTest::Binder4File mtds = MtdBinder(c.mtds);
        EXPECT_EQ(factory.PrepareMaterials(mtds.bytes.data(), static_cast<zk_uint32>(mtds.bytes.size())),
                  static_cast<zk_int32>(c.mtds.size()));
        ASSERT_TRUE(model.Load(u"c2000", &factory, binder.bytes.data(), binder.bytes.size()));
        ASSERT_EQ(model.GetFlver(0)->GetMaterialCount(), 2u);
        AppFlverMaterial* body = Material(0);
        AppFlverMaterial* arm = Material(1);
        ASSERT_NE(body, nullptr);
        ASSERT_NE(arm, nullptr);
        EXPECT_EQ(GroupOf(body), c.bodyGroup) << c.mtds.size();
        EXPECT_EQ(GroupOf(arm), c.armGroup) << c.mtds.size();
        EXPECT_EQ(body->GetMaterialData() != nullptr, c.bodyHasMtd) << c.mtds.size();
        // Starts at a value that neither lookup answers, so both writes show: 1 for the second
        // material, then -1 for a name the model lacks.
        zk_int32 index = 7;
        EXPECT_EQ(AppFlverResourceFactory::FindMaterialByName(model.GetFlver(0), u"Arm", &index), arm);
        EXPECT_EQ(index, 1);
        EXPECT_EQ(AppFlverResourceFactory::FindMaterialByName(model.GetFlver(0), u"Leg", &index), nullptr);
        EXPECT_EQ(index, -1);
        EXPECT_EQ(AppFlverResourceFactory::FindMaterialByName(nullptr, u"Arm"), nullptr);
        // One group per name, and the model's own container is off the stack once the build is done.
        EXPECT_EQ(factory.GetShaderGroupCount(), c.bodyGroup == c.armGroup ? 1u : 2u);
        EXPECT_EQ(factory.GetTextureContainerDepth(), 1u);  // only the factory's defaults
        // Lets go of this case's materials while the factory that made them is still alive.
        model.Release();
    }
}

// The factory's shared files come through the resource manager: asked for once, taken in when
// they have loaded (the definitions of the binder, the rows of the table), let go of then, and let
// go of too when they fail. A second start asks only for what the factory still lacks.
TEST_F(ResourceFactoryTest, TheSharedFilesAreAskedForTakenInOnceLoadedAndLetGo) {
    // The lookups below go by runtime class, so the classes have to be registered before the
    // manager is asked for anything.
    ZKRF::RegisterReflectionModule();
    RegisterFrameworkResourceModule();
    AppResourceManager manager(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
    const ZKRF::ZKRuntimeClass* anyClass = ZKRF::GetRuntimeClassOf<ResourceObject>();
    struct Case {
        bool binderLoads;
        bool tableLoads;
    };
    // Either both files load or both fail; the factory must end up holding neither in both cases.
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        AppFlverResourceFactory factory(nullptr, &shaders);
        factory.RequestResources(nullptr);  // no manager: nothing asked
        EXPECT_FALSE(factory.HoldsResources());
        factory.RequestResources(&manager);
        // Looked up by the base class, so the cast rests on the path alone: the binder path must
        // name a memory resource and the table path a parameter file.
        auto* binder = static_cast<MemoryResourceObject*>(manager.Find(AppFlverResourceFactory::kMaterialBinderPath, anyClass));
        auto* table = static_cast<ParamFileResourceObject*>(manager.Find(AppFlverResourceFactory::kLodParamPath, anyClass));
        ASSERT_NE(binder, nullptr);
        ASSERT_NE(table, nullptr);
        // One use means that the factory is the only holder, so the zero further down shows that
        // it let go.
        EXPECT_EQ(binder->GetUseCount(), 1u);
        EXPECT_EQ(table->GetReadFlags(), AppFlverResourceFactory::kLodParamFlags);
        EXPECT_EQ(factory.GetLodTableCount().asked, 1);
        factory.UpdateResources();  // neither has loaded: both still held
        EXPECT_EQ(binder->GetUseCount(), 1u);

        const ZKTest::Binder4File mtds = MtdBinder({{"a.mtd", "Flver_Dif"}, {"b.mtd", "Flver_DifSpc"}});
        ZKTest::ParamTableDescription rows;
        ZKTest::ParamTableRow row;
        row.id = 200;
        // Fourteen bytes make seven two-byte values, the row size the LOD test below builds as
        // well. The values themselves are not checked here.
        row.data.assign(14, 1);
        rows.rows.push_back(row);
        ZKTest::Bytes lod = ZKTest::WriteParamTable(rows).bytes;
        if (c.binderLoads) ASSERT_TRUE(binder->OnFileRead(const_cast<zk_uint8*>(mtds.bytes.data()), static_cast<zk_uint32>(mtds.bytes.size())));
        if (c.tableLoads) ASSERT_TRUE(table->OnFileRead(lod.data(), static_cast<zk_uint32>(lod.size())));
        // No loader runs, so the test sets the state by hand, after the bytes have been read in.
        // UpdateResources then finds a file that is complete, or one that failed and has no
        // content.
        binder->SetLoadState(c.binderLoads ? kResourceLoadLoaded : kResourceLoadFailed);
        table->SetLoadState(c.tableLoads ? kResourceLoadLoaded : kResourceLoadFailed);
        factory.UpdateResources();
        EXPECT_FALSE(factory.HoldsResources());
        // An unused resource stays in the manager until PurgeUnused, which is why both pointers
        // can still be read here. They must not be touched after the purge.
        EXPECT_EQ(binder->GetUseCount(), 0u);
        EXPECT_EQ(table->GetUseCount(), 0u);
        EXPECT_EQ(factory.GetMtdCount(), c.binderLoads ? 2u : 0u);
        EXPECT_EQ(factory.GetLodTableCount().loaded, c.tableLoads ? 1 : 0);
        EXPECT_EQ(factory.GetLodParams() != nullptr, c.tableLoads);
        // The files may go now: the factory keeps copies of what it took in.
        manager.PurgeUnused();
        EXPECT_EQ(manager.Find(AppFlverResourceFactory::kMaterialBinderPath, anyClass), nullptr);
        EXPECT_EQ(factory.GetMtdCount(), c.binderLoads ? 2u : 0u);

        factory.RequestResources(&manager);
        // After the purge, a path can be found again only if this second request asked for it.
        // With both files taken in nothing is asked; with both failed, both are asked anew.
        EXPECT_EQ(manager.Find(AppFlverResourceFactory::kMaterialBinderPath, anyClass) != nullptr, !c.binderLoads);
        EXPECT_EQ(manager.Find(AppFlverResourceFactory::kLodParamPath, anyClass) != nullptr, !c.tableLoads);
        // Gives up requests that are still pending, and the purge after it empties the manager, so
        // the next case starts with new resources.
        factory.ReleaseResources();
        EXPECT_FALSE(factory.HoldsResources());
        manager.PurgeUnused();
    }
}

TEST_F(ResourceFactoryTest, TexturesComeFromTheTopContainerByFileNameIntoTheirTableSamplers) {
    AppFlverResourceFactory factory(nullptr, &shaders);
    Textures lower({u"body_a", u"body_n"});
    Textures upper({u"body_a"});
    factory.PushTextureContainer(&lower.container);
    factory.PushTextureContainer(&upper.container);
    factory.PushTextureContainer(&lower.container);  // listed already: stays below
    EXPECT_EQ(factory.GetTextureContainerDepth(), 2u);

    // Both containers have body_a and the upper one answers. Had the repeated push moved the lower
    // container to the top, its texture would come back instead. Directory and extension play no
    // part in the match.
    EXPECT_EQ(factory.FindTexture(u"N:\\tex\\body_a.tga"), upper[u"body_a"]);
    // Only the lower container has body_n, so a miss in the top container must let the search go
    // on downwards.
    EXPECT_EQ(factory.FindTexture(u"body_n.dds"), lower[u"body_n"]);
    EXPECT_EQ(factory.FindTexture(u"missing.tga"), nullptr);

    // The two numbers after the parameter name are the texture scale; the bump map uses 2 and 3 so
    // that swapped axes would show.
    const Flver::FlverMaterialTexture entries[] = {
        {u"N:\\tex\\body_a.tga", u"g_DiffuseTexture", 1, 1, 0},
        {u"body_n.tga", u"g_BumpmapTexture", 2, 3, 0},
        {u"body_n.tga", u"g_DetailBumpmapTexture", 1, 1, 0},  // in the table, but never bound
        {u"body_n.tga", u"g_NotASlot", 1, 1, 0},
    };
    Flver::FlverMaterialDesc desc{0, u"Body", u"Body.mtd", nullptr, 0, 4, entries};
    MdlMaterial* made = factory.CreateMaterial(desc);
    ASSERT_NE(made, nullptr);
    FlverMaterialTextureSlots& slots = *made->GetTextureSlots();
    // Four entries give two slots: the detail bump map has no sampler to go to, and g_NotASlot is
    // not in the table.
    ASSERT_EQ(slots.GetCount(), 2u);
    // Slots are told apart by sampler, so the test does not depend on their order.
    for (zk_size_t i = 0; i < slots.GetCount(); ++i) {
        const FlverMaterialTextureSlots::Slot& slot = slots.GetSlot(i);
        if (slot.sampler == 0) {
            EXPECT_EQ(slot.typeValue, 1u);
            EXPECT_EQ(slot.texture->GetTextureObject(), upper[u"body_a"]);
        } else {
            EXPECT_EQ(slot.sampler, 2u);
            EXPECT_EQ(slot.typeValue, 3u);
            EXPECT_EQ(slot.scale[0], 2.0f);
            EXPECT_EQ(slot.scale[1], 3.0f);
            EXPECT_EQ(slot.texture->GetTextureObject(), lower[u"body_n"]);
        }
    }
    // The test owns the material it had made and has to destroy it itself.
    made->Destroy();

    // Taking the upper container away uncovers the lower one's body_a; popping that one too leaves
    // nothing to search.
    factory.RemoveTextureContainer(&upper.container);
    EXPECT_EQ(factory.FindTexture(u"body_a.tga"), lower[u"body_a"]);
    factory.PopTextureContainer();
    EXPECT_EQ(factory.FindTexture(u"body_a.tga"), nullptr);
}

TEST_F(ResourceFactoryTest, TexturesNoContainerHasComeFromTheChainByTheirTpfName) {
    Texture2D* solid = new Texture2D(nullptr);
    MdlErrorTexture* wall = new MdlErrorTexture(solid, solid);
    // The test's own reference, which keeps the texture alive through the block whatever the
    // factory does with its references.
    wall->AddRef();
    {
        AppFlverResourceFactory factory(nullptr, &shaders);
        OnePathFactory map(u"map:/wall.tpf", wall);
        OnePathFactory chr(u"chr:/face.tpf", wall);
        factory.AddTextureFactory(&map);
        // The second add must change nothing: each factory stores its own link to the next, and
        // the checks below want map followed by chr and then the end.
        factory.AddTextureFactory(&map);
        factory.AddTextureFactory(&chr);
        EXPECT_EQ(factory.GetFirstTextureFactory(), &map);
        EXPECT_EQ(map.GetNext(), &chr);
        EXPECT_EQ(chr.GetNext(), nullptr);

        // The name is asked for as .tga but looked up as chr:/face.tpf. The map factory comes
        // first and misses, which accounts for its count of 1, and chr then answers.
        MdlTexture* found = factory.GetTexture(u"chr:/face.tga");
        EXPECT_EQ(found, wall);
        EXPECT_EQ(map.asked, 1);
        // GetTexture hands its caller a reference, which is given back here.
        if (found != nullptr) found->Unref();
        // No factory knows it and no draw system runs: no texture at all.
        EXPECT_EQ(factory.GetTexture(u"fx:/none.tga"), nullptr);

        OnePathFactory stranger(u"x", wall);
        // Removing a factory that was never added must leave the chain whole.
        factory.RemoveTextureFactory(&stranger);
        EXPECT_EQ(map.GetNext(), &chr);
        // Removing the head makes chr the first and also clears the link inside map, so map no
        // longer points into the chain.
        factory.RemoveTextureFactory(&map);
        EXPECT_EQ(factory.GetFirstTextureFactory(), &chr);
        EXPECT_EQ(map.GetNext(), nullptr);
        // The chain factories are declared after the resource factory and so are destroyed before
        // it; unlinking them first leaves it no pointers to dead objects.
        factory.RemoveTextureFactory(&chr);
    }
    wall->Unref();
    // Released last, because the error texture was built on it.
    solid->Release();
}

TEST_F(ResourceFactoryTest, InstalledFactoryTakesTheResourceManagersContainersAndLeavesOnDestruction) {
    // Declared outside the block so that the container outlives the factory and can be offered
    // again once no factory is installed.
    Textures shared({u"common_a"});
    {
        AppFlverResourceFactory factory(nullptr, &shaders);
        AppFlverResourceFactory::Install(&factory);
        EXPECT_EQ(FlverModelHooks::GetFlverFactory(), reinterpret_cast<AppFlverResourceFactory*>(&factory));
        FlverModelHooks::AddTextureContainer(&shared.container);
        EXPECT_TRUE(factory.HasTextureContainer(&shared.container));
        FlverModelHooks::RemoveTextureContainer(&shared.container);
        EXPECT_FALSE(factory.HasTextureContainer(&shared.container));
    }
    // No call uninstalled the factory: its destructor must clear the hook, or the next line would
    // reach a destroyed object.
    EXPECT_EQ(FlverModelHooks::GetFlverFactory(), nullptr);
    FlverModelHooks::AddTextureContainer(&shared.container);  // no factory: nothing happens
}

TEST_F(ResourceFactoryTest, CreateTextureBuildsTextureFilesAndRefusesOtherBytes) {
    AppFlverResourceFactory factory(nullptr, &shaders);
    ZKTest::DdsSpec spec;
    spec.width = 8;
    spec.height = 4;
    const ZKTest::Bytes dds = ZKTest::WriteDds(spec);
    ZKGR::ZKTexture2D* texture = nullptr;
    ASSERT_TRUE(factory.CreateTexture(texture, dds.data(), zk_uint32(dds.size())));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 8u);
    EXPECT_EQ(texture->GetHeight(), 4u);
    // A count of 1 means that the caller holds the only reference, so the Unref below frees the
    // texture.
    EXPECT_EQ(texture->GetRefCount(), 1);
    texture->Unref();

    // A cube file, bytes cut short, junk and nothing build no 2D texture.
    spec.kind = ZKTest::DdsKind::kCube;
    const ZKTest::Bytes cube = ZKTest::WriteDds(spec);
    // A DDS file opens with a 4-byte magic and a 124-byte header, so 100 bytes end inside the
    // header.
    const ZKTest::Bytes cut(dds.begin(), dds.begin() + 100);
    const ZKTest::Bytes junk(64, 0x5A);
    for (const ZKTest::Bytes* bad : {&cube, &cut, &junk}) {
        // The pointer only has to be non-null and is never followed; a failed call has to
        // overwrite it with null rather than leave the old value.
        texture = reinterpret_cast<ZKGR::ZKTexture2D*>(&factory);  // must be cleared
        EXPECT_FALSE(factory.CreateTexture(texture, bad->data(), zk_uint32(bad->size())));
        EXPECT_EQ(texture, nullptr);
    }
    EXPECT_FALSE(factory.CreateTexture(texture, nullptr, 0));
}

TEST_F(ResourceFactoryTest, ModelsTakeTheFactorysLodRowsWhenTheCallerNamesNone) {
    AppFlverResourceFactory factory(nullptr, &shaders);
    ZKTest::ParamTableDescription lod;
    for (zk_uint32 id : {0u, 211u}) {
        ZKTest::ParamTableRow row;
        row.id = id;
        // Writes seven little-endian two-byte values, low byte first with a zero high byte: row
        // 211 holds 211 to 217 and row 0 holds 0 to 6. The differing numbers show which row and
        // which column a setting came from.
        for (zk_uint32 v = 0; v < 7; ++v) row.data.insert(row.data.end(), {static_cast<zk_uint8>(id + v), 0});
        lod.rows.push_back(row);
    }
    const ZKTest::Bytes image = ZKTest::WriteParamTable(lod).bytes;
    ZKTest::Binder4Writer w;
    w.AddEntry("HR_F_2.flv", ZKTest::WriteFlver(ZKTest::MakeSimpleFlver()));
    const ZKTest::Binder4File binder = w.Build();

    ASSERT_TRUE(model.Load(u"HR_F_2", &factory, binder.bytes.data(), binder.bytes.size()));
    EXPECT_EQ(model.GetDrawSettings().lodDistances[0], 20);  // no rows yet: the defaults
    ASSERT_TRUE(factory.PrepareLodParams(image.data(), zk_uint32(image.size())));
    // Loaded again so that the new rows are applied. The name HR_F_2 leads to row 211: its first
    // value becomes the first LOD distance and its seventh, 217, the velocity distance.
    ASSERT_TRUE(model.Load(u"HR_F_2", &factory, binder.bytes.data(), binder.bytes.size()));
    EXPECT_EQ(model.GetDrawSettings().lodDistances[0], 211);
    EXPECT_EQ(model.GetDrawSettings().velocityDistance, 217);
    // A table the caller names wins over the factory's.
    ModelLinkLodTable own;
    ModelLinkLodRow row;
    row.values[0] = 5;
    // The caller's table has row 0 alone, so the 5 expected below also shows that a model without
    // a row of its own takes row 0.
    own.SetRow(0, row);
    ASSERT_TRUE(model.Load(u"HR_F_2", &factory, binder.bytes.data(), binder.bytes.size(), &own));
    EXPECT_EQ(model.GetDrawSettings().lodDistances[0], 5);
    // Bytes that are no table leave the factory without rows.
    EXPECT_FALSE(factory.PrepareLodParams(binder.bytes.data(), 16));
    EXPECT_EQ(factory.GetLodParams(), nullptr);
}

TEST(AppFlverResourceFactoryTable, ParameterNamesMapToSamplersAndKinds) {
    struct Row {
        const char16_t* name;
        zk_int32 sampler;
        zk_uint32 kind;
    };
    // A sampler of -1 marks a name that is known but never bound. Samplers may repeat: the overlay
    // and emissive textures both use 8 and differ only in kind.
    const Row rows[] = {{u"g_Diffuse", 0, 1},         {u"g_SpecularTexture2", 4, 2},  {u"g_BreakBumpmapTexture", 5, 3},
                        {u"g_DetailBumpmapTexture2", -1, 4}, {u"g_GITexture", 6, 5}, {u"g_OverlayTexture", 8, 6},
                        {u"g_FlowMapTexture", 7, 0},  {u"g_EmissiveTexture", 8, 8}};
    for (const Row& row : rows) {
        const AppFlverResourceFactory::TextureSlot* slot = AppFlverResourceFactory::FindTextureSlot(row.name);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->sampler, row.sampler);
        EXPECT_EQ(slot->kind, row.kind);
    }
    // Unlike the definition file names, which match without regard to case, parameter names must
    // match in case too.
    EXPECT_EQ(AppFlverResourceFactory::FindTextureSlot(u"g_diffuse"), nullptr);  // exact names only
    EXPECT_EQ(AppFlverResourceFactory::FindTextureSlot(nullptr), nullptr);
}

}  // namespace AppFlverResourceFactoryTest
