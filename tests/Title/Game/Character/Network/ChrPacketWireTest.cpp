// The shared wire conventions: packed placements (1/32 units held in the int16 range, non-finite
// values packed as 0, the angle wrapped and read back) and the owner test (the session's driving
// peer for a character, the enemy synchronisation for a generated one).
#include "Title/Source/Game/Character/Network/ChrPacketWire.h"

#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Game/Character/ChrNetworkTestSupport.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"

namespace ChrPacketWireTest {

// Checks the arithmetic of packed placements and the rule for who may speak for a character. The
// first test packs each case, compares it with numbers worked out by hand, takes it through its
// byte form and back, and then unpacks a fixed placement. The second builds up one world step by
// step, so its order matters: no driver, then drivers, then an enemy entry, then no session, with
// the owner questions asked again as the state changes.
TEST(ChrPacketWire, PlacementsPackInThirtySecondsInsideTheInt16RangeAndReadBack) {
    const zk_float32 nan = std::numeric_limits<zk_float32>::quiet_NaN();
    struct Case {
        Vector4 position;
        zk_float32 angle;
        zk_int16 x, y, z, a;
    } cases[] = {
        {{1.0f, -2.5f, 0.03f, 1.0f}, 0.0f, 32, -80, 0, 0},
        {{2000.0f, -2000.0f, nan, 1.0f}, nan, 32767, -32768, 0, 0},
        {{0.0f, 0.0f, 0.0f, 1.0f}, 3.1415927f / 2.0f, 0, 0, 0, 16383},
        // Wrapped first: 3 pi / 2 is -pi / 2.
        {{0.0f, 0.0f, 0.0f, 1.0f}, 3.0f * 3.1415927f / 2.0f, 0, 0, 0, -16383},
    };
    // Fractions are cut, not rounded: 0.03 * 32 = 0.96 gives 0, and a quarter turn, 16383.5 steps,
    // gives 16383. 2000 * 32 = 64000 does not fit and is held at 32767, its negative at -32768.
    for (const Case& k : cases) {
        const ChrPacketWire::NetPackedPlacement p = ChrPacketWire::PackPlacement(k.position, k.angle);
        EXPECT_EQ(p.x, k.x);
        EXPECT_EQ(p.y, k.y);
        EXPECT_EQ(p.z, k.z);
        EXPECT_EQ(p.angle, k.a);
        zk_uint8 bytes[ChrPacketWire::NetPackedPlacement::kSize];
        ChrPacketWire::WritePlacement(p, bytes);
        const ChrPacketWire::NetPackedPlacement back = ChrPacketWire::ReadPlacement(bytes);
        EXPECT_EQ(back.x, p.x);
        EXPECT_EQ(back.angle, p.angle);
    }
    Vector4 position;
    zk_float32 angle = 0.0f;
    // Divided by 32 again, -64 gives -2 and 16 gives 0.5. The angle -32767 is exactly minus half a
    // turn, and w is filled in as 1 because the wire does not carry it.
    ChrPacketWire::UnpackPlacement({-64, 16, 32767, -32767}, &position, &angle);
    EXPECT_FLOAT_EQ(position.x, -2.0f);
    EXPECT_FLOAT_EQ(position.y, 0.5f);
    EXPECT_FLOAT_EQ(position.z, 32767.0f / 32.0f);
    EXPECT_FLOAT_EQ(position.w, 1.0f);
    EXPECT_FLOAT_EQ(angle, -3.1415927f);
}

TEST(ChrPacketWire, OnlyTheDrivingPeerOrTheEnemysOwnerSpeaksForACharacter) {
    ChrNetworkTestSupport::NetWorld world;
    ChrNetworkTestSupport::NetCharacter player(2);
    ChrNetworkTestSupport::NetCharacter enemy(14);
    // The generator id sits above the low 8 bits of the placement, so this is enemy 5, the number
    // the entry below uses.
    enemy.SetPlacement(5 << 8);
    // No driver has been set yet, so not even peer 2 is accepted.
    EXPECT_FALSE(ChrPacketWire::IsSentByOwner(&player, NetSessionTestSupport::NetTestMember(2)));
    NetSessionTestSupport::NetSessionManagerFake session;
    NetSessionTestSupport::InstallSessionManager(&session);
    world.SetDriver(&player, NetSessionTestSupport::NetTestMember(2));
    world.SetDriver(&enemy, NetSessionTestSupport::NetTestMember(1));
    EXPECT_TRUE(ChrPacketWire::IsSentByOwner(&player, NetSessionTestSupport::NetTestMember(2)));
    EXPECT_FALSE(ChrPacketWire::IsSentByOwner(&player, NetSessionTestSupport::NetTestMember(3)));
    EXPECT_FALSE(ChrPacketWire::IsOwnedHere(&player));
    // Enemy 5 without a synchronised entry is this machine's: nobody else speaks for it.
    EXPECT_FALSE(ChrPacketWire::IsSentByOwner(&enemy, NetSessionTestSupport::NetTestMember(2)));
    EXPECT_TRUE(ChrPacketWire::IsOwnedHere(&enemy));
    // The last field says that this machine does not own the enemy. From here peer 2 is accepted
    // although the enemy's driver was set to peer 1: for a generated enemy the entry decides, not
    // the driver.
    world.enemies.entries.push_back({5, 1, false});
    EXPECT_TRUE(ChrPacketWire::IsSentByOwner(&enemy, NetSessionTestSupport::NetTestMember(2)));
    EXPECT_FALSE(ChrPacketWire::IsOwnedHere(&enemy));
    EXPECT_FALSE(ChrPacketWire::IsSentByOwner(nullptr, NetSessionTestSupport::NetTestMember(2)));
    // The session is a local variable, so it must be uninstalled before the test returns.
    NetSessionTestSupport::InstallSessionManager(nullptr);
    EXPECT_FALSE(ChrPacketWire::SendToAll(50, nullptr, 0));
}

}  // namespace ChrPacketWireTest
