/*
 * Tracks the breakable parts of a boss and switches everything that depends on them. Initialise
 * scales the durabilities into the character's gauge slots and replays parts already destroyed.
 * Each Update copies the slots, lets ReportPartChange compare them with the destroyed mask,
 * applies the phase table and sends changed durabilities. All visible and physical switching goes
 * through SetModelState, where part i drives state i + 1. ReadPartDurabilities and
 * ApplyPartDurabilities handle the receiving end and write just the gauge slots, so the receiver's
 * own Update notices a destroyed part.
 */
#include "Title/Source/Game/Character/Model/EnemyPartsModelCtrl.h"

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyActionCtrlBase.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterParamAccess.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/Character/Core/Routine/ChrEffectRoutines.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Character/Model/ChrCullingGroupCtrl.h"
#include "Title/Source/Game/Character/Network/ChrDamagePacketReceiver.h"
#include "Title/Source/Game/Character/Network/ChrPacketWire.h"
#include "Title/Source/Game/Character/Physics/CharacterRigidBody.h"
#include "Title/Source/Game/Character/Status/ChrGaugeRecord.h"
#include "Title/Source/Game/Character/Status/ChrMapLocationState.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Data/ParamRowField.h"

namespace EnemyPartsModelCtrlDetail {
// BossParam: four 16-byte part records from byte 4.
constexpr zk_uint32 kPartRecordStart = 4;
constexpr zk_uint32 kPartRecordSize = 16;
// For part 2 the record starts at byte 36: durability at 36, destroyed number at 40, dummy polygon
// at 41, map object at 44 and event flag at 48.
inline ParamRowField<zk_int32> PartDurability(zk_uint32 i) { return {kPartRecordStart + i * kPartRecordSize}; }
inline ParamRowField<zk_uint8> PartDestroyedNumber(zk_uint32 i) { return {kPartRecordStart + i * kPartRecordSize + 4}; }
inline ParamRowField<zk_uint8> PartDummyPoly(zk_uint32 i) { return {kPartRecordStart + i * kPartRecordSize + 5}; }
inline ParamRowField<zk_int32> PartMapObject(zk_uint32 i) { return {kPartRecordStart + i * kPartRecordSize + 8}; }
inline ParamRowField<zk_int32> PartEventFlag(zk_uint32 i) { return {kPartRecordStart + i * kPartRecordSize + 12}; }
// BossPartsModelParam: the culling groups, the part bit, the phase table and the key ids.
constexpr ParamRowField<zk_uint8> kCullingOff{0};
// The group drawn while the state is on; the one in byte 0 is drawn while it is off. Group 0 means
// none.
constexpr ParamRowField<zk_uint8> kCullingOn{1};
// Bytes 3 to 6: the rigid body's shape groups.
constexpr zk_uint32 kShapeGroups = 3;
constexpr zk_uint32 kShapeGroupCount = 4;
// Counted from 1, so 0 can mean that the state has no status bit.
constexpr ParamRowField<zk_uint8> kPartBit{7};
// One byte per phase, bytes 8 to 13. A zero byte turns the state on in that phase.
constexpr zk_uint32 kPhaseTable = 8;
constexpr zk_int32 kPhaseCount = 6;
// Three kinds of eight ids fill bytes 14 to 37; the last id of kind 2 is at 14 + 2 * 8 + 7 = 37.
constexpr zk_uint32 kKeyIds = 14;
constexpr zk_uint32 kKeyIdsPerKind = 8;
constexpr zk_uint32 kKeyKinds = 3;

CharacterManager* Characters() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCharacterManager() : nullptr;
}

// Null without a world, a character manager or a matching row; callers then treat the character as
// having no boss data.
const void* BossRow(const CharacterCtrl* character) {
    const CharacterManager* characters = Characters();
    return characters != nullptr ? characters->GetBossParam(EnemyPartsModelCtrl::ModelNumber(character)) : nullptr;
}

const void* ModelStateRow(const CharacterCtrl* character, zk_int32 a) {
    const CharacterManager* characters = Characters();
    return characters != nullptr ? characters->GetBossPartsModelParam(EnemyPartsModelCtrl::PartRowId(character, a))
                                 : nullptr;
}

zk_int32 Clamp(zk_int32 v, zk_int32 lower, zk_int32 upper) {
    return v < lower ? lower : v > upper ? upper : v;
}

