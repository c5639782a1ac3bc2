// The player character: the player section of a save record (layout, round trip, the failing
// blocks, the restore flags and the torch), the equipment-change entry points and their packets,
// and the small operations other subsystems call.
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/PlayerSaveWriter.h"
#include "Fixtures/PlayerTestCharacter.h"
#include "Title/Source/Game/Character/Action/Player/PlayerActionCtrl.h"
#include "Title/Game/Character/PlayerActionCtrlTestAccess.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Fixtures/ChrPacketWriter.h"
#include "Title/Game/Ghost/GhostRecordingTestSupport.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"

namespace PlayerCtrlTest {

using ZKTest::PlayerTestCharacter;

zk_uint32 Word(const ZKTest::Bytes& bytes, zk_uint32 at) {
    return static_cast<zk_uint32>(bytes[at]) | static_cast<zk_uint32>(bytes[at + 1]) << 8 |
           static_cast<zk_uint32>(bytes[at + 2]) << 16 | static_cast<zk_uint32>(bytes[at + 3]) << 24;
}

// The game data's own 200 bytes.
std::vector<zk_uint8> GameDataBytes(const PlayerGameData& data) {
    std::vector<zk_uint8> out(PlayerGameData::kSaveRecordSize);
    data.WriteSaveRecord(out.data());
    return out;
}

// A player whose every block holds a pattern of its own, with 32 distinct effect pairs (the game
// data: attributes 1-11, currency 1234, the second flag 200).
void FillBlocks(PlayerTestCharacter& player) {
    ASSERT_TRUE(player.gameData.SetAttributes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    player.gameData.AddCurrency(1234);
    player.gameData.SetSecondFlag(200);
    for (zk_uint32 i = 0; i < ChrAsmCtrl::kRecordBlockSize; ++i) player.appearance.record.block[i] = static_cast<zk_uint8>(2 + i);
    player.appearance.GetEquipSet().SetSlotItemById(0, 1234567, 1);
    player.appearance.GetEquipSet().SetSlotItemById(51, 7654321, 1);
    player.equip.SetHoldStyle(4);
    player.equip.SetCurrentWeapon(0, 2, true);
    player.equip.SetCurrentWeapon(1, 1, true);
    player.equip.SetOverrideWeapon(1, kEquipLanternWeaponId);
    for (zk_uint32 i = 0; i < 32; ++i) {
        player.effects.savedPairs[2 * i] = 1000 + i;
        player.effects.savedPairs[2 * i + 1] = 0xA0000000u + i;
    }
}

TEST(PlayerSaveTest, EachBlockLandsAtItsOffsetAndARoundTripHandsThePairsBackInOrder) {
    PlayerTestCharacter player;
    FillBlocks(player);
    ZKTest::Bytes record(PlayerCtrl::kSaveRecordSize, 0xEE);
    ASSERT_TRUE(player.WriteSaveData(record.data(), static_cast<zk_uint32>(record.size())));
    EXPECT_EQ(record[0], 1);
    EXPECT_EQ(record[199], static_cast<zk_uint8>(200));
    EXPECT_EQ(record[200], 2);
    EXPECT_EQ(record[200 + 161], static_cast<zk_uint8>(163));
    // The equipment set's id block.
    EXPECT_EQ(Word(record, 364), 1234567u);
    EXPECT_EQ(Word(record, 364 + 204), 7654321u);
    // The equipped state's record: hold style 4, current weapons 2 and 1, no left override, the
    // lantern on the right, spell 0.
    EXPECT_EQ(Word(record, 580), 4u);
    EXPECT_EQ(Word(record, 584), 2u);
    EXPECT_EQ(Word(record, 588), 1u);
    EXPECT_EQ(Word(record, 592), 0xFFFFFFFFu);
    EXPECT_EQ(Word(record, 596), static_cast<zk_uint32>(kEquipLanternWeaponId));
    EXPECT_EQ(Word(record, 600), 0u);
    for (zk_uint32 i = 0; i < 32; ++i) {
        EXPECT_EQ(Word(record, 604 + 4 * i), 1000 + i) << i;
        EXPECT_EQ(Word(record, 732 + 4 * i), 0xA0000000u + i) << i;
    }

    PlayerTestCharacter restored;
    ASSERT_TRUE(restored.ReadSaveData(record.data(), static_cast<zk_uint32>(record.size()), 1, 1));
    EXPECT_EQ(restored.effects.restores, 1);
    EXPECT_EQ(restored.effects.restoreKind, 1);
    EXPECT_EQ(restored.effects.restoreFlags, 1u);
    for (zk_uint32 i = 0; i < 64; ++i) EXPECT_EQ(restored.effects.restoredPairs[i], player.effects.savedPairs[i]) << i;
    EXPECT_EQ(GameDataBytes(restored.gameData), GameDataBytes(player.gameData));
    EXPECT_EQ(restored.gameData.GetCurrency(), 1234u);
    EXPECT_EQ(0, std::memcmp(restored.appearance.record.block, player.appearance.record.block, ChrAsmCtrl::kRecordBlockSize));
    EXPECT_EQ(restored.appearance.GetEquipSet().GetMirrorId(0), 1234567);
    EXPECT_EQ(restored.appearance.GetEquipSet().GetMirrorId(51), 7654321);
    EXPECT_EQ(restored.equip.GetHoldStyle(), 4);
    EXPECT_EQ(restored.equip.GetCurrentWeaponIndex(0), 2);
    EXPECT_EQ(restored.equip.GetCurrentWeaponIndex(1), 1);
    EXPECT_EQ(restored.equip.GetOverrideWeaponId(1), kEquipLanternWeaponId);

    // A hold style out of range fails the restore at the equipment.
    ZKUT::StoreLittleEndian32(record.data() + 580, 9);
    PlayerTestCharacter damaged;
    EXPECT_FALSE(damaged.ReadSaveData(record.data(), static_cast<zk_uint32>(record.size()), 1, 1));
    EXPECT_EQ(damaged.equip.GetHoldStyle(), 1);
    EXPECT_EQ(damaged.effects.restores, 0);
}

// Each block that fails stops the write or the restore there; what came before stays.
TEST(PlayerSaveTest, TheFirstFailingBlockStopsTheWriteAndTheRestore) {
    enum Fail { kAssembly, kNoAssembly, kNoEquip, kEffects, kShortRecord };
    for (Fail fail : {kAssembly, kNoAssembly, kNoEquip, kEffects, kShortRecord}) {
        SCOPED_TRACE(static_cast<int>(fail));
        PlayerTestCharacter player;
        FillBlocks(player);
        ZKTest::Bytes record(PlayerCtrl::kSaveRecordSize, 0);
        zk_uint32 size = PlayerCtrl::kSaveRecordSize;
        switch (fail) {
            case kAssembly: player.appearance.record.failWrite = true; break;
            case kNoAssembly: player.appearance.DropModel(); break;
            case kNoEquip: player.SetEquipData(nullptr); break;
            case kEffects: player.effects.failSave = true; break;
            case kShortRecord: size -= 1; break;
        }
        EXPECT_FALSE(player.WriteSaveData(record.data(), size));
        // Nothing of the pairs was written.
        EXPECT_EQ(Word(record, 604), 0u);

        PlayerTestCharacter restored;
        restored.appearance.GetEquipSet().SetSlotItemById(0, kEquipLanternWeaponId, 1);
        const ZKTest::Bytes whole = ZKTest::WritePlayerSaveRecord({});
        switch (fail) {
            case kAssembly: restored.appearance.record.failRead = true; break;
            case kNoAssembly: restored.appearance.DropModel(); break;
            case kNoEquip: restored.SetEquipData(nullptr); break;
            case kEffects: restored.effects.failRestore = true; break;
            case kShortRecord: break;
        }
        EXPECT_FALSE(restored.ReadSaveData(whole.data(), size, 0, 0));
        // The steps after the failure did not run.
        EXPECT_EQ(restored.status.pendingTorchChange, 0);
        // The game data's currency is bytes 28-31 of the pattern.
        EXPECT_EQ(restored.gameData.GetCurrency(), fail == kShortRecord ? 0u : 0x2F2E2D2Cu);
    }
}

// Before its face is made a player saves its model's own look, and a restore hands the look to
// the model, from which the face is then made.
TEST(PlayerSaveTest, WithoutAFaceTheModelsOwnLookIsSavedAndRestored) {
    PlayerTestCharacter player;
    player.appearance.hasRecord = false;
    ChrAsmAppearanceBlock look;
    look.SetDefaults(0, 0);
    for (zk_uint32 i = ChrAsmAppearanceBlock::kCoefficientsAt; i < ChrAsmAppearanceBlock::kSexAt; ++i)
        look.bytes[i] = static_cast<zk_uint8>(i);
    player.appearance.SetAppearance(&look.bytes);
    zk_uint8 expected[ChrAsmCtrl::kRecordBlockSize];
    player.appearance.GetAppearance(expected);
    ZKTest::Bytes record(PlayerCtrl::kSaveRecordSize, 0);
    ASSERT_TRUE(player.WriteSaveData(record.data(), static_cast<zk_uint32>(record.size())));
    EXPECT_EQ(0, std::memcmp(record.data() + PlayerCtrl::kSaveAssemblyOffset, expected, sizeof expected));
    EXPECT_FALSE(player.QueryAssemblyFlag());

    PlayerTestCharacter restored;
    restored.appearance.hasRecord = false;
    ASSERT_TRUE(restored.ReadSaveData(record.data(), static_cast<zk_uint32>(record.size()), 0, 0));
    zk_uint8 got[ChrAsmCtrl::kRecordBlockSize];
    restored.appearance.GetAppearance(got);
    EXPECT_EQ(0, std::memcmp(got, expected, sizeof got));
}

// Restore flags: bit 0 refills the vitals and re-applies the appearance, else the action control
// forgets its reload; bit 2 re-derives weapon slots 0 and 1, else the torch in slot 0 relights.
TEST(PlayerSaveTest, TheRestoreFlagsChooseRefillOrReloadAndRederiveOrTorch) {
    struct Case {
        zk_uint32 flags;
        zk_int32 slot0Item;
        bool refilled;
        bool rederived;
        bool torch;
    };
    const Case cases[] = {
        {0, kEquipLanternWeaponId, false, false, true},
        {0, 6000001, false, false, false},
        {1, kEquipLanternWeaponId, true, false, true},
        {4, kEquipLanternWeaponId, false, true, false},
        {5, -1, true, true, false},
    };
    ZKTest::Bytes record = ZKTest::WritePlayerSaveRecord({});
    // The saved hit points: 10, below the player's ceiling.
    for (zk_uint32 b = 0; b < 4; ++b) record[PlayerGameData::kSaveHitPointsAt + b] = b == 0 ? 10 : 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags * 100 + (c.slot0Item == kEquipLanternWeaponId));
        PlayerTestCharacter player;
        PlayerActionCtrl action(&player);
        PlayerActionCtrlTestAccess::SetReloadOnFirstSync(action, true);
        player.SetPlayerActionCtrl(&action);
        // The record's id block: slot 0 the case's item, slot 1 weapon 7.
        ZKUT::StoreLittleEndian32(record.data() + PlayerCtrl::kSaveAppearanceOffset, static_cast<zk_uint32>(c.slot0Item));
        ZKUT::StoreLittleEndian32(record.data() + PlayerCtrl::kSaveAppearanceOffset + 4, 7);
        player.SetVitals(10, 80);
        ASSERT_TRUE(player.ReadSaveData(record.data(), static_cast<zk_uint32>(record.size()), 0, c.flags));
        EXPECT_EQ(player.GetVitalValue(), c.refilled ? 80 : 10);
        EXPECT_EQ(player.appearance.appearanceReapplies, c.refilled ? 1 : 0);
        EXPECT_EQ(action.IsReloadOnFirstSync(), c.refilled);
        // Re-derived: the first weapons of both hands take their rows from the set's own entries
        // (the set keeps them and is marked for the assembly).
        EXPECT_EQ(player.appearance.GetEquipSet().GetMirrorId(1), 7);
        const EquipWeaponState* right = player.equip.GetWeaponEntry(1, 0);
        ASSERT_NE(right, nullptr);
        // (Without a row the state holds the bare hand; untouched it holds nothing.)
        EXPECT_EQ(right->paramId != -1, c.rederived);
        EXPECT_EQ(player.appearance.GetEquipSet().IsDirty(), c.rederived);
        EXPECT_EQ(player.status.pendingTorchChange, c.torch ? 1 : 0);
        EXPECT_EQ(player.status.pendingTorchId, c.torch ? 1 : 0);
    }
}

