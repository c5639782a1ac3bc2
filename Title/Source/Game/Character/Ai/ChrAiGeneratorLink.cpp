/*
 * Carries an AI's home, assist count, script flags and group values to and from the record its
 * enemy generator keeps for the character. Initialize picks the first home; Update then looks the
 * record up again each step, loads from it on the first step and loads again whenever its active
 * bit rises. The Publish methods go the other way: they write the record, and home and script
 * flags are also sent to the session while the link is enabled. Loading and publishing do nothing
 * until the first Update has marked the link initialised and an entry is known.
 */
#include "Title/Source/Game/Character/Ai/ChrAiGeneratorLink.h"

#include <cstring>

#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Ai/ChrAiGroupMember.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorAreaCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/World/Data/ParamRowField.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace ChrAiGeneratorLinkDetail {

zk_uint16 Read16(const zk_uint8* p) { return static_cast<zk_uint16>(p[0] | (p[1] << 8)); }

void Write16(zk_uint8* p, zk_uint16 v) {
    p[0] = static_cast<zk_uint8>(v & 0xFF);
    p[1] = static_cast<zk_uint8>(v >> 8);
}

// Tenths truncated toward zero into 16 bits; a NaN or out-of-range position saturates the 32-bit
// step instead of making the conversion undefined.
zk_uint16 Tenths(zk_float32 value) {
    // 12.34 becomes 123 and -0.55 becomes -5. The stored 16 bits cover about -3276.8 to 3276.7.
    return static_cast<zk_uint16>(static_cast<zk_int16>(SaturateToInt32(value * 10.0f)));
}

// The state word is the upper half of the record's second word, bytes 6 and 7 of the home record.
zk_uint16 StateWord(const EnemyGeneratorChrRecord& record) {
    zk_uint8 home[8];
    ChrAiGeneratorLink::ReadHomeRecord(record, home);
    return Read16(home + 6);
}

// Id i of the settings' list at the offset; an index outside first..last gives the first id.
zk_int32 SettingsId(const void* settings, zk_uint32 offset, zk_int32 index, zk_int32 first, zk_int32 last) {
    if (settings == nullptr) return 0;
    const zk_int32 at = index >= first && index <= last ? index : 0;
    return ReadRow(settings, ParamRowField<zk_int32>{offset}.At(static_cast<zk_uint32>(at)));
}

EnemyGeneratorManager* Generators() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetEnemyGeneratorManager() : nullptr;
}

}  // namespace ChrAiGeneratorLinkDetail

// ---- The entry and its block

EnemyGeneratorChrRecord* ChrAiGeneratorLink::FindEntry(const CharacterCtrl* character) {
    // An origin of -1 marks a character that no generator made.
    if (character == nullptr || character->generatorOrigin == -1 || ChrAiGeneratorLinkDetail::Generators() == nullptr)
        return nullptr;
    return GameEntityHandle::GetGeneratorRecordFromPacked(character->generatorOrigin);
}

EnemyGeneratorChrRecord* ChrAiGeneratorLink::FindEntryById(zk_uint32 id) {
    const EnemyGeneratorManager* generators = ChrAiGeneratorLinkDetail::Generators();
    // Ids travel as 16-bit values and 0 stands for no generator, so anything else is turned away
    // before the slots are searched.
    if (generators == nullptr || id == 0 || id > 0xFFFF) return nullptr;
    for (zk_int32 slot = 0; slot < EnemyGeneratorManager::kSlotCount; ++slot) {
        const EnemyGeneratorAreaCtrl* area = generators->GetAreaCtrlAt(slot);
        const EnemyGeneratorCtrl* generator = area != nullptr ? area->FindGenerator(static_cast<zk_int32>(id)) : nullptr;
        if (generator != nullptr && generator->GetRecord() != nullptr) return generator->GetRecord();
    }
    return nullptr;
}

EnemyGeneratorCtrl* ChrAiGeneratorLink::GeneratorOf(const EnemyGeneratorChrRecord* record) {
    return record != nullptr ? record->GetGenerator() : nullptr;
}