void PutLittleEndian32(zk_uint8* at, zk_uint32 v) {
    // Written byte by byte, so the order does not depend on the machine: 0x12345678 becomes 78 56
    // 34 12.
    for (zk_int32 i = 0; i < 4; ++i) at[i] = static_cast<zk_uint8>(v >> (8 * i));
}

CharacterRigidBody* RigidBodyOf(const CharacterCtrl* character) {
    const EnemyActionCtrlBase* action = EnemyActionCtrlBase::Of(character);
    return action != nullptr ? action->GetRigidBody() : nullptr;
}

// Group g moves to entry `to`: its bit set there, cleared in `from`.
void MoveCullingGroup(ChrCullingGroupCtrl* culling, zk_uint8 g, zk_int32 to, zk_int32 from) {
    // Group 0 stands for none, and a shift by 64 or more is undefined for a 64-bit mask.
    if (g == 0 || g >= 64) return;
    const zk_uint64 bit = 1ull << g;
    // Once moved, the group is set in just one of the two masks. The entries must differ, or the
    // second step would clear what the first one set.
    culling->SetMask(to, culling->GetMask(to) | bit);
    culling->SetMask(from, culling->GetMask(from) & ~bit);
}
}  // namespace EnemyPartsModelCtrlDetail

zk_int32 EnemyPartsModelCtrl::ModelNumber(const CharacterCtrl* character) {
    const CharacterResourceEntry* entry = character != nullptr ? character->GetResourceEntry() : nullptr;
    return entry != nullptr ? entry->modelId : 0;
}

bool EnemyPartsModelCtrl::Durabilities::operator==(const Durabilities& other) const {
    if (count != other.count) return false;
    // Values past count are left out, so leftovers there cannot make two equal sets differ.
    for (zk_uint32 i = 0; i < count; ++i)
        if (values[i] != other.values[i]) return false;
    return true;
}

void EnemyPartsModelCtrl::Initialise(CharacterCtrl* character) {
    using namespace EnemyPartsModelCtrlDetail;
    m_character = character;
    if (character == nullptr) return;
    const void* boss = BossRow(character);
    FourSlotTable* parts = character->GetGaugeSlots();
    // Without a boss row the gauge slots keep what they already hold.
    if (boss != nullptr) {
        const CharacterManager* characters = Characters();
        zk_int32 table[kCycleCount] = {};
        const void* chrRow = characters != nullptr ? characters->GetChrParam(character->GetParamId()) : nullptr;
        if (chrRow != nullptr) CopyCycleTable(chrRow, table);
        const ChrCreationValues& values = character->GetCreationValues();
        ChrMultiplayScale scale;
        scale.Init(characters != nullptr ? characters->GetChrMultiplayParam(0) : nullptr, values.paramBytes[5]);
        for (zk_uint32 i = 0; i < kPartCount; ++i) {
            const zk_float32 durability = static_cast<zk_float32>(ReadRow(boss, PartDurability(i)));
            // Without the character's own row the part keeps its full durability.
            const zk_float32 scaled =
                chrRow != nullptr ? ScaledTableValue(table, values.paramBytes[4], durability) : durability;
            // A slot holds the current value in 0, the lower bound in 1 and the maximum in 2.
            // Later writes are clamped between the last two.
            zk_int32* entry = parts->GetSlot(i);
            // The cycle scaling is applied first and the multiplayer scaling on its result;
            // saturation then keeps a large product within the integer range.
            entry[2] = SaturateToInt32(scale.Apply(scaled));
            entry[1] = -1;
            entry[0] = entry[2];
        }
    }
    const EnemyGeneratorChrRecord* record = GameEntityHandle::GetGeneratorRecordFromPacked(character->generatorOrigin);
    // An origin of -1 means no generator, so the mask starts empty and whatever the lookup
    // returned is ignored.
    m_destroyedParts = character->generatorOrigin != -1 && record != nullptr ? record->destroyedParts : 0;

    if (ChrCullingGroupCtrl* culling = character->GetCullingGroupCtrl()) {
        // Both masks are built for the case that every state is off: byte 0 groups shown, byte 1
        // groups hidden.
        zk_uint64 shown = 0;
        zk_uint64 hidden = 0;
        for (zk_int32 a = 1; a <= kModelStateCount; ++a) {
            const void* row = ModelStateRow(character, a);
            if (row == nullptr) continue;
            const zk_uint8 off = ReadRow(row, kCullingOff);
            const zk_uint8 on = ReadRow(row, kCullingOn);
            if (off != 0 && off < 64) shown |= 1ull << off;
            if (on != 0 && on < 64) hidden |= 1ull << on;
        }
        // Replaces the whole mask, so it has to come before the destroyed parts are replayed
        // below; SetModelState moves single bits within these masks.
        culling->SetMask(kCullingShownEntry, shown);
        culling->SetMask(kCullingHiddenEntry, hidden);
    }

    if (boss != nullptr) {
        for (zk_uint32 i = 0; i < kPartCount; ++i) {
            // A durability of 0 in the row marks a part that is not used.
            if (ReadRow(boss, PartDurability(i)) == 0 || (m_destroyedParts >> i & 1u) == 0) continue;
            zk_int32* entry = parts->GetSlot(i);
            // With a lower bound of -1 and a maximum of 100 this gives 0. The slot then agrees
            // with the destroyed bit, so ReportPartChange does not announce the old loss again or
            // set its event flag.
            entry[0] = Clamp(0, entry[1], entry[2]);
            SetModelState(static_cast<zk_int32>(i) + 1, true);
        }
    }
    // Both sets start out equal, so the first Update sends nothing unless a durability has changed
    // since.
    m_sentDurability.count = m_currentDurability.count = kPartCount;
    for (zk_uint32 i = 0; i < kPartCount; ++i)
        m_sentDurability.values[i] = m_currentDurability.values[i] = parts->slots[i][0];
}

