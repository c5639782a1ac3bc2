/*
 * Turns a player's bought attributes and the bonuses from special effects into effective
 * attributes, a level and a set of derived values, all read from stat tables owned by the
 * character manager. Recomputing fills only the status block; a separate apply step carries the
 * maxima to the owner's gauge record, clamps the current values and refreshes equipment, so a
 * change to attributes needs both steps to reach the character. Currency, counters, hollow count
 * and affiliation sit beside this with their own caps and locks, and some setters mark notices for
 * the server manager. A fixed 200-byte record saves and restores the persistent part, while item
 * requests are forwarded to the shared inventory.
 */
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Action/Player/PlayerActionCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Status/SpEffectView.h"
#include "Title/Source/Game/Character/Status/ChrGaugeRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/Item2/List/ItemInventory2EachList.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace PlayerGameDataDetail {

// The stat-per-level row's fields.
constexpr zk_size_t kFirstAttributeHitPointsAt = 2;
// Byte offset of the hit-point share that attributes 1-8 contribute; attribute 0 has its own
// column at offset 2.
constexpr zk_size_t kHitPointsAt = 138;
// Fields of a level-up cost row. Each row starts a straight segment: cost = (level - row level) *
// slope + base.
constexpr zk_int32 kLevelUpLevelAt = 0;
constexpr zk_int32 kLevelUpSlopeAt = 4;
constexpr zk_int32 kLevelUpBaseAt = 8;
constexpr zk_int32 kMaxAffiliationCounter = 32767;

// Looked up again on each call, since the game world may not exist yet. A null result makes the
// table reads below yield 0 instead of failing.
const CharacterManager* Characters() {
    const GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCharacterManager() : nullptr;
}

bool IsIndex(zk_int32 n, zk_int32 count) {
    return n >= 0 && n < count;
}

// An attribute as the tables take it: 1 when outside 1-99.
zk_int32 Input(zk_int32 value) {
    // Out-of-range input falls to 1 and not to the nearest bound: 99 reads row 99, but 100 reads
    // row 1.
    return value >= PlayerGameData::kMinAttribute && value <= PlayerGameData::kMaxAttribute ? value : 1;
}

// The stat-per-level row of the (clamped) value; null without the table or the row.
const zk_uint8* StatRow(zk_int32 value) {
    const CharacterManager* characters = Characters();
    return characters != nullptr
               ? static_cast<const zk_uint8*>(characters->GetPhysicalStatsPerLevelStatValuesParam(Input(value)))
               : nullptr;
}