const void* ChrAiGeneratorLink::SettingsOf(const EnemyGeneratorChrRecord* record) {
    const EnemyGeneratorCtrl* generator = GeneratorOf(record);
    return generator != nullptr ? generator->GetParam() : nullptr;
}

// Shifting the bytes out keeps the layout little-endian on any host. A first word of 0x0014000A
// gives the bytes 0A 00 14 00, so x is 10 tenths and y is 20 tenths; z and the state word come
// from the second word.
void ChrAiGeneratorLink::ReadHomeRecord(const EnemyGeneratorChrRecord& record, zk_uint8 (&out)[8]) {
    for (zk_int32 w = 0; w < 2; ++w)
        for (zk_int32 b = 0; b < 4; ++b)
            out[4 * w + b] = static_cast<zk_uint8>(static_cast<zk_uint32>(record.words[w]) >> (8 * b));
}

void ChrAiGeneratorLink::WriteHomeRecord(EnemyGeneratorChrRecord& record, const zk_uint8 (&in)[8]) {
    for (zk_int32 w = 0; w < 2; ++w) {
        // Built unsigned because the fourth byte reaches bit 31.
        zk_uint32 word = 0;
        for (zk_int32 b = 0; b < 4; ++b) word |= static_cast<zk_uint32>(in[4 * w + b]) << (8 * b);
        record.words[w] = static_cast<zk_int32>(word);
    }
}

zk_uint8 ChrAiGeneratorLink::GetFlagByte(const EnemyGeneratorChrRecord& record) {
    return static_cast<zk_uint8>(static_cast<zk_uint32>(record.words[2]) >> 24);
}

void ChrAiGeneratorLink::SetFlagByte(EnemyGeneratorChrRecord& record, zk_uint8 value) {
    // The third word is shared: the flag byte has the top 8 bits and the group values the lower
    // 24, so each setter must keep the other's part.
    record.words[2] = static_cast<zk_int32>((static_cast<zk_uint32>(record.words[2]) & 0x00FFFFFFu) |
                                            (static_cast<zk_uint32>(value) << 24));
}

zk_uint32 ChrAiGeneratorLink::GetGroupValueBits(const EnemyGeneratorChrRecord& record) {
    return static_cast<zk_uint32>(record.words[2]) & 0x00FFFFFFu;
}

void ChrAiGeneratorLink::SetGroupValueBits(EnemyGeneratorChrRecord& record, zk_uint32 bits) {
    record.words[2] = static_cast<zk_int32>((static_cast<zk_uint32>(record.words[2]) & 0xFF000000u) | (bits & 0x00FFFFFFu));
}

// Packed and unpacked copies must change together: LoadScriptFlags and CountEntriesWithScriptFlag
// read only the unpacked one.
void ChrAiGeneratorLink::StoreScriptFlags(EnemyGeneratorChrRecord& record, const zk_uint8 (&packed)[6]) {
    std::memcpy(record.packedValues, packed, sizeof record.packedValues);
    UnpackFlags(record.packedValues, record.unpackedValues);
}

// ---- The link

bool ChrAiGeneratorLink::HasBlock() const { return initialised != 0 && entry != nullptr; }

bool ChrAiGeneratorLink::Initialize(ChrAi* owner) {
    ai = owner;
    // An entry that is already set is kept; the lookup only fills a gap.
    if (entry == nullptr && ai != nullptr) entry = FindEntry(ai->GetCharacter());
    if (entry == nullptr) {
        Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
        if (ai != nullptr && ai->GetCharacter() != nullptr) ai->GetCharacter()->GetPosition(&position);
        homePosition = position;
        homeTriangleKnown = 0;
        homeValid = 1;
        PublishHome();
        return settings != nullptr;
    }
    // The placement: the generator's, which for a generator placed on an entity (mode 3) its
    // entity gave; the record's last position once the generator is gone.
    const EnemyGeneratorCtrl* generator = GeneratorOf(entry);
    Vector4 q = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 position = {entry->position[0], entry->position[1], entry->position[2], 1.0f};
    if (generator != nullptr) {
        q = generator->GetRotation();
        position = generator->GetPosition();
    }
    // The rotation applied to the +Z axis, for a unit quaternion. Identity gives (0, 0, 1); a
    // quarter turn about Y (y = w = 0.7071) gives (1, 0, 0).
    homeDirection = {2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x), 1.0f - 2.0f * (q.x * q.x + q.y * q.y),
                     0.0f};
    // homeValid is left alone here, so a placement home is not by itself written back to the
    // record by PublishHome.
    homePosition = position;
    homeTriangleKnown = 0;
    return settings != nullptr;
}

