// Effect binders split into resources: names and ids, the id tables, what each entry kind becomes,
// effects loaded and unloaded by id from the kept copy, and what a second parse or an unload
// leaves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Fixtures/FakeFlverResourceFactory.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/HeadlessDrawDeviceScope.h"
#include "Fixtures/SfxEffectResourceImages.h"
#include "Fixtures/SfxOneStateEffects.h"
#include "Framework/Source/Resource/Texture.h"
#include "SfxFramework/Source/Resource/SfxBinderResourceObject.h"
#include "SfxFramework/Source/Resource/SfxEffectData.h"
#include "SfxFramework/Source/Resource/SfxFxResourceManager.h"
#include "Title/Source/Game/Sfx/SfxMdlTextureFactory.h"
#include "SfxFramework/Source/Resource/SfxResourceManager.h"
#include "SfxFramework/Source/Resource/SfxResourceObject.h"
#include "SfxFramework/Source/System/SfxSystem.h"
#include "Title/Source/Game/Sfx/RaveloSfxModelSource.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"

namespace SfxBinderResourceObjectTestLocal {

using ZKTest::Bytes;

// ResourceIdFromName drops the first character whatever it is, then reads the rest as a decimal
// number: blanks are skipped, a sign is taken and the first other character ends the number, so
// "x+7z" gives 7 and "s123456_n" gives 123456. Too many digits stop at the largest 32-bit value.
// Null, empty and digitless names all give 0, so a caller cannot tell them from a real id 0.
TEST(SfxResourceIds, TheNumberAfterTheKindLetter) {
    struct Case {
        const zk_wchar* name;
        zk_int32 id;
    } cases[] = {{u"f0002000", 2000}, {u"f0012345", 12345}, {u"s123456_n", 123456}, {u"x  -12", -12},
                 {u"x+7z", 7},        {u"fabc", 0},         {u"f", 0},             {u"", 0},
                 {u"f99999999999", 0x7FFFFFFF}, {nullptr, 0}};
    for (const Case& c : cases) EXPECT_EQ(ResourceIdFromName(c.name), c.id) << (c.name ? "" : "null");
}

// The table chains its entries per bucket and allows one id several times, the newest in front.
// The effect tests below depend on this when a resident effect is loaded again under its own id.
TEST(SfxResourceIds, TheTableKeepsTheLatestInsertFirst) {
    SfxFxResHashTable table(ZKKR::GetDefaultHeap(), 19);
    int first = 1;
    int second = 2;
    table.Insert(7, &first);  // no buckets yet: nothing
    EXPECT_EQ(table.Find(7), nullptr);
    ASSERT_TRUE(table.Reset());
    // The bucket is not simply the id modulo the bucket count: with 19 buckets that would give 7.
    // Changing the hash breaks this line and the bucket count checked below.
    EXPECT_EQ(table.BucketOf(7), 9u);
    table.Insert(7, &first);
    table.Insert(7, &second);
    EXPECT_EQ(table.CountInBucket(9), 2u);
    EXPECT_EQ(table.Find(7), &second);
    // Remove takes out one entry, the newest, so the older insert with the same id is found again.
    // It takes a second Remove to clear the id.
    table.Remove(7);
    EXPECT_EQ(table.Find(7), &first);
    table.Remove(7);
    EXPECT_EQ(table.Find(7), nullptr);
    // Removing an id that is no longer in the table must do nothing.
    table.Remove(7);
    EXPECT_EQ(table.Find(26), nullptr);
}

// A system that records its pointer hook and effect-entry removals.
class RecordingSystem : public SfxSystem {
public:
    using SfxSystem::SfxSystem;
    // The hook's pointer carries a number, here the effect id, and not an address; it is narrowed
    // back to 32 bits and is never followed.
    void OnPointerHook(void* value) override { hooks.push_back(static_cast<zk_int32>(reinterpret_cast<zk_uintptr>(value))); }
    // The key is noted first and the call is then passed on, so the real system still drops its
    // entry and the test sees normal behaviour.
    void RemoveEffectEntry(zk_int32 key) override {
        removals.push_back(key);
        SfxSystem::RemoveEffectEntry(key);
    }
    std::vector<zk_int32> hooks;
    std::vector<zk_int32> removals;
};

// A model factory whose materials ask the texture chain for each texture they name, as the
// application's materials do, and note what it found.
class ChainAskingFactory : public ZKTest::FakeFlverResourceFactory {
public:
    // The answers go into found in the order of the material's texture list, one for each texture,
    // including those the chain does not know. The material itself still comes from the fake base
    // factory.
    MdlMaterial* CreateMaterial(const Flver::FlverMaterialDesc& material) override {
        for (zk_uint32 i = 0; i < material.textureCount; ++i) {
            MdlTexture* texture = FindChainTexture(material.textures[i].path, nullptr);
            found.push_back(texture != nullptr);
            // Nobody holds a texture the chain makes until a material takes it.
            if (texture != nullptr) {
                texture->AddRef();
                texture->Unref();
            }
        }
        return FakeFlverResourceFactory::CreateMaterial(material);
    }
    // This grows over all materials the factory makes in one test, so index 0 is the first texture
    // of the first material.
    std::vector<bool> found;
};

// Each test gets its own running system with the recording hooks above, one empty binder object
// and a model factory that uses the texture chain. A test feeds the binder an image through Read
// and then looks at the id tables, the name lookup and the system's records.
class SfxBinderTest : public ::testing::Test {
protected:
    // The model source is installed and the model factory put into the start record before
    // Initialize, so the system has both from the start and models can be made as soon as a binder
    // is read.
    void SetUp() override {
        ASSERT_TRUE(device.Ready());
        FFX::RegisterEffectLibraryModule();
        // The models come through the game's model source.
        SfxFxModelSource::Install(&source);
        system = std::make_unique<RecordingSystem>(ZKKR::GetDefaultHeap());
        SfxSystemStartRecord record;
        record.modelFactory = static_cast<Flver::FlverResourceFactory*>(&models);
        ASSERT_TRUE(system->Initialize(record));
        binder = MakeBinder();
    }
    // The binder goes first because it was built with a raw pointer to the system. The system goes
    // next, and after that the model source, a member of this fixture, is uninstalled. The last
    // check shows that destroying the system also stopped the effect library.
    void TearDown() override {
        hold.Reset();
        system.reset();
        SfxFxModelSource::Install(nullptr);
        EXPECT_FALSE(FFX::IsSystemStarted());
    }
    // The binder is allocated on the default heap and kept alive by hold; the returned pointer
    // owns nothing. Calling this twice in a test replaces the first reference.
    SfxBinderResourceObject* MakeBinder() {
        ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
        auto* made = new (heap) SfxBinderResourceObject(system.get(), nullptr, u"title:/sfx/test.ffxbnd", heap);
        hold.Assign(made);
        return made;
    }
    // OnFileRead takes a writable pointer, hence the cast. Several tests pass a temporary image
    // that is gone when the statement ends, so anything needed later has to come from the binder's
    // own copy or from the resources already made.
    bool Read(const Bytes& image) { return binder->OnFileRead(const_cast<zk_uint8*>(image.data()), static_cast<zk_uint32>(image.size())); }
    SfxFxResourceManager& Ids() { return *system->GetFxResourceManager(); }
    // The lookup needs both the name and the runtime class. The same name asked for with another
    // class finds nothing, and letter case is ignored.
    ResourceObject* FindByName(const zk_wchar* name, ZKRF::ZKRuntimeClass* cls) {
        return system->GetResourceManager()->Find(name, cls);
    }

