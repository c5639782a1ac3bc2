/*
 * Loads model binders built in memory and checks what the model keeps from them: the main and
 * second FLVER, optional files, sizes by kind and draw settings. A single model object is loaded
 * again and again without a release in between, so each load has to replace everything from the
 * one before, and a failed load has to leave nothing behind. Draw settings are tested from three
 * sources: the model's extent, a parameter table row picked by name, and an asset config.
 */
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"

#include <gtest/gtest.h>

#include <memory>

#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "Fixtures/AppModelDataWriter.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/FakeFlverResourceFactory.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Title/Source/Graphics/Animation/Playback/MdlSkeletalAnimationContainer.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"

namespace AppFlverModelDataTest {

using ZKTest::Bytes;

// The box starts at the origin and is twice as large in y as in x and z, so the largest extent is
// the argument itself.
Bytes Flver(float extent) {
    ZKTest::FlverDescription d = ZKTest::MakeSimpleFlver();
    for (int i = 0; i < 3; ++i) {
        d.boundsMin[i] = 0.0f;
        d.boundsMax[i] = i == 1 ? extent : extent / 2;
    }
    return ZKTest::WriteFlver(d);
}

class ModelDataTest : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        factory = std::make_unique<ZKTest::FakeFlverResourceFactory>();
    }
    // The model is a member and would otherwise outlive TearDown, so it is released while the
    // factory and the device still exist.
    void TearDown() override {
        model.Release();
        factory.reset();
        GraphicsDeviceTest::TearDown();
    }
    // The binder stays in a member so that its bytes remain valid after the call. A writer can be
    // built more than once: tests add entries to it and load again, and the second load sees the
    // earlier entries too.
    bool Load(const char16_t* name, ZKTest::Binder4Writer& writer, const ModelLinkLodTable* table = nullptr) {
        binder = writer.Build();
        return model.Load(name, factory.get(), binder.bytes.data(), binder.bytes.size(), table);
    }

    std::unique_ptr<ZKTest::FakeFlverResourceFactory> factory;
    AppFlverModelData model{nullptr};
    ZKTest::Binder4File binder;
};

TEST_F(ModelDataTest, LoadsTheMainModelOptionalFilesAndComputedDistances) {
    ZKTest::Binder4Writer w;
    w.AddEntry("N:\\model\\c1000.flv", Flver(0.1f));
    w.AddEntry("N:\\model\\c1000_s.flv", Flver(0.1f));
    w.AddEntry("N:\\model\\c1000_h.hkx", Bytes{1, 2});
    w.AddEntry("N:\\model\\c1000_cloth.hkx", Bytes{3});
    ASSERT_TRUE(Load(u"c1000", w));
    EXPECT_TRUE(model.IsLoaded());
    EXPECT_NE(model.GetFlver(1), nullptr);
    EXPECT_EQ(model.GetName(), u"c1000");
    EXPECT_TRUE(model.GetOptionalFile(AppFlverModelData::kPhysics).IsPresent());
    // Cloth without its mapping keeps neither.
    EXPECT_FALSE(model.GetOptionalFile(AppFlverModelData::kCloth).IsPresent());
    EXPECT_FALSE(model.GetOptionalFile(AppFlverModelData::kClothMapping).IsPresent());
    // Largest extent 0.1 would give 3: the floor is 10.
    EXPECT_EQ(model.GetDrawSettings().drawDistance, 10);
    EXPECT_EQ(model.GetDrawSettings().shadowDistance, 10);
    EXPECT_EQ(model.GetAssetConfig(), nullptr);
    // The texture container and the animation list exist even for a binder with neither.
    ASSERT_NE(model.GetTextures(), nullptr);
    EXPECT_EQ(model.GetTextures()->GetTextureCount(), 0u);
    ASSERT_NE(model.GetAnimations(), nullptr);
    EXPECT_EQ(model.GetAnimations()->GetAnimationCount(), 0);

    // The writer still holds the cloth file, so this one entry completes the pair and both are now
    // kept.
    w.AddEntry("N:\\model\\c1000_cloth.clm", Bytes{4});
    ASSERT_TRUE(Load(u"c1000", w));
    EXPECT_TRUE(model.GetOptionalFile(AppFlverModelData::kCloth).IsPresent());
    EXPECT_TRUE(model.GetOptionalFile(AppFlverModelData::kClothMapping).IsPresent());
}

TEST_F(ModelDataTest, SizesCountEachFileOnceInItsOwnKind) {
    EXPECT_EQ(model.GetMemorySize() + model.GetGpuSize() + model.GetPhysicsSize(), 0u);
    ZKTest::Binder4Writer w;
    w.AddEntry("c1000.flv", Flver(1.0f));
    ASSERT_TRUE(Load(u"c1000", w));
    // Measured with the main model alone, so the second load can be checked by what the added
    // files contribute.
    const zk_uint32 flverMemory = model.GetFlver(0)->GetMainMemorySize();
    const zk_uint32 flverGpu = model.GetFlver(0)->GetGraphicsMemorySize();
    EXPECT_EQ(model.GetMemorySize(), flverMemory);
    EXPECT_GE(model.GetGpuSize(), flverGpu);
    EXPECT_EQ(model.GetPhysicsSize(), 0u);

    w.AddEntry("c1000_h.hkx", Bytes(100, 1));
    w.AddEntry("c1000_cloth.hkx", Bytes(20, 1));
    w.AddEntry("c1000_cloth.clm", Bytes(3, 1));
    w.AddEntry("c1000.flvpwv", Bytes(7, 1));
    w.AddEntry("c1000_ragdoll.hkxpwv", Bytes(5, 1));
    ASSERT_TRUE(Load(u"c1000", w));
    // Physics takes the _h file and the cloth pair, 100 + 20 + 3 = 123 bytes. The two pwv files, 7
    // + 5 = 12 bytes, count as main memory.
    EXPECT_EQ(model.GetPhysicsSize(), 123u);
    EXPECT_EQ(model.GetMemorySize(), flverMemory + 12u);
    model.Release();
    EXPECT_EQ(model.GetMemorySize() + model.GetGpuSize() + model.GetPhysicsSize(), 0u);
}