void ChrAiGeneratorLink::Update() {
    // A generated character's entry is looked up again every step: its map block may have gone
    // (and the record and row with it) while the character lives on.
    const CharacterCtrl* character = ai != nullptr ? ai->GetCharacter() : nullptr;
    if (character != nullptr && character->generatorOrigin != -1 && ChrAiGeneratorLinkDetail::Generators() != nullptr) {
        entry = FindEntry(character);
        // A lost entry also clears the settings, so the getters fall back to their defaults
        // instead of reading a row that is gone.
        settings = SettingsOf(entry);
    }
    if (initialised == 0) {
        if (entry != nullptr) settings = SettingsOf(entry);
        // Must be set before the two loads, because HasBlock refuses them while it is 0.
        initialised = 1;
        LoadScriptFlags();
        LoadHome();
    }
    if (entry == nullptr) return;
    // The active bit is compared with the state remembered in enabled, so the work below runs on a
    // change and not on every step. Falling only stops the sending; rising takes over the record's
    // values first and resets the AI last.
    const bool active = (ChrAiGeneratorLinkDetail::StateWord(*entry) & kStateActive) != 0;
    if (enabled != 0 && !active) {
        enabled = 0;
    } else if (enabled == 0 && active) {
        enabled = 1;
        LoadScriptFlags();
        LoadHome();
        LoadGroupValues();
        if (ai != nullptr) ai->Reset();
    }
}

void ChrAiGeneratorLink::LoadScriptFlags() {
    if (!HasBlock() || ai == nullptr) return;
    for (zk_int32 i = 0; i < kScriptFlagCount; ++i) ai->SetScriptFlag(i, entry->unpackedValues[i], false);
}

void ChrAiGeneratorLink::LoadHome() {
    using namespace ChrAiGeneratorLinkDetail;
    if (!HasBlock()) return;
    zk_uint8 home[8];
    ReadHomeRecord(*entry, home);
    const zk_uint16 state = Read16(home + 6);
    // Without the stored bit the coordinates mean nothing, and the home chosen by Initialize
    // stays. The assist count below is taken in either case.
    if ((state & kStateHomeStored) != 0) {
        homeValid = 1;
        // The cast to signed 16 bits restores negative coordinates: 0xFFF6 is -10, so -1.0;
        // without it the result would be 6552.6.
        homePosition = {static_cast<zk_int16>(Read16(home)) * 0.1f, static_cast<zk_int16>(Read16(home + 2)) * 0.1f,
                        static_cast<zk_int16>(Read16(home + 4)) * 0.1f, 1.0f};
        homeTriangleKnown = 0;
    }
    // A state of 0x000F is active, home stored and an assist count of 3.
    assistCount = static_cast<zk_uint8>((state & kStateAssistMask) >> kAssistShift);
}

void ChrAiGeneratorLink::LoadGroupValues() {
    if (!HasBlock() || ai == nullptr) return;
    ChrAiGroupMember& member = ai->GetGroupMember();
    // Group values live in the group, so a member without one has nowhere to put them.
    if (member.group == nullptr) return;
    const zk_uint32 packed = GetGroupValueBits(*entry);
    // Value i sits in bits 6i to 6i+5: a 5 at index 2 is stored as 5 << 12 = 20480.
    for (zk_int32 i = 0; i < kGroupValueCount; ++i)
        member.SetSharedValue(i, static_cast<zk_uint8>((packed >> (6 * i)) & 0x3F), false);
}

