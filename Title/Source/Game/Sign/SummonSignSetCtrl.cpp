/*
 * Makes, shows and removes summon signs of three origins: the player's own, those from the server
 * and those of generator characters. Own signs are made in m_ownSet, the other two kinds in
 * m_othersSet, and callers refer to a sign by its handle. Use opens a window and records the
 * handle in m_inUse; Update and RemoveSign then ask the host to end that use, and OnUseEnded
 * clears it. Update also keeps the latest good placement probe, which GetPlacePlacement needs
 * before it answers. A generator sign packs its kind and generator entry into firstValue and
 * secondValue, so the getters check the origin before reading them.
 */
#include "Title/Source/Game/Sign/SummonSignSetCtrl.h"

#include <cstring>

#include "Title/Source/Game/Sign/SignSet.h"
#include "Title/Source/Game/Sign/SignSetHost.h"
#include "Title/Source/Game/Sign/SignWorld.h"

namespace SummonSignSetCtrlRules {
// Display priorities handed to Create, within the 0-3 that the host's slots accept.
constexpr zk_uint32 kOwnPriority = 3;
constexpr zk_uint32 kServerPriority = 1;
constexpr zk_uint32 kCharacterPriority = 2;
// The host's reason for a window that closed or a sign that went, the two cases in which this
// controller ends a use.
constexpr zk_int32 kEndReason = 3;
constexpr const zk_wchar* kNoName = u"名前がありません";
// The sign kind of each enemy-generator parameter kind (0-3).
constexpr zk_uint32 kKindOfGenerator[4] = {0, 1, 8, 2};
// Compared with the value read from the character's parameter row, not with the character id
// itself.
constexpr zk_int32 kSpecialCharacters[] = {3071, 5020, 5065, 7240, 7430, 7440, 7520};

// False for null as well, so the getters built on this test need no null check of their own.
bool IsPlayerOrigin(const SummonSignParam* record) {
    return record != nullptr &&
           (record->GetOrigin() == kSignOriginOwn || record->GetOrigin() == kSignOriginServer);
}

bool IsGameOrigin(const SummonSignParam* record) {
    return record != nullptr && record->GetOrigin() == kSignOriginGame;
}

// The kind-4 entity handle of a generator entry: kind in bits 0-3, block slot in bits 4-9, the
// entry's index from bit 10.
constexpr zk_uint32 kGeneratorHandleKind = 4;
// Rebuilds the handle that CreateCharacterSign took apart. With block slot 3 and index 5,
// firstValue holds 3 in bits 8-13 and secondValue is 5, giving ((5 << 6 | 3) << 4) | 4 = 5172. The
// record must not be null and must have the game origin, since for other origins these fields hold
// unrelated values.
zk_uint32 GeneratorEntryOf(const SummonSignParam* record) {
    const zk_uint32 blockSlot = (record->firstValue >> 8) & 0x3F;
    const zk_uint32 index = record->secondValue & 0xFFFF;
    return (((index << 6) | blockSlot) << 4) | kGeneratorHandleKind;
}
}  // namespace SummonSignSetCtrlRules

SummonSignSetCtrl::SummonSignSetCtrl(ZKKR::ZKAllocator* allocator, SignWorld* world, SignSetHost* host)
    : SignSetCommonCtrl(allocator, world, host) {}

SummonSignSetCtrl::~SummonSignSetCtrl() { Finalize(); }

// Both sets are made as kSummonSigns, which the casts to SummonSignParam in this class rely on. A
// kind other than the two gives null.
SignSet* SummonSignSetCtrl::CreateSet(zk_int32 kind, ZKKR::ZKAllocator* allocator, zk_uint32 firstSerial,
                                      zk_uint32 lastSerial) {
    if (kind != kOwnSet && kind != kOthersSet) return nullptr;
    return SignSet::New(SignSet::kSummonSigns, kind == kOwnSet, allocator, firstSerial, lastSerial, m_world, m_host);
}

void SummonSignSetCtrl::ResetSets() {
    // Forgetting the probe makes GetPlacePlacement answer false until a later probe succeeds.
    m_probeValid = false;
    if (m_ownSet != nullptr) m_ownSet->Reset();
    if (m_othersSet != nullptr) m_othersSet->Reset();
}

