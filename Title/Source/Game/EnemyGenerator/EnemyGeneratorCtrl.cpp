/*
 * Works out where one generator of a map block puts its character and whether that character may
 * appear, from its parameter rows, the event state, the players and its record. Construction
 * settles the block slot, map id and origin first, because placement and the later event lookups
 * build on them. The flags byte carries the placement mode in its high four bits next to the state
 * bits, and most placement methods branch on that mode. For a record without state, MaySpawn needs
 * a floorPart, which the floor search run by ResolveSpawnPoint fills in. The record pointer may be
 * null, so the methods test it before use.
 */
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"

#include <algorithm>
#include <cmath>

#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorAreaCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorDeadCounter.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorSpawning.h"
#include "Title/Source/Game/Event/Scene/EventBonfireManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Event/Flag/EventValueManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetBasicManager.h"
#include "Title/Source/Network/Session/NetNpcPhantomManager.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Game/Sign/SignSetCtrlAccess.h"
#include "Title/Source/Game/Sign/SignSetCtrlInterfaces.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Data/CheckedParamTable.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/AppVectorUtil.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"

namespace EnemyGeneratorCtrlDetail {

// Mode table by kind: column 0 (mode flags, the multiplay type of a generated phantom) and
// column 1.
constexpr zk_uint8 kModeFlags[EnemyGeneratorCtrl::kKindCount] = {0, 1, 8, 2, 0, 0, 0, 0};
// Indexed by the generator's kind like the table above; ModeColumn1Of checks the range before
// reading it.
constexpr zk_uint8 kModeColumn1[EnemyGeneratorCtrl::kKindCount] = {0, 0, 0, 0, 1, 0, 0, 0};
constexpr zk_float32 kDegreesToRadians = 0.0174532924f;
constexpr zk_float32 kPi = 3.14159265f;
// In this mode the spawn getters and GetMatrix read the placed entity's world matrix at each call,
// so the generator moves with the entity. The stored position and rotation serve only when the
// entity cannot be resolved.
constexpr zk_uint8 kModeFollowsEntity = 3;

// The managers are looked up afresh at each use instead of being kept, and each lookup can give
// null, which the callers have to handle.
GameWorld* Game() { return GetGameWorld(); }

EventManager* Events() {
    GameWorld* game = Game();
    return game != nullptr ? game->GetEventManager() : nullptr;
}

CharacterManager* Characters() {
    GameWorld* game = Game();
    return game != nullptr ? game->GetCharacterManager() : nullptr;
}

MapManager* Maps() {
    GameWorld* game = Game();
    return game != nullptr ? game->GetMapManager() : nullptr;
}

// The playthrough cycle of the player's record (0 without game data).
zk_int32 PlaythroughCycle() {
    GameWorld* game = Game();
    GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    const PlayerStatusRecord* status = data != nullptr ? data->GetPlayerStatus() : nullptr;
    return status != nullptr ? status->GetRound() : 0;
}

// The local player, the one the manager ranks generators by too.
CharacterCtrlBase* PlayerCharacter() {
    CharacterManager* characters = Characters();
    return characters != nullptr ? characters->FindLocalPlayer() : nullptr;
}

// The character must not be null; the callers test it first.
Vector4 PositionOf(const CharacterCtrlBase* character) {
    Vector4 out{0.0f, 0.0f, 0.0f, 1.0f};
    character->GetPosition(&out);
    return out;
}

// Left squared so that range tests need no square root; w plays no part.
zk_float32 SquaredDistance(const Vector4& a, const Vector4& b) {
    const zk_float32 dx = a.x - b.x;
    const zk_float32 dy = a.y - b.y;
    const zk_float32 dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Converting before multiplying keeps large ranges from overflowing an integer: 50000 squared is
// 2.5 billion. The sign of the range is lost, so -5 tests like 5.
zk_float32 SquaredRange(zk_int32 a) {
    const zk_float32 range = static_cast<zk_float32>(a);
    return range * range;
}

// The other players of the online group (their characters), while online play is set up.
template <typename Visit>
void ForEachRemotePlayer(const CharacterCtrlBase* local, Visit visit) {
    // Without online play nobody is visited, so a test over all players then rests on the local
    // player alone.
    if (!NetIsOnlineSetUp()) return;
    const NetPlayerManager* players = NetGetPlayerManager();
    if (players == nullptr) return;
    for (zk_int32 i = 0; i < NetPlayerManager::kRemoteCount; ++i) {
        CharacterCtrl* character = players->GetRemoteCharacter(i);
        // The local player is skipped if it turns up in the list, so that it is not counted or
        // tested twice.
        if (character != nullptr && character != local) visit(character);
    }
}

zk_int32 CountRemotePlayers(const CharacterCtrlBase* local) {
    zk_int32 count = 0;
    ForEachRemotePlayer(local, [&count](const CharacterCtrlBase*) { ++count; });
    return count;
}

// The position is still relative to the block's origin, which Place adds.
Vector4 RowPosition(const void* placementRow) {
    using namespace EnemyGeneratorPlacementRow;
    return Vector4{ReadRow(placementRow, kPosition), ReadRow(placementRow, kPosition.At(1)),
                   ReadRow(placementRow, kPosition.At(2)), 1.0f};
}

Vector4 RowRotation(const void* placementRow) {
    using namespace EnemyGeneratorPlacementRow;
    // The half-angle quaternion of the three angles (degrees in the row).
    return Quaternion::FromEuler(ReadRow(placementRow, kAngles) * kDegreesToRadians,
                                 ReadRow(placementRow, kAngles.At(1)) * kDegreesToRadians,
                                 ReadRow(placementRow, kAngles.At(2)) * kDegreesToRadians);
}

// A map part a generator stands on or is placed at counts only once its level is loaded.
bool IsLoadedToLevel(const GameEntity* entity) {
    // An entity that is not a map entity counts as not loaded.
    const MapEntity* map = MapEntity::CastFrom(const_cast<GameEntity*>(entity));
    return map != nullptr && map->IsLevelAvailable(0);
}

Matrix44 WorldMatrixOf(const GameEntity* entity) {
    Matrix44 out;
    GetEntityWorldMatrix(&out, entity);
    return out;
}

// The category-2 characters of a region not in mode 5.
zk_int32 CountCategory2(const EventManager::GeneratorRegion& region) {
    // Starts from the region's own count and takes off one per member in mode 5: a count of 3 with
    // one such member gives 2. This relies on those members having been included in
    // category2Count.
    zk_int32 count = region.category2Count;
    for (CharacterCtrlBase* member : region.members) {
        const CharacterCtrl* character = member != nullptr ? CharacterCtrl::CastFrom(member) : nullptr;
        if (character != nullptr && character->GetMode() == 5) --count;
    }
    return count;
}

// A fixed state overrides the live value. A region that was not found holds nothing, so predicate
// 12, the negation, is true for it.
bool HoldsCategory8(const EventManager::GeneratorRegion* region) {
    if (region == nullptr) return false;
    return region->hasFixedState ? (region->fixedStateBits & 0x02) != 0 : region->holdsCategory8;
}

// Same precedence as HoldsCategory8, but the fixed state is a whole byte here and any nonzero
// value counts.
bool HoldsCategory4(const EventManager::GeneratorRegion* region) {
    if (region == nullptr) return false;
    return region->hasFixedState ? region->fixedStateByte != 0 : region->holdsCategory4;
}

// Needs both the matching liquid and at least one wetness value above zero, so a matching liquid
// with values 0 and 0 is not wet. A player without an attribute record counts as dry.
bool IsWetWith(const CharacterCtrlBase* player, zk_int32 liquid) {
    const CharacterCtrl* character =
        player != nullptr ? CharacterCtrl::CastFrom(const_cast<CharacterCtrlBase*>(player)) : nullptr;
    const ChrAttributeRecord* attributes = character != nullptr ? character->GetAttributeRecord() : nullptr;
    if (attributes == nullptr || attributes->wetnessLiquid != liquid) return false;
    return std::max(attributes->wetnessValues[0], attributes->wetnessValues[1]) > 0.0f;
}

// The manager's persistent death counts (none outside a managed block).
EnemyGeneratorDeadCounter* DeadCounterOf(const EnemyGeneratorAreaCtrl* area) {
    EnemyGeneratorManager* manager = area != nullptr ? area->GetManager() : nullptr;
    return manager != nullptr ? manager->GetDeadCounter() : nullptr;
}

// Outside a managed block the count is 0, so a nonzero death limit is never reached there.
zk_int32 DeathCount(const EnemyGeneratorAreaCtrl* area, zk_int32 slot, zk_int32 id) {
    const EnemyGeneratorDeadCounter* counter = DeadCounterOf(area);
    return counter != nullptr ? counter->GetCount(slot, id) : 0;
}

}  // namespace EnemyGeneratorCtrlDetail

// ---- Condition expressions

EnemyGeneratorCondition EnemyGeneratorCondition::Read(const void* bytes) {
    // Reads 16 bytes: the combinator at 0, the predicate numbers at 1 to 3 and the 32-bit
    // arguments at 4, 8 and 12. The caller must pass a block at least that long.
    EnemyGeneratorCondition out;
    out.combinator = ReadRow(bytes, ParamRowField<zk_uint8>{0});
    for (zk_uint32 i = 0; i < 3; ++i) {
        out.predicates[i] = ReadRow(bytes, ParamRowField<zk_uint8>{1 + i});
        out.arguments[i] = ReadRow(bytes, ParamRowField<zk_int32>{4 + 4 * i});
    }
    return out;
}

// ---- Life cycle

EnemyGeneratorCtrl::EnemyGeneratorCtrl(const CreateInfo& info)
    : GameEntity(info.groups),
      area(info.area),
      param(info.param),
      chrRow(info.chrRow),
      id(static_cast<zk_uint16>(info.id)),
      index(info.index),
      m_heap(info.heap),
      m_blockSlot(info.blockSlot),
      m_mapId(info.mapId) {
    using namespace EnemyGeneratorCtrlDetail;
    // A map area handed in by the caller overrides the slot and map id of the info. Without one
    // the area is looked up by slot, and the map id stays as the info gave it.
    const MapAreaCtrl* mapArea = info.mapArea;
    if (mapArea != nullptr) {
        m_blockSlot = mapArea->slot;
        m_mapId = mapArea->mapId;
    } else if (MapManager* maps = Maps()) {
        mapArea = maps->GetAreaCtrl(m_blockSlot);
    }
    // Must be set before Place runs below, since Place adds it to the row's position.
    if (mapArea != nullptr) m_origin = mapArea->origin;
    if (param != nullptr) {
        EventManager* events = Events();
        const EventBonfireManager* bonfires = events != nullptr ? events->GetBonfireManager() : nullptr;
        // Has to come before ComputeDeathLimit, which reads the level at this index through
        // GetCycleValue. 0xFFFF is stored when there is no bonfire manager to ask.
        valueIndex = bonfires != nullptr ? bonfires->FindIndex(ReadRow(param, EnemyGeneratorParamRow::kValueId)) : 0xFFFF;
    }
    GameEntity* entity = nullptr;
    if (info.placementRow != nullptr) {
        const zk_uint8 mode = ReadRow(info.placementRow, EnemyGeneratorPlacementRow::kMode);
        // The mode goes into the high four bits and the low four stay as they are: mode 3 over low
        // bits 0x01 gives 0x31. Place reads the mode back from here, so this must come first.
        flags = static_cast<zk_uint8>((flags & 0x0F) | ((mode & 0x0F) << 4));
        const zk_int32 entityId = ReadRow(info.placementRow, EnemyGeneratorPlacementRow::kEntityId);
        MapManager* maps = Maps();
        // The placed entity is looked up in the loaded area of the generator's map.
        const zk_int32 mapId = m_mapId >= 0 ? m_mapId : mapArea != nullptr ? mapArea->mapId : -1;
        // Ids below 1 are not looked up. When nothing is found the entity stays null, and Place
        // then leaves the position and rotation of a mode 3 generator unchanged.
        if (entityId >= 1 && maps != nullptr) {
            MapEntity* found = maps->FindMapObjectByLocalId(mapId, entityId);
            if (found != nullptr) {
                placeEntity = GameEntityHandle::FromEntity(found);
                // Records that an entity was found once, which lets later checks tell an entity
                // that has gone from a generator that had none.
                flags |= kFlagPlacedEntity;
                entity = found;
            }
        }
        Place(m_origin, info.placementRow, entity);
    }
    ComputeDeathLimit();
    GameWorld* game = Game();
    if (TargetManager* targets = game != nullptr ? game->GetTargetManager() : nullptr) {
        // The generator holds one reference and the table another. The target lives on the
        // table's heap: the area's heaps may go before the table drops a released row.
        ZKKR::ZKAllocator* heap = targets->GetAllocator();
        target = heap != nullptr ? new (heap) TargetGeneratorCtrl(this) : new TargetGeneratorCtrl(this);
        if (target != nullptr) {
            // The generator's own reference is taken before the table gets the target, so a
            // release by the table cannot destroy it while this pointer is in use.
            target->AddReference();
            targets->AddTarget(target);
        }
    }
}

EnemyGeneratorCtrl::~EnemyGeneratorCtrl() { ReleaseTarget(); }

void EnemyGeneratorCtrl::ReleaseTarget() {
    if (target == nullptr) return;
    // The table may keep the target until its next update: it must not point at a generator
    // that is gone by then.
    target->SetEntity(nullptr);
    // The table is told first and the generator's own reference goes last, so the target still
    // exists for both calls. Clearing the pointer afterwards makes a second call, such as the
    // destructor's, do nothing.
    TargetManager::ReleaseTarget(target);
    GameObject::ReleaseReference(target);
    target = nullptr;
}

ZKRF::ZKRuntimeClass* EnemyGeneratorCtrl::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<EnemyGeneratorCtrl>();
}