// Works on a local copy of the home record, so returning early leaves the entry untouched. Without
// a valid home the coordinates already in the record are kept and only the assist count can
// change.
void ChrAiGeneratorLink::PublishHome() {
    using namespace ChrAiGeneratorLinkDetail;
    if (!HasBlock()) return;
    zk_uint8 record[8];
    ReadHomeRecord(*entry, record);
    zk_uint16 state = Read16(record + 6);
    bool changed = false;
    if (homeValid != 0) {
        const zk_uint16 q[3] = {Tenths(homePosition.x), Tenths(homePosition.y), Tenths(homePosition.z)};
        const bool stored = (state & kStateHomeStored) != 0;
        // Compared in tenths, so a move too small to alter a stored tenth is neither written nor
        // sent. The first home always counts as a change because the stored bit is still clear.
        changed = !(stored && q[0] == Read16(record) && q[1] == Read16(record + 2) && q[2] == Read16(record + 4));
        for (zk_int32 i = 0; i < 3; ++i) Write16(record + 2 * i, q[i]);
        state |= kStateHomeStored;
    }
    // Only four bits are kept, so the record holds counts from 0 to 15.
    const zk_uint16 assist = static_cast<zk_uint16>((assistCount & 0xF) << kAssistShift);
    if ((state & kStateAssistMask) != assist) {
        state = static_cast<zk_uint16>((state & ~kStateAssistMask) | assist);
        changed = true;
    }
    if (!changed) return;
    Write16(record + 6, state);
    WriteHomeRecord(*entry, record);
    // The record is updated even while the link is disabled; only the message depends on enabled.
    if (enabled != 0) Send(kPacketAiData, record);
}

void ChrAiGeneratorLink::PackFlags(const zk_uint8 (&flags)[8], zk_uint8 (&packed)[6]) {
    zk_uint64 bits = 0;
    // Eight 6-bit values fill 48 bits, hence the 64-bit accumulator. Flags 1 and 2 at indices 0
    // and 1 give 1 + (2 << 6) = 129, so the first byte is 0x81.
    for (zk_int32 i = 0; i < 8; ++i) bits |= static_cast<zk_uint64>(flags[i] & 0x3F) << (6 * i);
    for (zk_int32 i = 0; i < 6; ++i) packed[i] = static_cast<zk_uint8>(bits >> (8 * i));
}

void ChrAiGeneratorLink::UnpackFlags(const zk_uint8 (&packed)[6], zk_uint8 (&flags)[8]) {
    zk_uint64 bits = 0;
    for (zk_int32 i = 0; i < 6; ++i) bits |= static_cast<zk_uint64>(packed[i]) << (8 * i);
    // The inverse of PackFlags: a first byte of 0x81 gives 0x81 & 0x3F = 1 and then 0x81 >> 6 = 2.
    for (zk_int32 i = 0; i < 8; ++i) flags[i] = static_cast<zk_uint8>((bits >> (6 * i)) & 0x3F);
}

// Unlike PublishHome this does not compare with the stored flags, so each call made while enabled
// sends a message.
void ChrAiGeneratorLink::PublishScriptFlags() {
    if (!HasBlock() || ai == nullptr) return;
    zk_uint8 flags[8];
    for (zk_int32 i = 0; i < kScriptFlagCount; ++i) flags[i] = static_cast<zk_uint8>(ai->GetScriptFlag(i) & 0x3F);
    zk_uint8 packed[6];
    PackFlags(flags, packed);
    StoreScriptFlags(*entry, packed);
    if (enabled == 0) return;
    // Send takes eight bytes; the six packed ones are followed by two zeros.
    zk_uint8 data[8] = {};
    std::memcpy(data, packed, sizeof packed);
    Send(kPacketAiFlag, data);
}

void ChrAiGeneratorLink::PublishGroupValues() {
    if (!HasBlock() || ai == nullptr) return;
    const ChrAiGroupMember& member = ai->GetGroupMember();
    if (member.group == nullptr) return;
    zk_uint32 packed = 0;
    for (zk_int32 i = 0; i < kGroupValueCount; ++i)
        packed |= static_cast<zk_uint32>(member.GetSharedValue(i) & 0x3F) << (6 * i);
    // Stays local: the values go into the record, but no message is sent for them.
    SetGroupValueBits(*entry, packed);
}