void SummonSignSetCtrl::Update(zk_float32 dt) {
    SignSetCommonCtrl::Update(dt);
    if (m_inUse != 0 && m_world != nullptr && m_world->HasFrontEnd()) {
        const SummonSignParam* record = FindSign(m_inUse);
        // A sign disabled while its window is open takes the window with it. The open test comes
        // after this, so a window that reads as shut by then ends the use in the same update.
        if (record != nullptr && !record->IsEnabled()) m_world->CloseSummonWindow();
        if (!m_world->IsSummonWindowOpen() && m_host != nullptr)
            m_host->EndSignUse(m_inUse, SummonSignSetCtrlRules::kEndReason);
    }
    // Runs whether or not a sign is in use, so that a recent placement is at hand when one is
    // asked for.
    RunProbe(false);
}

// The probe writes into locals first, so a failed one leaves the last good placement, its floor
// and the valid flag as they were.
void SummonSignSetCtrl::RunProbe(bool forced) {
    NetSvrSignPlacement placement;
    zk_uint32 floor = 0;
    if (!ProbePlacement(forced, kPlaceFlags, &placement, &floor)) return;
    m_probe = placement;
    m_probeFloor = floor;
    m_probeValid = true;
}

// Picks the window by the sign's origin. m_inUse is set last, after a window was opened, so a
// refused call leaves an earlier use untouched.
bool SummonSignSetCtrl::Use(SignHandle handle) {
    SummonSignParam* record = FindSign(handle);
    if (record == nullptr || m_world == nullptr || !m_world->HasFrontEnd()) return false;
    switch (record->GetOrigin()) {
        case kSignOriginOwn:
            m_world->OpenOwnSignWindow(record->name, record->kind);
            break;
        case kSignOriginServer:
            // The name came with the server's sign, so it passes the word filter here; the record
            // keeps it as received.
            m_world->OpenSummonWindow(handle, m_world->FilterText(record->name), record->kind);
            break;
        case kSignOriginGame: {
            zk_int32 characterId = 0;
            zk_int32 rowValue = 0;
            // The generator's character must exist and have a parameter row, or the sign cannot be
            // used. The row's value itself is not needed here.
            const zk_uint32 entry = SummonSignSetCtrlRules::GeneratorEntryOf(record);
            if (!m_world->GetGeneratorCharacter(entry, &characterId) ||
                !m_world->GetCharacterRowValue(characterId, &rowValue))
                return false;
            const zk_wchar* name = m_world->GetCharacterName(characterId);
            if (name == nullptr || name[0] == 0) name = SummonSignSetCtrlRules::kNoName;
            // For a game sign the kind lies in the low byte of firstValue; record->kind is not set
            // for it.
            m_world->OpenSummonWindow(handle, name, static_cast<zk_int32>(record->firstValue & 0xFF));
            break;
        }
        default:
            return false;
    }
    m_inUse = handle;
    return true;
}

// Matches by sign type, not by handle. With nothing in use, or a use of another type, the call
// does nothing, so a repeated call is harmless.
void SummonSignSetCtrl::OnUseEnded(zk_uint32 type) {
    if (m_inUse == 0 || SignHandleBits::TypeOf(m_inUse) != type) return;
    if (m_world != nullptr && m_world->HasFrontEnd() && m_world->IsSummonWindowOpen()) m_world->CloseSummonWindow();
    m_inUse = 0;
}

