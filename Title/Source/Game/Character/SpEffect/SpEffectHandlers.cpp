// The instructions of special effects: the immediate ones, the ones that apply other effects and
// the slot handlers, each reading its arguments by byte offset. Every handler first makes sure
// its arguments lie inside the file (they run to the file's end); one whose arguments would pass
// it does nothing.
#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectOwner.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetParamContainer.h"
#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/GameSensor.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace SpEffectHandlersDetail {

// The (bank, index) pair as one value: both come from the file, so every pair must give its own.
constexpr zk_int64 Key(zk_int32 bank, zk_int32 index) {
    // Both halves go through unsigned 32-bit first, so a negative index cannot spread its sign
    // over the bank. Bank 1 with index -1 gives 0x1FFFFFFFF; widened with its sign, index -1 would
    // fill the upper half with ones and give the same key for every bank.
    return static_cast<zk_int64>((static_cast<zk_uint64>(static_cast<zk_uint32>(bank)) << 32) |
                                 static_cast<zk_uint32>(index));
}

// The target search and bullet of instruction 1000/11.
constexpr zk_int32 kHostileBullet = 290001020;
// Both are compared with what ChrTeamTypeTable gives for a character's kindByte, not with the byte
// itself.
constexpr zk_uint8 kHostileTeamA = 4;
constexpr zk_uint8 kHostileTeamB = 5;
// The item the event-item window gives, the menu the NPC menu opens with.
constexpr zk_int32 kEventItem = 62020000;
constexpr zk_int32 kNpcMenu = 23;
// The equipment list of 100110/0: 52 entries of 16 bytes (id, count, kind byte, value).
constexpr zk_int32 kEquipListEntries = 52;
// 52 entries of 16 bytes make 832 bytes, and the list is taken whole or not at all. Bytes 9 to 11
// of an entry are not read.
constexpr zk_size_t kEquipEntrySize = 16;

using SpEffect::ToInt32;

// The factors a handler scales its arguments with: a for amounts, b and r0 together for times and
// abnormal amounts, r1 for the heals of bank 101050 only. 100700/4 uses r0 alone. At 1.0 each
// leaves its argument unchanged.
struct Rates {
    zk_float32 a = 1.0f;
    zk_float32 b = 1.0f;
    zk_float32 r0 = 1.0f;
    zk_float32 r1 = 1.0f;
};

// The factors are copied out, so whatever a handler changes after this call does not alter the
// scaling of its own slot.
Rates ReadRates(const SpEffectHandlerArgs& args) {
    Rates rates;
    args.groups->basic.GetRates(&rates.a, &rates.b);
    rates.r0 = args.controller->GetActionList()->GetRate(0);
    rates.r1 = args.controller->GetActionList()->GetRate(1);
    return rates;
}

// The application is permanent: equipment, or an earlier 100700/2 of it.
bool IsPermanent(const SpEffectHandlerArgs& args) {
    return SpEffect::IsEquipmentStateType(args.context->stateType) || args.groups->others.GetCount(2) != 0;
}

// Builds the identity of a new slot from the running instruction. Type and mode are passed in, not
// read from the context, because the handlers hold them as locals that go through the conflict
// checks first. Handlers that pass false for permanent make a slot without that flag even when the
// application is permanent.
SpEffectSlotInit MakeInit(const SpEffectInstructionContext& context, zk_int8 stateType, zk_uint8 mode,
                          bool permanent) {
    SpEffectSlotInit init;
    init.effectId = context.effectId;
    init.bank = context.instruction.bank;
    init.subKind = context.index;
    init.originIndex = context.topLevelIndex;
    init.serial = static_cast<zk_int32>(context.serial);
    init.sequence = context.sequence;
    init.stateType = stateType;
    init.overlapMode = mode;
    init.flags = permanent ? SpEffectSlotInit::kFlagPermanent : 0;
    return init;
}

// The selectors of 100120/0: value index in the damage block, stat key, kind (1 the first stat
// array, 0 the second times the stat factor).
template <class Group>
typename Group::SlotType* Create(Group& group, const SpEffectSlotInit& init) {
    // May return null; every caller tests the result and then gives up its instruction without
    // filling or finishing anything.
    return group.NewSlot(init);
}

// The second half of making a slot: the handlers call Create, fill in the fields, and only then
// call this. 100040/2 and 100700/2 call FinishSlot themselves, because their slots end at once
// instead of starting.
template <class Group, class Slot>
void Start(Group& group, Slot* slot, const SpEffectSlotInit& init) {
    group.FinishSlot(slot, init, SpEffectEach_Common::kLifeStarting, true);
}

}  // namespace SpEffectHandlersDetail