void RegisterEnemyGeneratorCtrl() {
    ZKRF::NameClass<EnemyGeneratorCtrl>(ZKRF_NAMES("EnemyGeneratorCtrl"));
    ZKRF::LinkBaseClass<EnemyGeneratorCtrl, GameEntity>();
}

// ---- Placement

void EnemyGeneratorCtrl::Place(const Vector4& origin, const void* placementRow, const GameEntity* entity) {
    using namespace EnemyGeneratorCtrlDetail;
    const zk_uint8 mode = GetPlacementMode();
    // Modes 0 to 2 take the row's position relative to the block's origin: a row x of 10 with an
    // origin x of 1000 gives 1010. Mode 3 without an entity, and modes from 4 up, change nothing.
    if (mode <= 2) {
        if (placementRow == nullptr) return;
        const Vector4 relative = RowPosition(placementRow);
        m_position = Vector4{relative.x + origin.x, relative.y + origin.y, relative.z + origin.z, 1.0f};
        // The row's angles are used as they are; the origin shifts the position only.
        m_rotation = RowRotation(placementRow);
    } else if (mode == kModeFollowsEntity && entity != nullptr) {
        const Matrix44 world = WorldMatrixOf(entity);
        m_position = world.row[3];
        m_position.w = 1.0f;
        Matrix44 turn;
        // The stored rotation gets an extra half turn about Y, while the position above is taken
        // straight from the entity's matrix.
        MatrixRotationY(&turn, kPi);
        const Matrix44 turned = turn.Multiply(&world);
        m_rotation = Matrix44::ToQuaternion(&turned);
    }
}