// The out handle is zeroed first, so each failure leaves 0 there. A kind without a sign type is
// refused before anything is created.
SummonSignParam* SummonSignSetCtrl::CreateOwnSign(zk_uint32* out, zk_uint32 kind, const NetSvrSignPlacement& where,
                                                  const zk_uint8 (&identity)[16], zk_uint32 floor) {
    if (out != nullptr) *out = 0;
    const zk_uint32 type = SignKindType(kind);
    if (type == kSignTypeNone || m_ownSet == nullptr) return nullptr;
    auto* record = static_cast<SummonSignParam*>(
        m_ownSet->Create(type, where, kSignOriginOwn, SummonSignSetCtrlRules::kOwnPriority, 0, 0, floor));
    if (record == nullptr) return nullptr;
    record->kind = static_cast<zk_uint8>(kind);
    record->firstValue = 0;
    record->secondValue = 0;
    record->thirdValue = 0;
    std::memcpy(record->identity, identity, sizeof(record->identity));
    // Without a world the name passed on is null.
    record->SetName(m_world != nullptr ? m_world->GetPlayerName() : nullptr);
    if (out != nullptr) *out = record->handle;
    return record;
}

// Works as CreateOwnSign does but in the others' set, with the values, identity and name given by
// the caller. The kind and thirdValue are cut to one byte, so a thirdValue of 300 is stored as 44.
SummonSignParam* SummonSignSetCtrl::CreateServerSign(zk_uint32* out, zk_uint32 kind, const NetSvrSignPlacement& where,
                                                     zk_uint32 firstValue, zk_uint32 secondValue,
                                                     const zk_uint8 (&identity)[16], zk_uint32 thirdValue,
                                                     zk_uint32 floor, const zk_wchar* name) {
    if (out != nullptr) *out = 0;
    const zk_uint32 type = SignKindType(kind);
    if (type == kSignTypeNone || m_othersSet == nullptr) return nullptr;
    auto* record = static_cast<SummonSignParam*>(
        m_othersSet->Create(type, where, kSignOriginServer, SummonSignSetCtrlRules::kServerPriority, 0, 0, floor));
    if (record == nullptr) return nullptr;
    record->kind = static_cast<zk_uint8>(kind);
    record->firstValue = firstValue;
    record->secondValue = secondValue;
    record->thirdValue = static_cast<zk_uint8>(thirdValue);
    std::memcpy(record->identity, identity, sizeof(record->identity));
    record->SetName(name);
    if (out != nullptr) *out = record->handle;
    return record;
}

// Builds a sign where a generator's character stands. It fails with null when the entry is gone,
// its kind is out of range or its area is not loaded.
SummonSignParam* SummonSignSetCtrl::CreateCharacterSign(zk_uint32* out, zk_uint32 generatorEntryHandle) {
    if (out != nullptr) *out = 0;
    SignGeneratorEntry entry;
    if (m_othersSet == nullptr || m_world == nullptr || !m_world->GetGeneratorEntry(generatorEntryHandle, &entry))
        return nullptr;
    // Guards the index into the four-entry kind table below; a default entry has kind -1.
    // Parameter kind 2, for example, becomes sign kind 8.
    if (entry.parameterKind < 0 || entry.parameterKind > 3) return nullptr;
    const zk_uint32 kind = SummonSignSetCtrlRules::kKindOfGenerator[entry.parameterKind];
    const zk_uint32 type = SignKindType(kind);
    if (type == kSignTypeNone) return nullptr;
    const zk_int32 area = m_world->FindAreaIndex(entry.mapId);
    Vector4 origin{0.0f, 0.0f, 0.0f, 0.0f};
    if (area < 0 || !m_world->GetAreaOrigin(area, &origin)) return nullptr;
    // Placements are relative to the area's origin while the entry's position is in world space: x
    // 130 in an area with origin x 100 is stored as 30. The cell id is looked up from the relative
    // position too.
    NetSvrSignPlacement where;
    where.mapId = entry.mapId;
    where.x = entry.position.x - origin.x;
    where.y = entry.position.y - origin.y;
    where.z = entry.position.z - origin.z;
    where.yaw = entry.yaw;
    where.cellId = m_world->GetCellId(entry.mapId, Vector4{where.x, where.y, where.z, 1.0f});
    // The entry names no floor, so the record starts with its floor unresolved.
    auto* record = static_cast<SummonSignParam*>(m_othersSet->Create(type, where, kSignOriginGame,
                                                                     SummonSignSetCtrlRules::kCharacterPriority, 0, 0,
                                                                     SignParam::kFloorUnresolved));
    if (record == nullptr) return nullptr;
    // The entry's block slot and index as its kind-4 handle names them.
    record->firstValue = (kind & 0xFF) | (((generatorEntryHandle >> 4) & 0x3F) << 8);
    // Handle 5172 gives index 5 here and block slot 3 above; with sign kind 8, firstValue is
    // 0x0308. Sixteen bits of index are kept, matching what GeneratorEntryOf reads back.
    record->secondValue = (generatorEntryHandle >> 10) & 0xFFFF;
    if (out != nullptr) *out = record->handle;
    return record;
}

