// Equipment packets 57 to 65: each writes the real equipment data of the character it names, or of
// the sending peer's own player (60-62), only from the character's owner and only at its own size;
// the senders send 57-59 only for a character driven here and record the local player's ghost.
#include "Title/Source/Game/Character/Network/ChrEquipPacketReceiver.h"

#include <gtest/gtest.h>

#include <optional>

#include "Title/Game/Character/Network/ChrPacketTestWorld.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyActionCtrlBase.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Equip/EnemyEquipWeaponCtrl.h"
#include "Title/Source/Game/Character/Equip/EquipQueries.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Fixtures/ChrAsmTestCtrl.h"

namespace ChrEquipPacketReceiverTest {

using namespace ChrPacketTestWorld;
using namespace ChrPacketWriter;

// An enemy action control that holds the equip-weapon control a type-65 packet reaches.
class WeaponAction : public EnemyActionCtrlBase {
public:
    using EnemyActionCtrlBase::EnemyActionCtrlBase;
    // Returns whatever the test put in the pointer, which is null until then.
    EnemyEquipWeaponCtrl* GetEquipWeaponCtrl() const override { return weapons; }
    EnemyEquipWeaponCtrl* weapons = nullptr;
};

class EquipPacketTest : public PacketTest<ChrEquipPacketReceiver> {
protected:
    // The base set-up has to run first, because the player used on the next line comes from it.
    // Starting from style 1 makes the later packet with style 4 a real change.
    void SetUp() override {
        PacketTest::SetUp();
        player->equip.SetHoldStyle(1);
    }
    // Reads the slot's own entry in the equipment set, which an override weapon must leave alone.
    const EquipSetEntry& Slot(zk_int32 slot) const { return player->set.GetEntry(slot); }
};

TEST_F(EquipPacketTest, HoldStyleSelectionAndSlotItemComeFromTheNamedCharactersOwner) {
    // Without a named sender the packet comes from the player's owner.
    Receive(57, HoldStyle(kPlayerId, 4));
    EXPECT_EQ(player->equip.GetHoldStyle(), 4);
    EXPECT_TRUE(player->equip.HaveWeaponsChanged()) << "a changed style marks the equipment changed";
    // Outside the styles, from a stranger, or at another size: nothing.
    Receive(57, HoldStyle(kPlayerId, 7));
    // Style 2 is valid, so this packet can only fail on its sender and the next only on its extra
    // byte. A result other than 4 tells that one of those checks is gone.
    Receive(57, HoldStyle(kPlayerId, 2), kOtherPeer);
    Bytes longer = HoldStyle(kPlayerId, 2);
    longer.push_back(0);
    Receive(57, longer);
    EXPECT_EQ(player->equip.GetHoldStyle(), 4);

    Receive(58, SlotSelection(kPlayerId, 1, 2));
    EXPECT_EQ(player->equip.GetCurrentWeaponIndex(1), 2);
    Receive(58, SlotSelection(kPlayerId, 1, 1), kOtherPeer);
    EXPECT_EQ(player->equip.GetCurrentWeaponIndex(1), 2);

    // 59 is the hand's override weapon: the set's own slots keep their weapons.
    player->set.SetSlotItemById(0, 700, 1);
    // Item 6000000 counts as a lantern, as the override query below shows. Weapon 700 was put in
    // slot 0 beforehand so that a write to the slot instead of the override would be seen.
    Receive(59, SlotItem(kPlayerId, 6000000, 0));
    EXPECT_EQ(player->equip.GetOverrideWeaponId(0), 6000000);
    EXPECT_TRUE(player->equip.HoldsLanternOverride(2));
    EXPECT_EQ(Slot(0).ref.paramId, 700);
    // Another hand, an id below -1, a stranger or an unknown character: nothing.
    for (const Bytes& body : {SlotItem(kPlayerId, 1, 2), SlotItem(kPlayerId, 1, 255), SlotItem(kPlayerId, -2, 0),
                              SlotItem(999, -1, 0)})
        Receive(59, body);
    // The id -1 is a valid request to lift the override, so only the sender stops it here. The
    // same body from the owner succeeds a few lines down.
    Receive(59, SlotItem(kPlayerId, -1, 0), kOtherPeer);
    EXPECT_EQ(player->equip.GetOverrideWeaponId(0), 6000000);
    // Hand 1 still has no override, so the refused hands 2 and 255 were not folded onto it.
    EXPECT_EQ(player->equip.GetOverrideWeaponId(1), -1);
    Receive(59, SlotItem(kPlayerId, -1, 0));
    EXPECT_FALSE(player->equip.HoldsLanternOverride(2));
    EXPECT_EQ(Slot(0).ref.paramId, 700);
}

// Two machines over the loopback: the owner's lantern on and off reaches the copy on the other
// machine as its hand's override, and the copy's own weapon slots keep their weapons.
TEST_F(EquipPacketTest, ALanternOverrideReachesTheRemoteCopyAsItsOverride) {
    // Queues packets instead of applying them, so the test can switch to the receiving machine
    // before they take effect. The body is copied, because the pointer is only an argument of the
    // call.
    struct Inbox : NetPacketReceiver {
        void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& from) override {
            received.push_back({type, Bytes(body, body + size), from});
        }
        struct Packet {
            zk_uint8 type;
            Bytes body;
            ZKJT::JTPlayerDataHandle from;
        };
        std::vector<Packet> received;
    };
    // The character manager's receivers hold the registrations: the inbox stands in for them.
    Inbox inbox;
    // The real receivers are remembered and put back at the end, since the inbox is a local that
    // dies with this test.
    NetPacketReceiver* const installed[2] = {world.session.FindReceiver(57), world.session.FindReceiver(59)};
    world.session.receivers[57] = &inbox;
    world.session.receivers[59] = &inbox;
    player->set.SetSlotItemById(0, 700, 1);

