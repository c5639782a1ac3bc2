// The map objects' effect-slot control over a model component fake with one dummy polygon: the
// object ids, a dummy polygon's placement and rotation, the fall-back to the object's matrix, and
// the dummy polygons it collects.
#include "Title/Source/Game/Map/MapSfxSlotCtrl.h"

#include <gtest/gtest.h>

#include <vector>

#include "Title/Source/Game/Map/MapEntityComponentClasses.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"

namespace MapSfxSlotCtrlTest {

constexpr zk_int32 kDummyId = 20;

// A model whose dummy polygon kDummyId lies at (2, 3, 4), facing +x with up +y.
class Model : public MapModelComponent {
public:
    void GetDummyPolyInfo(zk_int32 id, DummyPolyMatrixQuery* out, const Matrix44& world) override {
        static const Flver::MdlDmyEntry entry{{2, 3, 4, 1}, {1, 0, 0, 0}, {0, 1, 0, 0}, 1, 0, 0, -1, -1, 0};
        if (id == kDummyId) out->Set(&entry, ModelMatrixMath::FromRowMatrix(world), 0);
    }
};

class Collector : public ModelDummyPolyCollector {
public:
    void Add(const DummyPolyMatrixQuery& query) override { positions.push_back(query.GetPosition()); }
    std::vector<Vector4> positions;
};

TEST(MapSfxSlotCtrlTest, PlacementsComeFromTheModelsDummyPolygonsElseTheObject) {
    Model model;
    MapSfxSlotCtrl ctrl;
    ASSERT_TRUE(ctrl.Initialize(&model));
    EXPECT_EQ(ctrl.GetModel(), &model);
    // The object itself (no entity: the identity) for -1, -2 and a missing dummy polygon.
    for (zk_int32 id : {MapSfxSlotCtrl::kObjectId, MapSfxSlotCtrl::kObjectCentreId, 21}) {
        const PosQuat placement = ctrl.GetSlotPlacement(id);
        EXPECT_EQ(placement.position.x, 0.0f) << id;
        EXPECT_EQ(placement.rotation.w, 1.0f) << id;
    }
    const PosQuat slot = ctrl.GetSlotPlacement(kDummyId);
    EXPECT_EQ(slot.position.x, 2.0f);
    EXPECT_EQ(slot.position.z, 4.0f);
    EXPECT_EQ(slot.rotation.w, 1.0f);  // the object's rotation
    // The model placement turns to the dummy polygon's directions: forward +x is a quarter turn
    // about y.
    const PosQuat model90 = ctrl.GetModelPlacement(kDummyId);
    EXPECT_EQ(model90.position.y, 3.0f);
    EXPECT_NEAR(model90.rotation.y * model90.rotation.y, 0.5f, 1e-5f);
    // No bones are reported: a zero position with the identity rotation.
    const PosQuat bone = ctrl.GetDefaultPlacement(0);
    EXPECT_EQ(bone.position.x, 0.0f);
    EXPECT_EQ(bone.rotation.w, 1.0f);

    Collector collector;
    ctrl.CollectDummyPolys(MapSfxSlotCtrl::kObjectId, &collector);
    ctrl.CollectDummyPolys(21, &collector);
    EXPECT_TRUE(collector.positions.empty());
    ctrl.CollectDummyPolys(kDummyId, &collector);
    ASSERT_EQ(collector.positions.size(), 1u);
    EXPECT_EQ(collector.positions[0].y, 3.0f);
}

}  // namespace MapSfxSlotCtrlTest
