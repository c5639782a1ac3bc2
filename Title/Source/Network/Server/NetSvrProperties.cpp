/*
 * Keeps the player's multiplayer counters, penalty values and area locks, copies them to and from
 * the online save record, and answers whether an outcome or a multiplayer request is permitted.
 * Outcomes arrive on two separate paths: CountOutcome raises the category counters that
 * IsOutcomeAllowed compares with the host's limits, while RecordTypeOutcome raises the saved
 * outcome and type counters. Game facts come from the host, and changed status items are reported
 * to the manager. The category counters are not part of the save record.
 */
#include "Title/Source/Network/Server/NetSvrProperties.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "Title/Source/Network/Server/INetSvrPenalty.h"
#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrNotifyInterface.h"
#include "Title/Source/Network/Server/NetSvrOnlineSaveRecord.h"

namespace NetSvrPropertiesDetail {
// Stands in for a missing host, so the methods can call Host() without a null check; all instances
// share it.
INetSvrPropertiesHost g_offlineHost;

// Takes 64 bits so that a caller's sum is compared with the cap before it is narrowed. Only the
// upper end is bounded.
zk_int32 Capped(zk_int64 value) {
    return value > NetSvrProperties::kCounterCap ? NetSvrProperties::kCounterCap : static_cast<zk_int32>(value);
}

// Applies the running counters' cap to a stored value too, so a record cannot load a counter above
// it.
zk_int32 ReadCapped(const NetSvrOnlineSaveRecord& record, zk_uint32 offset) {
    const zk_int32 value = static_cast<zk_int32>(record.ReadU32(offset));
    return value > NetSvrProperties::kCounterCap ? NetSvrProperties::kCounterCap : value;
}

// Outcome counter of a character type: 0 for types 1 and 3, 1 for 2 and 4, 2 for 5, -1 else.
zk_int32 OutcomeSlot(zk_int32 characterType) {
    switch (characterType) {
        case 1:
        case 3:
            return 0;
        case 2:
        case 4:
            return 1;
        case 5:
            return 2;
        default:
            return -1;
    }
}
}  // namespace NetSvrPropertiesDetail

NetSvrProperties::NetSvrProperties(NetSvrManager* manager, INetSvrPropertiesHost* host)
    : m_manager(manager), m_host(host) {
    m_areaLocks.SetServices(this);
}

// The locks hold a pointer to this object since the constructor; it is withdrawn before the
// members are destroyed.
NetSvrProperties::~NetSvrProperties() { m_areaLocks.SetServices(nullptr); }

INetSvrPropertiesHost& NetSvrProperties::Host() const {
    return m_host != nullptr ? *m_host : NetSvrPropertiesDetail::g_offlineHost;
}

// Without a manager the mark is dropped; the counters themselves still change.
void NetSvrProperties::Mark(zk_int32 item) {
    if (m_manager != nullptr) m_manager->MarkPlayerStatusChanged(item);
}

bool NetSvrProperties::IsLoggedIn() { return m_manager != nullptr && m_manager->IsOnline(); }

// Returns the play state to its start values. The freezes are lifted as well, so the next Load
// fills counters 4 and 5 from the record again. Both penalties are reset: the copy held here and
// the host's, if it has one.
void NetSvrProperties::Close() {
    m_onlineCount = 0;
    m_areaLocks.Clear();
    m_penalty.Reset();
    if (INetSvrPenalty* penalty = Host().GetPenalty()) penalty->Reset();
    m_coolTimeFlags[0] = m_coolTimeFlags[1] = 0;
    for (zk_int32& counter : m_outcomeCounters) counter = 0;
    m_counter4 = m_counter5 = 0;
    m_counter4Frozen = m_counter5Frozen = false;
    for (zk_int32& counter : m_typeCounters) counter = 0;
    m_offlineDeaths = 0;
    m_multiplayMode = 0;
    m_bellReceived = false;
    for (zk_int32& counter : m_categoryCounters) counter = 0;
}

void NetSvrProperties::Update(float frameSeconds) {
    m_areaLocks.Countdown(frameSeconds);
    if (INetSvrPenalty* penalty = Host().GetPenalty()) penalty->Update(frameSeconds);
    NetSvrClientInterface* client = m_manager != nullptr ? m_manager->GetClientInterface() : nullptr;
    NetSvrNotifyInterface* notify = client != nullptr ? client->GetNotifyInterface() : nullptr;
    // Latched: once set, the flag stays set over later frames until something such as Close clears
    // it.
    if (notify != nullptr && notify->TakeBellRang()) m_bellReceived = true;
    // The count for category 1 (character type 11) lasts only while the player's role is 2; in any
    // other role it is zeroed every frame, which also lifts its limit in IsOutcomeAllowed.
    if (Host().GetCurrentPlayerRole() != 2) m_categoryCounters[1] = 0;
}