void EnemyPartsModelCtrl::Update() {
    using namespace EnemyPartsModelCtrlDetail;
    if (m_character == nullptr) return;
    const FourSlotTable* parts = m_character->GetGaugeSlots();
    m_currentDurability.count = kPartCount;
    for (zk_uint32 i = 0; i < kPartCount; ++i) m_currentDurability.values[i] = parts->slots[i][0];

    ReportPartChange();

    // A phase index outside 0..5 has no phase byte and turns nothing on.
    ChrStatusRecord* status = m_character->GetStatusRecord();
    // -1 stands for no status record and fails the range test below.
    const zk_int32 phase = status != nullptr ? status->partPhaseIndex : -1;
    if (phase >= 0 && phase < kPhaseCount) {
        // The phase only turns states on. It runs after ReportPartChange, so a state switched off
        // there for a restored part comes back on at once if the phase byte is 0. Repeating this
        // each frame is cheap, because SetModelState returns when nothing changes.
        for (zk_int32 a = 1; a <= kModelStateCount; ++a) {
            const void* row = ModelStateRow(m_character, a);
            if (row != nullptr && ReadRow(row, ParamRowField<zk_uint8>{kPhaseTable + static_cast<zk_uint32>(phase)}) == 0)
                SetModelState(a, true);
        }
    }

    SendIfChanged();
    // Taken over even when nothing was sent, for example outside multiplayer, so a change is
    // offered for sending once and not again later.
    m_sentDurability = m_currentDurability;
}

// Compares each slot with the destroyed bit and handles at most one difference per call, since the
// status record has room for one destroyed part number. If parts 0 and 2 reach zero in the same
// frame, part 0 is reported now and part 2 on the next Update.
void EnemyPartsModelCtrl::ReportPartChange() {
    using namespace EnemyPartsModelCtrlDetail;
    const FourSlotTable* parts = m_character->GetGaugeSlots();
    const void* boss = BossRow(m_character);
    for (zk_uint32 i = 0; i < kPartCount; ++i) {
        const zk_int32* entry = parts->slots[i];
        // A maximum of zero or less means the part is not in use.
        if (entry[2] <= 0) continue;
        const bool destroyed = (m_destroyedParts >> i & 1u) != 0;
        const zk_int32 eventFlag = boss != nullptr ? ReadRow(boss, PartEventFlag(i)) : 0;
        if (entry[0] > 0 && destroyed) {
            // The part has durability again, so the bit, event flag and model state are taken
            // back.
            m_destroyedParts &= ~(1u << i);
            if (eventFlag != 0) SetEventFlag(eventFlag, false);
            SetModelState(static_cast<zk_int32>(i) + 1, false);
            return;
        }
        if (entry[0] <= 0 && !destroyed) {
            // Setting the bit first-hand here is what keeps the following updates from reporting
            // the same part again.
            m_destroyedParts |= 1u << i;
            if (ChrStatusRecord* status = m_character->GetStatusRecord()) {
                status->SetStatusFlag(ChrStatusFlag::PartDestroyed, true);
                status->destroyedPartNumber = boss != nullptr ? ReadRow(boss, PartDestroyedNumber(i)) : 0;
            }
            if (boss != nullptr) PlacePartMapObject(boss, i);
            if (eventFlag != 0) SetEventFlag(eventFlag, true);
            SetModelState(static_cast<zk_int32>(i) + 1, true);
            return;
        }
    }
}

