/*
 * Turns entity pointers into packed 32-bit words and looks those words up again in the managers
 * reached through GetGameWorld. Making runs from FromEntity through KindOf to one From method,
 * which packs the entity's position; resolving runs from GetEntity through the kind in the low
 * bits to one Get method, which unpacks the position and asks the owning manager. Nothing is
 * cached in between, so an answer depends on the managers' state at the moment of the call. Shifts
 * in the Get methods sit 4 bits above those used when packing, so both sides must change together.
 */
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorAreaCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrlOwner.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Area/MapWorld.h"
#include "Title/Source/Game/Sign/SignKeyGuideCtrl.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"

namespace GameEntityHandleResolve {

// Slot and sub-index fields are 6 bits wide and hold 0 to 63; the same mask serves packing and
// unpacking.
constexpr zk_uint32 kSixBits = 0x3F;

MapManager* GetMapManager() {
    GameWorld* game = GetGameWorld();
    return game ? game->GetMapManager() : nullptr;
}

// The area of a slot as the map manager's area table answers it (the world's, where the running
// game builds its areas).
const MapAreaCtrl* AreaInSlot(zk_int32 slot) {
    MapManager* maps = GetMapManager();
    return maps ? maps->GetAreaCtrl(slot) : nullptr;
}

// The slot's loaded entity table and its hit table.
const MapEntityTable* EntityTableOfSlot(zk_int32 slot) {
    const MapAreaCtrl* area = AreaInSlot(slot);
    return area ? GetLoadedAreaEntityTable(area) : nullptr;
}
const MapEntityTable* HitTableOfSlot(zk_int32 slot) {
    const MapAreaCtrl* area = AreaInSlot(slot);
    return area ? area->mapHitTable : nullptr;
}

// The shift drops the payload's top 4 bits, leaving 28 usable. Since the kinds passed here start
// at 1, a packed word is never 0 and cannot be taken for the empty handle, even when slot and
// index are both 0: item-pack slot 0 packs to 0x8.
zk_uint32 Pack(zk_uint32 payload, zk_uint32 kind) { return (payload << 4) | kind; }

// The area controller of a generator block slot (below 42), or null.
EnemyGeneratorAreaCtrl* GeneratorBlock(zk_uint32 slot) {
    GameWorld* game = GetGameWorld();
    EnemyGeneratorManager* generators = game ? game->GetEnemyGeneratorManager() : nullptr;
    // A 6-bit slot field can carry 42 to 63, which name no block; such words are turned away here,
    // before the manager is asked.
    if (!generators || slot >= GameEntityHandle::kGeneratorBlockCount) return nullptr;
    return generators->GetAreaCtrlAt(static_cast<zk_int32>(slot));
}

// The control of a kind-4 word: the block's table entry at the index.
EnemyGeneratorCtrl* FindGenerator(zk_uint32 word) {
    // For the word 0xC54 the slot is 0xC5 & 0x3F = 5 and the index is 0xC54 >> 10 = 3.
    const EnemyGeneratorAreaCtrl* block = GeneratorBlock((word >> 4) & kSixBits);
    return block ? block->GetGenerator(word >> 10) : nullptr;
}

}  // namespace GameEntityHandleResolve

zk_uint32 GameEntityHandle::KindOf(const GameEntity* entity) {
    if (!entity) return kGameEntityHandleNone;
    if (entity->IsKindOf<MapEntity>()) {
        const zk_uint8 partType = static_cast<const MapEntity*>(entity)->GetPartType();
        if (partType == 1 || partType == 4 || partType == 5) return kGameEntityHandleMapEntity;
        if (partType == 2) return kGameEntityHandleMapHit;
    }
    // A map entity of another part type, such as 3, has not returned yet and runs on through the
    // remaining class tests.
    if (entity->IsKindOf<CharacterCtrlBase>()) return kGameEntityHandleCharacter;
    if (entity->IsKindOf<BulletObject>()) return kGameEntityHandleBullet;
    if (entity->IsKindOf<EnemyGeneratorCtrl>()) return kGameEntityHandleGenerator;
    if (entity->IsKindOf<SignKeyGuideEntity>()) return kGameEntityHandleSign;
    if (entity->IsKindOf<MapItemPackEntity>()) return kGameEntityHandleItemPack;
    return kGameEntityHandleNone;
}