    // Members are destroyed in reverse order, so the device outlives the factory, the source and
    // the system.
    ZKTest::HeadlessDrawDeviceScope device;
    ChainAskingFactory models;
    RaveloSfxModelSource source;
    std::unique_ptr<RecordingSystem> system;
    ResourceObjectRef hold;
    // A borrowed pointer to the object in hold, valid until TearDown resets it.
    SfxBinderResourceObject* binder = nullptr;
};

// Both ends of the range count as resident: 2000 and 2200 are loaded during the read, while 1999
// and 2201, one step outside, are not.
TEST_F(SfxBinderTest, ResidentEffectsAreTheIdsFrom2000To2200) {
    const Bytes image = ZKTest::EffectBinder({{ZKTest::EffectEntryName(1999), ZKTest::OneStateEffectFile(1999)},
                                              {ZKTest::EffectEntryName(2000), ZKTest::OneStateEffectFile(2000)},
                                              {ZKTest::EffectEntryName(2200), ZKTest::OneStateEffectFile(2200)},
                                              {ZKTest::EffectEntryName(2201), ZKTest::OneStateEffectFile(2201)}});
    ASSERT_TRUE(Read(image));
    EXPECT_TRUE(binder->KeepsCopy());
    // The whole image is kept and not just the effects left unloaded, since LoadEffect later looks
    // entries up in this copy.
    EXPECT_EQ(binder->GetKeptCopy().GetSize(), image.size());
    EXPECT_EQ(binder->GetResidentEffectCount(), 2u);
    EXPECT_EQ(Ids().FindEffect(1999), nullptr);
    EXPECT_EQ(Ids().FindEffect(2201), nullptr);
    ASSERT_NE(Ids().FindEffect(2000), nullptr);
    ASSERT_NE(Ids().FindEffect(2200), nullptr);
    // The adapter's question answers the loaded definition.
    FFX::FXCreatableEffect* effect = Ids().FindResource(2000);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetDefinition(nullptr)->GetKey(), 2000);
    // The capital F is deliberate input: the entry is named with a small f and must still be
    // found.
    auto* found = static_cast<SfxResourceObject*>(FindByName(u"F0002000", ZKRF::GetRuntimeClassOf<SfxEffectResourceObject>()));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetOwner(), binder);
    EXPECT_EQ(FindByName(u"f0002000", ZKRF::GetRuntimeClassOf<SfxTextureResourceObject>()), nullptr);
    // Every effect that enters the table is first told to the system, in entry order.
    EXPECT_EQ(system->hooks, (std::vector<zk_int32>{2000, 2200}));
}

