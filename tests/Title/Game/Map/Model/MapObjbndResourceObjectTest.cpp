// The map object binder: entry roles by extension and suffix (any case), stems kept exactly, one
// model data per stem, the binder's last asset configuration (shared by its models), and binders
// that are refused.
#include "Title/Source/Game/Map/Model/MapObjbndResourceObject.h"

#include <gtest/gtest.h>

#include <memory>

#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "Fixtures/AppModelDataWriter.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/FakeFlverResourceFactory.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/HavokPackfileWriter.h"
#include "Fixtures/HolderDrawSystem.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "Fixtures/DdsWriter.h"
#include "Fixtures/TpfWriter.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Title/Source/Game/Map/Model/MapObjFlverResourceFactory.h"
#include "Title/Source/Physics/Data/CustomMeshShape.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"

namespace MapObjbndResourceObjectTest {

using ZKTest::Bytes;

TEST(MapObjbndResourceObject, EntryRolesMatchInAnyCaseAndKeepTheStemAsWritten) {
    struct Case {
        const char16_t* entry;
        const char16_t* stem;  // "": no model part
    };
    const Case cases[] = {
        {u"N:\\obj\\o1234\\o1234.flv", u"o1234"},
        {u"o1234_S.FLV", u"o1234"},
        {u"O1234_h.HKX", u"O1234"},
        {u"SKELETON.hkx", u"o1234"},
        {u"Skeleton_1.hkx", u"o1234_1"},
        {u"o1234_CLOTH.hkx", u"o1234"},
        {u"o1234_Cloth.Clm", u"o1234"},
        {u"o1234.hkx", u""},
        {u"o1234.clm", u""},
        {u"o1234.tpf", u""},
        {u"o1234.anibnd", u""},
        {u"o1234", u""},
        {u"a..b.flv", u""},
        {u"_s.flv", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapObjbndResourceObject::StemOf(c.entry, u"o1234"), c.stem);
}

class MapObjbndTest : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        // The stems' physics files name the physics classes, which must be known however the
        // tests run.
        RegisterCustomMeshShapeClasses();
        RegisterTitlePhysicsModule();
        SetDrawSystem(&drawSystem);
        factory = std::make_unique<ZKTest::FakeFlverResourceFactory>();
        binder = std::make_unique<MapObjbndResourceObject>(u"obj:/model/obj/o1234.bnd", u"o1234", nullptr);
    }
    void TearDown() override {
        binder.reset();
        factory.reset();
        SetDrawSystem(nullptr);
        GraphicsDeviceTest::TearDown();
    }
    bool Interpret(ZKTest::Binder4Writer& writer) {
        file = writer.Build();
        return binder->Interpret(file.bytes.data(), static_cast<zk_uint32>(file.bytes.size()), factory.get());
    }
    static Bytes Tpf(const std::string& name) {
        ZKTest::TpfEntrySpec entry;
        entry.name = name;
        entry.type = ZKTest::kTpfType2D;
        entry.format = 9;  // A8R8G8B8
        entry.image = ZKTest::WriteDds(ZKTest::DdsSpec{});
        return ZKTest::WriteTpf({entry});
    }
    static Bytes Acb(const char16_t* name) {
        ZKTest::AcbSpec spec;
        spec.entries.push_back({name, 2, {}});
        return ZKTest::WriteAcbFile(spec);
    }

    std::unique_ptr<ZKTest::FakeFlverResourceFactory> factory;
    std::unique_ptr<MapObjbndResourceObject> binder;
    ZKTest::Binder4File file;
    ZKTest::HolderDrawSystem drawSystem;
};

TEST_F(MapObjbndTest, OneEntryPerStemInStemOrderAndAFailedModelKeepsItsName) {
    const Bytes flver = ZKTest::WriteFlver(ZKTest::MakeSimpleFlver());
    ZKTest::Binder4Writer w;
    w.AddEntry("N:\\obj\\o1234\\o1234.flv", flver);
    w.AddEntry("N:\\obj\\o1234\\o1234_s.flv", flver);
    w.AddEntry("N:\\obj\\o1234\\O1234_s.FLV", flver);
    w.AddEntry("N:\\obj\\o1234\\o1234_1_h.hkx", Bytes{1, 2, 3});
    w.AddEntry("N:\\obj\\o1234\\o1234.tpf", Bytes{4});
    ASSERT_TRUE(Interpret(w));
    // Stems differing in case are two entries, ordered as the wide strings compare.
    ASSERT_EQ(binder->GetCount(), 3);
    EXPECT_EQ(binder->GetEntry(0).name, u"O1234");
    EXPECT_EQ(binder->GetEntry(1).name, u"o1234");
    EXPECT_EQ(binder->GetEntry(2).name, u"o1234_1");
    ASSERT_NE(binder->GetEntry(1).model, nullptr);
    EXPECT_NE(binder->GetEntry(1).model->GetFlver(1), nullptr);
    // Physics without a main model: the entry is there, its model data is not.
    EXPECT_EQ(binder->GetEntry(2).model, nullptr);
    EXPECT_EQ(binder->Find(u"O1234_1"), nullptr);
    // A look-up ignores case and takes the first match.
    EXPECT_EQ(binder->Find(u"o1234"), binder->GetEntry(0).model);
    EXPECT_EQ(binder->Find(u"o9999"), nullptr);
    EXPECT_GT(binder->GetMemorySize(0), 0u);

    // Through the map-object factory the binder's textures are lent to the application factory
    // while the models are built, and taken back after.
    AppFlverResourceFactory application(nullptr);
    MapObjFlverResourceFactory mapObjects(0x0C010000, &application, false);
    ASSERT_TRUE(binder->Interpret(file.bytes.data(), static_cast<zk_uint32>(file.bytes.size()), &mapObjects));
    EXPECT_EQ(binder->GetCount(), 3);
    EXPECT_NE(binder->Find(u"o1234"), nullptr);
    EXPECT_EQ(application.GetTextureContainerDepth(), 0);
    binder->ReleaseData();
}