GameEntityHandle GameEntityHandle::FromEntity(const GameEntity* entity) {
    // KindOf has already tested the class, which is what makes each static_cast below valid. A new
    // kind needs its test there, a case here and a case in GetEntity.
    switch (KindOf(entity)) {
        case kGameEntityHandleMapEntity:
            return FromMapEntity(static_cast<const MapEntity*>(entity));
        case kGameEntityHandleCharacter:
            return FromCharacter(static_cast<const CharacterCtrlBase*>(entity));
        case kGameEntityHandleBullet:
            return FromBullet(static_cast<const BulletObject*>(entity));
        case kGameEntityHandleGenerator:
            return FromGenerator(static_cast<const EnemyGeneratorCtrl*>(entity));
        case kGameEntityHandleSign:
            return FromSignEntity(static_cast<const SignKeyGuideEntity*>(entity));
        case kGameEntityHandleMapHit:
            return FromMapHit(static_cast<const MapEntity*>(entity));
        case kGameEntityHandleItemPack:
            return FromItemPackEntity(static_cast<const MapItemPackEntity*>(entity));
        default:
            return GameEntityHandle();
    }
}

// Packs the position as given, without consulting a table. The masks keep an oversized slot or
// sub-index from spilling into the next field; an areaSlot of -1 becomes 0xFF and then 63. Slot 3,
// sub-index 0 and index 5 give 3 | (5 << 12) = 0x5003, packed to 0x50031.
GameEntityHandle GameEntityHandle::MakeMapEntity(zk_int8 areaSlot, zk_uint32 subIndex, zk_uint16 index) {
    const zk_uint32 slot = static_cast<zk_uint8>(areaSlot) & GameEntityHandleResolve::kSixBits;
    const zk_uint32 sub = subIndex & GameEntityHandleResolve::kSixBits;
    return GameEntityHandle(GameEntityHandleResolve::Pack(slot | (sub << 6) | (static_cast<zk_uint32>(index) << 12),
                                                          kGameEntityHandleMapEntity));
}

GameEntityHandle GameEntityHandle::FromMapEntity(const MapEntity* entity) {
    if (!entity) return GameEntityHandle();
    // The table is fetched only to check that the position can be named now. GetMapEntity reads
    // through the same look-up, so no handle is made while the area's table is unavailable.
    const MapEntityTable* table = GameEntityHandleResolve::EntityTableOfSlot(entity->GetAreaSlot());
    if (!table) return GameEntityHandle();
    const zk_int16 index = entity->GetIndex();
    if (index >= table->GetCount()) return GameEntityHandle();
    return MakeMapEntity(static_cast<zk_int8>(entity->GetAreaSlot()), 0, static_cast<zk_uint16>(index));
}

// Carries the character's own handle word, less the top 4 bits that Pack shifts out. Slot 5 with
// serial 3 is the word (3 << 7) | 5 = 0x185, which packs to 0x1852.
GameEntityHandle GameEntityHandle::FromCharacter(const CharacterCtrlBase* character) {
    if (!character) return GameEntityHandle();
    return GameEntityHandle(GameEntityHandleResolve::Pack(character->GetHandleWord(), kGameEntityHandleCharacter));
}

GameEntityHandle GameEntityHandle::FromBullet(const BulletObject* bullet) {
    if (!bullet) return GameEntityHandle();
    // Ids that differ only above bit 23 give equal handles: 0x1000007 and 7 both pack to 0x73.
    return GameEntityHandle(GameEntityHandleResolve::Pack(
        static_cast<zk_uint32>(bullet->GetBulletId()) & 0xFFFFFF, kGameEntityHandleBullet));
}

