// What the character packet receiver tests share: a game in play whose character manager lists
// the generated characters, one machine's online layer (registry, session, ghost recording), the
// receiver under test, handed each packet directly (the character manager's own receivers hold
// the session's registrations), and characters whose peers are known: a remote player driven by
// kOwnerPeer, and a generated enemy that another machine owns, known by its network index. Each
// character records the motion events its network manipulator is handed.
#pragma once

#include <memory>
#include <vector>

#include "Fixtures/ChrPacketWriter.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Game/Character/ChrNetworkTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"

namespace ChrPacketTestWorld {

using ChrPacketWriter::Bytes;
using ChrNetworkTestSupport::NetCharacter;
using ChrNetworkTestSupport::NetWorld;
using ChrNetworkTestSupport::OwnOperator;

const ZKJT::JTPlayerDataHandle kOwnerPeer = NetSessionTestSupport::NetTestMember(2);
const ZKJT::JTPlayerDataHandle kOtherPeer = NetSessionTestSupport::NetTestMember(3);
constexpr zk_int8 kRemotePlayerType = 2;
constexpr zk_int8 kEnemyType = 14;
constexpr zk_int32 kPlayerId = -2;
constexpr zk_int32 kEnemyId = 0x4321;
constexpr zk_int32 kTargetId = 77;
constexpr zk_uint8 kEnemyIndex = 5;
constexpr zk_uint16 kEnemyGeneratorId = 0x102;

// Keeps the motion events the operator hands its network manipulator.
class EventManipulator : public ChrManipulator {
public:
    using ChrManipulator::ChrManipulator;
    void ReceiveActionPacket(const void* data, zk_uint32 size) override {
        events.emplace_back(static_cast<const zk_uint8*>(data), static_cast<const zk_uint8*>(data) + size);
    }
    void ReceiveShortActionPacket(const void* data, zk_uint32 size) override {
        enemyEvents.emplace_back(static_cast<const zk_uint8*>(data), static_cast<const zk_uint8*>(data) + size);
    }
    std::vector<Bytes> events;
    std::vector<Bytes> enemyEvents;
};

// A character with its operator (network data included) and its equipment data and set.
class PacketCharacter : public NetCharacter {
public:
    explicit PacketCharacter(zk_int8 type) : NetCharacter(type), equip(&set) {
        set.SetOwner(this);
        SetEquipData(&equip);
    }
    ~PacketCharacter() override { SetEquipData(nullptr); }
    EventManipulator* Manipulator() const {
        return static_cast<OwnOperator<EventManipulator>*>(GetOperator())->Own();
    }
    EquipSet set;
    EquipData equip;
};

template <class Receiver>
class PacketTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        HandleWorldTest::SetUp();
        // The game's own ghost replays came with the world: record into the test's again.
        world.ghosts.Install();
        player = Make(kRemotePlayerType, kPlayerId);
        world.SetDriver(player.get(), kOwnerPeer);
        target = Make(kEnemyType, kTargetId);
        enemy = Make(kEnemyType, kEnemyId);
        enemy->SetPlacement(static_cast<zk_int32>((static_cast<zk_uint32>(kEnemyIndex) << 22) |
                                                  (static_cast<zk_uint32>(kEnemyGeneratorId) << 8) | 1u));
        // Synchronised and owned by another machine: only that machine speaks for it.
        world.enemies.entries.push_back({kEnemyGeneratorId, 1, false});
        enemy->AddReference();
        ASSERT_TRUE(characters->RegisterCharacter(enemy.get()));
    }
    void TearDown() override {
        characters->UnregisterCharacter(enemy.get());
        enemy.reset();
        target.reset();
        player.reset();
        HandleWorldTest::TearDown();
    }
    std::unique_ptr<PacketCharacter> Make(zk_int8 type, zk_int32 id) {
        auto character = std::make_unique<PacketCharacter>(type);
        auto* op = new OwnOperator<EventManipulator>();
        EXPECT_TRUE(character->SetOperator(op));
        op->SetControlMode(0);
        world.AddOnlineId(character.get(), id);
        return character;
    }
    // The packet as the session hands it over from the peer.
    void Receive(zk_uint8 type, const Bytes& body, ZKJT::JTPlayerDataHandle sender = kOwnerPeer) {
        receiver.OnReceivePacket(type, body.empty() ? nullptr : body.data(), body.size(), sender);
    }

    NetWorld world;
    Receiver receiver;
    std::unique_ptr<PacketCharacter> player;
    std::unique_ptr<PacketCharacter> target;
    std::unique_ptr<PacketCharacter> enemy;
};

}  // namespace ChrPacketTestWorld