void SummonSignSetCtrl::RemoveSign(SummonSignParam* record) {
    if (record == nullptr) return;
    // Copied before the removal, because the record may not be read afterwards.
    const SignHandle handle = record->handle;
    RemoveSignRecord(record);
    // 0 in m_inUse means no use, so a zero handle must not count as a match.
    if (handle == 0 || handle != m_inUse) return;
    // Without a host nobody else would end the use, so it is ended directly.
    if (m_host != nullptr) m_host->EndSignUse(handle, SummonSignSetCtrlRules::kEndReason);
    else OnUseEnded(SignHandleBits::TypeOf(handle));
}

// The record is not removed; if it is in use, Update closes the window once the record no longer
// reads as enabled.
void SummonSignSetCtrl::Disable(SummonSignParam* record) {
    if (record != nullptr) record->SetShown(1, false);
}

// Null answers false, so false alone does not prove that there is an enabled sign.
bool SummonSignSetCtrl::IsDisabled(const SummonSignParam* record) const {
    return record != nullptr && !record->IsEnabled();
}

void SummonSignSetCtrl::Enable(SummonSignParam* record) {
    if (record != nullptr) record->SetShown(1, true);
}

bool SummonSignSetCtrl::IsVisible(const SummonSignParam* record) const {
    return record != nullptr && record->IsVisible();
}

void SummonSignSetCtrl::GetHandle(zk_uint32* out, const SummonSignParam* record) const {
    if (out != nullptr) *out = record != nullptr ? record->handle : 0;
}

void SummonSignSetCtrl::GetPlacement(NetSvrSignPlacement* out, const SummonSignParam* record) const {
    ReadPlacement(out, record);
}

// A game sign answers 0, because its firstValue packs the kind and block slot rather than a value
// from a player.
zk_uint32 SummonSignSetCtrl::GetFirstValue(const SummonSignParam* record) const {
    return SummonSignSetCtrlRules::IsPlayerOrigin(record) ? record->firstValue : 0;
}

zk_uint32 SummonSignSetCtrl::GetSecondValue(const SummonSignParam* record) const {
    return SummonSignSetCtrlRules::IsPlayerOrigin(record) ? record->secondValue : 0;
}

zk_uint32 SummonSignSetCtrl::GetOrigin(const SummonSignParam* record) const {
    return record != nullptr ? record->GetOrigin() : 0;
}

// The kind is stored in a different field by origin: the low byte of firstValue for game signs,
// the kind field for own and server signs.
zk_uint32 SummonSignSetCtrl::GetKind(const SummonSignParam* record) const {
    if (SummonSignSetCtrlRules::IsGameOrigin(record)) return record->firstValue & 0xFF;
    return SummonSignSetCtrlRules::IsPlayerOrigin(record) ? record->kind : 0;
}

// The whole buffer is written in either case, with zeros when the sign belongs to no player.
void SummonSignSetCtrl::GetPlayerIdentity(zk_uint8 (&out)[16], const SummonSignParam* record) const {
    if (SummonSignSetCtrlRules::IsPlayerOrigin(record)) std::memcpy(out, record->identity, sizeof(out));
    else std::memset(out, 0, sizeof(out));
}

// Gives back the entry handle for game signs; 0 can stand for none because a real handle has kind
// 4 in its low bits.
void SummonSignSetCtrl::GetGeneratorEntry(zk_uint32* out, const SummonSignParam* record) const {
    if (out != nullptr)
        *out = SummonSignSetCtrlRules::IsGameOrigin(record) ? SummonSignSetCtrlRules::GeneratorEntryOf(record) : 0;
}