// Slot 5 and index 3 give 5 | (3 << 6) = 0xC5, packed to 0xC54. The slot is masked but not
// compared with the block count; that is left to the callers, or to GeneratorBlock on resolving.
GameEntityHandle GameEntityHandle::MakeGenerated(zk_int8 blockSlot, zk_uint16 index) {
    const zk_uint32 slot = static_cast<zk_uint8>(blockSlot) & GameEntityHandleResolve::kSixBits;
    return GameEntityHandle(
        GameEntityHandleResolve::Pack(slot | (static_cast<zk_uint32>(index) << 6), kGameEntityHandleGenerator));
}

GameEntityHandle GameEntityHandle::FromGenerator(const EnemyGeneratorCtrl* generator) {
    if (!generator) return GameEntityHandle();
    const zk_int32 slot = generator->GetBlockSlot();
    // Has to come before MakeGenerated, whose mask would turn slot 70 into 6 and so name a
    // generator in a different block.
    if (slot < 0 || slot >= static_cast<zk_int32>(kGeneratorBlockCount)) return GameEntityHandle();
    return MakeGenerated(static_cast<zk_int8>(slot), generator->GetIndex());
}

// The id is only the search key; the handle stores the index of the control found, and the id does
// not survive in the word. GeneratorBlock refuses slots from 42 up, so the later cast to a signed
// byte cannot change the value.
GameEntityHandle GameEntityHandle::FromGeneratorEntry(zk_uint8 blockSlot, zk_int32 generatorId) {
    const EnemyGeneratorAreaCtrl* block = GameEntityHandleResolve::GeneratorBlock(blockSlot);
    const EnemyGeneratorCtrl* generator = block ? block->FindGenerator(generatorId) : nullptr;
    if (!generator) return GameEntityHandle();
    return MakeGenerated(static_cast<zk_int8>(blockSlot), generator->index);
}

EnemyGeneratorCtrl* GameEntityHandle::GetGeneratorFromPacked(zk_int32 packedOrigin) {
    if (packedOrigin == -1) return nullptr;
    const zk_uint32 word = static_cast<zk_uint32>(packedOrigin);
    // Bits 8 to 21 of the origin are ignored. For 0xC00005 the low byte gives slot 5 and the shift
    // by 22 gives index 3. Shifting the unsigned copy keeps the sign bit from being extended, so
    // the index is at most 1023. The temporary handle lets the look-up share GetGeneratorEntry's
    // checks.
    return MakeGenerated(static_cast<zk_int8>(word & 0xFFu), static_cast<zk_uint16>(word >> 22)).GetGeneratorEntry();
}

EnemyGeneratorChrRecord* GameEntityHandle::GetGeneratorRecordFromPacked(zk_int32 packedOrigin) {
    const EnemyGeneratorCtrl* generator = GetGeneratorFromPacked(packedOrigin);
    return generator ? generator->GetRecord() : nullptr;
}

GameEntityHandle GameEntityHandle::FromSignEntity(const SignKeyGuideEntity* entity) {
    if (!entity) return GameEntityHandle();
    // The index fills the whole payload with no slot field beside it, so GetSignEntity recovers it
    // with a single shift.
    return GameEntityHandle(GameEntityHandleResolve::Pack(entity->GetSlotIndex(), kGameEntityHandleSign));
}

// The index gets the 22 bits above the slot, so callers must keep it below 0x400000; higher bits
// are shifted out. Slot 2 and index 9 give 2 | (9 << 6) = 0x242, packed to 0x2427.
GameEntityHandle GameEntityHandle::MakeMapHit(zk_int8 areaSlot, zk_uint32 index) {
    const zk_uint32 slot = static_cast<zk_uint8>(areaSlot) & GameEntityHandleResolve::kSixBits;
    return GameEntityHandle(GameEntityHandleResolve::Pack(slot | (index << 6), kGameEntityHandleMapHit));
}