TEST(PlayerSaveTest, AChangedEquipmentFlagByteMarksTheAssemblyChanged) {
    for (zk_int32 flagByte : {0, 1}) {
        SCOPED_TRACE(flagByte);
        ZKTest::PlayerSaveContents contents;
        contents.equipFlagByte = flagByte;
        const ZKTest::Bytes record = ZKTest::WritePlayerSaveRecord(contents);
        PlayerTestCharacter player;
        ASSERT_TRUE(player.ReadSaveData(record.data(), static_cast<zk_uint32>(record.size()), 0, 0));
        EXPECT_EQ(player.equip.saveFlag, flagByte);
        EXPECT_EQ(player.appearance.changeWord & 1u, flagByte == 1 ? 1u : 0u);
    }
}

struct SentPacket {
    zk_uint8 type;
    std::vector<zk_uint8> payload;
    zk_int32 ghostKind;
};

// A session that keeps what is sent and a ghost recording, installed while it lives: each packet
// with the kind of the ghost record appended with it (-1: none).
class PacketRecorder {
public:
    PacketRecorder() {
        NetSessionTestSupport::InstallSessionManager(&session);
    }
    ~PacketRecorder() {
        NetSessionTestSupport::InstallSessionManager(nullptr);
    }
    std::vector<SentPacket> Sent() const {
        const std::vector<ChrPacketWriter::GhostRecord> records = ChrPacketWriter::GhostRecords(ghosts.GetRecorder());
        std::vector<SentPacket> out;
        for (const NetSessionTestSupport::NetSessionManagerFake::SentPacket& packet : session.sent) {
            zk_int32 kind = -1;
            for (const ChrPacketWriter::GhostRecord& record : records)
                if (record.payload == packet.body) kind = static_cast<zk_int32>(record.kind);
            out.push_back({packet.type, packet.body, kind});
        }
        return out;
    }
    NetSessionTestSupport::NetSessionManagerFake session;
    GhostRecordingTestSupport::GhostRecording ghosts;
};