// Puts the generator back where its row places it, but only if SetPosition or SetRotation has
// moved it. Bit 0, which predicate 10 tests, is cleared in either case. The moved bit stays set,
// so a later call places the generator again.
void EnemyGeneratorCtrl::Replace() {
    flags = static_cast<zk_uint8>(flags & ~kFlagBit0);
    if ((flags & kFlagScriptMoved) == 0 || area == nullptr) return;
    const ParamTable& table = area->GetPlacementTable();
    const void* row =
        ParamRowCheck::Bound(table, table.FindRow(id), EnemyGeneratorPlacementRow::kRowSize);
    // Without a usable row the moved position stays in force.
    if (row == nullptr) return;
    Place(m_origin, row, GetPlacedEntity());
}

// The flag tells Replace that there is something to restore. In mode 3 the spawn getters do not
// use this position while the placed entity exists.
void EnemyGeneratorCtrl::SetPosition(const Vector4& position) {
    m_position = position;
    flags |= kFlagScriptMoved;
}

void EnemyGeneratorCtrl::SetRotation(const Vector4& rotation) {
    m_rotation = rotation;
    flags |= kFlagScriptMoved;
}

// Map entities and map hits have separate getters, so the kind decides which one resolves the
// handle; other kinds give null.
GameEntity* EnemyGeneratorCtrl::GetPlacedEntity() const {
    if (placeEntity.GetKind() == kGameEntityHandleMapEntity) return placeEntity.GetMapEntity();
    if (placeEntity.GetKind() == kGameEntityHandleMapHit) return placeEntity.GetMapHit();
    return nullptr;
}