// An id held by a binder is answered from the table. For any other id the outcome depends on
// whether a maker for unheld effects is installed.
TEST_F(SfxBinderTest, AnIdNoBinderHoldsIsAnsweredOnlyByTheUnheldEffectMaker) {
    ASSERT_TRUE(Read(ZKTest::EffectBinder({{ZKTest::EffectEntryName(2000), ZKTest::OneStateEffectFile(2000)}})));
    // The maker has to be gone for the first question, or 2001 would get an effect at once and the
    // null answer could not be seen.
    ZKTest::RemoveOneStateEffects();
    EXPECT_EQ(Ids().FindResource(2001), nullptr) << "the running game has no effect for it";
    // Installs the maker for the rest of this test. The effect it makes is keyed by the id that
    // was asked for.
    ZKTest::ScopedOneStateEffects unheldIds;
    FFX::FXCreatableEffect* made = Ids().FindResource(2001);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetKey(), 2001);
    EXPECT_EQ(Ids().FindResource(2001), made) << "made once and kept";
    EXPECT_EQ(Ids().FindResource(2000), Ids().FindEffect(2000)->GetEffect()) << "a held id is the binder's";
}

// One image mixes accepted entries, refused ones and kinds the binder has no resource for. The
// read as a whole succeeds, and each refused entry leaves nothing behind.
TEST_F(SfxBinderTest, TexturesShadersAndModelsBecomeTheirKinds) {
    const Bytes image = ZKTest::EffectBinder({
        {"N:\\FX\\tex\\s900019.tpf", ZKTest::TextureContainer("a")},
        {"N:\\FX\\tex\\s900020.tpf", ZKTest::TextureContainer("b")},
        {"N:\\FX\\tex\\s000100.tpf", ZKTest::TextureContainer("c", ZKTest::kTpfTypeCube)},
        {"N:\\FX\\tex\\s123456_n.TPF", ZKTest::TextureContainer("d")},
        {"N:\\FX\\tex\\s123456.tpf", ZKTest::TextureContainer("e")},
        {"N:\\FX\\shader\\SfxLine.vpo", ZKTest::ProgramCode(false)},
        {"N:\\FX\\shader\\SfxLine.fpo", ZKTest::ProgramCode(true)},
        {"N:\\FX\\shader\\Broken.fpo", Bytes{'B', 'A', 'D', '!'}},
        {"N:\\FX\\model\\m0000042.flv", ZKTest::WriteFlver(ZKTest::MakeSimpleFlver())},
        {"N:\\FX\\model\\m0000043.flv", Bytes{1, 2, 3}},
        {"N:\\FX\\anim\\a.ani", Bytes{1}},
        {"N:\\FX\\misc\\d.dmy", Bytes{1}},
    });
    ASSERT_TRUE(Read(image));
    // No entry here is an effect, so there is nothing to load later by id and no copy is kept.
    EXPECT_FALSE(binder->KeepsCopy());
    EXPECT_EQ(binder->GetKeptCopy().GetData(), nullptr);
    ZKRF::ZKRuntimeClass* textures = ZKRF::GetRuntimeClassOf<SfxTextureResourceObject>();
    // Id 900019 is still accepted and 900020 is not. The refused texture is missing by name as
    // well as by id, so its entry was dropped and not merely left out of the id table. The cube
    // texture is dropped in the same way.
    EXPECT_NE(Ids().FindTexture(900019), nullptr);
    EXPECT_EQ(Ids().FindTexture(900020), nullptr);
    EXPECT_EQ(FindByName(u"s900020", textures), nullptr);
    EXPECT_EQ(FindByName(u"s000100", textures), nullptr);
    // A letter, six digits and '_': by name only; the plain name both ways.
    auto* normal = static_cast<SfxTextureResourceObject*>(FindByName(u"s123456_n", textures));
    ASSERT_NE(normal, nullptr);
    auto* plain = static_cast<SfxTextureResourceObject*>(FindByName(u"S123456", textures));
    ASSERT_NE(plain, nullptr);
    // Both s123456_n and s123456 would read as number 123456. The id must lead to the plain
    // texture, whichever of the two entries comes first in the image.
    EXPECT_EQ(Ids().FindTexture(123456), plain->GetTexture());
    EXPECT_GT(plain->GetUsage().graphicsSize, 0u);

    // A program is found by its file name with the dot turned into an underscore, in any letter
    // case. The ending is part of the name, because the vertex and pixel programs share the stem;
    // without it nothing is found.
    ZKGR::ZKShader* vertex = Ids().FindShader(u"SfxLine_vpo");
    ZKGR::ZKShader* pixel = Ids().FindShader(u"sfxline_FPO");
    ASSERT_NE(vertex, nullptr);
    ASSERT_NE(pixel, nullptr);
    EXPECT_EQ(vertex->GetResourceType(), ZKGR::kResourceVertexShader);
    EXPECT_EQ(pixel->GetResourceType(), ZKGR::kResourcePixelShader);
    EXPECT_EQ(Ids().FindShader(u"Broken_fpo"), nullptr);
    EXPECT_EQ(Ids().FindShader(u"SfxLine"), nullptr);

    EXPECT_NE(Ids().FindModel(42), nullptr);
    // The three bytes of this entry are no readable model, so its id stays empty while model 42
    // loads.
    EXPECT_EQ(Ids().FindModel(43), nullptr);
    // Textures first, then the others in entry order: three textures, two programs, one model.
    ASSERT_EQ(binder->GetResourceCount(), 6u);
    EXPECT_EQ(binder->GetResource(0)->GetRuntimeClass(), textures);
    EXPECT_EQ(binder->GetResource(5)->GetRuntimeClass(), ZKRF::GetRuntimeClassOf<SfxModelResourceObject>());
    // Unlinked from the chain once parsed.
    EXPECT_EQ(models.GetFirstTextureFactory(), nullptr);
    EXPECT_EQ(system->GetResourceManager()->GetPendingTextures(), nullptr);

    // A model material naming the texture finds it by file name, in any folder and case.
    SfxMdlTextureFactory factory(ZKKR::GetDefaultHeap(), system.get());
    FlverTexture* texture = factory.CreateTexture(u"N:\\FX\\tex\\S123456.tga");
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->GetTextureObject(), nullptr);
    // The lookup drops the folder and the ending, so a .tga path reaches the texture that came
    // from a .tpf entry. It shares the graphics texture already loaded and does not make a second
    // one.
    EXPECT_EQ(texture->GetTextureObject()->GetGraphicsTexture(), plain->GetTexture());
    // Taking and dropping one reference releases the texture the factory just made, which nobody
    // else holds.
    texture->AddRef();
    texture->Unref();
    EXPECT_EQ(factory.CreateTexture(u"N:\\FX\\tex\\s900020.tga"), nullptr);
    EXPECT_EQ(factory.CreateTexture(u""), nullptr);
}