// The 8-byte packets of the three kinds: the item id, the slot with bit 3 for a durability not
// above 0, the attribute nibbles (none for kind 2); ghost entries only for a type of column 1 0.
TEST(PlayerEquipChangeTest, EachKindSendsItsEightBytePacketAndTheGhostEntryByType) {
    struct Case {
        zk_int32 kind;
        zk_int8 chrType;
        zk_int32 slot;
        zk_int32 itemId;
        zk_float32 durability;
        zk_uint8 type;
        zk_uint8 slotByte;
        zk_uint8 attributeByte;
        zk_int32 ghostKind;
    };
    const Case cases[] = {
        {0, 1, 5, 0x01020304, 12.0f, 60, 0x05, 0x9A, 5},
        {0, 1, 2, 700, 0.0f, 60, 0x0A, 0x9A, 5},
        {0, 1, 1, -1, -3.0f, 60, 0x09, 0x9A, 5},
        {1, 1, 3, 900, 1.0f, 61, 0x03, 0x9A, 6},
        {2, 1, 4, 901, 1.0f, 62, 0x04, 0x00, -1},
        {2, 1, 4, 902, 0.0f, 62, 0x0C, 0x00, -1},
        // Only the local player's type (1) has 0 in column 1: another records no ghost entry.
        {0, 2, 0, 800, 5.0f, 60, 0x00, 0x9A, -1},
        {1, 2, 0, 801, 5.0f, 61, 0x00, 0x9A, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 100 + c.slot);
        PacketRecorder recorder;
        PlayerTestCharacter player(c.chrType);
        PlayerEquipChange change;
        change.slot = c.slot;
        change.itemId = c.itemId;
        change.durability = c.durability;
        change.attributeLow = 0xA;
        change.attributeHigh = 0x9;
        player.OnEquipSlotChanged(c.kind, change);
        const std::vector<SentPacket> packets = recorder.Sent();
        ASSERT_EQ(packets.size(), 1u);
        const SentPacket& sent = packets[0];
        EXPECT_EQ(sent.type, c.type);
        ASSERT_EQ(sent.payload.size(), 8u);
        const zk_uint32 item = static_cast<zk_uint32>(sent.payload[0]) | static_cast<zk_uint32>(sent.payload[1]) << 8 |
                               static_cast<zk_uint32>(sent.payload[2]) << 16 |
                               static_cast<zk_uint32>(sent.payload[3]) << 24;
        EXPECT_EQ(item, static_cast<zk_uint32>(c.itemId));
        EXPECT_EQ(sent.payload[4], c.slotByte);
        EXPECT_EQ(sent.payload[5], c.attributeByte);
        EXPECT_EQ(sent.payload[6], 0);
        EXPECT_EQ(sent.payload[7], 0);
        EXPECT_EQ(sent.ghostKind, c.ghostKind);
        ASSERT_EQ(player.appearance.appliedEquipment.size(), 1u);
        EXPECT_EQ(player.appearance.appliedEquipment[0].first, c.slot);
        EXPECT_EQ(player.appearance.appliedEquipment[0].second.kind, c.kind);
        EXPECT_EQ(player.appearance.appliedEquipment[0].second.itemId, c.itemId);
    }
}