TEST_F(ModelDataTest, FailedLoadsLeaveTheModelEmpty) {
    // Loaded first so that the failures below have old state to clear. It is used again with bad
    // names, where sound contents leave the name as the one reason for refusal.
    ZKTest::Binder4Writer good;
    good.AddEntry("c1000.flv", Flver(1.0f));
    good.AddEntry("c1000_h.hkx", Bytes{1});
    ASSERT_TRUE(Load(u"c1000", good));

    // The side files are present and valid, but without the main FLVER none of them may be kept.
    ZKTest::Binder4Writer noMain;
    noMain.AddEntry("c1000_s.flv", Flver(1.0f));
    noMain.AddEntry("c1000_h.hkx", Bytes{1});
    EXPECT_FALSE(Load(u"c1000", noMain));
    EXPECT_FALSE(model.IsLoaded());
    EXPECT_EQ(model.GetFlver(1), nullptr);
    EXPECT_FALSE(model.GetOptionalFile(AppFlverModelData::kPhysics).IsPresent());
    EXPECT_TRUE(model.GetName().empty());
    EXPECT_EQ(model.GetTextures(), nullptr);
    EXPECT_EQ(model.GetAnimations(), nullptr);

    ZKTest::Binder4Writer broken;
    // Has the right signature and then ends, so the load fails inside the FLVER and not in finding
    // the entry.
    broken.AddEntry("c1000.flv", Bytes{'F', 'L', 'V', 'E', 'R', 0});
    EXPECT_FALSE(Load(u"c1000", broken));
    EXPECT_FALSE(model.IsLoaded());

    // Names that would reach outside the binder's own entries are refused.
    for (const char16_t* name : {u"", u"..", u"a/c1000", u"..\\c1000", u"C:c1000"}) EXPECT_FALSE(Load(name, good));
    // Fails one level earlier: the binder has its signature but is too short for a header.
    const Bytes junk{'B', 'N', 'D', '4', 0, 0};
    EXPECT_FALSE(model.Load(u"c1000", factory.get(), junk.data(), junk.size()));
}

// A "ModelLinkLodTypeParam.param" image whose row id holds the values first, first + 1, ...
Bytes LodParamFile(const std::vector<zk_uint32>& ids) {
    ZKTest::ParamTableDescription description;
    for (zk_uint32 id : ids) {
        ZKTest::ParamTableRow row;
        row.id = id;
        for (zk_uint32 v = 0; v < 7; ++v) {
            // Row 0 starts at 1, not 0, so its values can't be mistaken for unset ones. Row 211
            // holds 211 to 217, each stored low byte first.
            const zk_uint16 value = static_cast<zk_uint16>((id == 0 ? 1 : id) + v);
            row.data.push_back(static_cast<zk_uint8>(value & 0xFF));
            row.data.push_back(static_cast<zk_uint8>(value >> 8));
        }
        description.rows.push_back(row);
    }
    return ZKTest::WriteParamTable(description).bytes;
}

TEST_F(ModelDataTest, DrawSettingsComeFromAssetConfigOrModelLinkOrTheNamePrefix) {
    ModelLinkLodTable table;
    // Row 200 is there to show that a missing row falls back to row 0 and not to the nearest id.
    const Bytes onlyRowZero = LodParamFile({0, 200});
    ASSERT_TRUE(table.ReadParamTable(onlyRowZero.data(), onlyRowZero.size()));

    ZKTest::Binder4Writer hr;
    hr.AddEntry("HR_F_1.flv", Flver(1.0f));
    ASSERT_TRUE(Load(u"HR_F_1", hr, &table));
    EXPECT_EQ(model.GetDrawSettings().lodDistances[0], 1);  // row 211 absent: row 0
    const Bytes withRow211 = LodParamFile({0, 200, 211, 221});
    ASSERT_TRUE(table.ReadParamTable(withRow211.data(), withRow211.size()));
    ASSERT_TRUE(Load(u"HR_F_1", hr, &table));
    EXPECT_EQ(model.GetDrawSettings().lodDistances[0], 211);
    // The draw distance is the fifth value of the row: 211 + 4 = 215.
    EXPECT_EQ(model.GetDrawSettings().drawDistance, 215);

    // An asset config takes the place of the prefix look-up; its "%s.sib" entry sets the distance.
    Bytes settings(40, 0);
    settings[0] = 90;  // byte 16: draw distance
    ZKTest::AcbSpec spec;
    spec.entries.push_back({u"model/HR_F_1.sib", 2, settings});
    hr.AddEntry("HR_F_1.acb", ZKTest::WriteAcbFile(spec));
    Bytes link(30, 0);
    link[0] = 70;
    hr.AddEntry("HR_F_1_m.mlb", ZKTest::WriteMlbFile({{u"x\\HR_F_1.sib", link}}));
    // Loaded without a table, so nothing can come from the rows above. The mlb entry carries 70,
    // but the draw distance is the asset config's 90.
    ASSERT_TRUE(Load(u"HR_F_1", hr, nullptr));
    ASSERT_NE(model.GetAssetConfig(), nullptr);
    EXPECT_EQ(model.GetDrawSettings().drawDistance, 90);
    EXPECT_EQ(model.GetDrawSettings().lodDistances[0], 20);
}

}  // namespace AppFlverModelDataTest
