// The character's sound slots: a dummy polygon's sound stands upright at the polygon facing the
// character's flattened forward direction; no attachment, or an id the model lacks, takes the
// character's world matrix.
#include "Title/Source/Game/Sound/CharacterSoundSlotCtrl.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Fixtures/TestCharacterModelCtrl.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"

namespace CharacterSoundSlotCtrlTest {

// A model with one dummy polygon, id 12, at (0, 1, 0.5) in model space and turned by its bone.
class OneDummyModel : public ZKTest::TestCharacterModelCtrl {
public:
    OneDummyModel() {
        entry.position = {0.0f, 1.0f, 0.5f, 1.0f};
        entry.forward = {1.0f, 0.0f, 0.0f, 0.0f};
        entry.upward = {0.0f, 0.0f, 1.0f, 0.0f};
        entry.referenceId = 12;
    }
    bool FindDummyPoly(DummyPolyMatrixQuery& query, zk_int32 id, const Matrix44& reference) override {
        if (id != entry.referenceId) return false;
        query.Set(&entry, ModelMatrixMath::FromRowMatrix(reference), 0);
        return true;
    }
    Flver::MdlDmyEntry entry{};
};

class ModelCharacter : public CharacterCtrl {
public:
    ModelCharacter() : CharacterCtrl(ZKKR::GetDefaultHeap(), 3, 1) { m_modelCtrl = &model; }
    ~ModelCharacter() override { m_modelCtrl = nullptr; }
    OneDummyModel model;
};

AppSoundSlotCtrl::Node Attached(zk_uint16 reference) {
    AppSoundSlotCtrl::Node node;
    node.flags = static_cast<zk_uint16>(AppSoundSlotCtrl::kInUse | (reference & 0x0FFF));
    return node;
}

void ExpectRow(const Vector4& row, float x, float y, float z, float w) {
    EXPECT_NEAR(row.x, x, 1e-5f);
    EXPECT_NEAR(row.y, y, 1e-5f);
    EXPECT_NEAR(row.z, z, 1e-5f);
    EXPECT_NEAR(row.w, w, 1e-5f);
}

TEST(CharacterSoundSlotCtrl, ADummyPolygonGivesAnUprightMatrixAtItsPosition) {
    ModelCharacter character;
    Matrix44 world = Matrix44::Identity();
    world.row[3] = {10.0f, 0.0f, 20.0f, 1.0f};
    character.SetWorldMatrix(world);
    CharacterSoundSlotCtrl slots(ZKKR::GetDefaultHeap(), &character);
    EXPECT_EQ(slots.ResolveDummyPoly(12), 12);
    EXPECT_EQ(slots.ResolveDummyPoly(13), -1);

    // Facing +z: identity rows and the polygon's world position.
    Matrix44 m = slots.GetSlotMatrix(Attached(12));
    ExpectRow(m.row[0], 1.0f, 0.0f, 0.0f, 0.0f);
    ExpectRow(m.row[1], 0.0f, 1.0f, 0.0f, 0.0f);
    ExpectRow(m.row[2], 0.0f, 0.0f, 1.0f, 0.0f);
    ExpectRow(m.row[3], 10.0f, 1.0f, 20.5f, 1.0f);

    // Facing +x and pitched: the forward is flattened, the rows stay upright.
    const float s = std::sqrt(0.5f);
    world.row[0] = {0.0f, s, -s, 0.0f};
    world.row[1] = {0.0f, s, s, 0.0f};
    world.row[2] = {s, s, 0.0f, 0.0f};
    character.SetWorldMatrix(world);
    m = slots.GetSlotMatrix(Attached(12));
    ExpectRow(m.row[0], 0.0f, 0.0f, -1.0f, 0.0f);
    ExpectRow(m.row[1], 0.0f, 1.0f, 0.0f, 0.0f);
    ExpectRow(m.row[2], 1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(m.row[3].w, 1.0f, 1e-6f);
}

TEST(CharacterSoundSlotCtrl, NoAttachmentOrAMissingPolygonTakesTheWorldMatrix) {
    ModelCharacter character;
    Matrix44 world = Matrix44::Identity();
    world.row[0] = {0.0f, 0.0f, -1.0f, 0.0f};
    world.row[2] = {1.0f, 0.0f, 0.0f, 0.0f};
    world.row[3] = {3.0f, 4.0f, 5.0f, 1.0f};
    character.SetWorldMatrix(world);
    CharacterSoundSlotCtrl slots(ZKKR::GetDefaultHeap(), &character);
    // 0x800: bit 11 set, a negative id.
    for (zk_uint16 reference : {zk_uint16{0x800}, zk_uint16{0xFFF}, zk_uint16{13}}) {
        const Matrix44 m = slots.GetSlotMatrix(Attached(reference));
        for (int r = 0; r < 4; ++r)
            ExpectRow(m.row[r], world.row[r].x, world.row[r].y, world.row[r].z, world.row[r].w);
    }
    CharacterSoundSlotCtrl alone(ZKKR::GetDefaultHeap(), nullptr);
    EXPECT_EQ(alone.ResolveDummyPoly(12), -1);
    ExpectRow(alone.GetSlotMatrix(Attached(12)).row[3], 0.0f, 0.0f, 0.0f, 1.0f);
}

}  // namespace CharacterSoundSlotCtrlTest