// A stem's "_h.hkx" becomes its physics data, which the object's bodies are made from; one that
// does not read leaves the stem with its model and no physics.
TEST_F(MapObjbndTest, AStemsPhysicsFileBecomesItsPhysicsDataAndABrokenOneNone) {
    ZKTest::PackfileBuilder packfile;
    ZKTest::PackfileRigidBody lid;
    lid.name = "lid";
    lid.shape = packfile.AddBox(0.5f, 0.5f, 0.5f);
    packfile.AddPhysicsData({packfile.AddPhysicsSystem("o1234", {packfile.AddRigidBody(lid)})});
    const Bytes flver = ZKTest::WriteFlver(ZKTest::MakeSimpleFlver());
    ZKTest::Binder4Writer w;
    w.AddEntry("N:\\obj\\o1234\\o1234.flv", flver);
    w.AddEntry("N:\\obj\\o1234\\o1234_H.HKX", packfile.Write());
    w.AddEntry("N:\\obj\\o1234\\o1234_1.flv", flver);
    w.AddEntry("N:\\obj\\o1234\\o1234_1_h.hkx", Bytes{1, 2, 3});
    ASSERT_TRUE(Interpret(w));
    ASSERT_EQ(binder->GetCount(), 2);
    const HavokPhysicsData* physics = binder->FindPhysics(u"O1234");
    ASSERT_NE(physics, nullptr);
    EXPECT_NE(physics->FindRigidBody("LID"), nullptr);
    EXPECT_NE(binder->Find(u"o1234_1"), nullptr);
    EXPECT_EQ(binder->FindPhysics(u"o1234_1"), nullptr);
    EXPECT_EQ(binder->FindPhysics(u"o9999"), nullptr);
    binder->ReleaseData();
    EXPECT_EQ(binder->FindPhysics(u"o1234"), nullptr);
}

TEST_F(MapObjbndTest, ATexturesOnlyBinderSucceedsEmptyAndTheLastAcbWins) {
    ZKTest::Binder4Writer w;
    w.AddEntry("o1234.tpf", Tpf("wall"));
    w.AddEntry("broken.tpf", Bytes{1, 2, 3, 4});
    w.AddEntry("first.acb", Acb(u"N:\\a\\first.sib"));
    w.AddEntry("second.ACB", Acb(u"N:\\a\\second.sib"));
    w.AddEntry("broken.acb", Bytes{9, 9, 9});
    ASSERT_TRUE(Interpret(w));
    EXPECT_EQ(binder->GetCount(), 0);
    ASSERT_NE(binder->GetTextures(), nullptr);
    EXPECT_EQ(binder->GetTextures()->GetTextureCount(), 1u);
    EXPECT_GT(binder->GetMemorySize(2), 0u);
    ASSERT_NE(binder->GetAssetConfig(), nullptr);
    EXPECT_EQ(binder->GetAssetConfig()->FindEntry(u"first.sib"), nullptr);
    EXPECT_NE(binder->GetAssetConfig()->FindEntry(u"second.sib"), nullptr);
}

TEST_F(MapObjbndTest, TheBinderAcbGivesEveryStemItsDrawSettings) {
    const Bytes flver = ZKTest::WriteFlver(ZKTest::MakeSimpleFlver());
    ZKTest::AcbSpec spec;
    spec.entries.push_back({u"N:\\obj\\O1234_1.SIB", 2, Bytes{77, 0}});  // draw distance 77
    ZKTest::Binder4Writer w;
    w.AddEntry("o1234.flv", flver);
    w.AddEntry("o1234_1.flv", flver);
    w.AddEntry("config.acb", ZKTest::WriteAcbFile(spec));
    ASSERT_TRUE(Interpret(w));
    const AppFlverModelData* variant = binder->Find(u"o1234_1");
    const AppFlverModelData* plain = binder->Find(u"o1234");
    ASSERT_NE(variant, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(variant->GetDrawSettings().drawDistance, 77);
    EXPECT_NE(plain->GetDrawSettings().drawDistance, 77);
    // The binder holds the configuration once; its models keep no copy.
    EXPECT_EQ(variant->GetAssetConfig(), nullptr);
}

TEST_F(MapObjbndTest, ARefusedBinderHoldsNothingAndEarlierEntriesAreFreed) {
    ZKTest::Binder4Writer w;
    w.AddEntry("o1234.flv", ZKTest::WriteFlver(ZKTest::MakeSimpleFlver()));
    ASSERT_TRUE(Interpret(w));
    ASSERT_EQ(binder->GetCount(), 1);
    const Bytes garbage{'B', 'N', 'D', '4', 0, 1, 2};
    EXPECT_FALSE(binder->Interpret(garbage.data(), static_cast<zk_uint32>(garbage.size()), factory.get()));
    EXPECT_EQ(binder->GetCount(), 0);
    EXPECT_EQ(binder->GetAssetConfig(), nullptr);
    EXPECT_EQ(binder->GetTextures(), nullptr);
    EXPECT_FALSE(binder->Interpret(nullptr, 10, factory.get()));
    // Without a manager the file read itself is refused.
    EXPECT_FALSE(binder->OnFileRead(const_cast<zk_uint8*>(file.bytes.data()), static_cast<zk_uint32>(file.bytes.size())));
}

}  // namespace MapObjbndResourceObjectTest