bool NetSvrProperties::Save(NetSvrOnlineSaveRecord& record) const {
    typedef NetSvrOnlineSaveRecord R;
    record.WriteU32(R::kOnlineCount, static_cast<zk_uint32>(m_onlineCount));
    // The three outcome counters lie at byte offsets 4, 8 and 12. Load uses the same offsets, so
    // both must change together.
    for (zk_uint32 i = 0; i < 3; ++i) record.WriteU32(4 + 4 * i, static_cast<zk_uint32>(m_outcomeCounters[i]));
    record.WriteU32(R::kCounter4, static_cast<zk_uint32>(m_counter4));
    record.WriteU32(R::kCounter5, static_cast<zk_uint32>(m_counter5));
    for (zk_uint32 i = 0; i < kTypeCount; ++i)
        record.WriteU32(R::kCharacterTypeCounters + 4 * i, static_cast<zk_uint32>(m_typeCounters[i]));
    record.bytes[R::kOfflineDeathCount] = m_offlineDeaths;
    record.bytes[R::kMultiplayMode] = m_multiplayMode;
    m_areaLocks.Export(record.bytes, R::kSize);
    // The penalty's bytes have one writer: the multiplayer layer's penalty when there is one.
    if (const INetSvrPenalty* penalty = Host().GetPenalty()) {
        penalty->Save(record);
        return true;
    }
    // Low byte first: 0x1234 is stored as 0x34, 0x12, and Load joins the bytes in the same order.
    record.bytes[R::kPenaltyValue16] = static_cast<zk_uint8>(m_penalty.value);
    record.bytes[R::kPenaltyValue16 + 1] = static_cast<zk_uint8>(m_penalty.value >> 8);
    zk_uint32 timeBits;
    // Copies the float's bit pattern unchanged; a cast would convert the number and lose its
    // fraction.
    std::memcpy(&timeBits, &m_penalty.time, 4);
    record.WriteU32(R::kPenaltyValueFloat, timeBits);
    // Only bit 0 is the flag; the byte's other seven bits keep what the record held.
    record.bytes[R::kPenaltyFlag] = static_cast<zk_uint8>((record.bytes[R::kPenaltyFlag] & ~1u) | (m_penalty.flag ? 1u : 0u));
    return true;
}

// Reads what Save wrote. The penalty copy held here is filled even when the host has its own
// penalty, which then loads from the same record. Nothing is marked as changed.
bool NetSvrProperties::Load(const NetSvrOnlineSaveRecord& record) {
    typedef NetSvrOnlineSaveRecord R;
    m_onlineCount = static_cast<zk_int32>(record.ReadU32(R::kOnlineCount));
    for (zk_uint32 i = 0; i < 3; ++i) m_outcomeCounters[i] = static_cast<zk_int32>(record.ReadU32(4 + 4 * i));
    // A frozen counter keeps what it holds.
    if (!m_counter4Frozen) m_counter4 = NetSvrPropertiesDetail::ReadCapped(record, R::kCounter4);
    if (!m_counter5Frozen) m_counter5 = NetSvrPropertiesDetail::ReadCapped(record, R::kCounter5);
    for (zk_uint32 i = 0; i < kTypeCount; ++i)
        m_typeCounters[i] = static_cast<zk_int32>(record.ReadU32(R::kCharacterTypeCounters + 4 * i));
    m_offlineDeaths = record.bytes[R::kOfflineDeathCount];
    m_multiplayMode = record.bytes[R::kMultiplayMode];
    m_areaLocks.Import(record.bytes, R::kSize);
    m_penalty.value = static_cast<zk_uint16>(record.bytes[R::kPenaltyValue16] | (record.bytes[R::kPenaltyValue16 + 1] << 8));
    const zk_uint32 timeBits = record.ReadU32(R::kPenaltyValueFloat);
    std::memcpy(&m_penalty.time, &timeBits, 4);
    m_penalty.flag = (record.bytes[R::kPenaltyFlag] & 1u) != 0;
    if (INetSvrPenalty* penalty = Host().GetPenalty()) penalty->Load(record);
    return true;
}

// Category 3 means uncategorised: such outcomes have no limit in IsOutcomeAllowed.
zk_int32 NetSvrProperties::CategoryOf(zk_int32 characterType) {
    switch (characterType) {
        case 5:
            return 0;
        case 11:
            return 1;
        case 15:
            return 2;
        default:
            return 3;
    }
}

zk_int32 NetSvrProperties::CountOutcome(zk_int32 characterType, zk_int32 channel) {
    if (channel == 2 && Host().HasOutcomeTrait(characterType)) ++m_onlineCount;
    zk_int32 category = CategoryOf(characterType);
    // Type 15 on channel 1 counts as uncategorised, matching the exemption in IsOutcomeAllowed. So
    // type 15 returns 2 on channel 2 and raises that counter, but returns 3 on channel 1.
    if (category == 2 && channel == 1) category = 3;
    if (category < kCategoryCount) ++m_categoryCounters[category];
    return category;
}