// Finds the map part that serves as the floor. A null result means the generator cannot be used at
// the moment and leaves floorPart with its earlier value, so callers have to test the result
// rather than the handle.
GameEntity* EnemyGeneratorCtrl::FindFloorPart() {
    GameEntity* placed = GetPlacedEntity();
    // An entity whose level is not loaded stops the search in every mode, including the two that
    // cast a ray and do not return the entity.
    if ((flags & kFlagPlacedEntity) != 0 && !EnemyGeneratorCtrlDetail::IsLoadedToLevel(placed)) return nullptr;
    const zk_uint8 mode = GetPlacementMode();
    if (mode == 0 || mode == 2) {
        // Mode 0 looks down from just above the generator, mode 2 up from just below it.
        const zk_float32 sign = mode == 0 ? 1.0f : -1.0f;
        Vector4 hitPoint;
        MapEntity* hit =
            EnemyGeneratorSpawning::CastDown(&hitPoint, m_position, sign * kFloorRayOffset, sign * kFloorRayLength);
        if (hit == nullptr) return nullptr;
        floorPart = GameEntityHandle::FromEntity(hit);
        return hit;
    }
    // Here the placed entity itself is the floor and no ray is cast.
    if (mode == 1 || mode == 3) {
        if (placed == nullptr) return nullptr;
        floorPart = GameEntityHandle::FromEntity(placed);
        return placed;
    }
    // Mode 4 and above: the generator stays where it was placed; later calls take mode 0.
    flags = static_cast<zk_uint8>(flags & 0x0F);
    return placed;
}

// Tells whether the ground for the character is ready. A record with state already has its own
// position and spawn part, so only their loading is checked and nothing is overwritten. Otherwise
// the floor is searched and the record is filled from the generator; without a record only
// floorPart changes.
bool EnemyGeneratorCtrl::ResolveSpawnPoint() {
    if (record != nullptr && (record->stateFlags & EnemyGeneratorChrRecord::kHasState) != 0) {
        // A placed entity that has gone since construction holds back even a record that has its
        // own state.
        if ((flags & kFlagPlacedEntity) != 0 && GetPlacedEntity() == nullptr) return false;
        return EnemyGeneratorCtrlDetail::IsLoadedToLevel(record->spawnPart.GetEntity());
    }
    GameEntity* part = FindFloorPart();
    if (part == nullptr) return false;
    if (record != nullptr) {
        record->SetSpawnPart(floorPart);
        // The record takes the generator's own position, not the point the ray hit, so its height
        // is that of the placement.
        record->position[0] = m_position.x;
        record->position[1] = m_position.y;
        record->position[2] = m_position.z;
        // If the rotation's forward axis is vertical, the record keeps the yaw it had.
        record->SetYawFromRotation(m_rotation);
    }
    return true;
}

Vector4 EnemyGeneratorCtrl::GetSpawnPosition() const {
    if (GetPlacementMode() == EnemyGeneratorCtrlDetail::kModeFollowsEntity) {
        if (const GameEntity* placed = GetPlacedEntity()) {
            Vector4 out = EnemyGeneratorCtrlDetail::WorldMatrixOf(placed).row[3];
            out.w = 1.0f;
            return out;
        }
    }
    return m_position;
}

Vector4 EnemyGeneratorCtrl::GetSpawnRotation() const {
    if (GetPlacementMode() == EnemyGeneratorCtrlDetail::kModeFollowsEntity) {
        if (const GameEntity* placed = GetPlacedEntity()) {
            const Matrix44 world = EnemyGeneratorCtrlDetail::WorldMatrixOf(placed);
            Vector4 out;
            Matrix44::ToUnitQuaternion(&out, &world);
            return out;
        }
    }
    return m_rotation;
}

Matrix44 EnemyGeneratorCtrl::GetMatrix() const {
    if (GetPlacementMode() == EnemyGeneratorCtrlDetail::kModeFollowsEntity) {
        if (const GameEntity* placed = GetPlacedEntity()) return EnemyGeneratorCtrlDetail::WorldMatrixOf(placed);
    }
    // Starting from the identity leaves no element undefined, whichever ones the rotation call
    // fills. The position goes into row 3, where the world matrices used here keep theirs.
    Matrix44 out = Matrix44::Identity();
    Quaternion::SetRotationRows(m_rotation, &out);
    out.row[3] = Vector4{m_position.x, m_position.y, m_position.z, 1.0f};
    return out;
}

// ---- Rules

zk_uint8 EnemyGeneratorCtrl::GetKind() const {
    // Without a parameter row the kind is 0, whose entries in both mode tables are 0, so the mode
    // queries need no null test of their own.
    return param != nullptr ? ReadRow(param, EnemyGeneratorParamRow::kKind) : 0;
}

// Kinds outside the table get 0 instead of reading past its end. For example, kind 2 gives 8 and
// kind 3 gives 2.
zk_uint8 EnemyGeneratorCtrl::ModeFlagsOf(zk_uint8 kind) {
    return kind < kKindCount ? EnemyGeneratorCtrlDetail::kModeFlags[kind] : 0;
}

zk_uint8 EnemyGeneratorCtrl::ModeColumn1Of(zk_uint8 kind) {
    return kind < kKindCount ? EnemyGeneratorCtrlDetail::kModeColumn1[kind] : 0;
}

zk_uint8 EnemyGeneratorCtrl::GetModeFlags() const { return ModeFlagsOf(GetKind()); }

zk_uint8 EnemyGeneratorCtrl::GetModeColumn1() const { return ModeColumn1Of(GetKind()); }

// Either the row's bit or the kind is enough: kinds 1 to 3 have nonzero mode flags and are static
// whatever the bit says.
bool EnemyGeneratorCtrl::IsStatic() const {
    if (param == nullptr) return false;
    return (ReadRow(param, EnemyGeneratorParamRow::kParamFlags) & EnemyGeneratorParamRow::kStatic) != 0 ||
           GetModeFlags() != 0;
}

// As with IsStatic, kinds 1 to 3 qualify without the row's bit.
bool EnemyGeneratorCtrl::HasSpawnPriority() const {
    if (param == nullptr) return false;
    return (ReadRow(param, EnemyGeneratorParamRow::kParamFlags) & EnemyGeneratorParamRow::kSpawnPriority) != 0 ||
           GetModeFlags() != 0;
}