// The equipment data re-applies the slot only when the set holds the changed item (its item id,
// not its parameter id); without equipment data or a set the change is still sent.
TEST(PlayerEquipChangeTest, TheSlotIsReappliedFromTheSetsOwnIds) {
    constexpr zk_int32 kItem = 900;
    constexpr zk_int32 kWeapon = 90000;
    PacketRecorder recorder;
    PlayerTestCharacter player;
    EquipSet& set = player.appearance.GetEquipSet();
    EquipSetEntry entry;
    entry.ref = EquipSlotRef::Init(kEquipItemTypeWeapon, kWeapon);
    entry.ref.itemId = kItem;
    entry.quantity = 1;
    set.SetSlotItem(3, entry);
    set.ClearDirty();
    const auto held = [&] { return player.equip.GetWeaponEntry(1, 1)->paramId; };
    PlayerEquipChange change;
    change.slot = 3;
    for (zk_int32 other : {kItem + 1, kWeapon}) {
        change.itemId = other;
        player.OnEquipSlotChanged(0, change);
        EXPECT_EQ(held(), -1) << other;
        EXPECT_FALSE(set.IsDirty()) << other;
    }
    change.itemId = kItem;
    player.OnEquipSlotChanged(0, change);
    // Re-applied (without a weapon row the state holds the bare hand).
    EXPECT_NE(held(), -1);
    EXPECT_TRUE(set.IsDirty());
    EXPECT_EQ(set.GetMirrorId(3), kWeapon);
    // A kind outside 0-2 does nothing.
    player.OnEquipSlotChanged(3, change);
    EXPECT_EQ(recorder.session.sent.size(), 3u);

    player.equip.SetSet(nullptr);
    player.OnEquipSlotChanged(0, change);
    player.SetEquipData(nullptr);
    player.OnEquipSlotChanged(0, change);
    EXPECT_EQ(recorder.session.sent.size(), 5u);
}