// The cast to 16 bits comes before widening so the sign survives: stored bytes FF FF read as -1,
// not 65535. A null row reads as 0, which lets callers chain this straight onto StatRow.
zk_int32 RowI16(const zk_uint8* row, zk_size_t at) {
    return row != nullptr ? static_cast<zk_int16>(ZKUT::LoadLittleEndian16(row + at)) : 0;
}
zk_int32 RowI32(const zk_uint8* row, zk_size_t at) {
    return row != nullptr ? static_cast<zk_int32>(ZKUT::LoadLittleEndian32(row + at)) : 0;
}
zk_float32 RowF32(const zk_uint8* row, zk_size_t at) {
    if (row == nullptr) return 0.0f;
    // The bits are loaded as a little-endian integer and then copied into the float, which avoids
    // both an unaligned read and a type-punned pointer.
    const zk_uint32 bits = ZKUT::LoadLittleEndian32(row + at);
    zk_float32 value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Takes 64 bits so callers can pass a sum that has not yet wrapped; narrowing first would turn
// 32768 into -32768.
zk_int16 SaturateI16(zk_int64 value) {
    return static_cast<zk_int16>(value < -32768 ? -32768 : (value > 32767 ? 32767 : value));
}

zk_uint32 AddCapped(zk_uint32 value, zk_uint32 n, zk_uint32 cap) {
    // The sum is formed in 64 bits because two 32-bit values can wrap and slip under the cap. With
    // a cap of 999999999, 999999990 + 20 gives 999999999.
    const zk_uint64 sum = static_cast<zk_uint64>(value) + n;
    return sum > cap ? cap : static_cast<zk_uint32>(sum);
}

zk_int32 ClampCounter(zk_int64 value) {
    return static_cast<zk_int32>(value < 0 ? 0 : (value > PlayerGameData::kMaxCounter ? PlayerGameData::kMaxCounter
                                                                                        : value));
}

zk_int16 ClampAffiliationCounter(zk_int64 value) {
    return static_cast<zk_int16>(value < 0 ? 0 : (value > kMaxAffiliationCounter ? kMaxAffiliationCounter : value));
}

// Into [low, high]; not-a-number becomes low.
zk_float32 ClampFloat(zk_float32 value, zk_float32 low, zk_float32 high) {
    // The negated test is deliberate in effect: not-a-number fails every comparison, so it lands
    // here. Written as value < low, it would pass through both tests unchanged.
    if (!(value >= low)) return low;
    return value > high ? high : value;
}

zk_float32 FloatOf(zk_uint32 bits) {
    zk_float32 value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

zk_uint32 BitsOf(zk_float32 value) {
    zk_uint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

bool IsLocalPlayer(const PlayerCtrl* owner) {
    return owner != nullptr && ChrType::GetRole(ChrType::FromCharacter(owner)) == kChrTypeRoleLocalPlayer;
}

// The game data manager's item inventory (none before the game has one).
ItemInventory2* Inventory() {
    GameWorld* game = GetGameWorld();
    GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    return data != nullptr ? data->GetItemInventory() : nullptr;
}

}  // namespace PlayerGameDataDetail

// ---- Construction

PlayerGameData::PlayerGameData(ZKKR::ZKAllocator* allocator, PlayerCtrl* owner)
    : m_allocator(allocator), m_owner(owner) {}

PlayerGameData::PlayerGameData(ZKKR::ZKAllocator* allocator, CharacterCtrl* owner)
    : PlayerGameData(allocator, PlayerCtrl::CastFrom(owner)) {}

zk_int16 PlayerGameData::ShortArray::Get(const PlayerGameData& data, zk_int32 n) {
    return data.GetBaseAttribute(n);
}

zk_int16 PlayerGameData::ShortArray::GetAfterHeader(const PlayerGameData& data, zk_int32 n) {
    return data.GetEffectiveAttribute(n);
}

void PlayerGameData::Notice(zk_int32 item) const {
    // Without a server manager the notice is dropped, not queued, so a change made before one
    // exists is not reported later.
    if (NetSvrManager* server = NetGetSvrManager()) server->MarkPlayerStatusChanged(item);
}

// ---- Attributes

bool PlayerGameData::Setup(zk_int16 a0, zk_int16 a1, zk_int16 b0, zk_int16 b1, zk_int16 c0, zk_int16 c1,
                           zk_int16 d0, zk_int16 d1, zk_int16 e0, zk_int16 e1, zk_int16 last) {
    // Argument order is attribute order: a0 is attribute 0, b0 is 2, e1 is 9 and last is 10.
    const zk_int16 values[kAttributeCount] = {a0, a1, b0, b1, c0, c1, d0, d1, e0, e1, last};
    return SetAttributes(values);
}

bool PlayerGameData::SetAttributes(const zk_int16 (&values)[kAttributeCount]) {
    // All values are checked before the first is stored, so a refusal leaves the block untouched
    // and sends no notice.
    for (zk_int16 value : values)
        if (value < kMinAttribute || value > kMaxAttribute) return false;
    CopyAttributes(values);
    Notice(kNoticeAttributes);
    // The level is computed from these attributes, so it is reported with them. The owner's gauge
    // is not updated here; that takes ApplyDerivedValues.
    Notice(kNoticeLevel);
    return true;
}

void PlayerGameData::CopyAttributes(const zk_int16 (&values)[kAttributeCount]) {
    // The parameter is a reference to an array, so sizeof covers all eleven values; with a plain
    // pointer parameter it would be the size of the pointer.
    std::memcpy(m_status.baseAttributes, values, sizeof values);
    Recompute();
}

bool PlayerGameData::ApplyAttributes(const StatusBlock& other, zk_uint32 cost) {
    // Validation comes first so that a refused block costs nothing. Only the bought attributes are
    // taken from it; its effective and derived values are computed afresh with this player's
    // bonuses.
    if (!SetAttributes(other.baseAttributes)) return false;
    // The balance is not compared with the cost: a cost above it empties the currency, and a
    // locked currency pays nothing. A caller that needs full payment must check beforehand.
    SubtractCurrency(cost);
    ApplyDerivedValues();
    // ApplyDerivedValues returns early for character types outside 1-3, before its own clamp, so
    // this call covers those owners.
    ClampVitals();
    return true;
}

void PlayerGameData::Recompute() {
    RecomputeStatus(m_status);
}

void PlayerGameData::RecomputeStatus(StatusBlock& s) const {
    using namespace PlayerGameDataDetail;
    // Bonuses are added to the bought value on every pass and never to the previous effective one,
    // so repeated recomputes do not pile up.
    for (zk_int32 i = 0; i < kAttributeCount; ++i)
        s.effectiveAttributes[i] = SaturateI16(static_cast<zk_int32>(s.baseAttributes[i]) + m_bonuses.attributes[i]);
    // The level counts bought points in attributes 0-8 only, so effect bonuses cannot change it.
    // Nine attributes of 10 give 90 - 53 = 37; nine of 1 give -44, which is raised to 1.
    zk_int32 sum = 0;
    for (zk_int32 i = 0; i < kLevelAttributeCount; ++i) sum += s.baseAttributes[i];
    s.level = SaturateI16(sum - kLevelOffset < 1 ? 1 : sum - kLevelOffset);

    // Every input clamps to 1 outside 1-99; averages are integer divisions of 16-bit sums.
    zk_int32 e[kAttributeCount];
    for (zk_int32 i = 0; i < kAttributeCount; ++i) e[i] = Input(s.effectiveAttributes[i]);
    const CharacterManager* characters = Characters();
    const auto* relate =
        characters != nullptr ? static_cast<const zk_uint8*>(characters->GetRelatePhysicalStatToLevelStatParam())
                              : nullptr;
    // Byte k of the relate table names an attribute by its 1-based number: a 4 selects e[3]. A
    // number outside 1-11, or a missing table, gives 0, which StatRow then turns into the row for
    // value 1.
    const auto sel = [&](zk_size_t k) -> zk_int32 {
        const zk_int32 named = relate != nullptr ? relate[k] : 0;
        return named >= 1 && named <= kAttributeCount ? e[named - 1] : 0;
    };
    // Blended inputs drop the fraction: with e[3] = 20 and e[8] = 31, (20 + 93) / 4 gives 28.
    const zk_int32 e3e8 = (e[3] + 3 * e[8]) / 4;
    const zk_int32 e6e7 = (e[6] + e[7]) / 2;
    const zk_int32 max67 = e[6] > e[7] ? e[6] : e[7];
    // Starting from 99 works because each e value is already within 1-99. Attributes 9 and 10 take
    // no part in this minimum.
    zk_int32 minAll = kMaxAttribute;
    for (zk_int32 i = 0; i < kLevelAttributeCount; ++i) minAll = e[i] < minAll ? e[i] : minAll;

    DerivedValues& d = s.derived;
    // Cleared first so that a value whose row is missing ends as 0 and does not keep the result of
    // an earlier pass; g1 and g2 are assigned only when a row is found.
    d = DerivedValues();
    d.hitPointValue = SaturateI16(GetHitPointValue(s.effectiveAttributes));
    if (const zk_uint8* row = StatRow(sel(0))) d.g1 = row[2];
    if (const zk_uint8* row = StatRow(sel(1))) d.g2 = row[3];
    // From here the input picks the row and the last argument is the byte offset of the column in
    // it. Some inputs come from the relate table through sel, others are fixed blends of
    // attributes. The load width must match the column, since neighbouring offsets belong to other
    // values.
    d.g3 = static_cast<zk_int16>(RowI16(StatRow(sel(3)), 6));
    d.g4 = RowF32(StatRow(sel(4)), 8);
    d.g5 = RowF32(StatRow((e[6] + 2 * e[3] + e[7]) / 4), 52);
    d.g6 = RowF32(StatRow(sel(16)), 56);
    d.g7 = RowF32(StatRow(sel(17)), 60);
    d.g8 = RowF32(StatRow(sel(18)), 64);
    d.g9 = RowI32(StatRow((e[1] + e[4] + e[2] + e[5]) / 4), 128);
    d.g10 = RowF32(StatRow(e[1] > e[8] ? e[1] : e[8]), 144);
    d.p[0] = RowI32(StatRow(sel(5)), 12);
    d.p[1] = RowI32(StatRow(sel(6)), 16);
    d.p[2] = RowI32(StatRow(minAll), 140);
    d.p[3] = RowI32(StatRow(sel(7)), 20);
    d.p[4] = RowI32(StatRow(e6e7), 24);
    d.p[5] = RowI32(StatRow(sel(9)), 28);
    d.p[6] = d.p[7] = d.p[8] = RowI32(StatRow(max67), 32);
    d.q[0] = RowI32(StatRow(sel(11)), 36);
    d.q[1] = RowI32(StatRow((e[7] + 3 * e[5]) / 4), 40);
    d.q[2] = RowI32(StatRow((e[8] + 3 * e[5]) / 4), 44);
    d.q[3] = RowI32(StatRow(sel(14)), 48);
    // r[0] to r[11] are stored as percentages and scaled to factors here, so a column value of 85
    // becomes 0.85.
    d.r[0] = RowF32(StatRow(sel(19)), 68) * 0.01f;
    d.r[1] = RowF32(StatRow((e[7] + 3 * e[8]) / 4), 72) * 0.01f;
    d.r[2] = RowF32(StatRow((e[2] + 3 * e[8]) / 4), 76) * 0.01f;
    d.r[3] = RowF32(StatRow((e[0] + 3 * e[8]) / 4), 80) * 0.01f;
    d.r[4] = RowF32(StatRow(e3e8), 84) * 0.01f;
    d.r[5] = RowF32(StatRow(sel(24)), 88) * 0.01f;
    d.r[6] = RowF32(StatRow(e6e7), 92) * 0.01f;
    d.r[7] = RowF32(StatRow(sel(26)), 96) * 0.01f;
    d.r[8] = RowF32(StatRow(max67), 100) * 0.01f;
    const zk_uint8* rRow = StatRow(e3e8);
    for (zk_int32 i = 0; i < 3; ++i) d.r[9 + i] = RowF32(rRow, 104 + 4 * i) * 0.01f;
    // These three are kept unscaled, unlike the ones before. The last reads offset 124 into r[14],
    // which GetGuardFactor returns.
    for (zk_int32 i = 0; i < 3; ++i) d.r[12 + i] = RowF32(rRow, 116 + 4 * i);
    for (zk_int32 i = 0; i < 3; ++i) d.m[i] = static_cast<zk_int16>(RowI16(StatRow(sel(35 + i)), 132 + 2 * i));
}

void PlayerGameData::ApplyEffectBonuses(const PlayerEffectBonuses& bonuses) {
    using namespace PlayerGameDataDetail;
    // Compares only what feeds the recompute. The hollow change and the inventory pair are handled
    // separately below, so a call differing only in those does not touch the derived values.
    const bool changed = std::memcmp(bonuses.attributes, m_bonuses.attributes, sizeof bonuses.attributes) != 0 ||
                         std::memcmp(bonuses.words, m_bonuses.words, sizeof bonuses.words) != 0;
    if (changed) {
        // The snapshot must be stored before Recompute, which reads the bonuses from it.
        std::memcpy(m_bonuses.attributes, bonuses.attributes, sizeof bonuses.attributes);
        std::memcpy(m_bonuses.words, bonuses.words, sizeof bonuses.words);
        Recompute();
        ApplyDerivedValues();
    }
    // The hollow change is a step, not a state: it is not compared with the last call, so two
    // calls with a change of 1 add 2.
    if (bonuses.hollowChange != 0 && IsLocalPlayer(m_owner) &&
        ChrType::GetTraits(ChrType::FromCharacter(m_owner)).column3 != 0)
        AddHollowCount(bonuses.hollowChange);
    if (bonuses.inventoryByte == m_pendingInventoryByte && bonuses.inventoryFloat == m_pendingInventoryFloat) return;
    const PlayerActionCtrl* action = m_owner != nullptr ? m_owner->GetPlayerActionCtrl() : nullptr;
    // Leaving before the pending pair is stored keeps the difference visible, so the same values
    // are tried again on the next call once the owner is a synchronised local player.
    if (!IsLocalPlayer(m_owner) || action == nullptr || !action->IsSynchronised()) return;
    m_pendingInventoryByte = bonuses.inventoryByte;
    m_pendingInventoryFloat = bonuses.inventoryFloat;
    handedInventoryByte = bonuses.inventoryByte;
    handedInventoryFloat = bonuses.inventoryFloat;
    // Counts hand-overs, so a new one can be told apart even by code that does not compare the
    // values.
    ++inventoryHandOvers;
}

void PlayerGameData::ApplyEffectBonuses(const SpEffectView* view) {
    // A null view changes nothing: the bonuses applied last stay in the snapshot and in the
    // effective attributes.
    if (view == nullptr) return;
    PlayerEffectBonuses bonuses;
    view->GetBonusBytes(bonuses.attributes);
    bonuses.hollowChange = view->GetByte1();
    bonuses.inventoryByte = static_cast<zk_uint8>(view->GetByte4());
    bonuses.inventoryFloat = view->GetRate5();
    ApplyEffectBonuses(bonuses);
}

zk_int16 PlayerGameData::GetAttribute(zk_int32 type) const {
    // Needs no check of its own: type 0 becomes index -1 and type 12 becomes index 11, and the
    // callee answers 0 for both.
    return GetEffectiveAttribute(type - 1);
}

zk_int16 PlayerGameData::GetBaseAttribute(zk_int32 n) const {
    return PlayerGameDataDetail::IsIndex(n, kAttributeCount) ? m_status.baseAttributes[n] : 0;
}

zk_int16 PlayerGameData::GetEffectiveAttribute(zk_int32 n) const {
    return PlayerGameDataDetail::IsIndex(n, kAttributeCount) ? m_status.effectiveAttributes[n] : 0;
}

// ---- Derived values

zk_int32 PlayerGameData::GetAttackValue(zk_int32 n) const {
    return PlayerGameDataDetail::IsIndex(n, 9) ? m_status.derived.p[n] : 0;
}

zk_int32 PlayerGameData::GetAttackValue2(zk_int32 n) const {
    return PlayerGameDataDetail::IsIndex(n, 4) ? m_status.derived.q[n] : 0;
}

zk_float32 PlayerGameData::GetDerivedRate(zk_int32 n) const {
    return PlayerGameDataDetail::IsIndex(n, 15) ? m_status.derived.r[n] : 0.0f;
}

void PlayerGameData::ApplyDerivedValues() {
    if (m_owner == nullptr) return;
    const zk_int32 type = ChrType::FromCharacter(m_owner);
    // Other character types leave with their maxima, current values and equipment untouched.
    if (type < 1 || type > 3) return;
    const ChrStatusRecord* status = m_owner->GetStatusRecord();
    ChrGaugeRecord* gauge = m_owner->GetGaugeRecord();
    // Without a status record the maxima stay as they are, but the clamp and the equipment refresh
    // below still run.
    if (status != nullptr) {
        const zk_float32 hitPoints =
            status->maxValueBases[ChrStatusRecord::kMaxBaseHitPoints] * static_cast<zk_float32>(GetHitPointValue());
        // Converting a float outside the integer range is undefined, so the limits are tested
        // first. The upper literal rounds to 2147483648 as a float, hence >=. Not-a-number fails
        // both tests and gives 0. Ordinary values lose their fraction: 1.5 * 333 = 499.5 becomes
        // 499.
        const zk_int32 maximum = hitPoints >= 2147483647.0f ? 2147483647
                                 : hitPoints > -2147483648.0f ? static_cast<zk_int32>(hitPoints)
                                                              : 0;
        gauge->maxHitPoints = maximum;
        gauge->baseMaxHitPoints = maximum;
        gauge->stamina.maximum =
            status->maxValueBases[ChrStatusRecord::kMaxBaseStamina] * static_cast<zk_float32>(GetStaminaValue());
    }
    // Must follow the new maxima, because a lowered maximum can leave the current value above it.
    ClampVitals();
    RefreshEquipment();
}

void PlayerGameData::ApplyDerivedValuesAndNotify() {
    ApplyDerivedValues();
}

void PlayerGameData::ClampVitals() {
    if (m_owner == nullptr) return;
    ChrGaugeRecord* gauge = m_owner->GetGaugeRecord();
    // The maximum is applied before the minimum, so if the two ever conflict the minimum wins. The
    // stamina clamp below keeps the same order.
    if (gauge->hitPoints > gauge->maxHitPoints) gauge->hitPoints = gauge->maxHitPoints;
    if (gauge->hitPoints < gauge->minHitPoints) gauge->hitPoints = gauge->minHitPoints;
    ChrGaugeMeter& stamina = gauge->stamina;
    if (stamina.value > stamina.maximum) stamina.value = stamina.maximum;
    if (stamina.value < stamina.minimum) stamina.value = stamina.minimum;
}

void PlayerGameData::RefreshEquipment() {
    if (m_owner != nullptr) m_owner->RefreshEquipment();
}

bool PlayerGameData::SetSyncedStatusByte(zk_uint8 value) {
    // An equal value returns early, so a peer repeating the same byte does not cause an equipment
    // refresh each time.
    if (value == m_syncedStatusByte) return false;
    m_syncedStatusByte = value;
    RefreshEquipment();
    return true;
}

// ---- Table computations

zk_int32 PlayerGameData::GetHitPointValue(const zk_int16 (&attributes)[kAttributeCount]) {
    using namespace PlayerGameDataDetail;
    // Sums one share per level attribute: nine row lookups in all, with attributes 9 and 10
    // contributing nothing. If attribute 0 gives 400 and the other eight give 5 each, the value is
    // 440.
    zk_int32 value = RowI16(StatRow(attributes[0]), kFirstAttributeHitPointsAt);
    for (zk_int32 i = 1; i < kLevelAttributeCount; ++i) value += RowI16(StatRow(attributes[i]), kHitPointsAt);
    return value;
}

zk_int32 PlayerGameData::GetHitPointValueAll1() {
    const zk_int16 all[kAttributeCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    return GetHitPointValue(all);
}

zk_int32 PlayerGameData::GetHitPointValueAll99() {
    const zk_int16 all[kAttributeCount] = {99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
    return GetHitPointValue(all);
}

zk_float32 PlayerGameData::GetMaxHitPointRatio() {
    // The result is percent per hit point: if the all-99 value is 2000, each point is worth 0.05.
    // The test also avoids dividing by 0 when the tables are absent.
    const zk_int32 all99 = GetHitPointValueAll99();
    return all99 > 0 ? 100.0f / static_cast<zk_float32>(all99) : 0.0f;
}

bool PlayerGameData::GetLevelUpCost(zk_int32 level, zk_uint32* cost) {
    using namespace PlayerGameDataDetail;
    const CharacterManager* characters = Characters();
    if (cost == nullptr || characters == nullptr) return false;
    // The search starts at the row of index L; a level past the table's rows has no cost (a
    // refused level-up) instead of a read beyond them.
    const auto rowAt = [characters](zk_int32 index) {
        return static_cast<const zk_uint8*>(characters->GetPlayerLevelUpVyresParam(index));
    };
    // The level itself serves as the first row index. If no row has that index the level is
    // refused, even when an earlier row's segment could be extended to reach it, and the cost
    // output is left unwritten.
    zk_int32 index = level;
    const zk_uint8* row = rowAt(index);
    if (row == nullptr) return false;
    if (RowI32(row, kLevelUpLevelAt) != level) {
        // Halving jumps back quickly to a row at or below the level but may overshoot. With row
        // levels 0, 10, 20 and so on, level 40 goes through indices 40, 20, 10 and 5 (level 50) to
        // 2 (level 20).
        while (index > 0 && RowI32(row, kLevelUpLevelAt) > level) {
            index /= 2;
            row = rowAt(index);
        }
        // Walks forward to make up the overshoot, stopping before a row whose level equals or
        // exceeds the target. In the same example index 2 moves to 3 (level 30) and stops, as row
        // 4 is not below 40.
        for (const zk_uint8* next = rowAt(index + 1); next != nullptr && RowI32(next, kLevelUpLevelAt) < level;
             next = rowAt(index + 1)) {
            ++index;
            row = next;
        }
    }
    // Computed in 64 bits because the product can exceed 32, then clamped to the unsigned range. A
    // row at level 30 with slope 50 and base 1000 prices level 40 at 10 * 50 + 1000 = 1500.
    const zk_int64 value = static_cast<zk_int64>(level - static_cast<zk_int64>(RowI32(row, kLevelUpLevelAt))) *
                               RowI32(row, kLevelUpSlopeAt) +
                           RowI32(row, kLevelUpBaseAt);
    *cost = value < 0 ? 0u : (value > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<zk_uint32>(value));
    return true;
}

// ---- Currency

void PlayerGameData::AddCurrency(zk_uint32 n) {
    using PlayerGameDataDetail::AddCapped;
    // The three locks are independent: a locked currency still lets both totals grow. The notices
    // below go out whether or not anything changed.
    if (m_currencyLock == 0) m_currency = AddCapped(m_currency, n, kMaxCurrency);
    if (m_totalALock == 0) m_totalA = AddCapped(m_totalA, n, kMaxCurrency);
    if (m_totalBLock == 0) m_totalB = AddCapped(m_totalB, n, kMaxCurrency);
    Notice(kNoticeCurrency);
    Notice(kNoticeCurrencyTotal);
    Notice(kNoticeLevel);
}

void PlayerGameData::SubtractCurrency(zk_uint32 n) {
    // The comparison comes before the subtraction because an unsigned result below 0 would wrap to
    // a huge balance. The totals keep what was earned, and no notice is sent.
    if (m_currencyLock == 0) m_currency = n >= m_currency ? 0u : m_currency - n;
}

void PlayerGameData::RefundCurrency(zk_uint32 n) {
    if (m_currencyLock == 0) m_currency = PlayerGameDataDetail::AddCapped(m_currency, n, kMaxCurrency);
    Notice(kNoticeCurrency);
}

void PlayerGameData::ClearUnlockedTotals() {
    if (m_totalBLock == 0) m_totalB = 0;
    if (m_counterSumLock == 0) m_counterSum = 0;
}

// ---- Counters

void PlayerGameData::AddCounter(zk_int32 index, zk_int32 n) {
    // A negative n lowers the counter, down to 0. The counter sum is not adjusted here, so the sum
    // is not a guaranteed total of the counters.
    if (!PlayerGameDataDetail::IsIndex(index, kCounterCount) || m_counterLocks[index] != 0) return;
    m_counters[index] = PlayerGameDataDetail::ClampCounter(static_cast<zk_int64>(m_counters[index]) + n);
}

void PlayerGameData::IncrementCounter(zk_int32 index) {
    AddCounter(index, 1);
    // The sum has its own lock and ignores the outcome above: a locked counter or an index of 20
    // or more still raises it by 1.
    if (m_counterSumLock == 0) m_counterSum = PlayerGameDataDetail::ClampCounter(static_cast<zk_int64>(m_counterSum) + 1);
}

zk_int32 PlayerGameData::GetCounter(zk_int32 index) const {
    return PlayerGameDataDetail::IsIndex(index, kCounterCount) ? m_counters[index] : 0;
}

void PlayerGameData::SetCounterLock(zk_int32 index, bool locked) {
    if (PlayerGameDataDetail::IsIndex(index, kCounterCount)) m_counterLocks[index] = locked ? 1 : 0;
}

// ---- Hollow count

void PlayerGameData::SetHollowCount(zk_int32 n) {
    // Clamped before narrowing to a byte; otherwise 256 would be stored as 0 instead of 32.
    m_hollowCount = static_cast<zk_uint8>(n < 0 ? 0 : (n > kMaxHollowCount ? kMaxHollowCount : n));
    Notice(kNoticeHollow);
    Notice(kNoticeHollowA);
    Notice(kNoticeHollowB);
}

void PlayerGameData::AddHollowCount(zk_int32 n) {
    // Unlike SetHollowCount this sends no notices. Both ends are held: 30 + 5 gives 32, and 3 - 5
    // gives 0.
    const zk_int64 value = static_cast<zk_int64>(m_hollowCount) + n;
    m_hollowCount = static_cast<zk_uint8>(value < 0 ? 0 : (value > kMaxHollowCount ? kMaxHollowCount : value));
}

void PlayerGameData::ResetHollowCount() {
    m_hollowCount = 0;
}

// ---- Affiliation

void PlayerGameData::SetAffiliation(zk_int32 n) {
    if (!PlayerGameDataDetail::IsIndex(n, kAffiliationCount)) return;
    m_affiliation = static_cast<zk_uint8>(n);
    // The flag stays set when the affiliation later changes, so it records each one that has been
    // held.
    m_affiliationSeen[n] = 1;
    Notice(kNoticeAffiliation);
}

bool PlayerGameData::GetAffiliationSeen(zk_int32 n) const {
    return PlayerGameDataDetail::IsIndex(n, kAffiliationCount) && m_affiliationSeen[n] != 0;
}

zk_uint8 PlayerGameData::GetAffiliationValue(zk_int32 n) const {
    return PlayerGameDataDetail::IsIndex(n, kAffiliationCount) ? m_affiliationValues[n] : 0;
}

void PlayerGameData::SetAffiliationValue(zk_int32 n, zk_uint8 v) {
    if (PlayerGameDataDetail::IsIndex(n, kAffiliationCount)) m_affiliationValues[n] = v;
}

zk_int16 PlayerGameData::GetAffiliationCounter(zk_int32 n) const {
    return PlayerGameDataDetail::IsIndex(n, kAffiliationCount) ? m_affiliationCounters[n] : 0;
}

void PlayerGameData::SetAffiliationCounter(zk_int32 n, zk_int32 v) {
    if (PlayerGameDataDetail::IsIndex(n, kAffiliationCount) && v >= 0)
        m_affiliationCounters[n] = PlayerGameDataDetail::ClampAffiliationCounter(v);
}

void PlayerGameData::AddAffiliationCounter(zk_int32 n, zk_int32 v) {
    if (PlayerGameDataDetail::IsIndex(n, kAffiliationCount) && v >= 0)
        m_affiliationCounters[n] =
            PlayerGameDataDetail::ClampAffiliationCounter(static_cast<zk_int64>(m_affiliationCounters[n]) + v);
}

void PlayerGameData::SubtractAffiliationCounter(zk_int32 n, zk_int32 v) {
    // A negative v is ignored here too, since subtracting it would raise the counter.
    if (PlayerGameDataDetail::IsIndex(n, kAffiliationCount) && v >= 0)
        m_affiliationCounters[n] =
            PlayerGameDataDetail::ClampAffiliationCounter(static_cast<zk_int64>(m_affiliationCounters[n]) - v);
}

void PlayerGameData::SetSecondFlag(zk_uint8 value) {
    m_secondFlag = value;
    Notice(kNoticeSecondFlag);
    Notice(kNoticeSecondFlagB);
}

// ---- The save record

bool PlayerGameData::WriteSaveRecord(zk_uint8* record) const {
    using namespace PlayerGameDataDetail;
    if (record == nullptr) return false;
    // Clearing first gives the bytes not written below a fixed value: the two between the
    // attributes and the level, and the hit points and rates when there is no owner.
    std::memset(record, 0, kSaveRecordSize);
    // Only bought attributes are saved. Effective ones include temporary bonuses, and loading
    // recomputes them. The locks are not part of the record either.
    for (zk_int32 i = 0; i < kAttributeCount; ++i)
        ZKUT::StoreLittleEndian16(record + kSaveAttributesAt + 2 * i, static_cast<zk_uint16>(m_status.baseAttributes[i]));
    // Written for readers of the record; ReadSaveRecord does not take the level back but derives
    // it from the attributes.
    ZKUT::StoreLittleEndian32(record + kSaveLevelAt, static_cast<zk_uint32>(static_cast<zk_int32>(m_status.level)));
    ZKUT::StoreLittleEndian32(record + kSaveCurrencyAt, m_currency);
    ZKUT::StoreLittleEndian32(record + kSaveTotalAAt, m_totalA);
    ZKUT::StoreLittleEndian32(record + kSaveTotalBAt, m_totalB);
    if (m_owner != nullptr) {
        const ChrGaugeRecord* gauge = static_cast<const PlayerCtrl*>(m_owner)->GetGaugeRecord();
        ZKUT::StoreLittleEndian32(record + kSaveHitPointsAt, static_cast<zk_uint32>(gauge->hitPoints));
        // The rates are stored as raw float bits, so they come back without rounding.
        for (zk_uint32 i = 0; i < kRateCount; ++i)
            ZKUT::StoreLittleEndian32(record + kSaveRatesAt + 4 * i, BitsOf(gauge->buildUps[i].value));
    }
    for (zk_int32 i = 0; i < kCounterCount; ++i)
        ZKUT::StoreLittleEndian32(record + kSaveCountersAt + 4 * i, static_cast<zk_uint32>(m_counters[i]));
    ZKUT::StoreLittleEndian32(record + kSaveCounterSumAt, static_cast<zk_uint32>(m_counterSum));
    record[kSaveHollowAt] = m_hollowCount;
    record[kSaveAffiliationAt] = m_affiliation;
    std::memcpy(record + kSaveSeenAt, m_affiliationSeen, kAffiliationCount);
    std::memcpy(record + kSaveValuesAt, m_affiliationValues, kAffiliationCount);
    for (zk_int32 i = 0; i < kAffiliationCount; ++i)
        ZKUT::StoreLittleEndian16(record + kSaveAffiliationCountersAt + 2 * i,
                                  static_cast<zk_uint16>(m_affiliationCounters[i]));
    record[kSaveFlagAt] = m_flagByte;
    record[kSaveSecondFlagAt] = m_secondFlag;
    return true;
}

bool PlayerGameData::ReadSaveRecord(const zk_uint8* record) {
    using namespace PlayerGameDataDetail;
    if (record == nullptr) return false;
    // Fields are assigned directly and not through their setters, so loading the hollow count,
    // currency, affiliation or second flag sends no notices; the attributes are the exception.
    const zk_int32 hollow = record[kSaveHollowAt];
    m_hollowCount = static_cast<zk_uint8>(hollow > kMaxHollowCount ? kMaxHollowCount : hollow);
    // A record whose attributes are outside 1-99 keeps the attributes there are.
    zk_int16 attributes[kAttributeCount];
    for (zk_int32 i = 0; i < kAttributeCount; ++i)
        attributes[i] = static_cast<zk_int16>(ZKUT::LoadLittleEndian16(record + kSaveAttributesAt + 2 * i));
    // A refusal is not treated as a failed load: the remaining fields are still read. On success
    // the derived values are recomputed but not applied to the owner's gauge.
    SetAttributes(attributes);
    const auto currency = [record](zk_uint32 at) {
        const zk_uint32 value = ZKUT::LoadLittleEndian32(record + at);
        return value > kMaxCurrency ? kMaxCurrency : value;
    };
    // A locked value ignores the record and keeps what it holds; the same goes for the totals, the
    // counter sum and each counter.
    if (m_currencyLock == 0) m_currency = currency(kSaveCurrencyAt);
    if (m_totalALock == 0) m_totalA = currency(kSaveTotalAAt);
    if (m_totalBLock == 0) m_totalB = currency(kSaveTotalBAt);
    if (m_owner != nullptr) {
        ChrGaugeRecord* gauge = m_owner->GetGaugeRecord();
        // A saved character is alive: hit points of 0 or less come back as 1.
        const zk_int32 saved = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(record + kSaveHitPointsAt));
        const zk_int32 hitPoints = saved < 1 ? 1 : saved;
        // The gauge may still hold a ceiling lower than the saved hit points, so both maxima are
        // raised to fit. With a ceiling of 300 and 450 saved, both become 450 and nothing is cut
        // off; a later ApplyDerivedValues sets the maxima again.
        if (hitPoints > gauge->baseMaxHitPoints) {
            gauge->baseMaxHitPoints = hitPoints < 1 ? 1 : hitPoints;
            gauge->maxHitPoints = gauge->baseMaxHitPoints;
        }
        // Still needed when no raise took place, because the current maximum can be below the base
        // one: base 500, maximum 350 and 450 saved gives 350.
        zk_int32 clamped = hitPoints > gauge->maxHitPoints ? gauge->maxHitPoints : hitPoints;
        gauge->hitPoints = clamped < gauge->minHitPoints ? gauge->minHitPoints : clamped;
        for (zk_uint32 i = 0; i < kRateCount; ++i) {
            ChrGaugeMeter& meter = gauge->buildUps[i];
            meter.value = ClampFloat(FloatOf(ZKUT::LoadLittleEndian32(record + kSaveRatesAt + 4 * i)), meter.minimum,
                                     meter.maximum);
        }
    }
    // Read as signed, so a stored value with its top bit set counts as negative and becomes 0, not
    // the cap.
    if (m_counterSumLock == 0)
        m_counterSum = ClampCounter(static_cast<zk_int32>(ZKUT::LoadLittleEndian32(record + kSaveCounterSumAt)));
    for (zk_int32 i = 0; i < kCounterCount; ++i)
        if (m_counterLocks[i] == 0)
            m_counters[i] = ClampCounter(static_cast<zk_int32>(ZKUT::LoadLittleEndian32(record + kSaveCountersAt + 4 * i)));
    // An affiliation outside 0-9 keeps the current one.
    if (record[kSaveAffiliationAt] < kAffiliationCount) m_affiliation = record[kSaveAffiliationAt];
    std::memcpy(m_affiliationSeen, record + kSaveSeenAt, kAffiliationCount);
    std::memcpy(m_affiliationValues, record + kSaveValuesAt, kAffiliationCount);
    // The signed cast decides how a bad value clamps: FF FF is read as -1 and becomes 0, where an
    // unsigned reading would give 32767.
    for (zk_int32 i = 0; i < kAffiliationCount; ++i)
        m_affiliationCounters[i] = ClampAffiliationCounter(
            static_cast<zk_int16>(ZKUT::LoadLittleEndian16(record + kSaveAffiliationCountersAt + 2 * i)));
    m_flagByte = record[kSaveFlagAt];
    m_secondFlag = record[kSaveSecondFlagAt];
    return true;
}

// ---- The local player's

// ---- The player's items

void PlayerGameData::BeginEquipBatch() {
    // Must be paired with EndEquipBatch around the SetEquipSlot calls, since SetEquipSlot does not
    // open a batch itself.
    if (ItemInventory2* inventory = PlayerGameDataDetail::Inventory()) inventory->SetReady();
}

void PlayerGameData::EndEquipBatch() {
    if (ItemInventory2* inventory = PlayerGameDataDetail::Inventory()) inventory->SetNotReady();
}

void PlayerGameData::SetEquipSlot(zk_int32 slot, const EquipEntry& entry) {
    ItemInventory2* inventory = PlayerGameDataDetail::Inventory();
    if (inventory == nullptr || entry.count < 1 || entry.id < 1) return;
    ItemAddRequest item;
    item.itemId = entry.id;
    item.durability = entry.value;
    // Limited before narrowing to 16 bits: 40000 becomes 32767 and does not wrap to a negative
    // count.
    item.count = static_cast<zk_int16>(entry.count > 0x7FFF ? 0x7FFF : entry.count);
    inventory->EquipSlotAcquire(slot, item);
}

void PlayerGameData::ClearEquipSlot(zk_int32 slot) {
    if (ItemInventory2* inventory = PlayerGameDataDetail::Inventory()) inventory->EquipEntryInSlot(slot, nullptr);
}

void PlayerGameData::RepairEquipment() {
    if (ItemInventory2* inventory = PlayerGameDataDetail::Inventory()) inventory->RepairAll();
}

void PlayerGameData::AddItem(zk_int32 itemId) {
    if (ItemInventory2* inventory = PlayerGameDataDetail::Inventory()) inventory->AcquireItem(itemId, 1);
}

void PlayerGameData::AddInventoryItem(zk_int32 itemId, zk_int32 count) {
    ItemInventory2* inventory = PlayerGameDataDetail::Inventory();
    // A negative count takes nothing away: a starting item list only gives.
    if (inventory != nullptr && itemId > 0 && count > 0) inventory->AcquireItem(itemId, count);
}

void PlayerGameData::FinalizeInventory() {
    // Adding items does not recount the slots, so call this once after the last AddInventoryItem
    // of a starting list.
    if (ItemInventory2* inventory = PlayerGameDataDetail::Inventory()) inventory->RecountSpellSlots();
}

PlayerGameData* GetLocalPlayerGameData() {
    // Searched anew on each call and not cached, so the result follows whichever character is
    // local at that moment. Callers need to handle null.
    const CharacterManager* characters = PlayerGameDataDetail::Characters();
    CharacterCtrlBase* local = characters != nullptr ? characters->FindLocalPlayer() : nullptr;
    PlayerCtrl* player = local != nullptr ? PlayerCtrl::CastFrom(local) : nullptr;
    return player != nullptr ? player->GetGameData() : nullptr;
}