GameEntityHandle GameEntityHandle::FromMapHit(const MapEntity* entity) {
    // FromEntity arrives with part type 2 already established by KindOf, but a direct caller may
    // pass any map entity.
    if (!entity || entity->GetPartType() != 2) return GameEntityHandle();
    const MapEntityTable* table = GameEntityHandleResolve::HitTableOfSlot(entity->GetAreaSlot());
    if (!table) return GameEntityHandle();
    const zk_int16 index = entity->GetIndex();
    if (index >= table->GetCount()) return GameEntityHandle();
    // The index is read back unsigned from 22 bits; a negative one names no entry.
    return MakeMapHit(static_cast<zk_int8>(entity->GetAreaSlot()), static_cast<zk_uint32>(index) & 0x3FFFFF);
}

GameEntityHandle GameEntityHandle::FromItemPackEntity(const MapItemPackEntity* entity) {
    if (!entity || entity->slot >= kItemPackSlotCount) return GameEntityHandle();
    return GameEntityHandle(GameEntityHandleResolve::Pack(entity->slot, kGameEntityHandleItemPack));
}

// Not a strict inverse of FromEntity: a handle made from a map entity of part type 4 or 5 comes
// back as its prefab's owner, or as null when the part has no PrefabOwnerComponent.
GameEntity* GameEntityHandle::GetEntity() const {
    switch (GetKind()) {
        case kGameEntityHandleMapEntity:
            return GetMapEntity();
        case kGameEntityHandleCharacter:
            return GetCharacter();
        case kGameEntityHandleBullet:
            return GetBullet();
        case kGameEntityHandleGenerator:
            return GetGeneratorEntry();
        case kGameEntityHandleSign:
            return GetSignEntity();
        case kGameEntityHandleMapHit:
            return GetMapHit();
        case kGameEntityHandleItemPack:
            return GetItemPackEntity();
        default:
            return nullptr;
    }
}

MapEntity* GameEntityHandle::GetMapEntity() const {
    if (GetKind() != kGameEntityHandleMapEntity) return nullptr;
    const MapEntityTable* table = GameEntityHandleResolve::EntityTableOfSlot(
        static_cast<zk_int32>((m_word >> 4) & GameEntityHandleResolve::kSixBits));
    if (!table) return nullptr;
    // The word 0x50031 leads back to index 5 in slot 3. The table may have changed since the
    // handle was made, so the bound is tested afresh on each call.
    const zk_uint32 index = m_word >> 16;
    if (index >= static_cast<zk_uint32>(table->GetCount())) return nullptr;
    MapEntity* entry = table->entries[index];
    if (!entry) return nullptr;
    if (entry->GetPartType() == 1) return entry;
    // A prefab part stands for its prefab's owner map entity.
    const PrefabOwnerComponent* owner = entry->FindComponent<PrefabOwnerComponent>();
    if (!owner) return nullptr;
    const zk_uint32 subIndex = (m_word >> 10) & GameEntityHandleResolve::kSixBits;
    // MakeMapEntity accepts sub-indices up to 63, but for a prefab part only 0 resolves, matching
    // the GetOwner(0) below.
    if (subIndex != 0) return nullptr;
    return MapEntity::CastFrom(owner->GetOwner(0));
}

// The three character getters split the word alike and differ only in the ChrHandle method they
// ask. The serial starts at bit 7 of the character's word, hence bit 11 here: 0x1852 gives slot 5
// and serial 3.
CharacterCtrlBase* GameEntityHandle::GetCharacter() const {
    if (GetKind() != kGameEntityHandleCharacter) return nullptr;
    return ChrHandle((m_word >> 4) & ChrHandle::kSlotMask, m_word >> 11).GetCharacter();
}

CharacterCtrlBase* GameEntityHandle::GetActiveCharacter() const {
    if (GetKind() != kGameEntityHandleCharacter) return nullptr;
    return ChrHandle((m_word >> 4) & ChrHandle::kSlotMask, m_word >> 11).GetActiveCharacter();
}