    // The owner's machine: its own copy of the player, driven there.
    std::optional<NetWorld> owner;
    // The optional lets the test destroy the second world at a chosen moment, before the shared
    // pointers go back to the first one.
    owner.emplace();
    // What this session sends arrives at the first world's receivers. It sends as the owner peer,
    // without which the receiver would drop the packets as a stranger's.
    owner->session.peer = &world.session;
    owner->session.localPeer = kOwnerPeer;
    PacketCharacter local(kRemotePlayerType);
    ChrAsmTestCtrl assembly;
    local.SetAppearance(&assembly);
    auto* op = new OwnOperator<EventManipulator>();
    ASSERT_TRUE(local.SetOperator(op));
    // Mode 1 makes the character driven on this machine, which the senders demand before they send
    // 57 to 59.
    op->SetControlMode(1);
    // Both machines know the player by the same id, so the id in the packet finds the copy on the
    // other side.
    owner->AddOnlineId(&local, kPlayerId);
    local.set.SetSlotItemById(0, 700, 1);

    // Only one machine can be current, because the registry and the session manager are set
    // globally. The lambda makes the first world current, replays the queue through its receiver,
    // empties it so that nothing is applied twice, and returns to the owner's machine.
    const auto deliver = [&] {
        SetNetManagerRegistry(&world.registry);
        NetSessionTestSupport::InstallSessionManager(&world.session);
        for (const Inbox::Packet& packet : inbox.received) Receive(packet.type, packet.body, packet.from);
        inbox.received.clear();
        SetNetManagerRegistry(&owner->registry);
        NetSessionTestSupport::InstallSessionManager(&owner->session);
    };
    EquipQueries::SetLanternOverride(&local, 0);
    ASSERT_FALSE(inbox.received.empty());
    deliver();
    EXPECT_EQ(player->equip.GetOverrideWeaponId(0), 6000000);
    EXPECT_TRUE(player->equip.HoldsLanternOverride(2));
    EXPECT_EQ(Slot(0).ref.paramId, 700) << "the lantern is no weapon of the slot";
    // Lifting the override has to travel as well: the copy goes back to -1 only if this call sent
    // a packet of its own.
    EquipQueries::ClearOverrideWeapon(&local, 0);
    deliver();
    EXPECT_EQ(player->equip.GetOverrideWeaponId(0), -1);
    EXPECT_EQ(Slot(0).ref.paramId, 700) << "lifting the override leaves the slot's weapon";
    EXPECT_EQ(local.set.GetEntry(0).ref.paramId, 700);

