// Special effects in multiplayer play: serials, the frame's removals sent in one sorted batch, the
// packets of applications, received packets routed to their character or held back, what a
// received application may not do, and the snapshot a joining player receives.
#include "Title/Source/Game/Character/SpEffect/SpEffectNetCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Game/Item2/HeldItemsTestSupport.h"
#include "SpEffectTestSupport.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectVisualActions.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Game/Item2/ItemTableTestSupport.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"

namespace SpEffectNetTest {

using namespace SpEffectTestSupport;

constexpr zk_int32 kA = 100000001;
constexpr zk_int32 kB = 100000002;

// A received key: 2 s of type 0 in mode 1.
zk_float32 Key() {
    return SpEffect::MakeKey(2.0f, 0, 1);
}

// One sent packet, flattened so that whole vectors can be compared. Operation 0 is an application
// and 1 a removal; kind 0 addresses a player by index and kind 1 a placed character by its
// placement. The flag is filled from the packet's relay field, and the expectations here want 0
// for players and 1 for enemies.
struct Sent {
    zk_int32 operation;
    zk_int32 kind;
    zk_int32 id;
    zk_int32 effectId;
    zk_uint32 serial;
    zk_float32 key;
    zk_int32 flag;
    // The key is compared exactly, without a tolerance. That works because the expected keys come
    // from the same MakeKey call with the same arguments; a NaN key would not even equal itself.
    bool operator==(const Sent& o) const {
        return operation == o.operation && kind == o.kind && id == o.id && effectId == o.effectId &&
               serial == o.serial && key == o.key && flag == o.flag;
    }
};

// gtest finds this operator through the namespace of Sent and uses it to print the fields when a
// comparison fails, so it has to stay in the same namespace as the struct.
std::ostream& operator<<(std::ostream& out, const Sent& s) {
    return out << "(" << s.operation << ", " << s.kind << ", " << s.id << ", " << s.effectId << ", "
               << s.serial << ", " << s.key << ", " << s.flag << ")";
}

class NetTest : public SpEffectTest {
protected:
    // Hands over what went out since the last call: the tests below call it twice and expect the
    // second vector to hold the newer packets alone. Fields are filled by position, so their order
    // must follow Sent.
    std::vector<Sent> TakeSent() {
        std::vector<Sent> sent;
        for (const ZKTest::SpEffectOnline::SentEffect& s : online.TakeSentEffects())
            sent.push_back({s.operation, s.kind, s.id, s.effectId, s.serial, s.key, s.relay});
        return sent;
    }
    // A player of this machine (index 0) and a remote one (index 1).
    Player* LocalPlayer() {
        // The number given to AddPlayer is not the network index. The index that packets carry
        // comes from PutPlayer, here 0.
        Player* player = AddPlayer(1);
        NetPlayerTableTestSupport::PutPlayer(players, 0, player);
        return player;
    }
    Player* RemotePlayer(zk_uint32 slot = 5) {
        Player* player = AddPlayer(slot);
        // Clearing controlledHere is what opens the player to received applications. With it set,
        // ApplyFromNetwork returns 0 and changes nothing.
        player->netRecord.controlledHere = 0;
        NetPlayerTableTestSupport::PutPlayer(players, 1, player);
        return player;
    }
    // The front end's common operator, for the event item window (installed by the tests that read it).
    FeCommonTest::CommonAndBasicOperatorsFactory frontEnd;
};

TEST_F(NetTest, SerialsRiseAboveReceivedOnesComparedAsUnsigned) {
    // The serial counter works without an owner, so a null one is enough for this part.
    SpEffectNetCtrl net(ZKKR::GetDefaultHeap(), nullptr);
    EXPECT_EQ(net.NextSerial(), 1u);
    // A received serial moves the next own serial to one above it if that is larger: 6 gives 7,
    // then 41 gives 42. The later 3 would give 4, which is below 42, so the counter stays.
    net.RaiseSerial(6);
    net.RaiseSerial(41);
    EXPECT_EQ(net.PeekNextSerial(), 42u);
    net.RaiseSerial(3);
    EXPECT_EQ(net.PeekNextSerial(), 42u);

    InstallWideUse({SpEffectEvent(kA, {StatusTime(1.0f)})});
    GoOnline();
    Enemy* enemy = AddEnemy();
    PlaceOnGenerator(enemy, false);
    SpEffectNetCtrl* remote = enemy->Ctrl()->GetNetCtrl();
    // The next serial is now 20, the value that the wrapped case below must leave alone.
    remote->RaiseSerial(19);
    enemy->Ctrl()->ApplyFromNetwork(kA, 0xFFFFFFFFu, 1.0f);  // + 1 wraps to 0: not larger
    EXPECT_EQ(remote->PeekNextSerial(), 20u);
    // 0xFFFFFFF0 + 1 is 0xFFFFFFF1. Read as signed it would be -15 and lose against 20; as
    // unsigned it is larger and is taken.
    enemy->Ctrl()->ApplyFromNetwork(kA, 0xFFFFFFF0u, 1.0f);
    EXPECT_EQ(remote->PeekNextSerial(), 0xFFFFFFF1u);
}

TEST_F(NetTest, AFramesRemovalsAreSentSortedWithoutDuplicatesOnlyForCharactersControlledHere) {
    GoOnline();
    Player* player = LocalPlayer();
    SpEffectNetCtrl* net = player->Ctrl()->GetNetCtrl();
    // Recorded out of order and with (kA, 5) twice. The flush sorts by effect id first and serial
    // second, so -3 with serial 7 goes before kA with 5 and 9. The ids compare as signed, since -3
    // would otherwise come last. Four records become three packets.
    net->RecordRemoval(kA, 9);
    net->RecordRemoval(kA, 5);
    net->RecordRemoval(kA, 5);
    net->RecordRemoval(-3, 7);
    net->Flush();
    EXPECT_EQ(net->GetRecordCount(), 0u);
    EXPECT_EQ(
        TakeSent(),
        (std::vector<Sent>{{1, 0, 0, -3, 7, 0.0f, 0}, {1, 0, 0, kA, 5, 0.0f, 0}, {1, 0, 0, kA, 9, 0.0f, 0}}));

    Enemy* enemy = AddEnemy();
    PlaceOnGenerator(enemy, false);
    SpEffectNetCtrl* remote = enemy->Ctrl()->GetNetCtrl();
    // On a character controlled elsewhere the flush drops the records instead of sending them. The
    // count still has to fall to 0, or the list would grow from frame to frame.
    remote->RecordRemoval(kA, 1);
    remote->Flush();
    EXPECT_EQ(remote->GetRecordCount(), 0u);
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(NetTest, ApplicationsAndRemovalsAreAddressedByPlayerIndexOrPlacement) {
    InstallWideUse({SpEffectEvent(kA, {StatusTime(3.0f)}),
                    SpEffectEvent(kB, {SpEffectOp(101050, 1, SpEffectArgs().F32(10.0f).F32(1.0f).U8(0))})});
    GoOnline();
    Player* player = LocalPlayer();
    Enemy* enemy = AddEnemy();
    const zk_int32 placement = PlaceOnGenerator(enemy, true);
    // Both applications of kA use type 0 and mode 1, so one key serves for the two expected
    // packets.
    const zk_float32 key = SpEffect::MakeKey(3.0f, 0, 1);

    // The two characters count their serials separately, which is why both packets below carry
    // serial 1.
    ASSERT_NE(player->Ctrl()->Add(Request(kA)), 0);
    ASSERT_NE(enemy->Ctrl()->Add(Request(kA)), 0);
    player->Ctrl()->Add(Request(kB));  // an instant heal has no key: not sent
    EXPECT_EQ(TakeSent(), (std::vector<Sent>{{0, 0, 0, kA, 1, key, 0}, {0, 1, placement, kA, 1, key, 1}}));

    // The removal packet repeats the id and serial of the application, so the receiver can find
    // the same slot, and its key is 0. A step of zero time lets the removal run its course without
    // moving any countdown.
    enemy->Ctrl()->RemoveById(kA);
    enemy->Ctrl()->Update(0.0f);
    EXPECT_EQ(TakeSent(), (std::vector<Sent>{{1, 1, placement, kA, 1, 0.0f, 1}}));

    // Without a player index, or with no multiplay flow, nothing goes out.
    NetPlayerTableTestSupport::ClearPlayers(players);
    // The player still holds kA from above. Mode 4 lets one id hold several slots, so this
    // application is not swallowed by the first one, and the missing packet is due to the missing
    // index.
    player->Ctrl()->Add(Request(kA, IndexOf(0), 4));
    // The enemy is addressed by placement and needs no player index, so for it the idle flow is
    // the sole reason for silence.
    online.SetMultiplayIdle(true);
    enemy->Ctrl()->Add(Request(kA));
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(NetTest, AReceivedApplicationIsPermanentTakesTheKeysTimeAndCarriesTheItemByte) {
    // The effect visual of priority 255 shows the carried byte as its priority.
    const auto visual = SpEffectOp(100040, 1, SpEffectArgs().S32(5).U8(1).U8(1).U8(255).U8(0).F32(0.0f));
    InstallWideUse({SpEffectEvent(kA, {StatusTime(9.0f), visual}), SpEffectEvent(kB, {StatusTime(9.0f)})});
    // Reads the carried byte back from the last action in the list, which works because the visual
    // stands after the status in kA. It gives -1 when the list is empty or its last action is no
    // visual effect, so a missing action cannot pass for a carried byte of 0.
    const auto carried = [](SpEffectCtrl* ctrl) {
        SpEffectActionList* list = ctrl->GetActionList();
        const auto* sfx =
            list->GetCount() > 0
                ? dynamic_cast<const SpEffectActionImpl_Basic_Sfx*>(list->GetAction(list->GetCount() - 1))
                : nullptr;
        return sfx != nullptr ? static_cast<zk_int32>(sfx->GetPriority()) : -1;
    };
    const zk_size_t rowSize = Item2ParamContainer::GetRowSize(Item2ParamContainer::kItemParam);
    std::vector<ZKTest::ChrParamRow> rows;
    // Offset 4 of a row holds the effect id and byte 78 the value to carry. Row 1 names kB and
    // must be passed over; rows 2 and 3 both name kA, and the expected 0x5A shows that the first
    // matching row wins over the later 0x11.
    rows.emplace_back(1, rowSize);
    rows.back().I32(4, kB).U8(78, 0x33);
    rows.emplace_back(2, rowSize);
    rows.back().I32(4, kA).U8(78, 0x5A);
    rows.emplace_back(3, rowSize);
    rows.back().I32(4, kA).U8(78, 0x11);
    ItemTableTestSupport::ItemTableInstaller items(&game->GetGameDataManager()->GetItemParams());
    ASSERT_TRUE(items.Install(Item2ParamContainer::kItemParam, ZKTest::WriteChrParamTable(rows)));
    GoOnline();
    Enemy* enemy = AddEnemy();
    PlaceOnGenerator(enemy, false);
    SpEffectCtrl* ctrl = enemy->Ctrl();
    // The key differs from the effect's own data in all it can: 4 s instead of 9 s, type 20 and
    // mode 2. The slot must show the key's values.
    const zk_float32 key = SpEffect::MakeKey(4.0f, 20, 2);
    ASSERT_NE(ctrl->ApplyFromNetwork(kA, 30, key), 0);
    EXPECT_EQ(carried(ctrl), 0x5A);
    const auto* slot = ctrl->GetGroups()->status.GetHead();
    EXPECT_EQ(slot->serial, 30);
    EXPECT_EQ(slot->stateType, 20);
    EXPECT_EQ(slot->overlapMode, 2);
    // Time, type and mode share one float, so the time read back is close to 4 but need not equal
    // it.
    EXPECT_NEAR(slot->GetRemainingTime(), 4.0f, 1e-3f);
    EXPECT_TRUE(ctrl->RemoveFromNetwork(kA, 30));
    // No Update runs between the two removals, so the second one fails although nothing has
    // cleaned up in between: a slot that has been ended no longer matches.
    EXPECT_FALSE(ctrl->RemoveFromNetwork(kA, 30));

    // A table whose rows are too short to hold byte 78 is refused.
    std::vector<ZKTest::ChrParamRow> shortRows;
    // A row of 60 bytes ends at byte 59, so reading byte 78 from it would run past its end.
    shortRows.emplace_back(1, 60);
    shortRows.back().I32(4, kA).U8(59, 0x11);
    // Refusing the table is the expected outcome, so logging is off around it. It is switched on
    // again before the next ASSERT, which could leave the test early.
    AppLog::SetEnabled(false);
    items.Install(Item2ParamContainer::kItemParam, ZKTest::WriteChrParamTable(shortRows));
    EXPECT_FALSE(game->GetGameDataManager()->GetItemParams().GetItemParam().IsLoaded());
    AppLog::SetEnabled(true);
    // The refused table also takes the place of the good one. The application still succeeds
    // without item rows, and the carried byte falls back to 0 instead of the earlier 0x5A.
    ASSERT_NE(ctrl->ApplyFromNetwork(kA, 31, key), 0);
    EXPECT_EQ(carried(ctrl), 0);
}

TEST_F(NetTest, WhatThisMachineControlsIsNeverChangedFromOutside) {
    InstallWideUse({SpEffectEvent(kA, {StatusTime(9.0f)})});
    Player* player = LocalPlayer();
    // Solo: every character is controlled here.
    EXPECT_EQ(player->Ctrl()->ApplyFromNetwork(kA, 3, Key()), 0);
    GoOnline();
    Enemy* enemy = AddEnemy();
    PlaceOnGenerator(enemy, true);
    EXPECT_EQ(player->Ctrl()->ApplyFromNetwork(kA, 3, Key()), 0);
    EXPECT_EQ(enemy->Ctrl()->ApplyFromNetwork(kA, 3, Key()), 0);
    ASSERT_NE(player->Ctrl()->Add(Request(kA)), 0);
    // Serial 1 is the one that the local Add above gave out, so a matching slot exists. The
    // removal fails because the player is controlled here, not because nothing was found.
    EXPECT_FALSE(player->Ctrl()->RemoveFromNetwork(kA, 1));
    EXPECT_EQ(player->Ctrl()->GetGroups()->status.GetCount(0), 1u);
    // The local Add used serial 1. Had the refused applications with serial 3 touched the counter,
    // the next one would be at least 4.
    EXPECT_EQ(player->Ctrl()->GetNetCtrl()->PeekNextSerial(), 2u);

    Player* remote = RemotePlayer();
    // A key that is not finite gives no usable time, so it is refused even for a remote player.
    // The last line repeats serial 4 with a finite key and succeeds, which leaves the key as the
    // one cause.
    for (zk_float32 bad :
         {std::numeric_limits<zk_float32>::quiet_NaN(), std::numeric_limits<zk_float32>::infinity()})
        EXPECT_EQ(remote->Ctrl()->ApplyFromNetwork(kA, 4, bad), 0);
    EXPECT_EQ(remote->Ctrl()->GetGroups()->status.GetCount(0), 0u);
    EXPECT_NE(remote->Ctrl()->ApplyFromNetwork(kA, 4, Key()), 0);
}

TEST_F(NetTest, AReceivedApplicationChangesNoEquipmentItemsOrMenus) {
    SpEffectArgs list;
    // Entries are 16 bytes wide and go by equipment slot, so 21 * 16 puts item 5 into the entry of
    // slot 21, the slot read at the end. The list is filled up to 52 entries.
    list.PadTo(21 * 16).S32(5).S32(1).PadTo(52 * 16);  // into quick slot 1
    // The status stands last on purpose: its slot shows that the operations before it were passed
    // over one by one and did not stop the rest of the effect.
    InstallWideUse(
        {SpEffectEvent(kA, {SpEffectOp(100110, 0, list), SpEffectOp(100110, 1, SpEffectArgs().U8(5).PadTo(8)),
                            SpEffectOpWithoutArguments(100110, 2), SpEffectOpWithoutArguments(100180, 5),
                            SpEffectOpWithoutArguments(100180, 6), StatusTime(2.0f)})});
    HeldItemsTestSupport::HeldItems held(game->GetGameDataManager(), {5, 62020000});
    ASSERT_TRUE(held.IsReady());
    ItemInventory2* inventory = held.GetInventory();
    // Item 5 has to be held and equipped beforehand. Without it there would be nothing to equip
    // from the list and nothing to empty, and the slot checks below would prove nothing.
    ASSERT_TRUE(held.Hold(5, 1));
    inventory->EquipEntryInSlot(18, inventory->GetEntry(inventory->FindEntryIndexOf(5)));
    PlayerGameData data;
    GoOnline();
    LocalPlayer()->SetGameData(&data);
    online.SetEventItemThreshold(0);
    // A player of the local player's type that another machine controls.
    Player* remote = RemotePlayer();
    ASSERT_TRUE(frontEnd.Install(game->GetFeManager()));
    // Clears what the setup logged, so the search for the menu line sees just the calls made by
    // the received application.
    GameCallLog::Clear();
    ASSERT_NE(remote->Ctrl()->ApplyFromNetwork(kA, 8, Key()), 0);
    EXPECT_EQ(remote->Ctrl()->GetGroups()->status.GetCount(0), 1u);  // the rest of it runs
    EXPECT_EQ(inventory->GetEntryInEquipmentSlot(21), nullptr) << "no item equipped from the list";
    EXPECT_NE(inventory->GetEntryInEquipmentSlot(20), nullptr) << "no slot emptied";
    EXPECT_EQ(inventory->CountHeld(62020000, 3), 0) << "no item added";
    EXPECT_FALSE(GameTestSupport::Contains(GameCallLog::Lines(), "FeManager.OpenNpcMenu 23"));
    EXPECT_TRUE(frontEnd.common->requests.empty()) << "no event item window";
}

TEST_F(NetTest, AnEffectPacketReachesThePlayerOnlyFromTheMemberWhoDrivesIt) {
    InstallWideUse({SpEffectEvent(kA, {StatusTime(9.0f)})});
    GoOnline();
    Player* remote = RemotePlayer();
    const ZKJT::JTPlayerDataHandle driver = NetSessionTestSupport::NetTestMember(5);
    // Ties the handle of member 5 to player index 1. This link is what a packet's sender is
    // checked against.
    NetPlayerTableTestSupport::SetActivePlayer(players, driver, remote, 1);
    NetP2pPacketBase* effects = packets.GetObject(9);
    ASSERT_NE(effects, nullptr);
    // Builds the same packet for any sender, so the two calls below differ in nothing but who sent
    // it. The layout is control at 0, target at 4, effect id at 8, serial at 12 and the float key
    // at 16, 20 bytes in all.
    const auto receive = [&](const ZKJT::JTPlayerDataHandle& sender) {
        zk_uint8 body[20] = {};
        ZKUT::StoreLittleEndian32(body + 4, 1);  // control 0: apply to a player; player 1
        ZKUT::StoreLittleEndian32(body + 8, static_cast<zk_uint32>(kA));
        ZKUT::StoreLittleEndian32(body + 12, 2);
        const zk_float32 key = Key();
        // The float is copied bit for bit, because type and mode are packed into it and a
        // conversion to an integer would lose them.
        std::memcpy(body + 16, &key, 4);
        effects->OnReceivePacket(48, body, sizeof body, sender);
    };
    receive(NetSessionTestSupport::NetTestMember(6));
    EXPECT_EQ(remote->Ctrl()->GetGroups()->status.GetCount(0), 0u) << "a member that drives no player";
    receive(driver);
    EXPECT_EQ(remote->Ctrl()->GetGroups()->status.GetCount(0), 1u);
}

TEST_F(NetTest, ReceivedPacketsReachOnlyCharactersTheirSenderControlsOrWaitForThem) {
    InstallWideUse({SpEffectEvent(kA, {StatusTime(9.0f)})});
    Player* remote = RemotePlayer();
    Enemy* enemy = AddEnemy();
    const zk_int32 placement = PlaceOnGenerator(enemy, false);
    Enemy* mine = AddEnemy(3);
    const zk_int32 minePlacement = PlaceOnGenerator(mine, true);
    // With no character on the generator the last argument decides: with 3 the packet may wait for
    // the character, with 2 it is refused.
    const zk_int32 waiting = PlaceOnGenerator(nullptr, false, 3);
    const zk_int32 gone = PlaceOnGenerator(nullptr, false, 2);

    EXPECT_EQ(SpEffectNetCtrl::ReceiveApply(1, 0, 1, kA, 2, Key()),
              SpEffectNetCtrl::kReceiveIgnored);  // offline
    GoOnline();
    // For players the sender must be the target's own index; for placed characters the target must
    // not be controlled here. Kinds other than 0 and 1 are refused. The rows run in order on
    // shared state, and the counts after the loop add up what they left behind.
    const struct {
        zk_int32 sender;
        zk_int32 kind;
        zk_int32 target;
        zk_float32 key;
        SpEffectNetCtrl::ReceiveResult result;
    } cases[] = {
        {1, 0, 1, Key(), SpEffectNetCtrl::kReceiveApplied},
        {2, 0, 1, Key(), SpEffectNetCtrl::kReceiveRefused},  // another peer speaks for player 1
        {1, 0, 1, std::numeric_limits<zk_float32>::quiet_NaN(), SpEffectNetCtrl::kReceiveRefused},
        {3, 0, 3, Key(), SpEffectNetCtrl::kReceivePending},  // player 3 is not there yet
        {1, 1, placement, Key(), SpEffectNetCtrl::kReceiveApplied},
        {1, 1, minePlacement, Key(), SpEffectNetCtrl::kReceiveRefused},
        {1, 1, waiting, Key(), SpEffectNetCtrl::kReceivePending},
        {1, 1, gone, Key(), SpEffectNetCtrl::kReceiveRefused},
        {1, 1, -1, Key(), SpEffectNetCtrl::kReceiveRefused},
        {1, 2, 1, Key(), SpEffectNetCtrl::kReceiveRefused},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpEffectNetCtrl::ReceiveApply(c.sender, c.kind, c.target, kA, 2, c.key), c.result)
            << c.sender << " " << c.kind << " " << c.target;
    EXPECT_EQ(remote->Ctrl()->GetGroups()->status.GetCount(0), 1u);
    EXPECT_EQ(enemy->Ctrl()->GetGroups()->status.GetCount(0), 1u);
    EXPECT_EQ(mine->Ctrl()->GetGroups()->status.GetCount(0), 0u);
    // Waiting packets go to two places: those for players to the summons, together with the index,
    // and those for enemies to one group keyed by placement. One packet in each shows that refused
    // and applied ones were not kept.
    ASSERT_EQ(summons.GetHeldEffectPackets().size(), 1u);
    EXPECT_EQ(summons.GetHeldEffectPackets()[0].playerIndex, 3);
    EXPECT_EQ(summons.GetHeldEffectPackets()[0].effectId, kA);
    EXPECT_EQ(SpEffectNet::EnemyPendingGroup().GetKey(), waiting);
    EXPECT_EQ(SpEffectNet::EnemyPendingGroup().GetCount(), 1);

    // The removal ends the slot that the table's enemy row made with serial 2. The Update after it
    // takes the slot out of the group.
    EXPECT_EQ(SpEffectNetCtrl::ReceiveRemove(1, 1, placement, kA, 2), SpEffectNetCtrl::kReceiveApplied);
    enemy->Ctrl()->Update(0.0f);
    EXPECT_EQ(enemy->Ctrl()->GetGroups()->status.GetCount(0), 0u);
    online.SetMultiplayIdle(true);
    // Player 1 still has its slot and the sender is the right one, so the idle flow alone accounts
    // for the result.
    EXPECT_EQ(SpEffectNetCtrl::ReceiveRemove(1, 0, 1, kA, 2), SpEffectNetCtrl::kReceiveIgnored);
}

TEST_F(NetTest, ThePendingBufferHolds16PacketsForOneTargetAndDeliversThemInOrder) {
    InstallWideUse({SpEffectEvent(kA, {StatusTime(9.0f)})});
    GoOnline();
    const zk_int32 first = PlaceOnGenerator(nullptr, false, 3);
    const zk_int32 second = PlaceOnGenerator(nullptr, false, 3);
    SpEffectNetPending pending;
    // Serials 10 to 26 are offered. Indexes 0 to 15 fit and index 16 is turned away; a full buffer
    // refuses the newcomer and does not push out the oldest packet.
    for (zk_int32 i = 0; i < 17; ++i) {
        SpEffectNetPending::Packet packet;
        packet.effectId = kA;
        packet.serial = 10 + i;
        packet.key = 1.0f;
        EXPECT_EQ(pending.Add(first, packet), i < 16) << i;
    }
    EXPECT_EQ(pending.GetCount(), 16);
    // The loop above left operation at its default, which means apply; 1 makes this one a removal.
    SpEffectNetPending::Packet removal;
    removal.operation = 1;
    removal.effectId = kA;
    removal.serial = 10;
    EXPECT_TRUE(pending.Add(second, removal));  // a new target: the buffer starts again
    EXPECT_EQ(pending.GetCount(), 1);
    EXPECT_EQ(pending.GetKey(), second);

    SpEffectNetPending::Packet apply;
    apply.effectId = kA;
    apply.serial = 10;
    apply.key = Key();
    pending.Clear();
    // The order matters: were the removal delivered first, it would find no slot, and the
    // application after it would leave the effect running.
    ASSERT_TRUE(pending.Add(second, apply));
    ASSERT_TRUE(pending.Add(second, removal));
    Enemy* enemy = AddEnemy();
    // Delivery goes through the same checks as a direct packet, so the enemy must not be
    // controlled here.
    PlaceOnGenerator(enemy, false);
    pending.Deliver(first, enemy->component.get());  // another key: kept
    EXPECT_EQ(pending.GetCount(), 2);
    pending.Deliver(second, enemy->component.get());
    EXPECT_EQ(pending.GetCount(), 0);
    EXPECT_EQ(enemy->component->timedCount, 1u);
    ASSERT_NE(enemy->Ctrl()->GetGroups()->status.GetHead(), nullptr);
    // The slot is still in the group because no Update has run since; it is merely marked as
    // ended.
    EXPECT_TRUE(enemy->Ctrl()->GetGroups()->status.GetHead()->IsEnded());  // then removed
}

TEST_F(NetTest, AJoiningPlayersSnapshotCarriesEachSerialsBestKeyLessTheTimeSince) {
    InstallWideUse(
        {SpEffectEvent(kA, {StatusTime(4.0f), HealValue(1)}), SpEffectEvent(kB, {StatusTime(2.0f)})});
    GoOnline();
    // kA makes a timed slot of 4 s and an untimed heal slot under the same serial 1. The snapshot
    // keeps one record for that serial, with the key of the timed slot, since an untimed one has a
    // negative key.
    Player* player = LocalPlayer();
    ASSERT_NE(player->Ctrl()->Add(Request(kA)), 0);
    ASSERT_NE(player->Ctrl()->Add(Request(kB)), 0);
    // Keyed by network id: the player is 7, its copy 8.
    Player* copy = RemotePlayer();
    NetPlayerTableTestSupport::PutPlayer(players, 7, player);
    NetPlayerTableTestSupport::PutPlayer(players, 8, copy);

    SpEffectNetCtrl::RecordVector records;
    SpEffectNetCtrl::CollectSnapshot(player, records);
    ASSERT_EQ(records.size(), 2u);  // the two slots of serial 1 are one record
    EXPECT_EQ(records[0].effectId, kA);
    EXPECT_EQ(records[0].serial, 1u);
    EXPECT_EQ(records[0].key, SpEffect::MakeKey(4.0f, 0, 1));
    EXPECT_EQ(records[1].effectId, kB);

    SpEffectNetCtrl::Snapshot snapshot;
    snapshot[8] = {{kB, 99, 1.0f}};  // an existing key keeps its records
    SpEffectNetCtrl::BuildSnapshot(snapshot);
    ASSERT_EQ(snapshot.size(), 2u);
    EXPECT_EQ(snapshot[7].size(), 2u);
    EXPECT_EQ(snapshot[8][0].serial, 99u);

    SpEffectNetCtrl::Snapshot replay;
    replay[8] = {{kA, 5, 4.0f}};
    // The elapsed time is taken off the recorded key: 4.0 - 1.5 leaves 2.5 s.
    SpEffectNetCtrl::ReplaySnapshot(replay, 1.5f);
    EXPECT_EQ(copy->component->lastTimed.effectId, kA);
    // In this record key holds the serial, not the packed float of the packets; the time is in
    // duration.
    EXPECT_EQ(copy->component->lastTimed.key, 5u);
    EXPECT_FLOAT_EQ(copy->component->lastTimed.duration, 2.5f);
    // 4.0 - 5.0 would be negative, so the duration stops at 0. The record is still delivered and
    // counts towards the total below.
    SpEffectNetCtrl::ReplaySnapshot(replay, 5.0f);
    EXPECT_FLOAT_EQ(copy->component->lastTimed.duration, 0.0f);
    replay[9] = {{kA, 6, 4.0f}};  // no such character: skipped
    SpEffectNetCtrl::ReplaySnapshot(replay, 0.0f);
    // Three replays reached the copy, one for each call. The record under 9 added nothing and did
    // not stop the replay of 8.
    EXPECT_EQ(copy->component->timedCount, 3u);
}

}  // namespace SpEffectNetTest
