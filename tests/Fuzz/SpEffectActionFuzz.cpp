// Offers the action list's factory instructions of every row with argument blocks of 0 to 32
// bytes, for players and enemies controlled here and elsewhere, with different state types, overlap
// modes and the permanent bit; steps what they became with the list's value, sound and time
// questions, and ends them. Whatever the blocks hold, no maker or step reads outside its block
// (each block is its own allocation of exactly its length, so the sanitizers see any read past it)
// and no float conversion is undefined.
//
// Input: records of four bytes and a block. Byte 0 chooses the row (39 and more: a pair outside
// the table); byte 1 the block's length (mod 33; a length of 0 with bit 7 set is an empty block,
// else none); byte 2 the character (bits 0-1), the state type (bits 2-4), the permanent bit (bit 5)
// and whether the frame's time rate is doubled first (bit 7); byte 3 the overlap mode (mod 6), the
// carried byte and how many updates follow (bits 6-7). Then come the block's bytes (fewer when the
// input ends).
#include <cstdint>
#include <memory>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "SpEffectFuzzWorld.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectAction.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectActionFactory.h"
#include "Title/Network/Session/support/NetMultiplayCtrlTestSupport.h"

namespace SpEffectActionFuzzDetail {

constexpr zk_size_t kMaxRecords = 96;
constexpr zk_int8 kStateTypes[8] = {0, 26, 27, -4, -3, 20, 31, 5};
// Pairs outside the table: neighbours of its rows.
constexpr zk_int32 kOutside[4][2] = {{1000, 11}, {100090, 0}, {100040, 0}, {1010, 1}};

void Ask(SpEffectActionList& list, ChrStatusRecord* status) {
    zk_float32 values[10] = {};
    for (zk_int32 category = 0; category <= 4; ++category)
        for (zk_uint32 flags = 0; flags < 8; ++flags) list.ApplyValues(values, 10, category, flags);
    for (zk_uint32 flags = 0; flags < 8; ++flags) {
        list.SumAddedRates(flags);
        list.GetRateProduct(flags);
    }
    SpEffectIdKeyList keys;
    list.CollectList(keys);
    std::vector<SpEffectNetRecord> records;
    list.CollectNetRecords(records);
    for (const SpEffectNetRecord& record : records) list.GetBestKeyBySerial(record.serial);
    zk_float32 longest = -1.0f;
    list.FindOverlap(longest, 4100, true);
    list.FindOverlap(longest, -4, false);
    SpEffectLiveSequences live;
    list.MarkSequences(live);
    if (status != nullptr) list.ApplyStatusAll(status);
}

}  // namespace SpEffectActionFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace SpEffectActionFuzzDetail;
    if (size > (1u << 16)) return 0;
    // The blocks live as long as the actions that may keep them, as the files do in the game.
    std::vector<std::unique_ptr<zk_uint8[]>> blocks;
    SpEffectFuzzWorld::Session session{std::vector<ZKTest::RegulationFile>()};
    session.local->parts.appearance.handKind = 2;
    // The multiplayer and equipment rows need a multiplay manager and worn equipment.
    NetMultiplayManager multiplay;
    NetMultiplayCtrlTestSupport::ScopedJoinCtrl playing(7);
    session.registry.multiplay = &multiplay;
    // Every slot that keeps a durability wears item 7 at 50 of its row's 100.
    ChrParamTableTestSupport::ChrParamTableInstaller tables(SpEffectFuzzWorld::Game()->GetCharacterManager());
    const struct {
        ChrParamSlot table;
        zk_uint32 maximumAt;
    } durabilityRows[] = {{ChrParamSlot::WeaponParam, 40}, {ChrParamSlot::ArmorParam, 56}, {ChrParamSlot::RingParam, 4}};
    for (const auto& row : durabilityRows)
        if (!tables.Install(row.table, ZKTest::WriteChrParamTable({ZKTest::ChrParamRow(
                                           7, GetChrParamRequiredRowSize(row.table)).F32(row.maximumAt, 100.0f)})))
            std::abort();
    for (ChrAsmCtrl* appearance : {&session.local->parts.appearance, &session.localEnemy->parts.appearance}) {
        for (zk_int32 slot : kEquipDurabilitySlots) {
            EquipSetEntry entry;
            entry.ref = EquipSlotRef::Init(GetEquipSlotInfo(slot).itemType, 7);
            entry.quantity = 1;
            entry.durability = 50.0f;
            appearance->GetEquipData().ApplySetEntry(slot, entry);
        }
    }
    CharacterCtrl* characters[4] = {session.local, session.remote, session.localEnemy, session.remoteEnemy};
    SpEffectCtrl* controllers[4] = {session.local->Ctrl(), session.remote->Ctrl(), session.localEnemy->Ctrl(),
                                    session.remoteEnemy->Ctrl()};
    static const zk_uint8 record[24] = {};
    const SpEffectActionFactory::Row* rows = SpEffectActionFactory::GetRows();
    zk_size_t at = 0;
    zk_uint16 sequence = 0;
    zk_uint32 serial = 1000;
    for (zk_size_t n = 0; n < kMaxRecords && at + 4 <= size; ++n) {
        const zk_uint8 choice = data[at];
        const zk_uint8 lengthByte = data[at + 1];
        const zk_uint8 variant = data[at + 2];
        const zk_uint8 modeByte = data[at + 3];
        at += 4;
        zk_size_t length = lengthByte % 33u;
        if (length > size - at) length = size - at;
        SpEffectArguments arguments;
        if (length > 0 || (lengthByte & 0x80) != 0) {
            blocks.emplace_back(new zk_uint8[length == 0 ? 1 : length]);
            for (zk_size_t i = 0; i < length; ++i) blocks.back()[i] = data[at + i];
            arguments.data = blocks.back().get();
            arguments.size = length;
        }
        at += length;

        const zk_int32 c = variant & 3;
        SpEffectCtrl* ctrl = controllers[c];
        SpEffectInstructionContext context;
        context.instruction.record = record;
        if (choice < SpEffectActionFactory::kRowCount) {
            context.instruction.bank = rows[choice].bank;
            context.index = rows[choice].index;
        } else {
            context.instruction.bank = kOutside[choice & 3][0];
            context.index = kOutside[choice & 3][1];
        }
        context.instruction.index = context.index;
        context.instruction.arguments = arguments;
        context.topLevelIndex = context.index;
        context.effectId = 4100 + (choice & 7);
        context.serial = serial++;
        sequence = static_cast<zk_uint16>(sequence % 256 + 1);
        context.sequence = sequence;
        context.stateType = kStateTypes[(variant >> 2) & 7];
        context.overlapMode = static_cast<zk_uint8>(modeByte % 6);
        context.carriedByte = modeByte;
        context.permanentBit = (variant >> 5) & 1;
        SpEffectHandlerArgs args;
        args.context = &context;
        args.groups = ctrl->GetGroups();
        args.applier = ctrl->GetApplier();
        args.controller = ctrl;
        args.owner = characters[c]->GetSpEffectOwner();
        SpEffectActionList& list = *ctrl->GetActionList();
        if ((variant & 0x80) != 0) list.MultiplyRate(2.0f, SpEffectActionList::kTimeRateKey);
        list.AddFromInstruction(args);
        for (zk_int32 i = 0; i < (modeByte >> 6); ++i) {
            list.RequestTimeShortening(modeByte & 7);
            ctrl->Update(0.25f * static_cast<zk_float32>(i + 1));
            Ask(list, characters[c]->GetStatusRecord());
        }
    }
    for (zk_float32 dt : {0.0f, 0.5f, 3.0f, 1000.0f}) {
        for (zk_int32 c = 0; c < 4; ++c) {
            controllers[c]->Update(dt);
            Ask(*controllers[c]->GetActionList(), characters[c]->GetStatusRecord());
        }
    }
    for (SpEffectCtrl* ctrl : controllers) {
        SpEffectActionList& list = *ctrl->GetActionList();
        list.EndByStateType(-4);
        list.EndSameTypeExcept(26, 1);
        for (zk_int32 id = 4100; id < 4108; ++id) list.EndByEffectId(id, (id & 1) != 0);
        list.Clear();
    }
    return 0;
}