using SpEffectHandlersDetail::Key;

// ---- Immediate instructions

bool SpEffectApplier::RunImmediate(const SpEffectHandlerArgs& args) {
    using namespace SpEffectHandlersDetail;
    const SpEffectInstructionContext& context = *args.context;
    const SpEffectArguments in = context.GetArguments();
    const zk_int64 key = Key(context.instruction.bank, context.index);
    // What a received application may not do on this machine: change the player's equipment and
    // items or open menus.
    const bool local = !m_networkApplication;
    // True means the pair belongs to this function, even when it did nothing because its arguments
    // were short or its owner has no player data. False comes only from the default case.
    switch (key) {
        case Key(100110, 0): {
            // A received application gets null here and so leaves through the same return as an
            // owner without player data.
            PlayerGameData* data = local ? m_owner->GetPlayerGameData() : nullptr;
            if (data == nullptr || !in.Has(0, kEquipListEntries * kEquipEntrySize)) return true;
            // Every SetEquipSlot lies between the begin and end of one batch. Nothing returns in
            // between, and a new early exit would have to end the batch too.
            data->BeginEquipBatch();
            // Runs over all of the player's slots, not just the listed ones: a slot past the 52
            // entries is set to a default entry, so nothing of the former equipment stays there.
            for (zk_int32 slot = 0; slot < PlayerGameData::kEquipSlotCount; ++slot) {
                PlayerGameData::EquipEntry entry;
                if (slot < kEquipListEntries) {
                    // Slot 3 starts at byte 48: id at 48, count at 52, kind at 56, value at 60.
                    const zk_size_t at = static_cast<zk_size_t>(slot) * kEquipEntrySize;
                    entry.id = in.S32(at);
                    entry.count = in.S32(at + 4);
                    entry.kind = in.U8(at + 8);
                    entry.value = in.F32(at + 12);
                }
                data->SetEquipSlot(slot, entry);
            }
            data->EndEquipBatch();
            return true;
        }
        case Key(100040, 0): {
            if (!in.Has(0, 40)) return true;
            // The four rates fill bytes 24 to 39, which is why 40 bytes are asked for above. Byte
            // 0 is not part of the factor; it goes to MultiplyRate as its second argument.
            const zk_float32 rates[4] = {in.F32(24), in.F32(28), in.F32(32), in.F32(36)};
            const zk_float32 factor =
                m_owner->ScaleByStatAndHand(in.S32(4), in.F32(8), in.F32(12), in.F32(16), in.F32(20), rates);
            m_actions->MultiplyRate(factor, in.U8(0));
            return true;
        }
        case Key(100180, 5): {
            GameWorld* game = GetGameWorld();
            FeManager* frontEnd = local && game != nullptr ? game->GetFeManager() : nullptr;
            if (frontEnd != nullptr) frontEnd->OpenNpcMenu(kNpcMenu);
            return true;
        }
        case Key(1000, 11): {
            CharacterCtrl* character = m_owner->GetCharacter();
            const ChrAttributeRecord* state = m_owner->GetStateRecord();
            if (character == nullptr || state == nullptr) return true;
            ZKKR::ZKAllocator* temporary = GetTempHeapAllocator();
            // Without a temporary heap there is no sensor and no search, but the bullet is still
            // fired, with a null target.
            GameSensor* sensor = temporary != nullptr ? new (temporary) GameSensor(temporary) : nullptr;
            TargetCtrl* target = nullptr;
            if (sensor != nullptr) {
                GameSensorQuery query;
                query.flags =
                    kGameSensorTargetableOnly | kGameSensorSortByDistance | kGameSensorLeaveOutSource;
                // The first of two searches. Its results still have to pass the team test below,
                // so finding something here does not yet settle the target.
                query.kindFilter = 2;
                query.includeHostile = 1;
                // The search compares by the attribute left after the owner's two remap flags are
                // applied to its team byte, not by the raw byte.
                query.attribute = static_cast<zk_uint8>(ChrAttributeTable::GetEffectiveAttribute(
                    state->teamByte, state->firstRemapFlag, state->secondRemapFlag));
                Vector4 position;
                character->GetPosition(&position);
                query.origin[0] = position.x;
                query.origin[1] = position.y;
                query.origin[2] = position.z;
                query.source = character->GetTarget(0);
                sensor->SearchCharacters(query);
                // Takes the first result of a wanted team and stops. The nearest one wins only
                // because the query asks for results sorted by distance, so dropping that flag
                // would change which target is chosen.
                for (TargetCtrl* result : sensor->GetResults()) {
                    CharacterCtrl* other =
                        result != nullptr ? CharacterCtrl::CastFrom(result->GetEntity()) : nullptr;
                    const ChrAttributeRecord* otherState =
                        other != nullptr ? other->GetAttributeRecord() : nullptr;
                    // A result that is not a character, or one without an attribute record, has no
                    // team to test and is passed over.
                    if (otherState == nullptr) continue;
                    const zk_uint8 team = ChrTeamTypeTable::Get(otherState->kindByte);
                    if (team == kHostileTeamA || team == kHostileTeamB) {
                        target = result;
                        break;
                    }
                }
                // The fallback search reuses the query with its origin, source and flags, and
                // changes only the kind filter and the state flag. Its first result is taken
                // without a team test; the count is checked first because the list may be empty.
                if (target == nullptr) {
                    query.kindFilter = 1;
                    query.requireStateFlag = 1;
                    if (sensor->SearchCharacters(query) > 0) target = sensor->GetResults()[0];
                }
            }
            // Reached with or without a target. From the creation of the sensor to its deletion
            // below there is no return, so it is released on every path, through the allocator it
            // came from.
            m_owner->FireBullet(target, kHostileBullet, kHostileBullet, 0, 1.0f);
            ZKKR::DeleteObject(sensor, temporary);
            return true;
        }
        case Key(100120, 0): {
            CharacterCtrl* character = m_owner->GetCharacter();
            if (character == nullptr || !in.Has(0, 16)) return true;
            // The 16 argument bytes are a word at 0, the damage parameter id at 4, the stat
            // selector byte at 8 and the stat factor at 12.
            ChrQueuedDamage record;
            record.word = in.S32(0);
            record.damageParamId = in.S32(4);
            // The parameter's own values go in first and the stat bonus is added on top. If they
            // cannot be added, no damage is queued at all.
            if (!AddDamageParamValues(&record.modifiers, record.damageParamId)) return true;
            const zk_uint8 selector = in.U8(8);
            // Only a player with game data gets the stat bonus; any other character still takes
            // the damage, with the parameter's values alone.
            const PlayerCtrl* player = m_owner->AsPlayer();
            const PlayerGameData* data = player != nullptr ? player->GetGameData() : nullptr;
            zk_int32 valueIndex = 0;
            zk_float32 stat = 0.0f;
            // valueIndex and stat are used only when the selector is accepted. With a factor of
            // 0.5 and a stat of 40, the chosen additive value grows by 20.
            if (data != nullptr && SpEffectOwner::GetStatBonus(*data, selector, &valueIndex, &stat))
                record.modifiers.additive[valueIndex] += in.F32(12) * stat;
            ChrQueueDamage(character, record);
            return true;
        }
        case Key(100180, 6): {
            GameWorld* game = GetGameWorld();
            NetSvrManager* server = NetGetSvrManager();
            if (!local || game == nullptr || game->GetNetBasicManager() == nullptr || server == nullptr)
                return true;
            FeManager* frontEnd = game->GetFeManager();
            // The 16-bit threshold at byte 92 of the current network row.
            constexpr zk_size_t kEventItemThresholdOffset = 92;
            const NetParamContainer* params = NetGetParamContainer();
            const NetParamRow row = params != nullptr ? params->GetCurrentParam() : NetParamRow();
            // The row must hold the two bytes before the threshold is read from it. With a
            // threshold of 10, a counter of 9 opens only the second window, while a counter of 10
            // is reset, opens the first window and gives the item.
            if (row.Holds(kEventItemThresholdOffset, 2) &&
                server->GetPlayerCounter() >= row.U16(kEventItemThresholdOffset, 0)) {
                // Resetting makes the count begin again, so running the instruction a second time
                // does not give the item again until the threshold is reached anew. The item does
                // not depend on the front end; only the window does.
                server->ResetPlayerCounter();
                if (frontEnd != nullptr) frontEnd->OpenCommonSelectWindow({0, 38000000}, {0, 204}, 1, 0);
                if (PlayerGameData* data = m_owner->GetPlayerGameData()) data->AddItem(kEventItem);
            } else if (frontEnd != nullptr) {
                frontEnd->OpenCommonSelectWindow({0, 39999999}, {0, 204}, 1, 0);
            }
            return true;
        }
        case Key(100110, 1): {
            if (!local || !in.Has(0, 8)) return true;
            // The equipment slots of categories 1 to 7.
            static constexpr zk_int32 kRanges[8][2] = {{0, -1},  {0, 5},   {6, 9},   {10, 13},
                                                       {14, 17}, {18, 27}, {28, 41}, {42, 49}};
            PlayerGameData* data = m_owner->GetPlayerGameData();
            // Eight category bytes are worked through in order, and the same category may stand in
            // more than one of them.
            for (zk_size_t i = 0; i < 8; ++i) {
                const zk_uint8 category = in.U8(i);
                // The byte comes from the file and indexes kRanges, so it is held to 1 to 7 first.
                // Category 3 clears slots 10 to 13, both ends included. Category 8 refreshes the
                // weapons and needs no player data; 0 and anything above 8 do nothing.
                if (category >= 1 && category <= 7 && data != nullptr) {
                    for (zk_int32 slot = kRanges[category][0]; slot <= kRanges[category][1]; ++slot)
                        data->ClearEquipSlot(slot);
                } else if (category == 8) {
                    m_owner->RefreshWeapons();
                }
            }
            return true;
        }
        case Key(100110, 2): {
            PlayerGameData* data = local ? m_owner->GetPlayerGameData() : nullptr;
            if (data == nullptr) return true;
            data->RepairEquipment();
            return true;
        }
        default:
            return false;
    }
}