// Zones count from 1, so zone 1 is bit 0 of the mask and zone 16 is bit 15. The range test also
// keeps the shift from going negative.
bool EnemyGeneratorCtrl::HasZone(zk_int32 zone) const {
    if (zone < 1 || zone > 16 || chrRow == nullptr) return false;
    return ((ReadRow(chrRow, EnemyGeneratorChrRow::kZoneMask) >> (zone - 1)) & 1u) != 0;
}

// Adds the level at valueIndex to the playthrough cycle: level 2 in cycle 1 gives 3. A source that
// is not available adds 0.
zk_int32 EnemyGeneratorCtrl::GetCycleValue() const {
    EventManager* events = EnemyGeneratorCtrlDetail::Events();
    const EventBonfireManager* bonfires = events != nullptr ? events->GetBonfireManager() : nullptr;
    const zk_int32 value = bonfires != nullptr ? bonfires->GetLevelAt(valueIndex) : 0;
    return value + EnemyGeneratorCtrlDetail::PlaythroughCycle();
}

zk_int32 EnemyGeneratorCtrl::GetCappedCycleValue() const { return std::min(GetCycleValue(), kCycleCap); }

zk_uint8 EnemyGeneratorCtrl::GetInitialAlert() const {
    return chrRow != nullptr ? ReadRow(chrRow, EnemyGeneratorChrRow::kInitialAlert) : 0;
}

// Null without a character manager or character row; callers fall back to 0 for what they wanted
// to read.
const void* EnemyGeneratorCtrl::GetChrParamRow() const {
    CharacterManager* characters = EnemyGeneratorCtrlDetail::Characters();
    if (characters == nullptr || chrRow == nullptr) return nullptr;
    return characters->GetChrParam(ReadRow(chrRow, EnemyGeneratorChrRow::kChrParamId));
}

// A floor part that is empty or no longer resolves gives all groups, so an unknown floor does not
// narrow them.
EnemyGeneratorGroupMask EnemyGeneratorCtrl::GetFloorGroups() const {
    const MapEntity* part = floorPart.GetKind() == kGameEntityHandleMapEntity ? floorPart.GetMapEntity()
                            : floorPart.GetKind() == kGameEntityHandleMapHit  ? floorPart.GetMapHit()
                                                                              : nullptr;
    if (part == nullptr) return EnemyGeneratorGroupMask::All();
    return EnemyGeneratorGroupMask{part->drawGroups[0], part->drawGroups[1]};
}

// The row's limit for the current cycle value comes first, and a 0 there falls back to the
// character parameter. kNoLimit becomes 0 at the end, so 0 in deathLimit means unlimited. With a
// character limit of 5, a row value of 0 gives 5 and a row value of kNoLimit gives 0. The result
// depends on the cycle value, so it must be computed again when that changes, as OnValueChanged
// does.
void EnemyGeneratorCtrl::ComputeDeathLimit() {
    deathLimit = 0;
    if (param == nullptr) return;
    zk_uint8 limit = GetCappedCycleValue() >= 2 ? ReadRow(param, EnemyGeneratorParamRow::kDeathLimitLater)
                                                : ReadRow(param, EnemyGeneratorParamRow::kDeathLimitFirst);
    if (limit == 0) {
        const void* chrParam = GetChrParamRow();
        limit = chrParam != nullptr ? ReadRow(chrParam, EnemyGeneratorChrParamRow::kDeathLimit) : 0;
    }
    deathLimit = limit == kNoLimit ? 0 : limit;
}

bool EnemyGeneratorCtrl::CanSpawnMore() const {
    if (deathLimit == 0) return true;
    // Any nonzero death kind passes whatever the count is, including kind 3, which IsDead does not
    // accept.
    if (record != nullptr && record->GetDeathKind() != 0) return true;
    return EnemyGeneratorCtrlDetail::DeathCount(area, m_blockSlot, id) < deathLimit;
}

// Counts the record's present death on top of the stored count: with a limit of 3 and two stored
// deaths, a dead record gives 1 + 2 < 3, which is false.
bool EnemyGeneratorCtrl::CanSpawnMoreCountingDead() const {
    if (deathLimit == 0) return true;
    const zk_int32 dead = record != nullptr && record->IsDead() ? 1 : 0;
    return dead + EnemyGeneratorCtrlDetail::DeathCount(area, m_blockSlot, id) < deathLimit;
}

// Looks at the stored count alone, without regard to the record; a limit of 0 is never reached.
bool EnemyGeneratorCtrl::IsAtDeathLimit() const {
    if (deathLimit == 0) return false;
    return EnemyGeneratorCtrlDetail::DeathCount(area, m_blockSlot, id) >= deathLimit;
}

// The early tests are vetoes that hold for every record. After them the record's state decides:
// with state, the spawn condition and the floor part are not asked, so a character that already
// existed can come back after its spawn condition has lapsed. The suppress condition and the
// activation event apply either way. The death limit is not part of this check.
bool EnemyGeneratorCtrl::MaySpawn() const {
    using Record = EnemyGeneratorChrRecord;
    if (record == nullptr) return false;
    // A remote death stops the spawn only once its actions are finished; while a bit of
    // kDeathActionBits is still set, this test does not object.
    if ((record->stateFlags & Record::kRemoteDeath) != 0 && record->IsDead() &&
        (record->deathState & Record::kDeathActionBits) == 0)
        return false;
    if (record->holdByte != 0) return false;
    if (param == nullptr) return false;
    const zk_int32 blockFlag = ReadRow(param, EnemyGeneratorParamRow::kBlockFlag);
    // Flag number 0 means that the row has no blocking flag.
    if (blockFlag != 0 && GetEventFlag(blockFlag)) return false;
    // Static records do not need to be visible.
    if (!record->IsStatic() && !record->IsVisible()) return false;
    const zk_int32 activation = ReadRow(param, EnemyGeneratorParamRow::kActivationEvent);
    EventManager* events = EnemyGeneratorCtrlDetail::Events();
    // Activation event 0 means none is required. A nonzero event cannot count as running without
    // an event manager.
    const bool activated = activation == 0 || (events != nullptr && events->IsEventRunning(m_mapId, activation));
    if ((record->stateFlags & Record::kHasState) != 0) return !CheckSuppressCondition() && activated;
    return CheckSpawnCondition() && !floorPart.IsEmpty() && !CheckSuppressCondition() && activated;
}