// Models can use textures that come from the same read, because the binder handles its textures
// first and offers them through the chain while its models are being built.
TEST_F(SfxBinderTest, AModelFindsTheTexturesOfItsOwnBinderBeforeTheyAreRegistered) {
    // The model's material names body_a.tga and body_n.tga; only the first is in the binder, in
    // an entry before the model's.
    const Bytes image = ZKTest::EffectBinder({{"N:\\FX\\tex\\body_a.tpf", ZKTest::TextureContainer("a")},
                                              {"N:\\FX\\model\\m0000042.flv", ZKTest::WriteFlver(ZKTest::MakeSimpleFlver())}});
    ASSERT_TRUE(Read(image));
    ASSERT_GE(models.found.size(), 2u);
    EXPECT_TRUE(models.found[0]);
    // The missing texture is reported as not found, yet the model is still made and registered.
    EXPECT_FALSE(models.found[1]);
    EXPECT_NE(Ids().FindModel(42), nullptr);
    // A name without digits after its kind letter: found by name only.
    EXPECT_NE(FindByName(u"body_a", ZKRF::GetRuntimeClassOf<SfxTextureResourceObject>()), nullptr);
}

// The effect and the texture with unreadable bytes each fail alone; the read returns true and the
// good effect after them is loaded.
TEST_F(SfxBinderTest, ABadEntryIsSkippedAndTheRestLoad) {
    const Bytes image = ZKTest::EffectBinder({{ZKTest::EffectEntryName(2001), Bytes{0xDE, 0xAD, 0xBE, 0xEF}},
                                              {"N:\\FX\\tex\\s000001.tpf", Bytes{'T', 'P', 'F', 0, 1}},
                                              {ZKTest::EffectEntryName(2002), ZKTest::OneStateEffectFile(2002)}});
    ASSERT_TRUE(Read(image));
    EXPECT_EQ(Ids().FindEffect(2001), nullptr);
    EXPECT_EQ(Ids().FindTexture(1), nullptr);
    EXPECT_NE(Ids().FindEffect(2002), nullptr);
    EXPECT_EQ(binder->GetResourceCount(), 1u);
}