// ---- Applying other effects

void SpEffectApplier::ApplyNested(const SpEffectHandlerArgs& args) {
    const SpEffectInstructionContext& context = *args.context;
    const SpEffectArguments in = context.GetArguments();
    // The fixed part is eight bytes: where to look for the effect, then its id. What follows
    // belongs to the nested effect.
    if (!in.Has(0, 8)) return;
    const zk_int32 global = in.S32(0);
    const zk_int32 effectId = in.S32(4);
    SpEffectDefinition definition;
    // Zero looks in the file the running instruction came from, anything else in the controller's
    // store. Only the store lookup tests the id's validity first; both leave an invalid definition
    // when nothing is found.
    if (global == 0) {
        definition = SpEffectDefinition::Find(context.file, effectId);
    } else {
        SpEffectScriptStore* store = SpEffect::IsValidEffectId(effectId) ? m_controller->GetStore() : nullptr;
        if (store != nullptr) definition = store->Find(effectId);
    }
    if (!definition.IsValid()) return;
    // The nested effect reads its arguments from the tail of this instruction's. They begin at
    // byte 12 when the definition carries the parameter flag, otherwise at byte 8, directly after
    // the id.
    const SpEffectArguments nested = in.From(definition.parameterFlag != 0 ? 12 : 8);
    SpEffectRequest request;
    request.effectId = effectId;
    request.count = 1;
    request.key = -1.0f;
    // The nested effect takes over the state type and overlap mode of the one that applies it, and
    // the serial is passed on below. Unlike ApplySeparate, nothing is saved around the call.
    request.stateTypeIndex = SpEffect::GetStateTypeIndex(context.stateType);
    request.overlapMode = context.overlapMode;
    Apply(definition, request, &nested, context.serial);
}

