// The sample world's ladder as the game reads it: its model, read through its object binder, holds
// the two ends the ladder control climbs between, the foot on the floor and the top seven rungs
// above it, both facing the way the player walks onto the rungs.
#include <gtest/gtest.h>

#include <memory>

#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "Fixtures/FakeFlverResourceFactory.h"
#include "Fixtures/HolderDrawSystem.h"
#include "Fixtures/SampleWorldLadder.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrLadderCtrl.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideCtrl.h"
#include "Title/Source/Game/Prefab/PrefabBinaryData.h"
#include "Title/Source/Game/Map/Model/MapObjbndResourceObject.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"

namespace SampleWorldLadderTest {

class SampleLadderModel : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        SetDrawSystem(&drawSystem);
        factory = std::make_unique<ZKTest::FakeFlverResourceFactory>();
        const std::string path = ZKTest::kSampleLadderBinderPath;
        binder = std::make_unique<MapObjbndResourceObject>(std::u16string(path.begin(), path.end()).c_str(),
                                                           ZKTest::kSampleLadderModel, nullptr);
    }
    void TearDown() override {
        binder.reset();
        factory.reset();
        SetDrawSystem(nullptr);
        GraphicsDeviceTest::TearDown();
    }
    // The dummy polygon of the id in the binder's model of the ladder's name; null when missing.
    const Flver::MdlDmyEntry* Dummy(zk_int32 id) const {
        const AppFlverModelData* model = binder->Find(ZKTest::kSampleLadderModel);
        const Flver::FlverModelData* flver = model != nullptr ? model->GetFlver(0) : nullptr;
        if (flver == nullptr) return nullptr;
        const Flver::MdlDmy& dummies = flver->GetDummies();
        for (zk_uint32 i = 0; i < dummies.count; ++i)
            if (dummies.entries[i].referenceId == id) return &dummies.entries[i];
        return nullptr;
    }

    std::unique_ptr<ZKTest::FakeFlverResourceFactory> factory;
    std::unique_ptr<MapObjbndResourceObject> binder;
    ZKTest::HolderDrawSystem drawSystem;
};

TEST_F(SampleLadderModel, ItsBinderHoldsTheFootAndTheTopSevenRungsAboveFacingTheRungs) {
    const ZKTest::Bytes bytes = ZKTest::SampleLadderBinder();
    ASSERT_TRUE(binder->Interpret(bytes.data(), static_cast<zk_uint32>(bytes.size()), factory.get()));
    const Flver::MdlDmyEntry* foot = Dummy(ChrLadderCtrl::kDummyBottom);
    const Flver::MdlDmyEntry* top = Dummy(ChrLadderCtrl::kDummyTop);
    ASSERT_NE(foot, nullptr);
    ASSERT_NE(top, nullptr);
    // Model space: the foot at the object's origin (on the floor), the top straight above it.
    EXPECT_FLOAT_EQ(foot->position.y, 0.0f);
    EXPECT_FLOAT_EQ(top->position.y, ZKTest::kSampleLadderHeight);
    EXPECT_FLOAT_EQ(top->position.x, foot->position.x);
    EXPECT_FLOAT_EQ(top->position.z, foot->position.z);
    EXPECT_EQ(ChrLadderCtrl::RungCount(foot->position.y, top->position.y), 7);
    // Both face +z, the way the player walks, so the entry pose stands on the player's side.
    for (const Flver::MdlDmyEntry* end : {foot, top}) {
        EXPECT_FLOAT_EQ(end->forward.z, 1.0f);
        EXPECT_EQ(end->attachBone, -1);
    }
}

// The foot's key guide as the guides read their rows: an upright cylinder at the foot's dummy
// polygon, drawn back onto the player's side, that follows the model once it streams in.
TEST(SampleLadderGuide, ItsRowIsAValidShapeAtTheFootDrawnBackTowardsThePlayer) {
    const ZKTest::ChrParamRow row = ZKTest::SampleLadderFootGuideRow();
    EventKeyGuideRow guide;
    ASSERT_TRUE(EventKeyGuideRow::Read(row.data.data(), row.data.size(), &guide));
    EXPECT_TRUE(guide.HasValidShape());
    EXPECT_EQ(guide.dummyPoly, ChrLadderCtrl::kDummyBottom);
    EXPECT_LT(guide.forwardOffset, 0.0f);
    EXPECT_NE(guide.follow, 0);
    PrefabBinaryData prefab(ZKKR::GetDefaultHeap());
    const ZKTest::Bytes bytes = ZKTest::SampleLadderPrefab();
    EXPECT_TRUE(prefab.SetData(bytes.data(), static_cast<zk_uint32>(bytes.size())));
}

}  // namespace SampleWorldLadderTest