bool NetSvrProperties::IsOutcomeAllowed(zk_int32 characterType, zk_int32 value) {
    const zk_int32 category = CategoryOf(characterType);
    if (category == 3) return true;
    if (category == 2 && value == 1) return true;
    zk_uint32 limit = 0;
    // A limit of 0 means unlimited, so a failed lookup permits the outcome.
    if (!Host().GetCategoryLimit(category, &limit)) limit = 0;
    // Category 2 uses just the low byte of its limit: 0x0105 gives 5, and 0x0100 gives 0, which is
    // unlimited.
    if (category == 2) limit &= 0xFFu;
    if (limit == 0) return true;
    // The limit is the number of outcomes permitted: with a limit of 3, counts 0 to 2 pass and a
    // count of 3 is refused.
    return static_cast<zk_uint32>(m_categoryCounters[category]) < limit;
}

// Only a value of 1 reaches the outcome counters and counter 5, while the type counter rises for
// any value. Type 3 with value 1 raises outcome counter 0 and type counter 3; with value 0 it
// raises type counter 3 alone.
void NetSvrProperties::RecordTypeOutcome(zk_int32 characterType, zk_int32 value) {
    if (value == 1) {
        const zk_int32 slot = NetSvrPropertiesDetail::OutcomeSlot(characterType);
        if (slot >= 0) {
            ++m_outcomeCounters[slot];
            Mark(kItemOutcomes);
        }
        CountTraitOutcome(characterType);
    }
    // Type 0 and types outside the table are not counted.
    if (characterType >= 1 && characterType < kTypeCount) ++m_typeCounters[characterType];
}

// Counter 5 rises only for types whose trait byte is not zero, and not while it is frozen.
void NetSvrProperties::CountTraitOutcome(zk_int32 characterType) {
    if (Host().GetTraitByte(characterType) == 0 || m_counter5Frozen) return;
    m_counter5 = NetSvrPropertiesDetail::Capped(static_cast<zk_int64>(m_counter5) + 1);
}

void NetSvrProperties::AddToCounter4(zk_int32 amount) {
    if (m_counter4Frozen) return;
    // The sum is formed in 64 bits, so adding to a counter near the 32-bit maximum cannot wrap
    // before the cap applies.
    m_counter4 = NetSvrPropertiesDetail::Capped(static_cast<zk_int64>(m_counter4) + amount);
}

void NetSvrProperties::AddToCounter4ForCharacter(const void* character) {
    if (Host().AllowsCounter4(character)) AddToCounter4(1);
}

zk_int32 NetSvrProperties::GetOutcomeCount(zk_int32 characterType) const {
    const zk_int32 slot = NetSvrPropertiesDetail::OutcomeSlot(characterType);
    return slot >= 0 ? m_outcomeCounters[slot] : 0;
}

zk_int32 NetSvrProperties::GetTypeCount(zk_int32 characterType) const {
    // Types outside the table read entry 0, which RecordTypeOutcome does not raise.
    if (characterType < 0 || characterType >= kTypeCount) characterType = 0;
    return m_typeCounters[characterType];
}

zk_int32 NetSvrProperties::GetCategoryCount(zk_int32 index) const {
    return index >= 0 && index < kCategoryCount ? m_categoryCounters[index] : 0;
}

void NetSvrProperties::ClearCategory(zk_int32 index) {
    if (index >= 0 && index < kCategoryCount) m_categoryCounters[index] = 0;
}

void NetSvrProperties::SetMultiplayMode(zk_uint8 value) {
    // Compared before the assignment, so setting the same mode again does not mark the item.
    if (value != m_multiplayMode) Mark(kItemMultiplayMode);
    m_multiplayMode = value;
}

bool NetSvrProperties::IsAreaLocked() const { return m_areaLocks.IsActive(); }

// A forced request passes over both the area lock and the penalty. Otherwise an active lock
// refuses first, without asking the host.
bool NetSvrProperties::AcceptsMultiplay(zk_int32 characterType, zk_int32 value, bool forced) {
    if (forced) return true;
    if (IsAreaLocked()) return false;
    return Host().PenaltyAllows(characterType, 1, value);
}

// Has no forced way through, and passes 0 where AcceptsMultiplay passes 1 as the host's second
// argument.
bool NetSvrProperties::AcceptsMultiplayRequest(zk_int32 characterType, zk_int32 value) {
    if (IsAreaLocked()) return false;
    return Host().PenaltyAllows(characterType, 0, value);
}

void NetSvrProperties::ReloadPenaltyParameters() {
    // The parameters live with the multiplayer layer's penalty control; nothing is cached here.
}

bool NetSvrProperties::GetParamFlag1() const { return Host().GetParamFlag(0); }

bool NetSvrProperties::GetParamFlag2() const { return Host().GetParamFlag(1); }

void NetSvrProperties::CountOfflineDeath() {
    // Stops at the cap, so further deaths leave the count unchanged.
    if (m_offlineDeaths < kOfflineDeathCap) ++m_offlineDeaths;
}

bool NetSvrProperties::GetCoolTimeItem22() const { return Host().HasCoolTimeEffect(); }

// itemKind is used directly as a status item number; the shared cool-time item is marked along
// with it.
void NetSvrProperties::ResetCoolTime(zk_int32 itemKind) {
    // Items 26 and 27 are re-read by the status collection; their flags are left as they are.
    Mark(itemKind);
    Mark(kItemCoolTime);
}