// A wrong tag and a null image of length zero are both refused, with no copy and no resources
// left.
TEST_F(SfxBinderTest, ImagesThatAreNoBinderProduceNothing) {
    const Bytes notBinder = {'B', 'N', 'D', '3', 0, 0, 0, 0};
    EXPECT_FALSE(Read(notBinder));
    EXPECT_FALSE(binder->OnFileRead(nullptr, 0));
    EXPECT_FALSE(binder->KeepsCopy());
    EXPECT_EQ(binder->GetResourceCount(), 0u);
}

// A second read replaces the binder's own list but does not withdraw the earlier resources from
// the manager.
TEST_F(SfxBinderTest, ASecondReadDropsTheFirstReadsRecords) {
    ASSERT_TRUE(Read(ZKTest::EffectBinder({{ZKTest::EffectEntryName(2000), ZKTest::OneStateEffectFile(2000)}})));
    // This raw pointer stays valid after the second read only through the manager's reference. As
    // the old object is still allocated, a different address below really means a new object.
    ResourceObject* first = binder->GetResource(0);
    ASSERT_TRUE(Read(ZKTest::EffectBinder({{ZKTest::EffectEntryName(2003), ZKTest::OneStateEffectFile(2003)}})));
    ASSERT_EQ(binder->GetResourceCount(), 1u);
    EXPECT_NE(binder->GetResource(0), first);
    EXPECT_NE(Ids().FindEffect(2003), nullptr);
    // The first read's effect stays registered (the manager's reference) until it is purged.
    EXPECT_NE(Ids().FindEffect(2000), nullptr);
    EXPECT_EQ(first->GetUseCount(), 0u);
    // The old resource outlives its place in the binder, so its way back to the binder must be
    // cleared.
    EXPECT_EQ(static_cast<SfxResourceObject*>(first)->GetOwner(), nullptr);
}