CharacterCtrlBase* GameEntityHandle::GetPlayerClassCharacter() const {
    if (GetKind() != kGameEntityHandleCharacter) return nullptr;
    return ChrHandle((m_word >> 4) & ChrHandle::kSlotMask, m_word >> 11).GetPlayerClassCharacter();
}

BulletObject* GameEntityHandle::GetBullet() const {
    if (GetKind() != kGameEntityHandleBullet) return nullptr;
    GameWorld* game = GetGameWorld();
    BulletManager* bullets = game ? game->GetBulletManager() : nullptr;
    if (!bullets) return nullptr;
    // The mask drops bits 28 to 31, which FromBullet leaves clear but a handle built from a raw
    // word may have set.
    return bullets->FindBullet(static_cast<zk_int32>((m_word >> 4) & 0xFFFFFF));
}

EnemyGeneratorCtrl* GameEntityHandle::GetGeneratorEntry() const {
    if (GetKind() != kGameEntityHandleGenerator) return nullptr;
    return GameEntityHandleResolve::FindGenerator(m_word);
}

zk_uint32 GameEntityHandle::GetGeneratorEntryId() const {
    const EnemyGeneratorCtrl* generator = GetGeneratorEntry();
    const EnemyGeneratorChrRecord* record = generator ? generator->GetRecord() : nullptr;
    // The character is looked up first so that the stored word is not given out once it no longer
    // resolves.
    return record && record->GetCharacter() ? record->character.GetWord() : 0;
}

GameEntityHandle GameEntityHandle::GetGeneratedCharacter() const {
    const EnemyGeneratorCtrl* generator = GetGeneratorEntry();
    const EnemyGeneratorChrRecord* record = generator ? generator->GetRecord() : nullptr;
    // FromCharacter turns a null character into the empty handle, so a record whose character is
    // gone needs no test of its own.
    return record ? FromCharacter(record->GetCharacter()) : GameEntityHandle();
}

SignKeyGuideEntity* GameEntityHandle::GetSignEntity() const {
    if (GetKind() != kGameEntityHandleSign) return nullptr;
    GameWorld* game = GetGameWorld();
    SignManager* signs = game ? game->GetSignManager() : nullptr;
    return signs ? signs->GetKeyGuideEntity(m_word >> 4) : nullptr;
}

MapEntity* GameEntityHandle::GetMapHit() const {
    if (GetKind() != kGameEntityHandleMapHit) return nullptr;
    const MapEntityTable* table = GameEntityHandleResolve::HitTableOfSlot(
        static_cast<zk_int32>((m_word >> 4) & GameEntityHandleResolve::kSixBits));
    if (!table) return nullptr;
    const zk_uint32 index = m_word >> 10;
    // The entry is returned as it stands, null included, without the part-type test and owner step
    // of GetMapEntity.
    return index < static_cast<zk_uint32>(table->GetCount()) ? table->entries[index] : nullptr;
}

MapItemPackEntity* GameEntityHandle::GetItemPackEntity() const {
    if (GetKind() != kGameEntityHandleItemPack) return nullptr;
    MapManager* maps = GameEntityHandleResolve::GetMapManager();
    if (!maps) return nullptr;
    const zk_uint32 slot = m_word >> 4;
    // A handle built straight from a word can carry any slot, so the range is tested here as well
    // as in FromItemPackEntity.
    return slot < kItemPackSlotCount ? maps->GetItemPackGuide()->GetEntity(slot) : nullptr;
}

const MapEntityTable* GetLoadedAreaEntityTable(const MapAreaCtrl* area) {
    // EntityTableOfSlot passes through this gate both when making and when resolving, so an
    // existing map entity handle gives null whenever its area's buildStep is below the limit. Hit
    // tables do not pass through it.
    if (!area || area->buildStep < GameEntityHandle::kAreaLoadedState) return nullptr;
    return area->entityTable;
}