bool EnemyGeneratorCtrl::CheckSpawnCondition() const {
    if (param == nullptr) return false;
    return EvaluateCondition(
        EnemyGeneratorCondition::Read(static_cast<const zk_uint8*>(param) + EnemyGeneratorParamRow::kSpawnCondition));
}

// Without a row the answer is false, which here means that nothing suppresses the spawn, whereas
// the same answer from CheckSpawnCondition prevents it.
bool EnemyGeneratorCtrl::CheckSuppressCondition() const {
    if (param == nullptr) return false;
    return EvaluateCondition(EnemyGeneratorCondition::Read(static_cast<const zk_uint8*>(param) +
                                                           EnemyGeneratorParamRow::kSuppressCondition));
}

bool EnemyGeneratorCtrl::EvaluateCondition(const EnemyGeneratorCondition& condition) const {
    // Predicates are evaluated on demand, so && and || skip those that no longer matter, and
    // combinator 0 never looks at the second and third.
    auto c = [&](zk_int32 i) { return EvaluatePredicate(condition.predicates[i], condition.arguments[i]); };
    switch (condition.combinator) {
        case 0:
            return c(0);
        case 1:
            return c(0) && c(1);
        case 2:
            return c(0) || c(1);
        case 3:
            return c(0) && c(1) && c(2);
        case 4:
            return c(0) || c(1) || c(2);
        case 5:
            // The grouping matters: with only the third predicate true, this combinator holds and
            // combinator 6 does not.
            return (c(0) && c(1)) || c(2);
        case 6:
            return (c(0) || c(1)) && c(2);
        // An unknown combinator holds nothing: as a spawn condition it blocks, as a suppress
        // condition it has no effect.
        default:
            return false;
    }
}

// Distances are measured from where the followed entity is now. The w of the matrix row is passed
// on unchanged because SquaredDistance does not read it.
Vector4 EnemyGeneratorCtrl::GetPredicatePosition() const {
    if (GetPlacementMode() == EnemyGeneratorCtrlDetail::kModeFollowsEntity) {
        if (const GameEntity* placed = GetPlacedEntity()) return EnemyGeneratorCtrlDetail::WorldMatrixOf(placed).row[3];
    }
    return m_position;
}

// The predicate number picks the test, and the meaning of the argument changes with it: a region,
// event flag, distance, count, liquid or cycle value. The lookups below sit in lambdas so that
// they run only for the cases that need them.
bool EnemyGeneratorCtrl::EvaluatePredicate(zk_int32 predicate, zk_int32 a) const {
    using namespace EnemyGeneratorCtrlDetail;
    EventManager* events = Events();
    const auto region = [&]() { return events != nullptr ? events->FindGeneratorRegion(m_mapId, a) : nullptr; };
    const auto playerDistance = [&](zk_float32* out) {
        const CharacterCtrlBase* player = PlayerCharacter();
        if (player == nullptr) return false;
        *out = SquaredDistance(PositionOf(player), GetPredicatePosition());
        return true;
    };
    // Every player (the local one first, then the online group's others) passes the test.
    const auto everyPlayer = [&](auto test) {
        // Without a local player the whole test fails, even if the other players would pass.
        const CharacterCtrlBase* player = PlayerCharacter();
        if (player == nullptr) return false;
        const Vector4 here = GetPredicatePosition();
        bool all = test(SquaredDistance(PositionOf(player), here));
        ForEachRemotePlayer(player, [&](const CharacterCtrlBase* other) {
            // Once one player has failed, the test is not run for the rest, though they are still
            // visited.
            all = all && test(SquaredDistance(PositionOf(other), here));
        });
        return all;
    };
    zk_float32 d2 = 0.0f;
    switch (predicate) {
        case 0:
            return false;
        case 1:
            return true;
        case 2: {
            const EventManager::GeneratorRegion* found = region();
            return found != nullptr && found->playerInside;
        }
        case 3: {
            const EventManager::GeneratorRegion* found = region();
            // Not the plain negation of predicate 2: a region that is not found makes both false.
            return found != nullptr && !found->playerInside;
        }
        case 4:
            // The call on the left fills d2 before the comparison reads it, so the two must stay
            // in this order. At exactly the range this predicate holds and 5 does not: an argument
            // of 10 against a squared distance of 100.
            return playerDistance(&d2) && d2 >= SquaredRange(a);
        case 5:
            return playerDistance(&d2) && d2 < SquaredRange(a);
        case 6: {
            CharacterManager* characters = Characters();
            if (characters == nullptr) return a >= 0;
            // One entry and the remote players are taken off the active list: 8 active characters
            // with 2 remote players give 5, so the predicate holds for arguments from 5 up.
            const zk_int32 n = static_cast<zk_int32>(characters->GetActiveList().size()) - 1 -
                               CountRemotePlayers(PlayerCharacter());
            return a >= n;
        }
        case 7:
            return GetEventFlag(a);
        case 8:
            return !GetEventFlag(a);
        case 9: {
            // The argument names another generator of the same area, and the predicate holds once
            // that one has used up its limit or its record is dead. A generator that is not found
            // gives false.
            const EnemyGeneratorCtrl* other = area != nullptr ? area->FindGenerator(a) : nullptr;
            return other != nullptr &&
                   (!other->CanSpawnMore() || (other->record != nullptr && other->record->IsDead()));
        }
        case 10:
            return (flags & kFlagBit0) != 0;
        case 11:
            return HoldsCategory8(region());
        case 12:
            return !HoldsCategory8(region());
        case 13:
            return events != nullptr && events->IsEventRunning(m_mapId, a);
        case 14: {
            const CharacterCtrlBase* player = PlayerCharacter();
            // A player is required here, so without one predicates 14 and 15 are both false.
            return player != nullptr && !IsWetWith(player, a);
        }
        case 15:
            return IsWetWith(PlayerCharacter(), a);
        case 16:
            return events == nullptr || !events->IsDeathDeferred();
        case 17:
            return events != nullptr && events->IsDeathDeferred();
        case 18:
            return HoldsCategory4(region());
        case 19:
            return !HoldsCategory4(region());
        case 20: {
            const EventManager::GeneratorRegion* found = region();
            return found != nullptr && CountCategory2(*found) >= 1;
        }
        case 21: {
            const EventManager::GeneratorRegion* found = region();
            // A region that is not found counts as empty, so this holds for it, unlike predicate
            // 3.
            return found == nullptr || CountCategory2(*found) < 1;
        }
        // Predicates 22 to 24 compare the sum of level and playthrough cycle, 25 to 27 the cycle
        // alone and 28 to 30 the level alone. Level 2 in cycle 1 gives them 3, 1 and 2 to compare.
        case 22:
            return GetCycleValue() >= a;
        case 23:
            return GetCycleValue() <= a;
        case 24:
            return GetCycleValue() == a;
        case 25:
            return PlaythroughCycle() >= a;
        case 26:
            return PlaythroughCycle() <= a;
        case 27:
            return PlaythroughCycle() == a;
        case 28:
        case 29:
        case 30: {
            const EventBonfireManager* bonfires = events != nullptr ? events->GetBonfireManager() : nullptr;
            const zk_int32 value = bonfires != nullptr ? bonfires->GetLevelAt(valueIndex) : 0;
            return predicate == 28 ? value >= a : predicate == 29 ? value <= a : value == a;
        }
        // Predicates 31 and 32 are not opposites: with one player inside the range and another
        // outside, both are false.
        case 31:
            return everyPlayer([&](zk_float32 squared) { return squared >= SquaredRange(a); });
        case 32:
            return everyPlayer([&](zk_float32 squared) { return squared < SquaredRange(a); });
        default:
            // Numbers past the table come from file data: they hold nothing.
            return false;
    }
}