// Effect 400 is not resident, so the read leaves it in the kept copy until LoadEffect asks for it.
// The entry's other folder and capital letters do not stop it from being found by id.
TEST_F(SfxBinderTest, EffectsOutsideTheResidentRangeComeAndGoById) {
    const Bytes image = ZKTest::EffectBinder({{"N:\\FX\\other\\F0000400.FFX", ZKTest::OneStateEffectFile(400)},
                                              {ZKTest::EffectEntryName(401), Bytes{1, 2, 3}}});
    ASSERT_TRUE(Read(image));
    ASSERT_TRUE(binder->KeepsCopy());
    EXPECT_EQ(Ids().FindEffect(400), nullptr);

    // The result does not mean success: the call that loads the effect returns false, and true
    // says it had already been loaded by id. Unknown and unreadable effects return false too, so a
    // caller has to look in the table to learn the outcome.
    EXPECT_FALSE(binder->LoadEffect(400));
    ASSERT_NE(Ids().FindEffect(400), nullptr);
    EXPECT_TRUE(binder->LoadEffect(400));
    EXPECT_EQ(binder->GetResourceCount(), 1u);
    // The repeated load did not announce the effect to the system again.
    EXPECT_EQ(system->hooks, (std::vector<zk_int32>{400}));
    // Unknown ids and unreadable effects change nothing.
    EXPECT_FALSE(binder->LoadEffect(402));
    EXPECT_FALSE(binder->LoadEffect(401));
    EXPECT_EQ(binder->GetResourceCount(), 1u);
    ASSERT_EQ(binder->GetLoadedEffectIds().size(), 1u);

    // Unloading undoes the whole load: the table entry, the system's entry, the noted id and the
    // binder's resource all go.
    binder->UnloadEffect(400);
    EXPECT_EQ(Ids().FindEffect(400), nullptr);
    EXPECT_EQ(system->removals, (std::vector<zk_int32>{400}));
    EXPECT_TRUE(binder->GetLoadedEffectIds().empty());
    EXPECT_EQ(binder->GetResourceCount(), 0u);
    // The kept copy survives the unload, so the same effect can be loaded again.
    EXPECT_FALSE(binder->LoadEffect(400));
    EXPECT_NE(Ids().FindEffect(400), nullptr);
}

TEST_F(SfxBinderTest, UnloadingOneOfTwoEffectsOfAnIdLeavesTheOtherFound) {
    // A resident effect loaded again by id: two resources of the id, and the unload takes the
    // first the binder holds, the resident one.
    ASSERT_TRUE(Read(ZKTest::EffectBinder({{ZKTest::EffectEntryName(2000), ZKTest::OneStateEffectFile(2000)}})));
    SfxEffectData* resident = Ids().FindEffect(2000);
    ASSERT_NE(resident, nullptr);
    // Being resident does not count as loaded by id, so this makes a second resource for 2000, and
    // the newer one is then found.
    binder->LoadEffect(2000);
    SfxEffectData* byId = Ids().FindEffect(2000);
    ASSERT_NE(byId, nullptr);
    ASSERT_NE(byId, resident);
    binder->UnloadEffect(2000);
    EXPECT_EQ(binder->GetResourceCount(), 1u);
    // The resource dropped was the older one, so the id must go on answering with the newer data.
    EXPECT_EQ(Ids().FindEffect(2000), byId);
    binder->UnloadEffect(2000);
    EXPECT_EQ(Ids().FindEffect(2000), nullptr);
}

// Releasing withdraws the binder's resources from the manager as well, unlike a second read, which
// leaves the earlier ones registered.
TEST_F(SfxBinderTest, ReleasingTheDataEmptiesTheTablesAndTheCopy) {
    ASSERT_TRUE(Read(ZKTest::EffectBinder({{ZKTest::EffectEntryName(2000), ZKTest::OneStateEffectFile(2000)},
                                           {"N:\\FX\\tex\\s000007.tpf", ZKTest::TextureContainer("t")}})));
    ASSERT_NE(Ids().FindTexture(7), nullptr);
    binder->ReleaseData();
    EXPECT_EQ(Ids().FindEffect(2000), nullptr);
    EXPECT_EQ(Ids().FindTexture(7), nullptr);
    EXPECT_EQ(binder->GetKeptCopy().GetData(), nullptr);
    EXPECT_EQ(binder->GetResourceCount(), 0u);
    // Just the effect has an entry in the system to remove; the texture's id 7 must not appear
    // here.
    EXPECT_EQ(system->removals, (std::vector<zk_int32>{2000}));
    EXPECT_EQ(FindByName(u"f0002000", ZKRF::GetRuntimeClassOf<SfxEffectResourceObject>()), nullptr);
}

}  // namespace SfxBinderResourceObjectTestLocal