    // The assembly control is declared after the character and so destroyed before it. It is
    // detached first so the character is not left pointing at it.
    local.SetAppearance(nullptr);
    owner.reset();
    // Follows the destruction of the second world, so that the first world's registry, session and
    // ghosts are what remains installed for the fixture's teardown.
    SetNetManagerRegistry(&world.registry);
    NetSessionTestSupport::InstallSessionManager(&world.session);
    world.ghosts.Install();
    world.session.receivers[57] = installed[0];
    world.session.receivers[59] = installed[1];
}

// 60-62 name no character: they apply to the slot group of the sender's own player.
TEST_F(EquipPacketTest, SlotGroupPacketsWriteTheSendersOwnPlayer) {
    // The index counts inside the packet's group, while the slot is the place in the whole set
    // that must be written.
    struct Case {
        zk_uint8 type;
        zk_uint8 index;
        bool flag;
        zk_int32 slot;
        zk_uint8 itemType;
        zk_uint8 level;
        zk_uint8 attribute;
        zk_float32 durability;
    };
    // The groups start at slots 0, 6 and 16: type 61 with index 3 writes slot 6 + 3 = 9, and type
    // 62 with index 2 writes 16 + 2 = 18. A set flag gives durability 0, a clear one -1.
    const Case cases[] = {
        {60, 5, false, 5, kEquipItemTypeWeapon, 0xA, 0x9, -1.0f},
        {60, 0, true, 0, kEquipItemTypeWeapon, 0xA, 0x9, 0.0f},
        {61, 3, false, 9, kEquipItemTypeProtector, 0xA, 0, -1.0f},
        {62, 2, true, 18, kEquipItemTypeRing, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        // Gives each case its own number in a failure message, such as 605 for type 60 with index
        // 5.
        SCOPED_TRACE(c.type * 10 + c.index);
        // Every packet carries level 0xA and attribute 0x9, so the table's zeros show what a type
        // ignores: 61 drops the attribute, 62 drops both. The param id differs by slot, which
        // exposes a write to the wrong one.
        Receive(c.type, SlotGroup(1000 + c.slot, c.index, c.flag, 0xA, 0x9));
        const EquipSetEntry& entry = Slot(c.slot);
        EXPECT_EQ(entry.ref.itemId, 0u);
        EXPECT_EQ(entry.ref.paramId, 1000 + c.slot);
        EXPECT_EQ(entry.ref.itemType, c.itemType);
        EXPECT_EQ(entry.level, c.level);
        EXPECT_EQ(entry.attribute, c.attribute);
        EXPECT_EQ(entry.durability, c.durability);
    }
    // An index past its group, a peer without a player, or another size: nothing.
    Receive(60, SlotGroup(555, 6, false, 0, 0));
    // Index 4 is the first that type 61 refuses, as 6 is for type 60. Unchecked, index 6 of type
    // 60 would land on slot 6, the first of the next group.
    Receive(61, SlotGroup(555, 4, false, 0, 0));
    Receive(62, SlotGroup(555, 7, false, 0, 0));
    Receive(60, SlotGroup(555, 1, false, 0, 0), kOtherPeer);
    Receive(60, {1, 2, 3, 4, 5, 6, 7});
    // Searches the whole set for 555, not just the addressed slots, because a missing limit would
    // write into a neighbouring group.
    for (zk_int32 slot = 0; slot < kEquipSlotCount; ++slot) EXPECT_NE(Slot(slot).ref.paramId, 555) << slot;
}

TEST_F(EquipPacketTest, TheExtendedRecordIsExactlyFivePlusFourPerValueAndAtMostFourteen) {
    const zk_uint32 word = DurabilityEventList::MakeWeaponWord(1, 0, DurabilityEventList::kEventBroken);
    auto Words = [word](zk_uint32 n) { return std::vector<zk_uint32>(n, word); };
    // A reference, so each size check below sees the live list.
    DurabilityEventList::Words& pending = player->equip.GetPendingEvents();
    Receive(63, ExtendedRecord(kPlayerId, 2, Words(2)));
    EXPECT_EQ(pending.size(), 2u);
    // The list goes from 2 to 14 entries, not to 16: a record replaces the pending events and does
    // not add to them. Its size is 5 + 4 * 14 = 61 bytes.
    Receive(63, ExtendedRecord(kPlayerId, 14, Words(14)));
    EXPECT_EQ(pending.size(), 14u);
    struct Case {
        const char* what;
        Bytes body;
    };
    Bytes extra = ExtendedRecord(kPlayerId, 1, Words(1));
    extra.push_back(0);
    // Each body breaks one rule. Fifteen values have the matching size of 65 bytes and fail on the
    // count alone; three announced values need 17 bytes but only 13 come; the fourth body ends
    // before its count.
    const Case dropped[] = {
        {"fifteen values", ExtendedRecord(kPlayerId, 15, Words(15))},
        {"a word short", ExtendedRecord(kPlayerId, 3, Words(2))},
        {"a byte over", extra},
        {"no count byte", {0xFE, 0xFF, 0xFF, 0xFF}},
        {"a stranger's", ExtendedRecord(kEnemyId, 1, Words(1))},
    };
    for (const Case& c : dropped) {
        SCOPED_TRACE(c.what);
        Receive(63, c.body);
        EXPECT_EQ(pending.size(), 14u);
    }
    // A count of 0 is a valid record and clears the list, unlike the dropped bodies, which leave
    // it as it was.
    Receive(63, ExtendedRecord(kPlayerId, 0, {}));
    EXPECT_TRUE(pending.empty()) << "an empty record is five bytes";
}

TEST_F(EquipPacketTest, TheEnemyStateIsTwoBytesForTheEnemysEquipWeaponControl) {
    EnemyEquipWeaponCtrl weapons;
    // The receiver finds the weapon control through the enemy's action control, so the test hangs
    // its own there.
    WeaponAction action(enemy.get());
    action.weapons = &weapons;
    enemy->SetActionCtrl(&action);
    Receive(65, {kEnemyIndex, 3});
    Receive(65, {kEnemyIndex, 2, 0});
    Receive(65, {kEnemyIndex});
    // The three-byte and one-byte packets changed nothing. State 3 sits above the two low bits, so
    // the request is 1 + 12 = 13.
    EXPECT_EQ(weapons.GetRequest(), 0x01 | 3 << 2);
    Receive(65, EnemyState(kEnemyIndex, 4, true));
    // The packet's flag becomes bit 1 and the state is replaced, not merged: 1 + 2 + 16 = 19.
    EXPECT_EQ(weapons.GetRequest(), 0x01 | 1 << 1 | 4 << 2);
    // This machine's own enemy takes no peer's change.
    world.enemies.entries.back().ownedHere = true;
    Receive(65, EnemyState(kEnemyIndex, 1, false));
    EXPECT_EQ(weapons.GetRequest(), 0x01 | 1 << 1 | 4 << 2);
    // The action control is a local, so it is taken off the enemy before it goes out of scope.
    enemy->SetActionCtrl(nullptr);
    // The sender sends the two bytes it is given.
    const Bytes record = EnemyState(kEnemyIndex, 2, false);
    // The sender gets a bare pointer without a length, so the caller must supply both bytes.
    EXPECT_TRUE(ChrPacketSender::SendEnemyStateByte(record.data()));
    ASSERT_EQ(world.session.sent.size(), 1u);
    EXPECT_EQ(world.session.sent[0].type, 65u);
    EXPECT_EQ(world.session.sent[0].body, record);
}

TEST_F(EquipPacketTest, CharacterSendersNeedTheCharacterDrivenHereAndRecordOnlyTheLocalType) {
    PacketCharacter& local = *player;
    local.SetType(1);  // the local player's own type: ChrType column 1 is 0
    // Not driven here: nothing.
    EXPECT_FALSE(ChrPacketSender::SendHoldStyle(&local, 4));
    EXPECT_TRUE(world.session.sent.empty());
    // From here the character is driven on this machine, and the call refused above succeeds.
    local.GetOperator()->SetControlMode(1);
    EXPECT_TRUE(ChrPacketSender::SendHoldStyle(&local, 4));
    EXPECT_TRUE(ChrPacketSender::SendSlotSelection(&local, 1, 2));
    EXPECT_TRUE(ChrPacketSender::SendSlotItem(&local, 1, 6000000));
    ASSERT_EQ(world.session.sent.size(), 3u);
    EXPECT_EQ(world.session.sent[0].body, HoldStyle(kPlayerId, 4));
    EXPECT_EQ(world.session.sent[1].body, SlotSelection(kPlayerId, 1, 2));
    // The sender takes the hand before the item, while the body helper takes the item before the
    // hand.
    EXPECT_EQ(world.session.sent[2].body, SlotItem(kPlayerId, 6000000, 1));
    std::vector<GhostRecord> ghosts = GhostRecords(world.ghosts.GetRecorder());
    ASSERT_EQ(ghosts.size(), 3u);
    // Packets 57, 58 and 59 are recorded as ghost kinds 2, 3 and 4, each with the same bytes that
    // were sent.
    for (zk_uint32 i = 0; i < 3; ++i) {
        EXPECT_EQ(ghosts[i].kind, 2 + i);
        EXPECT_EQ(ghosts[i].payload, world.session.sent[i].body);
    }
    // Another type is only sent; offline nothing is sent.
    local.SetType(kRemotePlayerType);
    EXPECT_TRUE(ChrPacketSender::SendHoldStyle(&local, 1));
    // The character is still driven here, so the packet goes out, but its type is no longer the
    // local player's and the ghost count stays at 3.
    EXPECT_EQ(GhostRecords(world.ghosts.GetRecorder()).size(), 3u);
    NetSessionTestSupport::InstallSessionManager(nullptr);
    EXPECT_FALSE(ChrPacketSender::SendSlotItem(&local, 7, 1));
    NetSessionTestSupport::InstallSessionManager(&world.session);
    // Three packets as the local type and one as the remote type; the refused and offline calls
    // added none.
    EXPECT_EQ(world.session.sent.size(), 4u);
}

TEST_F(EquipPacketTest, SlotGroupAndRecordSenders) {
    // The last argument asks for a ghost record. It is true here and false in the next call, which
    // is why a single record of kind 5 is expected below.
    EXPECT_TRUE(ChrPacketSender::SendEquipSlotGroup0(700, 2, true, 0xA, 0x9, true));
    EXPECT_TRUE(ChrPacketSender::SendEquipSlotGroup6(701, 3, false, 0x1, 0x2, false));
    EXPECT_TRUE(ChrPacketSender::SendEquipSlotGroup16(702, 1, true));
    ASSERT_EQ(world.session.sent.size(), 3u);
    EXPECT_EQ(world.session.sent[0].body, SlotGroup(700, 2, true, 0xA, 0x9));
    EXPECT_EQ(world.session.sent[1].body, SlotGroup(701, 3, false, 0x1, 0x2));
    // Group 16 has no level or attribute to give, so both travel as 0.
    EXPECT_EQ(world.session.sent[2].body, SlotGroup(702, 1, true, 0, 0));
    std::vector<GhostRecord> ghosts = GhostRecords(world.ghosts.GetRecorder());
    ASSERT_EQ(ghosts.size(), 1u);
    EXPECT_EQ(ghosts[0].kind, 5u);
    // 63 only for the local player: the id, the count and the words.
    DurabilityEventList::Words list;
    list.push_back(DurabilityEventList::MakeWeaponWord(0, 1, DurabilityEventList::kEventRepaired));
    // The player still has the remote type here, so the record is refused; the same call succeeds
    // once the type is 1.
    EXPECT_FALSE(ChrPacketSender::SendExtendedEquipRecord(list, player.get()));
    player->SetType(1);
    EXPECT_TRUE(ChrPacketSender::SendExtendedEquipRecord(list, player.get()));
    EXPECT_EQ(world.session.sent.back().type, 63u);
    EXPECT_EQ(world.session.sent.back().body, ExtendedRecord(kPlayerId, 1, {list[0]}));
    // An empty list is sent too, as a record with count 0, so that the receiving side can clear
    // its own.
    EXPECT_TRUE(ChrPacketSender::SendExtendedEquipRecord(DurabilityEventList::Words(), player.get()));
    EXPECT_EQ(world.session.sent.back().body, ExtendedRecord(kPlayerId, 0, {}));
    NetSessionTestSupport::InstallSessionManager(nullptr);
    EXPECT_FALSE(ChrPacketSender::SendExtendedEquipRecord(list, player.get()));
    EXPECT_FALSE(ChrPacketSender::SendEquipSlotGroup16(702, 1, true));
    NetSessionTestSupport::InstallSessionManager(&world.session);
}

}  // namespace ChrEquipPacketReceiverTest
