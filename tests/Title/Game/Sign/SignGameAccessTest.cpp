// The sign manager's accessors over the game when the game or its parts are missing, and the
// network parameter row they read through the registry's current block.
#include <gtest/gtest.h>

#include "Fixtures/NetParamRowHolder.h"

#include <cmath>
#include <cstring>

#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Game/Sign/SignWorldServices.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Server/NetSvrSignPlacement.h"

namespace SignGameAccessTest {

TEST(SignGameAccess, WithoutAGameEveryAccessorAnswersNone) {
    // Every answer below depends on there being no game world, so the test stops here if one is
    // present.
    ASSERT_EQ(GetGameWorld(), nullptr);
    EXPECT_EQ(GetSignManagerOfGame(), nullptr);
    EXPECT_EQ(GetBloodMessageSetCtrl(), nullptr);
    EXPECT_EQ(GetSummonSignSetCtrl(), nullptr);
    EXPECT_EQ(GetBloodstainSetCtrl(), nullptr);
    EXPECT_EQ(GetActiveSignManagerOfGame(), nullptr);
    EXPECT_EQ(GetSpecialCharacterIdOfSign(0x80000011u), 0);
    NetSvrSignPlacement placement;
    placement.mapId = 10020000;
    // A map id that looks valid gets the same -1 as no map at all, since there is no world to look
    // it up in.
    EXPECT_EQ(SignAreaIndexOfMap(placement), -1);
    placement.mapId = -1;
    EXPECT_EQ(SignAreaIndexOfMap(placement), -1);
    // Set to something other than -1 first, so the check shows that the call overwrites the old
    // placement.
    placement.mapId = 5;
    GetPlayerPlacement(&placement);
    EXPECT_EQ(placement.mapId, -1);
    EXPECT_EQ(placement.x, 0.0f);
    GetPlayerPlacementLifted(&placement);
    EXPECT_EQ(placement.mapId, -1);
    const Vector4 at(1.0f, 2.0f, 3.0f, 1.0f);
    const Vector4 lifted = LiftToSurface(at);
    EXPECT_EQ(lifted.y, 2.0f) << "no physics world: unchanged";
    EXPECT_FALSE(CanPlayerInteract());
    EXPECT_EQ(NetGetStateChartManager(), nullptr);
}

TEST(SignGameAccess, TheTransformTurnsAboutUpAndStandsAtThePosition) {
    const Matrix44 m = MakeSignTransform(Vector4(1.0f, 2.0f, 3.0f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(m.row[3].x, 1.0f);
    EXPECT_FLOAT_EQ(m.row[3].y, 2.0f);
    EXPECT_FLOAT_EQ(m.row[3].z, 3.0f);
    EXPECT_NEAR(m.row[1].y, 1.0f, 1e-6f);
    // The size of the turn is checked, cos 0.5 or about 0.878, while its sign is left open.
    EXPECT_NEAR(std::fabs(m.row[0].x), std::cos(0.5f), 1e-6f);
    EXPECT_NEAR(m.row[0].y, 0.0f, 1e-6f);
}

TEST(SignGameAccess, TheRowIsReadAtByteOffsetsAndAShortOrMissingRowReadsZero) {
    SignWorldServices& world = SignWorldServices::Game();
    EXPECT_EQ(world.ParamFloat(48), 0.0f) << "no registry";
    // Valid byte offsets run from 0 to 435.
    ZKTest::Bytes row(436, 0);
    const zk_float32 wait = 2.5f;
    std::memcpy(&row[48], &wait, 4);
    // Low byte first: 0x2C is 44 and 0x01 adds 256, which makes 300.
    row[160] = 0x2C, row[161] = 0x01;  // 300
    row[224] = 90;
    row[434] = 7;
    ZKTest::NetParamRowHolder params;
    params.SetNetworkRow(row);
    NetRegistryStandIn registry;
    registry.params = params.Get();
    SetNetManagerRegistry(&registry);
    EXPECT_EQ(world.ParamFloat(48), 2.5f);
    EXPECT_EQ(world.ParamByte(434), 7);
    EXPECT_EQ(SignServerLifetime(8), 300);
    EXPECT_EQ(SignServerLifetime(9), 90);
    EXPECT_EQ(SignServerLifetime(7), 0);
    // Bytes 432 to 435 are read, and the 7 at 434 is the third of them, hence the shift by 16.
    EXPECT_EQ(world.ParamWord(432), 7 << 16) << "the last whole word, little-endian";
    // This word would need bytes 433 to 436, one more than the row has, so it reads as zero
    // instead of in part.
    EXPECT_EQ(world.ParamWord(433), 0) << "a word past the row's end";
    EXPECT_EQ(world.ParamByte(436), 0);
    EXPECT_EQ(world.ParamFloat(-4), 0.0f);
    params.Clear();
    // The registry stays in place and only its row is gone, a different case from the missing
    // registry at the top.
    registry.params = params.Get();
    EXPECT_EQ(world.ParamFloat(48), 0.0f) << "a row not loaded";
    // The registry is a local, so the global pointer to it must be cleared before the test
    // returns, or later tests would read a dead object.
    SetNetManagerRegistry(nullptr);
}

}  // namespace SignGameAccessTest