// Runs another effect of the same file as an application of its own, in the middle of the current
// one. As both use the same members of this object, the current application's state is set aside
// and put back afterwards.
void SpEffectApplier::ApplySeparate(const SpEffectHandlerArgs& args) {
    const SpEffectInstructionContext& context = *args.context;
    const SpEffectArguments in = context.GetArguments();
    // An effect applied separately from one that was itself applied so runs nothing: a file could
    // otherwise chain applications without end.
    if (m_separateDepth != 0 || !in.Has(0, 4)) return;
    const SpEffectDefinition definition = SpEffectDefinition::Find(context.file, in.S32(0));
    if (!definition.IsValid()) return;
    // Only the id comes before the parameters, so they start at byte 4. They are passed on only if
    // the definition carries the parameter flag; otherwise the call gets null.
    const SpEffectArguments parameters = in.From(4);
    SpEffectRequest request;
    request.effectId = definition.id;
    request.count = 1;
    request.key = -1.0f;
    request.stateTypeIndex = SpEffect::GetStateTypeIndex(context.stateType);
    request.overlapMode = context.overlapMode;
    // Its own top-level application; the one that applied it then goes on as it was.
    const zk_uint8 depth = m_depth;
    const zk_int32 effectId = m_effectId;
    const zk_int32 topLevelIndex = m_topLevelIndex;
    const zk_uint8 conflict = m_conflictResult;
    const zk_float32 longest = m_longestMode4Time;
    const zk_uint16 lastSequence = m_lastSequence;
    // Stays raised for the whole inner application, which is what makes the test at the top refuse
    // a second level. It has to be lowered again on every way out, or later separate applications
    // would be refused too.
    ++m_separateDepth;
    ApplyWith(definition, request, definition.parameterFlag != 0 ? &parameters : nullptr, false,
              context.serial);
    --m_separateDepth;
    // Each member saved above is restored here. A member that the inner run changes and the outer
    // one still needs must be added to both lists; m_conflictResult, for one, is read at the start
    // of every slot handler.
    m_depth = depth;
    m_effectId = effectId;
    m_topLevelIndex = topLevelIndex;
    m_conflictResult = conflict;
    m_longestMode4Time = longest;
    m_lastSequence = lastSequence;
}

