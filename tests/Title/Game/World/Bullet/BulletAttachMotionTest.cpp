// Attached bullet motions: where the bullet sits relative to its attachment point (a dummy polygon
// of the entity's own model or of a character's equipment part, else the entity itself), kept
// while the point moves and turns; and what happens without an entity or a dummy polygon.
#include "Title/Source/Game/World/Bullet/BulletAttachMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BulletTestSupport.h"
#include "Fixtures/ChrAsmScriptedPart.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Fixtures/TestCharacterModelCtrl.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Fixtures/ChrAsmTestCtrl.h"

namespace BulletAttachMotionTest {

// A model whose dummy polygons are (id, local matrix) pairs, handed out under the reference matrix
// as the model layer does (a negative id asks for all of them).
class PointModel : public ZKTest::TestCharacterModelCtrl {
public:
    struct Point {
        zk_int32 id;
        Matrix44 local;
    };
    void CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector,
                           const Matrix44& reference) override {
        for (zk_size_t i = 0; i < points.size(); ++i) {
            if (id >= 0 && points[i].id != id) continue;
            DummyPolyMatrixQuery query;
            query.Set(&Entry(), ModelMatrixMath::FromRowMatrix(points[i].local.Multiply(&reference)),
                      static_cast<zk_uint16>(i));
            collector->Add(query);
        }
    }
    static const Flver::MdlDmyEntry& Entry() {
        static const Flver::MdlDmyEntry entry{{0, 0, 0, 1}, {0, 0, 1, 0}, {0, 1, 0, 0}, 1, 0, 0, -1, -1, 0};
        return entry;
    }
    std::vector<Point> points;
};

// A character with a body model and an equipment assembly with one part model.
class PointCharacter : public CharacterCtrl {
public:
    PointCharacter(zk_uint32 slot, zk_uint32 serial) : CharacterCtrl(ZKKR::GetDefaultHeap(), slot, serial) {
        m_modelCtrl = &body;
        m_appearance = &assembly;
        // Equipment slot 0 (the left hand's first weapon) shows the weapon.
        assembly.GetModel()->SetPart(ChrAsmModel::EquipSlotToPartSlot(0),
                                    std::make_unique<ZKTest::ChrAsmScriptedPart>(weapon));
    }
    ~PointCharacter() override {
        m_modelCtrl = nullptr;
        m_appearance = nullptr;
    }
    PointModel body;
    PointModel weapon;
    ChrAsmTestCtrl assembly;
};

Matrix44 Placed(zk_float32 yaw, Vector4 position) {
    Matrix44 m;
    Matrix44::FromPositionYaw(&m, &position, yaw);
    return m;
}

void ExpectNear(const Matrix44& a, const Matrix44& b) {
    for (zk_int32 r = 0; r < 4; ++r) {
        EXPECT_NEAR(a.row[r].x, b.row[r].x, 1e-4f) << "row " << r;
        EXPECT_NEAR(a.row[r].y, b.row[r].y, 1e-4f) << "row " << r;
        EXPECT_NEAR(a.row[r].z, b.row[r].z, 1e-4f) << "row " << r;
        EXPECT_NEAR(a.row[r].w, b.row[r].w, 1e-4f) << "row " << r;
    }
}

class AttachTest : public BulletTestSupport::BulletWorldTest {
protected:
    void SetUp() override {
        BulletWorldTest::SetUp();
        character = std::make_unique<PointCharacter>(60, characters->GetNextSerial());
        character->AddReference();
        ASSERT_TRUE(characters->RegisterCharacter(character.get()));
        handle = GameEntityHandle::FromCharacter(character.get());
        ASSERT_EQ(handle.GetEntity(), character.get());
    }
    void TearDown() override {
        characters->UnregisterCharacter(character.get());
        character.reset();
        BulletWorldTest::TearDown();
    }
    BulletAttachMotionSetup Launch(const Matrix44& at, zk_int32 dummyPolyId, zk_int32 kind = 0,
                                   zk_int32 part = 0) const {
        BulletAttachMotionSetup setup;
        setup.startTransform = at;
        setup.attachEntity = handle;
        setup.attachmentIndex = dummyPolyId;
        setup.attachmentPart = kind;
        setup.attachmentPointId = part;
        setup.targetId = 0x50007;
        return setup;
    }
    std::unique_ptr<PointCharacter> character;
    GameEntityHandle handle;
};

TEST_F(AttachTest, WithoutADummyIdTheBulletSitsOnTheAttachmentTransformEveryFrame) {
    character->body.points = {{100, Placed(0.0f, {1, 1, 0, 1})}};
    for (zk_int32 id : {0, -1}) {
        SCOPED_TRACE(id);
        character->SetWorldMatrix(Placed(0.0f, {5, 0, 0, 1}));
        BulletAttachMotion motion;
        ASSERT_TRUE(motion.Initialize(Launch(Placed(1.0f, {0, 0, 9, 1}), id)));
        ExpectNear(motion.GetOffset(), Matrix44::Identity());
        EXPECT_EQ(motion.GetTargetHandle(), 0x50007u);
        for (zk_float32 yaw : {0.5f, 2.0f}) {
            character->SetWorldMatrix(Placed(yaw, {5, 0, yaw, 1}));
            motion.Update(0.1f);
            ExpectNear(motion.GetTransform(),
                       BulletAttachMotion::GetAttachTransform(character.get(), 0, 0, id));
        }
    }
}