// Needs a non-null entry, which the callers ensure through HasBlock. Without a session nothing is
// sent, though the callers have already stored the values in the record.
void ChrAiGeneratorLink::Send(zk_uint8 type, const zk_uint8 (&data)[8]) const {
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    zk_uint8 message[kMessageSize] = {};
    std::memcpy(message, data, sizeof data);
    // The cast keeps the id within the 16 bits FindEntryById accepts, so the last two id bytes are
    // zero: 0x1234 is written as 34 12 00 00.
    const zk_uint32 id = static_cast<zk_uint16>(entry->id);
    for (zk_int32 i = 0; i < 4; ++i) message[8 + i] = static_cast<zk_uint8>(id >> (8 * i));
    session->SendToAll(type, message, sizeof message);
}

void ChrAiGeneratorLink::SetHomePosition(const Vector4& position, bool publish) {
    homePosition = position;
    homeTriangleKnown = 0;
    // An unpublished home leaves homeValid as it was, but if that is already set, the next
    // PublishHome carries the new position too.
    if (!publish) return;
    homeValid = 1;
    PublishHome();
}

zk_int32 ChrAiGeneratorLink::GetHomeTriangle() {
    if (homeTriangleKnown != 0) return homeTriangle;
    ChrAiNavimeshCtrl* navigation = ai != nullptr ? &ai->GetNavimeshCtrl() : nullptr;
    homeTriangle = -1;
    if (navigation != nullptr) {
        // The probe starts 1 above the home, so a home lying right on the mesh is not missed. Only
        // if it finds nothing is the nearest triangle searched for.
        const Vector4 from = {homePosition.x, homePosition.y + 1.0f, homePosition.z, homePosition.w};
        homeTriangle = navigation->FindTriangleUnder(from, {0.0f, -2.0f, 0.0f, 0.0f});
        if (homeTriangle == -1) homeTriangle = navigation->FindNearestTriangle(homePosition, 10.0f, 0x40, 0);
    }
    // A failed search is remembered as well: -1 is returned without searching again until the home
    // changes.
    homeTriangleKnown = 1;
    return homeTriangle;
}

zk_float32 ChrAiGeneratorLink::GetHomeRadius() const {
    return settings != nullptr ? ReadRow(settings, ParamRowField<zk_float32>{kSettingsHomeRadius}) : kDefaultHomeRadius;
}

zk_float32 ChrAiGeneratorLink::GetExtraValue() const {
    return settings != nullptr ? ReadRow(settings, ParamRowField<zk_float32>{kSettingsExtraValue}) : 0.0f;
}

void ChrAiGeneratorLink::SetAssistCount(zk_uint8 value) {
    // A count of zero stays zero, so this can change or end a running count but not start one.
    if (assistCount == 0) return;
    assistCount = value;
    PublishHome();
}

zk_int32 ChrAiGeneratorLink::GetGroupId() const {
    return settings != nullptr ? ReadRow(settings, ParamRowField<zk_uint8>{kSettingsGroupId}) : 0;
}

zk_int32 ChrAiGeneratorLink::GetLinkLocationId(zk_int32 index) const {
    // Indices 1 to 5 reach the second to sixth ids; 0 and anything out of range give the first.
    return ChrAiGeneratorLinkDetail::SettingsId(settings, kSettingsLinkLocationIds, index, 1, 5);
}

zk_int32 ChrAiGeneratorLink::GetLinkLocationId2(zk_int32 index) const {
    return ChrAiGeneratorLinkDetail::SettingsId(settings, kSettingsLinkLocationIds2, index, 1, 1);
}

zk_int32 ChrAiGeneratorLink::GetExtraId(zk_int32 index) const {
    return ChrAiGeneratorLinkDetail::SettingsId(settings, kSettingsExtraIds, index, 1, 3);
}

zk_int32 ChrAiGeneratorLink::GetWatchId(zk_int32 index) const {
    return ChrAiGeneratorLinkDetail::SettingsId(settings, kSettingsWatchIds, index, 1, 2);
}

TargetCtrl* ChrAiGeneratorLink::GetRegisteredTarget() const {
    const EnemyGeneratorCtrl* generator = GeneratorOf(entry);
    return generator != nullptr ? generator->GetTarget() : nullptr;
}