void EnemyPartsModelCtrl::PlacePartMapObject(const void* boss, zk_uint32 i) {
    using namespace EnemyPartsModelCtrlDetail;
    const zk_int32 id = ReadRow(boss, PartMapObject(i));
    const zk_uint8 dummy = ReadRow(boss, PartDummyPoly(i));
    // Both fields are needed: the object to move and the polygon to move it to.
    if (id == 0 || dummy == 0) return;
    const GameWorld* game = GetGameWorld();
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    if (maps == nullptr || game->GetCurrentMapId() == -1) return;
    MapEntity* object = maps->FindMapObject(game->GetCurrentMapId(), id);
    if (object == nullptr) return;
    // The character's own matrix where its model lacks the dummy polygon.
    Matrix44 at = m_character->GetWorldMatrix();
    m_character->GetDummyPolyMatrix(dummy, &at, true);
    object->SetMatrix(at);
}

void EnemyPartsModelCtrl::SendIfChanged() {
    using namespace EnemyPartsModelCtrlDetail;
    // Compares against the previous Update's durabilities, so the caller must refresh
    // m_sentDurability only after this call.
    if (m_sentDurability == m_currentDurability || m_currentDurability.count == 0) return;
    GameWorld* game = GetGameWorld();
    const NetBasicManager* online = game != nullptr ? game->GetNetBasicManager() : nullptr;
    if (online == nullptr || !online->IsMultiplay()) return;
    const zk_int32 origin = m_character->generatorOrigin;
    // Only the owning side sends. Otherwise a machine that had just applied received durabilities
    // would see them as a change and send them back.
    if (!IsEnemyOwnedHere(GeneratorIdOf(m_character))) return;
    // Four bytes of origin, four of network character id, one count byte, then four per part: 25
    // bytes for four parts. ReadPartDurabilities relies on this layout.
    zk_uint8 payload[9 + 4 * kPartCount];
    PutLittleEndian32(payload, static_cast<zk_uint32>(origin));
    PutLittleEndian32(payload + 4, static_cast<zk_uint32>(ChrPacketWire::ToNetCharacterId(m_character)));
    payload[8] = static_cast<zk_uint8>(m_currentDurability.count);
    for (zk_uint32 i = 0; i < m_currentDurability.count; ++i)
        PutLittleEndian32(payload + 9 + 4 * i, static_cast<zk_uint32>(m_currentDurability.values[i]));
    SendDamageParts(payload, 9 + 4 * m_currentDurability.count);
}

void EnemyPartsModelCtrl::SetModelState(zk_int32 a, bool on) {
    using namespace EnemyPartsModelCtrlDetail;
    if (a < 1 || a > kModelStateCount || m_character == nullptr) return;
    // Needed for more than speed: a repeated call would add or remove the key ids a second time
    // and upset their balance.
    if (IsModelStateOn(a) == on) return;
    if (on) {
        m_modelStates |= 1u << a;
    } else {
        m_modelStates &= ~(1u << a);
    }
    const void* row = ModelStateRow(m_character, a);
    // The state bit has already changed here, so a state without a row is still remembered as on
    // or off.
    if (row == nullptr) return;
    // The physics group of byte 2 waits for the physics controller's group switches.
    if (CharacterRigidBody* body = RigidBodyOf(m_character)) {
        for (zk_uint32 k = 0; k < kShapeGroupCount; ++k) {
            const zk_uint8 group = ReadRow(row, ParamRowField<zk_uint8>{kShapeGroups + k});
            if (group != 0) body->SetPartsLayer(group, on);
        }
    }
    const zk_uint8 bit = ReadRow(row, kPartBit);
    ChrStatusRecord* status = m_character->GetStatusRecord();
    // Bit numbers 1 to 32 map to shifts 0 to 31; a larger one would shift past the word.
    if (bit != 0 && bit <= 32 && status != nullptr) {
        if (on) {
            status->partBitWord |= 1u << (bit - 1);
        } else {
            status->partBitWord &= ~(1u << (bit - 1));
        }
    }
    if (ChrCullingGroupCtrl* culling = m_character->GetCullingGroupCtrl()) {
        const zk_uint8 g0 = ReadRow(row, kCullingOff);
        const zk_uint8 g1 = ReadRow(row, kCullingOn);
        // The move into the shown entry comes second in both branches, so a row that names the
        // same group twice leaves it shown.
        if (on) {
            MoveCullingGroup(culling, g0, kCullingHiddenEntry, kCullingShownEntry);
            MoveCullingGroup(culling, g1, kCullingShownEntry, kCullingHiddenEntry);
        } else {
            MoveCullingGroup(culling, g1, kCullingHiddenEntry, kCullingShownEntry);
            MoveCullingGroup(culling, g0, kCullingShownEntry, kCullingHiddenEntry);
        }
    }
    ChrKeyCountSet* keys = m_character->GetKeyCountSet();
    // Turning the state off reads the same row as turning it on, so the ids removed are the ones
    // that were added.
    for (zk_uint32 kind = 0; kind < kKeyKinds; ++kind) {
        for (zk_uint32 k = 0; k < kKeyIdsPerKind; ++k) {
            const zk_uint8 id = ReadRow(row, ParamRowField<zk_uint8>{kKeyIds + kind * kKeyIdsPerKind + k});
            if (id == 0) continue;
            if (on) {
                keys->Add(static_cast<zk_uint8>(kind), id);
            } else {
                keys->Remove(static_cast<zk_uint8>(kind), id);
            }
        }
    }
}

