/*
 * Checks the demo helpers from the outside: the sign function, the component finders, the counting
 * reference and the conversion from a block's space to world space. The first tests build their
 * own entity or objects and need no game. The world conversion is tested twice, first with no game
 * world at all and then in a started game whose map manager knows one block origin.
 */
#include "Title/Source/Game/Demo/DemoEntityUtil.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/WorldModule.h"

// A sound-effect slot of a special kind: found by the finder of its base.
class DemoEntityUtilTestSlot : public MapSfxSlotComponent {
public:
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override { return ZKRF::GetRuntimeClassOf<DemoEntityUtilTestSlot>(); }
};

namespace DemoEntityUtilTest {

TEST(DemoEntityUtil, SignOfKeepsTheSignBit) {
    // Negative zero is the case that matters: -0.0f < 0.0f is false, so a plain comparison would
    // give 1 where -1 is expected.
    const struct {
        float x, sign;
    } cases[] = {{0.0f, 1.0f}, {-0.0f, -1.0f}, {3.5f, 1.0f}, {-2.0f, -1.0f}};
    for (const auto& c : cases) EXPECT_EQ(SignOf(c.x), c.sign) << c.x;
}

TEST(DemoEntityUtil, FindersReturnTheComponentNearestTheHead) {
    RegisterTitlePhysicsModule();
    RegisterTitleWorldModule();
    // The test class is named and linked to its base by hand before the first lookup, so that the
    // finder of the base can accept it.
    ZKRF::NameClass<DemoEntityUtilTestSlot>(ZKRF_NAMES("DemoEntityUtilTestSlot"));
    ZKRF::LinkBaseClass<DemoEntityUtilTestSlot, MapSfxSlotComponent>();
    GameEntity entity(nullptr);
    EXPECT_EQ(FindMapSfxSlotComponent(&entity), nullptr);
    auto* demo = new (ZKKR::GetDefaultHeap()) MapDemoComponent();
    auto* derived = new (ZKKR::GetDefaultHeap()) DemoEntityUtilTestSlot();
    auto* plain = new (ZKKR::GetDefaultHeap()) MapSfxSlotComponent();
    entity.AddComponent(demo);
    // Both this component and the plain one match the slot finder. The one added first must win,
    // so swapping these two calls would change the expected result.
    entity.AddComponent(derived);
    entity.AddComponent(plain);
    EXPECT_EQ(FindMapSfxSlotComponent(&entity), derived);
    EXPECT_EQ(FindMapDemoComponent(&entity), demo);
    EXPECT_EQ(FindMapObjExtraComponent(&entity), nullptr);
    EXPECT_EQ(FindPrefabOwnerComponent(&entity), nullptr);
    EXPECT_EQ(FindMapDemoComponent(nullptr), nullptr);
}

// Reports its own destruction through a counter of the test, which must outlive the object.
class Counted : public GameObject {
public:
    explicit Counted(int* destroyed) : m_destroyed(destroyed) {}
    ~Counted() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

TEST(DemoEntityUtil, TargetCtrlRefCountsWhatItHolds) {
    int destroyed = 0;
    Counted* a = new (ZKKR::GetDefaultHeap()) Counted(&destroyed);
    Counted* b = new (ZKKR::GetDefaultHeap()) Counted(&destroyed);
    a->AddReference();  // the test's own count keeps a alive
    {
        TargetCtrlRef ref;
        ref.Assign(a);
        EXPECT_EQ(a->GetReferenceCount(), 2);
        ref.Assign(a);  // the held object: no count changes
        EXPECT_EQ(a->GetReferenceCount(), 2);
        // Changing the target gives up one count of a (2 to 1) and takes the first count of b (0
        // to 1).
        ref.Assign(b);
        EXPECT_EQ(a->GetReferenceCount(), 1);
        EXPECT_EQ(b->GetReferenceCount(), 1);
        EXPECT_EQ(ref.Get(), b);
    }
    EXPECT_EQ(destroyed, 1);  // b went with the reference's last count
    GameObject::ReleaseReference(a);
    EXPECT_EQ(destroyed, 2);
}

TEST(DemoEntityUtil, ToWorldWithoutAGameIsTheIdentity) {
    ASSERT_EQ(GetGameWorld(), nullptr);
    Matrix44 m = Matrix44::Identity();
    m.row[3] = {1, 2, 3, 1};
    // The translation (1, 2, 3) is dropped, not passed through: x comes back as 0, not 1.
    const Matrix44 out = ToWorld(7, m);
    EXPECT_EQ(out.row[3].x, 0.0f);
    EXPECT_EQ(out.row[3].w, 1.0f);
    const Vector4 p = ToWorldPosition(7, {1, 2, 3, 1});
    EXPECT_EQ(p.x, 0.0f);
}

class DemoEntityUtilGame : public GameTestSupport::GameTest {};

TEST_F(DemoEntityUtilGame, ToWorldAddsTheBlocksOrigin) {
    GameManagerImp* game = StartInPlay();
    ASSERT_NE(game, nullptr);
    // The origin has w = 0, so adding it to a position keeps w at 1. Here x is 1 + 100 = 101 and z
    // is 3 - 50 = -47.
    game->GetMapManager()->SetBlockWorldOrigin(1001, {100, 0, -50, 0});
    Matrix44 m = Matrix44::Identity();
    m.row[3] = {1, 2, 3, 1};
    const Matrix44 out = ToWorld(1001, m);
    EXPECT_EQ(out.row[3].x, 101.0f);
    EXPECT_EQ(out.row[3].z, -47.0f);
    EXPECT_EQ(out.row[3].w, 1.0f);
    EXPECT_EQ(ToWorldPosition(1001, {1, 2, 3, 1}).z, -47.0f);
    // A map id without a block: the identity, not the input.
    EXPECT_EQ(ToWorld(1002, m).row[3].x, 0.0f);
    EXPECT_EQ(ToWorldPosition(1002, {1, 2, 3, 1}).y, 0.0f);
}

}  // namespace DemoEntityUtilTest
