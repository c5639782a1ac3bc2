// A bullet's physics user data: registered under the game-entity user data, so a contact on a body
// that carries it leads back to the bullet.
#include <gtest/gtest.h>

#include "BulletTestSupport.h"
#include "Title/Source/Physics/Body/PXEntity.h"

namespace PXUserDataBulletObjectTest {

class BodilessEntity : public PXEntity {
public:
    hkpWorldObject* GetBody() const override { return nullptr; }
};

using BulletTestSupport::BulletRow;

class BulletUserDataTest : public BulletTestSupport::BulletWorldTest {};

TEST_F(BulletUserDataTest, ABodyCarryingABulletsUserDataLeadsToTheBullet) {
    Bullets({BulletRow(10).F32(72, -1.0f)});
    BulletObject* bullet = bullets->CreateBullet(Info(10), 0);
    ASSERT_NE(bullet, nullptr);
    PXUserDataBulletObject* userData = bullet->GetUserData();
    EXPECT_TRUE(
        ZKRF::IsInChain(userData->GetRuntimeClass(), ZKRF::GetRuntimeClassOf<PXUserDataGameEntity>()));
    EXPECT_EQ(userData->GetRuntimeClass(), ZKRF::GetRuntimeClassOf<PXUserDataBulletObject>());
    BodilessEntity body;
    body.SetUserData(userData);
    EXPECT_EQ(PXUserData::ToGameEntity(&body), bullet);
    body.SetUserData(nullptr);
}

}  // namespace PXUserDataBulletObjectTest