// A player-type owner's restore that re-derives its first weapons keeps them (an emptied slot
// would have become the bare hand).
class PlayerOwnedSaveTest : public EntityHandleTestSupport::HandleWorldTest {};

TEST_F(PlayerOwnedSaveTest, ReDerivingTheFirstWeaponsKeepsThem) {
    constexpr zk_int32 kLeft = 1234567;
    constexpr zk_int32 kRight = 7;
    ZKTest::Bytes record = ZKTest::WritePlayerSaveRecord({});
    ZKUT::StoreLittleEndian32(record.data() + PlayerCtrl::kSaveAppearanceOffset, static_cast<zk_uint32>(kLeft));
    ZKUT::StoreLittleEndian32(record.data() + PlayerCtrl::kSaveAppearanceOffset + 4, static_cast<zk_uint32>(kRight));
    ChrParamTableTestSupport::ChrParamTableInstaller tables(characters);
    const zk_uint32 rowSize = GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam);
    ASSERT_TRUE(tables.Install(ChrParamSlot::WeaponParam,
                               ZKTest::WriteChrParamTable({ZKTest::ChrParamRow(kLeft, rowSize),
                                                           ZKTest::ChrParamRow(kRight, rowSize),
                                                           ZKTest::ChrParamRow(kEquipBareHandWeaponId, rowSize)})));
    PlayerTestCharacter player;
    player.appearance.GetEquipSet().SetOwner(&player);
    game->TakePlayer(&player);
    ASSERT_TRUE(player.appearance.GetEquipSet().IsOwnerPlayerType());
    const bool restored = player.ReadSaveData(record.data(), static_cast<zk_uint32>(record.size()), 0,
                                              PlayerCtrl::kRestoreRederiveWeapons);
    game->TakePlayer(nullptr);
    ASSERT_TRUE(restored);
    EXPECT_EQ(player.appearance.GetEquipSet().GetMirrorId(0), kLeft);
    EXPECT_EQ(player.appearance.GetEquipSet().GetMirrorId(1), kRight);
    EXPECT_EQ(player.equip.GetWeaponEntry(0, 0)->paramId, kLeft);
    EXPECT_EQ(player.equip.GetWeaponEntry(1, 0)->paramId, kRight);
}