// Counts requests per group, so several users can hold one on. After on, on, off the counter is 1
// and the group stays active; the next off clears it. An off at zero is ignored, so it does not
// cancel a later on.
void EnemyPartsModelCtrl::SwitchPartGroup(zk_int32 n, bool on) {
    if (n < 0 || n >= kPartGroupCount) return;
    if (on) {
        ++m_partGroupCounters[n];
    } else if (m_partGroupCounters[n] != 0) {
        --m_partGroupCounters[n];
    }
    // Group 0 only counts; the others' switches wait for the physics controller's group switches.
    const zk_uint32 bit = 1u << n;
    // The active bit changes only when the counter leaves zero or returns to it, not on each call.
    if (m_partGroupCounters[n] != 0 && (m_partGroupActive & bit) == 0) {
        m_partGroupActive |= bit;
    } else if (m_partGroupCounters[n] == 0 && (m_partGroupActive & bit) != 0) {
        m_partGroupActive &= ~bit;
    }
}

zk_int32 EnemyPartsModelCtrl::GetPartGroupCounter(zk_int32 n) const {
    // An index out of range reads as 0, the same as a group nobody holds.
    return n >= 0 && n < kPartGroupCount ? m_partGroupCounters[n] : 0;
}

bool EnemyPartsModelCtrl::ReadPartDurabilities(const zk_uint8* payload, zk_uint32 size, Durabilities* out) {
    // The origin, id and count take 9 bytes. Origin and id are not read here, so finding the right
    // character is up to the caller.
    if (payload == nullptr || size < 9) return false;
    const zk_uint32 count = payload[8];
    // The count is checked before it sizes the read or indexes the values. A count of 4 needs 25
    // bytes; extra bytes are ignored.
    if (count > kPartCount || size < 9 + 4 * count) return false;
    Durabilities read;
    read.count = count;
    for (zk_uint32 i = 0; i < count; ++i) {
        const zk_uint8* at = payload + 9 + 4 * i;
        // Widened to unsigned before shifting, because a top byte of 0x80 or more would overflow a
        // signed int. Four bytes of FF come out as -1.
        read.values[i] = static_cast<zk_int32>(static_cast<zk_uint32>(at[0]) | static_cast<zk_uint32>(at[1]) << 8 |
                                               static_cast<zk_uint32>(at[2]) << 16 | static_cast<zk_uint32>(at[3]) << 24);
    }
    *out = read;
    return true;
}

void EnemyPartsModelCtrl::ApplyPartDurabilities(CharacterCtrl* character, const Durabilities& values) {
    if (character == nullptr) return;
    FourSlotTable* parts = character->GetGaugeSlots();
    for (zk_uint32 i = 0; i < values.count && i < kPartCount; ++i) {
        zk_int32* entry = parts->slots[i];
        // The local bounds win over the received value: with bounds -1 and 500, a received 800
        // becomes 500. Only the current value changes; destruction and restoring follow in the
        // next Update.
        entry[0] = EnemyPartsModelCtrlDetail::Clamp(values.values[i], entry[1], entry[2]);
    }
}