// False until the first Update, even if the record's bit is already set.
bool ChrAiGeneratorLink::IsBlockFlagSet() const { return HasBlock() && (GetFlagByte(*entry) & kFlagByteScript) != 0; }

void ChrAiGeneratorLink::ClearBlockFlag() {
    if (HasBlock()) SetFlagByte(*entry, static_cast<zk_uint8>(GetFlagByte(*entry) & ~kFlagByteScript));
}

zk_uint8 ChrAiGeneratorLink::GetEventObjectIndex(zk_int32 index) const {
    if (settings == nullptr || index < 0 || index > 3) return 0;
    // Callers count the global objects first, while the row stores the block's pair first, so the
    // pairs are swapped: 0 reads byte 2, 1 byte 3, 2 byte 0 and 3 byte 1.
    const zk_int32 at = index < 2 ? index + 2 : index - 2;
    return ReadRow(settings, ParamRowField<zk_uint8>{kSettingsEventObjects + static_cast<zk_uint32>(at)});
}

GameEntity* ChrAiGeneratorLink::GetEventObject(zk_int32 index) const {
    GameWorld* game = GetGameWorld();
    const EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    if (events == nullptr || index < 0 || index > 3) return nullptr;
    const zk_uint8 at = GetEventObjectIndex(index);
    if (index < 2) return events->GetGlobalObjects().Get(at);
    // The block's table may be missing, for instance when the generator is gone and the block is
    // -1, so it is tested before use.
    const EventManager::EventObjectTable* table = events->GetBlockObjects(GetMapBlock());
    return table != nullptr ? table->Get(at) : nullptr;
}

zk_int32 ChrAiGeneratorLink::GetMapBlock() const {
    const EnemyGeneratorCtrl* generator = GeneratorOf(entry);
    return generator != nullptr ? generator->GetBlockSlot() : -1;
}

zk_uint8 ChrAiGeneratorLink::GetGeneratorByte(zk_int32 index) const {
    if (entry == nullptr || index < 0 || index >= 4 || ChrAiGeneratorLinkDetail::Generators() == nullptr) return 0;
    return entry->scriptCounters[index];
}

// Counts records of the same block and group whose flag has the value. With three such records
// holding 2, 2 and 5, and this one holding a 2, asking for 2 gives 2 with includeSelf and 1
// without.
zk_int32 ChrAiGeneratorLink::CountEntriesWithScriptFlag(zk_int32 index, zk_uint8 value, bool includeSelf) const {
    if (entry == nullptr || index < 0 || index >= kScriptFlagCount) return 0;
    const EnemyGeneratorCtrl* own = GeneratorOf(entry);
    // Missing settings count as group 0, here and for the others, so such records match each other
    // and rows whose group id is 0.
    const zk_int32 group = settings != nullptr ? GetGroupId() : 0;
    // The entries of the generator's block; a generator outside a block has only its own.
    const EnemyGeneratorAreaCtrl* area = own != nullptr ? own->GetArea() : nullptr;
    const zk_uint32 count = area != nullptr ? area->GetCount() : 1;
    zk_int32 found = 0;
    for (zk_uint32 i = 0; i < count; ++i) {
        const EnemyGeneratorCtrl* generator = area != nullptr ? area->GetGenerator(i) : own;
        // With the generator gone too, the single pass looks at this link's own entry.
        const EnemyGeneratorChrRecord* other = generator != nullptr ? generator->GetRecord() : entry;
        if (other == nullptr || (other == entry && !includeSelf)) continue;
        const void* otherSettings = generator != nullptr ? generator->GetParam() : nullptr;
        const zk_int32 otherGroup =
            otherSettings != nullptr ? ReadRow(otherSettings, ParamRowField<zk_uint8>{kSettingsGroupId}) : 0;
        // The left-out bit excludes a record whatever its flag holds, this link's own included.
        if (otherGroup != group || (GetFlagByte(*other) & kFlagByteLeftOut) != 0) continue;
        if (other->unpackedValues[index] == value) ++found;
    }
    return found;
}