// ---- Slot handlers

void SpEffectApplier::RunSlotHandler(const SpEffectHandlerArgs& args) {
    using namespace SpEffectHandlersDetail;
    const SpEffectInstructionContext& context = *args.context;
    const SpEffectArguments in = context.GetArguments();
    SpEffectGroupSet& groups = *m_groups;
    SpEffectCtrl& controller = *m_controller;
    // The conflict result of the current application, handed to Check1, Check2 and Check3 together
    // with the mode and type below.
    const zk_uint8 r = m_conflictResult;
    // Mode and type are local copies, so the context keeps its own values. Slots are built from
    // the copies after the checks have had them.
    zk_uint8 mode = context.overlapMode;
    zk_int8 type = context.stateType;
    const zk_int32 sub = context.index;
    // Worked out before the handler makes any slot, so a 100700/2 does not count itself but does
    // count for the instructions that run after it.
    const bool permanent = IsPermanent(args);
    const Rates rates = ReadRates(args);

    switch (Key(context.instruction.bank, context.index)) {
        // These five pairs do the same thing: their arguments name another effect to apply, and
        // they make no slot of their own.
        case Key(100050, 0):
        case Key(100050, 1):
        case Key(100070, 0):
        case Key(100130, 1):
        case Key(100700, 0):
            ApplyNested(args);
            return;
        case Key(100700, 1):
            ApplySeparate(args);
            return;

        case Key(100040, 2): {
            const ChrPlayerRecord* record = m_owner->GetPlayerRecord();
            // Only an owner with a player record whose rateFlag is set gets this slot; for others
            // the instruction does nothing.
            if (record == nullptr || record->rateFlag == 0 || !in.Has(0, 8)) return;
            const SpEffectSlotInit init = MakeInit(context, type, mode, false);
            SpEffectEach_Basic* slot = Create(groups.basic, init);
            if (slot == nullptr) return;
            slot->first = in.U32(0);
            slot->second = in.U32(4);
            // The slot is finished as already ended and never goes through the starting state,
            // unlike that of 100040/3 below, which stores the same two words plus a byte.
            groups.basic.FinishSlot(slot, init, SpEffectEach_Common::kLifeEnded, false);
            return;
        }
        case Key(100040, 3): {
            if (!in.Has(0, 9)) return;
            const SpEffectSlotInit init = MakeInit(context, type, mode, false);
            SpEffectEach_Basic* slot = Create(groups.basic, init);
            if (slot == nullptr) return;
            slot->first = in.U32(0);
            slot->second = in.U32(4);
            slot->third = in.U8(8);
            Start(groups.basic, slot, init);
            return;
        }
        case Key(100050, 2): {
            if (!in.Has(0, 1) || !Check1(r, mode, type, false)) return;
            // Comes after the check, so a refused instruction triggers no condition, and before
            // Create, so the condition cannot act on the slot about to be made. The other checked
            // handlers keep this order.
            controller.ApplyCondition(765);
            const SpEffectSlotInit init = MakeInit(context, type, mode, false);
            SpEffectEach_Heal* slot = Create(groups.heal, init);
            if (slot == nullptr) return;
            // Any nonzero byte is stored as 1.
            slot->value = in.U8(0) != 0 ? 1 : 0;
            Start(groups.heal, slot, init);
            return;
        }
        case Key(100050, 3): {
            if (!in.Has(0, 4)) return;
            const SpEffectSlotInit init = MakeInit(context, type, mode, false);
            SpEffectEach_Heal* slot = Create(groups.heal, init);
            if (slot == nullptr) return;
            // Uses the same group as 100050/2 but stores the number whole, and runs without a
            // conflict check or a condition.
            slot->value = in.S32(0);
            Start(groups.heal, slot, init);
            return;
        }
        case Key(100060, 0): {
            if (!in.Has(0, 5)) return;
            const SpEffectSlotInit init = MakeInit(context, type, mode, false);
            SpEffectEach_Spell* slot = Create(groups.spell, init);
            if (slot == nullptr) return;
            slot->value = in.F32(0) * rates.a;
            slot->byte = in.U8(4);
            Start(groups.spell, slot, init);
            return;
        }
        case Key(100080, 0):
        case Key(100080, 1): {
            if (!in.Has(0, 12)) return;
            const zk_float32 time = in.F32(0);
            const zk_int32 index = in.S32(4);
            // A value index outside the slot's ten values names nothing.
            if (index < 0 || index >= SpEffectEach_Property::kValueCount) return;
            SpEffectGroup_Property& property = groups.property;
            // True when the new time is longer than that of the first slot of this sub-kind, or
            // when the application is permanent. The time compared is the raw argument, before the
            // rates.
            const bool flag = time > property.GetTimeOfFirst(sub) || permanent;
            bool write = Check2(r, mode, type, flag);
            if (write) {
                if (sub == 0) controller.ApplyCondition(759);
            } else {
                // Lets one application fill several values of one slot. Suppose it sets values 0
                // and 3 for 10 seconds each at rates of 1: the second time is not longer than the
                // slot the first has just made, but the equal sequence still lets it write.
                // Sequence 0 never matches here.
                write = context.sequence != 0 && property.GetCount(sub) != 0 &&
                        property.GetSequenceOfFirst(sub) == context.sequence;
            }
            if (!write) return;
            // Clears other effects of the same special type before the new slot is made. The
            // current sequence is excepted, or the second instruction of an application would
            // remove what the first one wrote.
            if (sub == 1 && SpEffect::IsSpecialStateType(type))
                controller.RemoveSameTypeExcept(SpEffect::GetStateTypeIndex(type), context.sequence);
            const SpEffectSlotInit init = MakeInit(context, type, mode, permanent);
            // A slot already made under this sequence is filled further; a new one is created only
            // if there is none.
            SpEffectEach_Property* slot = property.FindBySequence(sub, context.sequence);
            const bool created = slot == nullptr;
            if (created) slot = Create(property, init);
            if (slot == nullptr) return;
            // Set again by every instruction that writes to the slot, so the last one's time
            // stands. A time of 10 with b at 1.5 and r0 at 2 becomes 30.
            slot->SetRemainingTime(time * rates.b * rates.r0);
            slot->values[index] = in.F32(8) * rates.a;
            // A slot that was found, not created, has already been started and must not be put
            // back into its starting state.
            if (created) Start(property, slot, init);
            return;
        }
        case Key(100090, 0):
        case Key(100090, 1): {
            if (!in.Has(0, 8)) return;
            // Index 0 takes both arguments as they are and is never permanent. With time 10, value
            // 5, a = 2, b = 1.2 and r0 = 1.5, index 0 stores 10 and 5, index 1 stores 18 and 10.
            const bool scaled = sub == 1;
            const SpEffectSlotInit init = MakeInit(context, type, mode, scaled && permanent);
            SpEffectEach_Status* slot = Create(groups.status, init);
            if (slot == nullptr) return;
            slot->SetRemainingTime(scaled ? in.F32(0) * rates.b * rates.r0 : in.F32(0));
            slot->value = scaled ? in.F32(4) * rates.a : in.F32(4);
            Start(groups.status, slot, init);
            return;
        }
        case Key(100090, 8): {
            // Has no arguments: the slot's presence in the status group is all it adds.
            const SpEffectSlotInit init = MakeInit(context, type, mode, false);
            SpEffectEach_Status* slot = Create(groups.status, init);
            if (slot != nullptr) Start(groups.status, slot, init);
            return;
        }
        case Key(100130, 0): {
            if (!in.Has(0, 12) || !Check1(r, mode, type, false)) return;
            controller.ApplyCondition(764);
            const SpEffectSlotInit init = MakeInit(context, type, mode, false);
            SpEffectEach_Special* slot = Create(groups.special, init);
            if (slot == nullptr) return;
            slot->first = in.S32(0);
            slot->second = in.S32(4);
            slot->third = in.S32(8);
            Start(groups.special, slot, init);
            return;
        }
        case Key(100140, 0): {
            if (!in.Has(0, 1) || !Check1(r, mode, type, false)) return;
            controller.ApplyCondition(766);
            const SpEffectSlotInit init = MakeInit(context, type, mode, false);
            SpEffectEach_Death* slot = Create(groups.death, init);
            if (slot == nullptr) return;
            const zk_uint8 byte = in.U8(0);
            // Byte 0 gives mode 1, byte 1 gives mode 2 and any other byte mode 0. The mode is set
            // on the group, not on the slot, so a later instruction replaces it.
            groups.death.SetDeathMode(byte == 0 ? 1 : byte == 1 ? 2 : 0);
            Start(groups.death, slot, init);
            return;
        }
        case Key(100170, 1): {
            if (!in.Has(0, 4)) return;
            const SpEffectSlotInit init = MakeInit(context, type, mode, false);
            SpEffectEach_Damage* slot = Create(groups.damage, init);
            if (slot == nullptr) return;
            slot->value = in.S32(0);
            Start(groups.damage, slot, init);
            return;
        }
        case Key(100180, 0):
        case Key(100180, 1): {
            if (!in.Has(0, 1) || !Check1(r, mode, type, false)) return;
            // The two indexes differ only in this condition number; the sub-kind in the init keeps
            // their slots apart.
            controller.ApplyCondition(sub == 0 ? 762 : 763);
            const SpEffectSlotInit init = MakeInit(context, type, mode, false);
            SpEffectEach_MultiPlay* slot = Create(groups.multiPlay, init);
            if (slot == nullptr) return;
            slot->value = in.U8(0);
            Start(groups.multiPlay, slot, init);
            return;
        }
        case Key(100180, 2): {
            if (!in.Has(0, 1)) return;
            const SpEffectSlotInit init = MakeInit(context, type, mode, false);
            SpEffectEach_MultiPlay* slot = Create(groups.multiPlay, init);
            if (slot == nullptr) return;
            slot->value = in.U8(0);
            Start(groups.multiPlay, slot, init);
            // Counted only once a slot exists, so an instruction that got none leaves the count
            // alone. The handler above stores its value without counting it.
            groups.multiPlay.CountValue(slot->value);
            return;
        }
        case Key(100700, 2): {
            const SpEffectSlotInit init = MakeInit(context, type, mode, false);
            SpEffectEach_Others* slot = Create(groups.others, init);
            // The slot carries no data and is finished as ended. It serves as the mark that
            // IsPermanent looks for when it counts index 2 of this group.
            if (slot != nullptr) groups.others.FinishSlot(slot, init, SpEffectEach_Common::kLifeEnded, false);
            return;
        }
        case Key(100700, 3):
            return;
        case Key(100700, 4): {
            if (!in.Has(0, 4)) return;
            const SpEffectSlotInit init = MakeInit(context, type, mode, permanent);
            SpEffectEach_Others* slot = Create(groups.others, init);
            if (slot == nullptr) return;
            // Scaled by r0 alone, without b. The result is stored twice: as the remaining time,
            // and in value, which keeps the full length.
            const zk_float32 value = in.F32(0) * rates.r0;
            slot->SetRemainingTime(value);
            slot->value = value;
            Start(groups.others, slot, init);
            return;
        }
        case Key(101050, 0):
        case Key(101050, 1):
        case Key(101050, 2): {
            // All three forms share one layout: the amount at 0, the duration at 4 and a flag byte
            // at 8. Index 0 reads its amount as 16 bits, the others as a float percentage.
            if (!in.Has(0, 9)) return;
            zk_float32 amount = 0.0f;
            if (sub == 0) {
                // The scaled amount is cut back to 16 bits, so it wraps instead of stopping at the
                // top: 40000 with a rate of 2 is 80000 and becomes 14464.
                const double scaled = static_cast<double>(in.U16(0)) * rates.a * rates.r1;
                amount = static_cast<zk_float32>(
                    static_cast<zk_uint16>(static_cast<zk_uint32>(ToInt32(scaled)) & 0xFFFFu));
            } else if (sub == 1) {
                // A percentage of the owner's maximum: 25 of a maximum of 1200 heals 300 before
                // the rates.
                amount = static_cast<zk_float32>(m_owner->GetVitalsMaximum()) * in.F32(0) / 100.0f * rates.a *
                         rates.r1;
            } else {
                // Taken only by index 2 and only after the length test, so a short instruction
                // leaves the counter untouched. A percentage of 50 with a counter of 3 gives 1.5
                // before the rates; a counter of zero makes no heal.
                const zk_uint32 counter = m_owner->TakeComponentCounter();
                if (counter == 0) return;
                amount = rates.r1 * rates.a * in.F32(0) / 100.0f * static_cast<zk_float32>(counter);
            }
            // Under top-level index 1 the duration is zero whatever the file says.
            const zk_float32 duration = context.topLevelIndex == 1 ? 0.0f : in.F32(4) * rates.b * rates.r0;
            groups.healSub.CreateHeal(MakeInit(context, type, mode, permanent), amount, duration,
                                      in.U8(8) != 0);
            return;
        }
        case Key(101070, 0): {
            if (!in.Has(0, 8)) return;
            // The kind comes from the file and selects the group's entries and the condition
            // number, so a negative result ends the instruction before either is used.
            const zk_int32 kind = SpEffectAbnormal::ValidAbnormalKind(in.U8(0));
            if (kind < 0) return;
            const zk_float32 amount = in.F32(4);
            // Whether the new amount exceeds the build-up already there. The raw amount is
            // compared, while the slot below gets it scaled by b and r0.
            const bool flag = groups.abnormal.GetBuildUp(kind) < amount;
            // A permanent application goes on even when the check refuses. The check stands first,
            // so it is called in both cases.
            if (!Check3(r, mode, type, flag) && !permanent) return;
            // Each kind has two condition numbers, this one for build-up and the next for the
            // active state: kind 3 uses 776 here and 777 in 101070/2.
            controller.ApplyCondition(770 + 2 * kind);
            groups.abnormal.AddSlot(MakeInit(context, type, mode, permanent), kind,
                                    amount * rates.b * rates.r0);
            return;
        }
        case Key(101070, 1): {
            if (!in.Has(0, 1)) return;
            const zk_int32 kind = SpEffectAbnormal::ValidAbnormalKind(in.U8(0));
            if (kind >= 0) groups.abnormal.EndActive(kind);
            return;
        }
        case Key(101070, 2): {
            if (!in.Has(0, 21)) return;
            const zk_int32 kind = SpEffectAbnormal::ValidAbnormalKind(in.U8(0));
            if (kind < 0) return;
            const zk_float32 amount = in.F32(4);
            SpEffectGroup_AbnormalStateSub& abnormal = groups.abnormal;
            // Compared with the active value, not with the build-up as in 101070/0.
            const bool flag = abnormal.GetActiveValue(kind) < amount;
            if (!Check3(r, mode, type, flag) && !permanent) return;
            if (abnormal.IsActive(kind)) {
                // State type 29 leaves a kind that is already active as it is, with no scaling and
                // no condition.
                if (type == 29) return;
                const zk_float32 start = abnormal.GetActiveStart(kind);
                // An active state that started at least as high is scaled down instead of
                // replaced: a start of 60 and an amount of 45 scale it by 0.75. Neither the
                // condition nor the removal below runs then. A larger amount goes on to them.
                if (start >= amount) {
                    abnormal.ScaleActive(kind, amount / start);
                    return;
                }
            }
            controller.ApplyCondition(771 + 2 * kind);
            if (SpEffect::IsSpecialStateType(type) && mode == 4)
                controller.RemoveSameTypeExcept(SpEffect::GetStateTypeIndex(type), context.sequence);
            // Not const as elsewhere, because this handler alone adds the effect id at byte 16 and
            // its point at byte 20.
            SpEffectSlotInit init = MakeInit(context, type, mode, permanent);
            init.sfxId = in.S32(16);
            init.sfxPoint = in.U8(20);
            abnormal.AddIfAbsent(init, kind, amount * rates.b * rates.r0, in.U32(8), in.U32(12));
            return;
        }
        case Key(101130, 0):
        case Key(101130, 1): {
            if (!in.Has(0, 8)) return;
            double value = 0.0;
            if (sub == 0) {
                // Computed in double because a 32-bit count can have more digits than a float
                // holds exactly.
                value = static_cast<double>(in.U32(4)) * rates.a;
            } else {
                // For an owner that is not a player the base is 0, so the slot is still made but
                // with a value of 0.
                const zk_int32 playerValue =
                    m_owner->AsPlayer() != nullptr ? m_owner->GetLocalPlayerValueA() : 0;
                value = static_cast<double>(in.F32(4)) * rates.a / 100.0 * playerValue;
            }
            // Only a byte of exactly 1 makes the value negative. For index 1, 10 percent of 5000
            // at rate 1 gives 500, or -500 with that byte.
            if (in.U8(0) == 1) value = -value;
            const SpEffectSlotInit init = MakeInit(context, type, mode, false);
            SpEffectEach_SpecialSub* slot = Create(groups.specialSub, init);
            if (slot == nullptr) return;
            // Converted to a whole number last, after the rate, the percentage and the sign, so no
            // fraction is lost on the way.
            slot->value = ToInt32(value);
            Start(groups.specialSub, slot, init);
            return;
        }
        default:
            return;
    }
}