// ---- Resources, signs, scripts, area values

void EnemyGeneratorCtrl::RequestResources(zk_uint8 rank) {
    // The flag lets the requests through once until they are released, so each set of requests
    // pairs with one set of releases. A later call with another rank has no effect while the flag
    // is set.
    if ((flags & kFlagResources) != 0 || chrRow == nullptr) return;
    using namespace EnemyGeneratorCtrlDetail;
    if (CharacterManager* characters = Characters())
        characters->RequestCharacterResources(ReadRow(chrRow, EnemyGeneratorChrRow::kChrParamId), rank);
    GameWorld* game = Game();
    if (AiManager* ai = game != nullptr ? game->GetAiManager() : nullptr) {
        ai->AddScriptRef(ReadRow(chrRow, EnemyGeneratorChrRow::kAiId1));
        ai->AddScriptRef(ReadRow(chrRow, EnemyGeneratorChrRow::kAiId2));
    }
    flags |= kFlagResources;
}

void EnemyGeneratorCtrl::ReleaseResources() {
    // Only a generator that made its requests gives them back, so a stray call cannot release what
    // another user holds.
    if ((flags & kFlagResources) == 0) return;
    using namespace EnemyGeneratorCtrlDetail;
    if (chrRow != nullptr) {
        if (CharacterManager* characters = Characters())
            characters->ReleaseCharacterResources(ReadRow(chrRow, EnemyGeneratorChrRow::kChrParamId));
        GameWorld* game = Game();
        if (AiManager* ai = game != nullptr ? game->GetAiManager() : nullptr) {
            ai->ReleaseScriptRef(ReadRow(chrRow, EnemyGeneratorChrRow::kAiId1));
            ai->ReleaseScriptRef(ReadRow(chrRow, EnemyGeneratorChrRow::kAiId2));
        }
    }
    flags = static_cast<zk_uint8>(flags & ~kFlagResources);
}

void EnemyGeneratorCtrl::RegisterSign() {
    // A record that is dead or already has state asks for nothing; this return comes before
    // CancelSign, so an existing sign is left alone.
    if (record != nullptr &&
        (record->IsDead() || (record->stateFlags & EnemyGeneratorChrRecord::kHasState) != 0))
        return;
    // The old sign goes first, because signJob holds a single handle and overwriting it would
    // leave that sign with no way to cancel it.
    CancelSign();
    const zk_uint8 kind = GetKind();
    // This request leaves signJob at 0, so CancelSign does not withdraw it.
    if (kind == 2) {
        // The phantom of this generator is asked for; the NPC phantom manager decides whether it
        // comes (online play only).
        GameWorld* game = EnemyGeneratorCtrlDetail::Game();
        NetBasicManager* basic = game != nullptr ? game->GetNetBasicManager() : nullptr;
        if (NetNpcPhantomManager* phantoms = basic != nullptr ? basic->GetNpcPhantomManager() : nullptr)
            phantoms->RequestGenerate(GameEntityHandle::FromGenerator(this).GetWord());
    } else if (kind == 1 || kind == 3) {
        // The character's summon sign stands in the others set until cancelled; its handle is
        // the job kept (0 when no sign could be made).
        if (ISummonSignSetCtrl* summons = GetSummonSignSetCtrl()) {
            // Starts at 0 so that a failed creation leaves signJob saying that there is no sign.
            zk_uint32 handle = 0;
            summons->CreateCharacterSign(&handle, GameEntityHandle::FromGenerator(this).GetWord());
            signJob = handle;
        }
    }
}

void EnemyGeneratorCtrl::CancelSign() {
    if (signJob == 0) return;
    if (ISummonSignSetCtrl* summons = GetSummonSignSetCtrl()) summons->RemoveSign(summons->FindSign(signJob));
    signJob = 0;
}