TEST_F(AttachTest, ABulletInFrontOfAHandPointKeepsItsOffsetAsTheHandMovesAndTurns) {
    // The hand point 1 m to the right of the character, facing its +z; a second point of the same id
    // comes later and is not used.
    character->body.points = {{100, Placed(0.0f, {1, 1, 0, 1})}, {100, Placed(0.0f, {-3, 0, 0, 1})}};
    character->SetWorldMatrix(Matrix44::Identity());
    BulletAttachMotion motion;
    motion.Initialize(Launch(Placed(0.0f, {1, 1, 1, 1}), 100));
    motion.Update(0.0f);
    EXPECT_NEAR(motion.GetPosition().z, 1.0f, 1e-5f);

    const zk_float32 quarter = 1.5707964f;
    character->SetWorldMatrix(Placed(quarter, {10, 0, 0, 1}));
    motion.Update(0.1f);
    const Matrix44 hand = BulletAttachMotion::GetAttachTransform(character.get(), 0, 0, 100);
    // 1 m along the hand's forward, the bullet's axes turned with it.
    EXPECT_NEAR(motion.GetPosition().x, hand.row[3].x + hand.row[2].x, 1e-4f);
    EXPECT_NEAR(motion.GetPosition().y, hand.row[3].y + hand.row[2].y, 1e-4f);
    EXPECT_NEAR(motion.GetPosition().z, hand.row[3].z + hand.row[2].z, 1e-4f);
    EXPECT_NEAR(motion.GetTransform().row[2].x, hand.row[2].x, 1e-4f);
    EXPECT_NEAR(motion.GetTransform().row[2].z, hand.row[2].z, 1e-4f);
    const Vector4 q = motion.GetStoredOrientation();
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-4f);
}

TEST_F(AttachTest, AttachmentPointsComeFromTheKindsModelOrTheEntityItself) {
    character->body.points = {{100, Placed(0.0f, {1, 0, 0, 1})}};
    character->weapon.points = {{100, Placed(0.0f, {0, 2, 0, 1})}};
    character->weapon.worldMatrix = Placed(0.0f, {0, 0, 30, 1});
    character->SetWorldMatrix(Placed(0.0f, {0, 0, 20, 1}));
    MapEntity map;
    map.SetMatrix(Placed(0.0f, {7, 8, 9, 1}));
    struct Case {
        GameEntity* entity;
        zk_uint8 kind;
        zk_int32 id;
        Vector4 at;
    };
    const Case cases[] = {
        {character.get(), 0, 100, {1, 0, 20, 1}},  // own model, under the character's world matrix
        {character.get(), 1, 100, {0, 2, 30, 1}},  // the equipment part's model under its own
        {character.get(), 0, 101, {0, 0, 20, 1}},  // no such dummy polygon: the character
        {character.get(), 2, 100, {0, 0, 20, 1}},  // an unknown kind finds none
        {&map, 1, 100, {7, 8, 9, 1}},              // kind 1 needs a character: the map entity's own
        {&map, 0, 100, {7, 8, 9, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.kind) << " " << c.id);
        const Matrix44 m = BulletAttachMotion::GetAttachTransform(c.entity, c.kind, 0, c.id);
        EXPECT_NEAR(m.row[3].x, c.at.x, 1e-5f);
        EXPECT_NEAR(m.row[3].y, c.at.y, 1e-5f);
        EXPECT_NEAR(m.row[3].z, c.at.z, 1e-5f);
        EXPECT_EQ(m.row[3].w, 1.0f);
    }
    ExpectNear(BulletAttachMotion::GetAttachTransform(nullptr, 0, 0, 100), Matrix44::Identity());
}

TEST_F(AttachTest, AMissingEntityLeavesTheBulletWhereItIs) {
    character->body.points = {{100, Placed(0.0f, {1, 0, 0, 1})}};
    BulletAttachMotionSetup setup = Launch(Placed(0.3f, {4, 5, 6, 1}), 100);
    setup.attachEntity = GameEntityHandle();
    BulletAttachMotion motion;
    motion.Initialize(setup);
    ExpectNear(motion.GetOffset(), Matrix44::Identity());
    motion.Update(0.1f);
    ExpectNear(motion.GetTransform(), Placed(0.3f, {4, 5, 6, 1}));
    EXPECT_EQ(motion.GetVelocity().x, 0.0f);

    // An entity that leaves after the launch: the last transform stays.
    BulletAttachMotion riding;
    riding.Initialize(Launch(Placed(0.0f, {1, 0, 1, 1}), 100));
    riding.Update(0.0f);
    const Matrix44 last = riding.GetTransform();
    characters->UnregisterCharacter(character.get());
    character->SetWorldMatrix(Placed(1.0f, {50, 0, 0, 1}));
    riding.Update(0.1f);
    ExpectNear(riding.GetTransform(), last);
    ASSERT_TRUE(characters->RegisterCharacter(character.get()));
}

}  // namespace BulletAttachMotionTest