zk_uint32 SummonSignSetCtrl::GetThirdValue(const SummonSignParam* record) const {
    return SummonSignSetCtrlRules::IsPlayerOrigin(record) ? record->thirdValue : 0;
}

// Narrowed to a byte. A null record gives 0, which can also be the index of a floor.
zk_uint8 SummonSignSetCtrl::GetFloorIndex(const SummonSignParam* record) const {
    return record != nullptr ? static_cast<zk_uint8>(record->GetFloorIndex()) : 0;
}

SummonSignParam* SummonSignSetCtrl::FindSign(zk_uint32 handle) {
    return static_cast<SummonSignParam*>(FindRecord(handle));
}

// Found signs are appended and the caller's list is not cleared. Without a world, or when the map
// is not loaded, nothing is added.
void SummonSignSetCtrl::CollectServerSignsInArea(zk_int32 mapId, std::vector<SummonSignParam*>* out) {
    const zk_int32 area = m_world != nullptr ? m_world->FindAreaIndex(mapId) : -1;
    if (out == nullptr || area < 0) return;
    std::vector<SignParam*> found;
    CollectOrigin(kSignOriginServer, area, &found);
    for (SignParam* record : found) out->push_back(static_cast<SummonSignParam*>(record));
}

// Same rules as the server variant, for the signs made by CreateCharacterSign.
void SummonSignSetCtrl::CollectCharacterSignsInArea(zk_int32 mapId, std::vector<SummonSignParam*>* out) {
    const zk_int32 area = m_world != nullptr ? m_world->FindAreaIndex(mapId) : -1;
    if (out == nullptr || area < 0) return;
    std::vector<SignParam*> found;
    CollectOrigin(kSignOriginGame, area, &found);
    for (SignParam* record : found) out->push_back(static_cast<SummonSignParam*>(record));
}

// Touching is switched off first, then a sign in the others' set moves to the own set. One that is
// not in the others' set stays put and still answers true.
bool SummonSignSetCtrl::AdoptSign(zk_uint32 handle) {
    SignParam* record = FindRecord(handle);
    if (record == nullptr) return false;
    record->SetTouchable(m_host, false);
    if (m_othersSet != nullptr && m_othersSet->Holds(record)) return m_ownSet->Adopt(m_othersSet, record);
    return true;
}

bool SummonSignSetCtrl::GetPlacePlacement(NetSvrSignPlacement* out, zk_uint32* floorHandle) {
    if (!m_probeValid) return false;
    // The forced probe refreshes the placement, but its failure is not reported: the caller then
    // gets the last good one, and true.
    RunProbe(true);
    if (out != nullptr) *out = m_probe;
    if (floorHandle != nullptr) *floorHandle = m_probeFloor;
    return true;
}

// For a game sign just the low byte changes, so the block slot survives: 0x0308 set to kind 2
// becomes 0x0302. The type in the sign's handle is not touched.
void SummonSignSetCtrl::SetKind(SummonSignParam* record, zk_uint32 kind) {
    if (SummonSignSetCtrlRules::IsGameOrigin(record)) record->firstValue = (record->firstValue & ~0xFFu) | (kind & 0xFF);
    else if (SummonSignSetCtrlRules::IsPlayerOrigin(record)) record->kind = static_cast<zk_uint8>(kind);
}

// Answers the parameter row's value when it is in the list, not the character id: a row value of
// 5020 returns 5020, while 5021 returns 0. Signs of other origins and failed lookups also give 0.
zk_int32 SummonSignSetCtrl::GetSpecialCharacterId(const SummonSignParam* record) const {
    if (!SummonSignSetCtrlRules::IsGameOrigin(record) || m_world == nullptr) return 0;
    zk_int32 characterId = 0;
    zk_int32 value = 0;
    if (!m_world->GetGeneratorCharacter(SummonSignSetCtrlRules::GeneratorEntryOf(record), &characterId) ||
        !m_world->GetCharacterRowValue(characterId, &value))
        return 0;
    for (zk_int32 special : SummonSignSetCtrlRules::kSpecialCharacters)
        if (value == special) return value;
    return 0;
}