TEST(PlayerCtrlOperationsTest, TheHooksReachTheActionControlAndTheGameData) {
    PlayerTestCharacter player;
    PlayerActionCtrl action(&player);
    player.SetPlayerActionCtrl(&action);

    // The start-up request's flag is cleared each frame hook.
    player.status.SetStatusFlag(ChrStatusFlag::StartUpHold, true);
    player.OnFrameHook();
    EXPECT_FALSE(player.status.GetStatusFlag(ChrStatusFlag::StartUpHold));
    // A cut-scene's hide and show reach the light control.
    player.SetShown(false);
    EXPECT_FALSE(action.GetLightCtrl().IsEnabled());
    player.SetShown(true);
    EXPECT_TRUE(action.GetLightCtrl().IsEnabled());

    // Resync clears both synchronisation flags and sets the refresh byte; a refresh runs only
    // once synchronised.
    player.appearance.equipmentReady = true;
    PlayerActionCtrlTestAccess::Synchronise(action);
    player.appearance.equipmentReady = false;
    ASSERT_TRUE(action.IsFirstSynchronisation());
    player.RefreshEquipment();
    EXPECT_EQ(action.GetEquipmentRefreshCount(), 1);
    player.RequestEquipmentResync();
    EXPECT_FALSE(action.IsSynchronised());
    EXPECT_FALSE(action.IsFirstSynchronisation());
    EXPECT_EQ(player.equip.refreshByte, 1);
    player.RefreshEquipment();
    EXPECT_EQ(action.GetEquipmentRefreshCount(), 1);

    // Locked totals stay.
    player.gameData.AddCurrency(50);
    for (int i = 0; i < 7; ++i) player.gameData.IncrementCounter(0);
    player.gameData.SetCounterSumLock(true);
    player.ClearUnlockedCounters();
    EXPECT_EQ(player.gameData.GetCurrencyTotalB(), 0u);
    EXPECT_EQ(player.gameData.GetCounterSum(), 7);

    // Readiness and the assembly flag come from the assembly.
    EXPECT_FALSE(player.IsEquipmentReady());
    player.appearance.equipmentReady = true;
    EXPECT_TRUE(player.IsEquipmentReady());
    EXPECT_FALSE(player.QueryAssemblyFlag());
    player.appearance.record.SetBound(true);
    EXPECT_TRUE(player.QueryAssemblyFlag());
    player.appearance.hasRecord = false;
    EXPECT_FALSE(player.QueryAssemblyFlag());

    // Without initialisation there are no switch records.
    EXPECT_EQ(player.GetSwitchRecord(0), nullptr);
}

}  // namespace PlayerCtrlTest