// The position is a word index into the character row, not a byte offset: position 3 compares
// bytes 12 to 15 as one 32-bit value. The range test keeps the read inside the row. Generators
// whose character has not spawned count too, since only a dead record excludes them.
zk_int32 EnemyGeneratorCtrl::CountSiblings(zk_uint32 position, zk_int32 value, bool includeSelf) const {
    if (area == nullptr || param == nullptr || position >= EnemyGeneratorChrRow::kRowSize / 4) return 0;
    const zk_uint8 group = ReadRow(param, EnemyGeneratorParamRow::kSiblingGroup);
    const ParamRowField<zk_int32> word{4 * position};
    zk_int32 count = 0;
    for (zk_uint32 i = 0; i < area->GetCount(); ++i) {
        const EnemyGeneratorCtrl* other = area->GetGenerator(i);
        // Even with includeSelf, the generator itself must have a record and both rows to be
        // counted.
        if (other == nullptr || (other == this && !includeSelf) || other->param == nullptr ||
            other->chrRow == nullptr || other->record == nullptr)
            continue;
        if (ReadRow(other->param, EnemyGeneratorParamRow::kSiblingGroup) != group || other->record->IsDead()) continue;
        if (ReadRow(other->chrRow, word) == value) ++count;
    }
    return count;
}

// Flags are numbered from 1, so 1 reads the first of four consecutive row fields and 4 the last.
// The row holds only the flag's number; the value goes to the event flags, which is why the method
// can be const.
void EnemyGeneratorCtrl::SetScriptFlag(zk_int32 n, bool value) const {
    if (n < 1 || n > 4 || param == nullptr) return;
    SetEventFlag(ReadRow(param, EnemyGeneratorParamRow::kScriptFlag1.At(static_cast<zk_uint32>(n - 1))),
                              value);
}

// The row holds an index and the value itself lies in the event values. An n other than 1 or 2
// gives 0, which the caller cannot tell from a stored 0.
zk_int32 EnemyGeneratorCtrl::GetGlobalValue(zk_int32 n) const {
    EventManager* events = EnemyGeneratorCtrlDetail::Events();
    if ((n != 1 && n != 2) || param == nullptr || events == nullptr) return 0;
    return GetEventValue(ReadRow(param, EnemyGeneratorParamRow::kGlobalValueIndex1.At(static_cast<zk_uint32>(n - 1))));
}

zk_int32 EnemyGeneratorCtrl::GetAreaValue(zk_int32 n) const {
    EventManager* events = EnemyGeneratorCtrlDetail::Events();
    if ((n != 1 && n != 2) || param == nullptr || events == nullptr) return 0;
    // A slot outside the block range has no area values and gives 0.
    if (m_blockSlot < 0 || m_blockSlot >= EventManager::kMapBlockCount) return 0;
    const EventValueManager* values = events->GetValueManager();
    const zk_uint8 at = ReadRow(param, EnemyGeneratorParamRow::kAreaValueIndex1.At(static_cast<zk_uint32>(n - 1)));
    return values != nullptr ? values->GetAreaValue(m_blockSlot, at) : 0;
}

void EnemyGeneratorCtrl::AddAreaWeight(zk_float32 factor) const {
    EventManager* events = EnemyGeneratorCtrlDetail::Events();
    if (param == nullptr || events == nullptr) return;
    const zk_uint16 valueId = ReadRow(param, EnemyGeneratorParamRow::kValueId);
    if (valueId == 0 || !events->HasGaugeEntry(valueId)) return;
    zk_float32 amount = ReadRow(param, EnemyGeneratorParamRow::kGaugeAmount);
    // A negative amount in the row asks for the character parameter's amount, while 0 is taken as
    // it stands. A row amount of -1 with a parameter amount of 20 and a factor of 0.5 adds 10.
    if (amount < 0.0f) {
        const void* chrParam = GetChrParamRow();
        amount = chrParam != nullptr ? ReadRow(chrParam, EnemyGeneratorChrParamRow::kGaugeAmount) : 0.0f;
    }
    events->AddAreaGauge(m_mapId, valueId, amount * factor);
}

// Starts the generator over when the value its row names has changed; other ids are ignored. The
// order matters: the new limit and the cleared death count come first, and the manager hears of a
// live character before Reset wipes the record it belongs to. Only then is the generator put back
// in place and its sign cancelled.
void EnemyGeneratorCtrl::OnValueChanged(zk_int32 entryId) {
    if (param == nullptr || ReadRow(param, EnemyGeneratorParamRow::kValueId) != entryId) return;
    ComputeDeathLimit();
    if (EnemyGeneratorDeadCounter* counter = EnemyGeneratorCtrlDetail::DeadCounterOf(area))
        counter->ResetCount(m_blockSlot, id);
    if (record != nullptr) record->RefreshLink();
    EnemyGeneratorManager* manager = area != nullptr ? area->GetManager() : nullptr;
    // Only these two states are reported to the manager; in the others the record is simply reset.
    if (manager != nullptr && (state == EnemyGeneratorState::Active || state == EnemyGeneratorState::Despawning))
        manager->OnCharacterDead(this, false, false);
    if (record != nullptr) record->Reset();
    Replace();
    CancelSign();
}

// The slot takes bits 0 to 7, the id bits 8 to 21 and the index bits 22 to 31. Slot 2, id 100 and
// index 3 give 2 + 25600 + 12582912 = 12608514. Higher bits are cut off, so an id of 16384 packs
// like 0, and an index from 512 to 1023 makes the result negative.
zk_int32 EnemyGeneratorCtrl::PackOrigin(zk_int32 slot, zk_int32 generatorId, zk_int32 generatorIndex) {
    const zk_uint32 packed = (static_cast<zk_uint32>(slot) & 0xFFu) |
                             ((static_cast<zk_uint32>(generatorId) & 0x3FFFu) << 8) |
                             (static_cast<zk_uint32>(generatorIndex) << 22);
    return static_cast<zk_int32>(packed);
}

zk_int32 EnemyGeneratorCtrl::GetPackedOrigin() const { return PackOrigin(m_blockSlot, id, index); }
