/*
 * Keeps item packs in the world from creation to pick-up, loss or removal. Creating a pack takes
 * an entry from the fixed pool of its kind and gives it an id and an effect; the per-frame update
 * then moves it from placed to falling, and from there to resting or to free, which returns it to
 * the pool. Engine access goes through a replaceable services object, and listeners hear of
 * pick-ups, landings, losses and removals by id. The pools exist between Initialize and Finalize,
 * so before or after that span a create yields the null id and lookups find nothing. A separate
 * guide follows the local player and shows a prompt for a pack within reach.
 */
#include "Title/Source/Game/Map/ItemPack/MapItemPack.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "SfxFramework/Source/Slot/SfxSlotCtrl.h"
#include "SfxFramework/Source/System/SfxSystem.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrFallCtrl.h"
#include "Title/Source/Game/Map/MapCharacterServices.h"
#include "Title/Source/Game/Event/Point/EventKeyGuideManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/Item2/List/ItemInventory2EachList.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/ItemPack/MapItemPackOwner.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/Sound/SoundID.h"
#include "Title/Source/Game/Sound/SoundObject.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace MapItemPackDetail {

// The byte layout follows from this size: eight entries of 16 bytes fill 0 to 127, the count and
// three single bytes take 128 to 131, the position 132 to 143, the yaw 144 to 147 and the extra
// value 148 to 151.
constexpr zk_size_t kEntryBytes = 16;
constexpr zk_size_t kCountOffset = 128;
constexpr zk_size_t kPositionOffset = 132;
constexpr zk_size_t kYawOffset = 144;
constexpr zk_size_t kExtraOffset = 148;
// The fall step's ray starts: above the pack for the landing layer, then per kind.
constexpr zk_float32 kLandRayLift = 1.2f;
// StepFall uses the high lift for kinds 1 and 2 and the low one for kinds 0 and 3.
constexpr zk_float32 kHighRayLift = 1.0f;
constexpr zk_float32 kLowRayLift = 0.1f;
// Item parameter row byte that picks a dropped pack's effect.
constexpr zk_size_t kItemEffectClassOffset = 26;
// The thrown packs' effect by style, and the dropped packs' by item effect class.
constexpr zk_int32 kStyleEffects[7] = {833, 834, 835, 836, 837, 838, 839};
// Indexed by the class byte of the pack's first item, 0 to 4. GetEffectId checks the range first
// and answers -1 outside it, which StartEffect refuses.
constexpr zk_int32 kDroppedEffects[5] = {229, 225, 226, 227, 224};
constexpr zk_int32 kExpandedEffect = 223;
constexpr zk_int32 kDefaultEffect = 189;
// The two special items count only as the first entry of a kind 0 pack; in other kinds or later
// entries they change nothing.
constexpr zk_uint32 kFirstSpecialItem = 62170000;
constexpr zk_int32 kFirstSpecialEffect = 910;
constexpr zk_uint32 kSecondSpecialItem = 62190000;
constexpr zk_int32 kSecondSpecialEffect = 3658;
// How pack effects are made: no category, no wind, shown in every view.
constexpr zk_uint32 kEffectCategory = 0;
constexpr zk_uint8 kEffectWindMode = 255;

// The serial shared by every pack system of the process.
zk_uint32 g_nextSerial = 0;

void WriteU32(zk_uint8* out, zk_uint32 value) { ZKUT::StoreLittleEndian32(out, value); }
// The bits are copied with memcpy because reading a float through an integer pointer is undefined
// in C++. The value survives a round trip bit for bit.
void WriteF32(zk_uint8* out, zk_float32 value) {
    zk_uint32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    WriteU32(out, bits);
}
zk_uint32 ReadU32(const zk_uint8* in) { return ZKUT::LoadLittleEndian32(in); }
zk_float32 ReadF32(const zk_uint8* in) {
    const zk_uint32 bits = ReadU32(in);
    zk_float32 value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Multiplies a row vector by the three axis rows and leaves out row 3, so directions turn without
// being shifted. With a z row of (1, 0, 0), a local step of (0, 0, 2) becomes (2, 0, 0) in the
// world.
Vector4 RotateIntoWorld(const Matrix44& m, const Vector4& v) {
    return {v.x * m.row[0].x + v.y * m.row[1].x + v.z * m.row[2].x,
            v.x * m.row[0].y + v.y * m.row[1].y + v.z * m.row[2].y,
            v.x * m.row[0].z + v.y * m.row[1].z + v.z * m.row[2].z, 0.0f};
}

// Stays squared to spare the root; compare it with a squared radius or with another squared
// distance.
zk_float32 DistanceSquared(const Vector4& a, const Vector4& b) {
    const zk_float32 dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// A map hit of these types swallows a pack that falls onto it.
bool IsLosingHitType(zk_int32 type) { return (type >= 1 && type <= 8) || type == 60; }

}  // namespace MapItemPackDetail

namespace MIPD = MapItemPackDetail;

// ---- Contents and placement

bool MapItemPackRecord::Append(const MapItemPackEntry& entry) {
    // A full record drops the entry and stays as it was, so the result is the caller's only sign
    // that the entry was not taken.
    if (IsFull()) return false;
    entries[count++] = entry;
    return true;
}

void MapItemPackRecord::Write(zk_uint8* out) const {
    // Cleared first so that a byte no field covers goes out as zero and not as leftover memory.
    std::memset(out, 0, kByteSize);
    // Writes all entry slots whatever the count, which keeps the later offsets fixed. Entry 3, for
    // example, starts at byte 48 even in a pack of one item.
    for (zk_int32 i = 0; i < kMaxEntries; ++i) {
        zk_uint8* at = out + i * MIPD::kEntryBytes;
        const MapItemPackEntry& entry = entries[i];
        MIPD::WriteU32(at, entry.first);
        MIPD::WriteU32(at + 4, entry.itemId);
        MIPD::WriteF32(at + 8, entry.value);
        ZKUT::StoreLittleEndian16(at + 12, entry.quantity);
        at[14] = entry.lotByteA;
        at[15] = entry.lotByteB;
    }
    out[MIPD::kCountOffset] = count;
    out[MIPD::kCountOffset + 1] = expansionMark;
    out[MIPD::kCountOffset + 2] = style;
    out[MIPD::kCountOffset + 3] = flags;
}

MapItemPackReadResult MapItemPackRecord::Read(const void* data, zk_size_t size, MapItemPackRecord* out) {
    // A longer buffer is accepted and its tail ignored; the placement's Read depends on this when
    // it passes its whole buffer here.
    if (data == nullptr || out == nullptr || size < kByteSize) return MapItemPackReadResult::kTooShort;
    const zk_uint8* in = static_cast<const zk_uint8*>(data);
    MapItemPackRecord record;
    for (zk_int32 i = 0; i < kMaxEntries; ++i) {
        const zk_uint8* at = in + i * MIPD::kEntryBytes;
        MapItemPackEntry& entry = record.entries[i];
        entry.first = MIPD::ReadU32(at);
        entry.itemId = MIPD::ReadU32(at + 4);
        entry.value = MIPD::ReadF32(at + 8);
        entry.quantity = ZKUT::LoadLittleEndian16(at + 12);
        entry.lotByteA = at[14];
        entry.lotByteB = at[15];
    }
    // The count comes from outside: the eight entries are all the record holds.
    const zk_uint8 count = in[MIPD::kCountOffset];
    // A stored count of 200 becomes 8, so loops over the count stay inside the array. Entries past
    // the count are still read as they stand.
    record.count = count < kMaxEntries ? count : static_cast<zk_uint8>(kMaxEntries);
    record.expansionMark = in[MIPD::kCountOffset + 1];
    record.style = in[MIPD::kCountOffset + 2];
    record.flags = in[MIPD::kCountOffset + 3];
    *out = record;
    return MapItemPackReadResult::kOk;
}

// Keeps only the position and the heading; pitch, roll and scale are lost.
void MapItemPackPlacement::SetMatrix(const Matrix44& matrix) {
    position = {matrix.row[3].x, matrix.row[3].y, matrix.row[3].z, 1.0f};
    const Vector4& z = matrix.row[2];
    const zk_float32 length = std::sqrt(z.x * z.x + z.y * z.y + z.z * z.z);
    // The heading is the angle of the z axis around the vertical: a z row of (1, 0, 0) gives a
    // quarter turn, (0, 0, 1) gives 0. A z row of zero length has no direction and gives 0 instead
    // of a division by zero.
    yaw = length > 0.0f ? std::atan2(z.x / length, z.z / length) : 0.0f;
}

// The counterpart of SetMatrix, upright and without scale. For a quarter turn the sine is 1 and
// the cosine 0, so the z row becomes (1, 0, 0), from which SetMatrix gets the same yaw back.
Matrix44 MapItemPackPlacement::GetMatrix() const {
    const zk_float32 s = std::sin(yaw), c = std::cos(yaw);
    Matrix44 m = Matrix44::Identity();
    m.row[0] = {c, 0.0f, -s, 0.0f};
    m.row[2] = {s, 0.0f, c, 0.0f};
    m.row[3] = {position.x, position.y, position.z, 1.0f};
    return m;
}

void MapItemPackPlacement::Write(zk_uint8* out) const {
    // The record takes the front of the buffer, and the placement's own fields follow it from byte
    // 132.
    contents.Write(out);
    MIPD::WriteF32(out + MIPD::kPositionOffset, position.x);
    MIPD::WriteF32(out + MIPD::kPositionOffset + 4, position.y);
    MIPD::WriteF32(out + MIPD::kPositionOffset + 8, position.z);
    MIPD::WriteF32(out + MIPD::kYawOffset, yaw);
    // The signed value travels as its bit pattern, so -1 goes out as 0xFFFFFFFF and Read's cast
    // turns it back into -1.
    MIPD::WriteU32(out + MIPD::kExtraOffset, static_cast<zk_uint32>(extra));
}

MapItemPackReadResult MapItemPackPlacement::Read(const void* data, zk_size_t size, MapItemPackPlacement* out) {
    if (data == nullptr || out == nullptr || size < kByteSize) return MapItemPackReadResult::kTooShort;
    const zk_uint8* in = static_cast<const zk_uint8*>(data);
    // Filled in a local so that a failure at any check leaves the caller's placement untouched.
    MapItemPackPlacement placement;
    const MapItemPackReadResult contents = MapItemPackRecord::Read(in, size, &placement.contents);
    if (contents != MapItemPackReadResult::kOk) return contents;
    placement.position = {MIPD::ReadF32(in + MIPD::kPositionOffset), MIPD::ReadF32(in + MIPD::kPositionOffset + 4),
                          MIPD::ReadF32(in + MIPD::kPositionOffset + 8), 1.0f};
    placement.yaw = MIPD::ReadF32(in + MIPD::kYawOffset);
    placement.extra = static_cast<zk_int32>(MIPD::ReadU32(in + MIPD::kExtraOffset));
    // A pack at a position that is not a number would poison every distance and ray it enters.
    if (!std::isfinite(placement.position.x) || !std::isfinite(placement.position.y) ||
        !std::isfinite(placement.position.z) || !std::isfinite(placement.yaw))
        return MapItemPackReadResult::kBadPlacement;
    *out = placement;
    return MapItemPackReadResult::kOk;
}

MapItemPackReadResult MapItemPackPlacement::ReadReceived(const void* data, zk_size_t size,
                                                         MapItemPackPlacement* out) {
    MapItemPackPlacement placement;
    const MapItemPackReadResult result = Read(data, size, &placement);
    if (result != MapItemPackReadResult::kOk) return result;
    // Sets the mark on top of whatever flags the data carried. HasItem skips packs with this bit,
    // so items in a received pack do not count there.
    placement.contents.flags = static_cast<zk_uint8>(placement.contents.flags | MapItemPackRecord::kForeignBit);
    *out = placement;
    return result;
}

// Tests a capsule: the point is in reach when it lies closer than the radius to the segment from
// bottom to top. With bottom (0, 0, 0), top (0, 2, 0) and radius 1, the point (0.5, 3, 0) projects
// to t = 1.5, is clamped to the top, and its squared distance of 1.25 puts it outside.
bool MapItemPackReach::Contains(const Vector4& point) const {
    const Vector4 axis{top.x - bottom.x, top.y - bottom.y, top.z - bottom.z, 0.0f};
    const Vector4 rel{point.x - bottom.x, point.y - bottom.y, point.z - bottom.z, 0.0f};
    const zk_float32 lengthSquared = axis.x * axis.x + axis.y * axis.y + axis.z * axis.z;
    // When top and bottom coincide, t stays 0 and the shape is a sphere around the bottom; the
    // test also avoids dividing by zero.
    zk_float32 t = lengthSquared > 0.0f ? (rel.x * axis.x + rel.y * axis.y + rel.z * axis.z) / lengthSquared : 0.0f;
    // Without the clamp the segment would act as an endless line and reach packs far above or
    // below.
    t = std::min(1.0f, std::max(0.0f, t));
    const Vector4 nearest{bottom.x + axis.x * t, bottom.y + axis.y * t, bottom.z + axis.z * t, 1.0f};
    // The comparison is strict: a point exactly on the surface is outside, and a radius of 0
    // contains nothing.
    return MIPD::DistanceSquared(point, nearest) < radius * radius;
}

// ---- The game's services

zk_uint32 MapItemPackServices::GetLocalOnlineId() const {
    // The online service keeps no player id of its own yet: every pack is this machine's.
    return 0;
}

bool MapItemPackServices::StartEffect(MapItemPackEffect& effect, zk_int32 effectId, const Matrix44& matrix) {
    SfxSystem* system = SfxSlotCtrl::FindSystem(true);
    // A negative id is GetEffectId's way of saying that the pack has no effect.
    if (system == nullptr || effectId < 0) return false;
    FX4CG::FXCGSfxCtrl handle;
    if (!system->CreateSfxAtMatrix(&handle, effectId, matrix, MIPD::kEffectCategory, MIPD::kEffectWindMode, false))
        return false;
    // The effect is written only after the creation succeeded, so a failed start leaves it as it
    // was and the restart pass can try again.
    effect.handle = handle;
    effect.effectId = effectId;
    effect.live = true;
    return true;
}

// Asks the handle for its entity and does not look at the live flag, which stays set when an
// effect runs out by itself.
bool MapItemPackServices::IsEffectAlive(MapItemPackEffect& effect) { return effect.handle.GetEntity() != nullptr; }

void MapItemPackServices::PlaceEffect(MapItemPackEffect& effect, const Matrix44& matrix) {
    // A pack without an effect has an empty handle, and there is nothing to move.
    if (effect.handle.IsEmpty()) return;
    Vector4 rotation;
    Matrix44::ToUnitQuaternion(&rotation, &matrix);
    effect.handle.SetRotation(rotation);
    effect.handle.SetPosition(matrix.row[3]);
}

void MapItemPackServices::StopEffect(MapItemPackEffect& effect, bool immediate, zk_float32 fadeSeconds) {
    if (!effect.handle.IsEmpty()) {
        // An immediate stop skips the fade. Otherwise a fade-out is scheduled from now, and a
        // refused schedule falls back to the hard stop so that the effect does not linger.
        if (immediate || !effect.handle.ScheduleEnd(0.0f, fadeSeconds)) effect.handle.StopEffect();
    }
    // Reset even when the handle was empty, so that no old effect id or live flag stays behind.
    effect = MapItemPackEffect();
}

MapItemPackRayHit MapItemPackServices::CastRay(zk_uint32 layer, const Vector4& from, const Vector4& to) {
    MapItemPackRayHit result;
    GameWorld* game = GetGameWorld();
    PXWorld* world = game != nullptr ? game->GetPhysicsWorld() : nullptr;
    // Without a physics world the ray reports a miss, and a falling pack then keeps falling.
    if (world == nullptr) return result;
    PXRayCastInput input;
    // The direction is the full, unnormalized way from start to end, so the returned fraction runs
    // along exactly that stretch. From height 10 to height 6, a fraction of 0.25 is a hit at
    // height 9.
    input.Init({from.x, from.y, from.z, 1.0f}, {to.x - from.x, to.y - from.y, to.z - from.z, 0.0f}, layer);
    PXRayCastOutput output;
    world->CastRay(input, output);
    if (!output.hit) return result;
    result.hit = true;
    result.point = {from.x + (to.x - from.x) * output.fraction, from.y + (to.y - from.y) * output.fraction,
                    from.z + (to.z - from.z) * output.fraction, 1.0f};
    // Only a map entity whose layout part is a collision part sets the hit type. Anything else the
    // ray meets keeps the result's default type, and StepFall treats a negative type as ground.
    const MapEntity* map = MapEntity::CastFrom(PXUserData::ToGameEntity(output.entity));
    const MsbPartEntry* part = map != nullptr ? map->GetLayoutPartRecord() : nullptr;
    if (part != nullptr && part->GetPartType() == MsbPartEntry::kTypeCollision) result.mapHitType = part->GetCollisionKind();
    return result;
}

zk_float32 MapItemPackServices::GetFallLimit() const {
    // The player character does not carry its fall limit yet: a thrown pack is only lost by the
    // deepest fall a character can take.
    return ChrFallCtrl::kMaxFallHeight;
}

void MapItemPackServices::PlaySound(zk_int32 soundId, const Vector4& position) {
    Sound::SoundPlayback* sounds = Sound::GetSoundPlayback();
    if (sounds == nullptr) return;
    AppSoundID id;
    id.SetKindId(0, soundId);
    (void)sounds->PlaySoundAt(id, position, Sound::kGroupGame);
}

namespace MapItemPackDetail {
// Null when the game world, its data manager or the inventory is absent; ContentsFit and
// AddContents then answer false, so a pick-up fails and the pack stays.
ItemInventory2* Inventory() {
    GameWorld* game = GetGameWorld();
    GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    return data != nullptr ? data->GetItemInventory() : nullptr;
}
// The caller's array needs room for kMaxEntries requests. Entries of quantity 0 are left out, so
// the returned number can be smaller than the pack's count.
zk_int32 ToRequests(const MapItemPackRecord& contents, ItemAddRequest* out) {
    zk_int32 n = 0;
    for (zk_int32 i = 0; i < contents.GetCount(); ++i) {
        const MapItemPackEntry& entry = contents.entries[i];
        if (entry.quantity == 0) continue;
        ItemAddRequest& request = out[n++];
        request.itemId = static_cast<zk_int32>(entry.itemId);
        // The pack's quantity is unsigned 16-bit and the request's count signed. Without the limit
        // a quantity of 40000 would turn into -25536; with it the request asks for 32767.
        request.count = static_cast<zk_int16>(entry.quantity > 0x7FFF ? 0x7FFF : entry.quantity);
        request.durability = entry.value;
    }
    return n;
}
}  // namespace MapItemPackDetail

bool MapItemPackServices::ContentsFit(const MapItemPackRecord& contents) {
    ItemInventory2* inventory = MIPD::Inventory();
    if (inventory == nullptr) return false;
    ItemAddRequest requests[MapItemPackRecord::kMaxEntries];
    const zk_int32 n = MIPD::ToRequests(contents, requests);
    // Contents with nothing to give count as fitting, and AddContents agrees, so an empty thrown
    // pack can be picked up and removed.
    return n == 0 || inventory->CheckAcquire(requests, n);
}

// Builds its requests the same way as ContentsFit, so the check and the actual giving work on the
// same list.
bool MapItemPackServices::AddContents(const MapItemPackRecord& contents) {
    ItemInventory2* inventory = MIPD::Inventory();
    if (inventory == nullptr) return false;
    ItemAddRequest requests[MapItemPackRecord::kMaxEntries];
    const zk_int32 n = MIPD::ToRequests(contents, requests);
    return n == 0 || inventory->Acquire(requests, n);
}

zk_int32 MapItemPackServices::GetItemEffectClass(zk_uint32 itemId) const {
    GameWorld* game = GetGameWorld();
    const GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    if (data == nullptr) return -1;
    const ParamTable table = data->GetItemParams().GetItemParam();
    const void* row = table.FindRow(itemId);
    // Reading byte 26 needs a row of at least 27 bytes; a shorter row answers like a missing one,
    // with -1.
    if (row == nullptr || table.GetRowBytes(row) <= MIPD::kItemEffectClassOffset) return -1;
    return static_cast<const zk_uint8*>(row)[MIPD::kItemEffectClassOffset];
}

bool MapItemPackServices::GetPlayerPosition(Vector4* out) const {
    GameWorld* game = GetGameWorld();
    const CharacterCtrl* player = game != nullptr ? game->GetLocalPlayerCharacter() : nullptr;
    // On false the output is left unset, so callers must test the result before using the
    // position.
    if (player == nullptr || out == nullptr) return false;
    *out = GetMapCharacterServices().GetWorldMatrix(player).row[3];
    return true;
}

namespace MapItemPackDetail {
EventKeyGuideManager* KeyGuides() {
    GameWorld* game = GetGameWorld();
    EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    return events != nullptr ? events->GetKeyGuideManager() : nullptr;
}
}  // namespace MapItemPackDetail

bool MapItemPackServices::HasKeyGuide(zk_uint32 guideId) const {
    const EventKeyGuideManager* guides = MIPD::KeyGuides();
    // Id 0 stands for no guide: AddKeyGuide returns it when there is no manager, and
    // MapItemPackGuide stores it after a removal.
    return guideId != 0 && guides != nullptr && guides->FindPrompt(guideId) != nullptr;
}

zk_uint32 MapItemPackServices::AddKeyGuide(zk_int32 type, GameEntity* entity) {
    EventKeyGuideManager* guides = MIPD::KeyGuides();
    if (guides == nullptr) return 0;
    EventKeyGuideManager::PromptRequest request;
    request.kind = type;
    request.entity = entity;
    request.textId = EventKeyGuideManager::GetKindDefaultText(type);
    return guides->AddPrompt(request);
}

void MapItemPackServices::RemoveKeyGuide(zk_uint32 guideId) {
    if (EventKeyGuideManager* guides = MIPD::KeyGuides()) guides->RemovePrompt(guideId);
}

MapItemPackServices& MapItemPackServices::Default() {
    // Built on the first call and kept until the process ends, so a pack system may hold its
    // address without owning it.
    static MapItemPackServices services;
    return services;
}

// ---- Pools

MapItemPackPool::MapItemPackPool(MapItemPackSystem* system, zk_int32 kind, zk_int32 capacity)
    : m_system(system), m_kind(kind), m_packs(static_cast<zk_size_t>(capacity)) {
    // Both lists get room for the whole pool up front, so Take and Free move pointers between them
    // without reallocating. The pack array itself keeps its size, which keeps these pointers
    // valid.
    m_active.reserve(m_packs.size());
    m_free.reserve(m_packs.size());
    for (zk_size_t i = 0; i < m_packs.size(); ++i) {
        // The slot number is one byte, so a pool of more than 256 packs would repeat slot numbers.
        m_packs[i].slot = static_cast<zk_uint8>(i);
        // Take draws from the back, so a fresh pool hands out its highest slot first: with four
        // packs, slot 3.
        m_free.push_back(&m_packs[i]);
    }
}

// Stops the remaining effects through the system's services, so the system and its services object
// must still be alive here.
MapItemPackPool::~MapItemPackPool() { ClearAll(); }

MapItemPack* MapItemPackPool::Find(const MapItemPackId& id) const {
    if (id.IsNull()) return nullptr;
    for (MapItemPack* pack : m_active)
        if (pack->id == id) return pack;
    return nullptr;
}

MapItemPack* MapItemPackPool::Take() {
    if (m_free.empty()) return nullptr;
    MapItemPack* pack = m_free.back();
    m_free.pop_back();
    // Added at the end, which keeps the active list ordered by age. Create evicts the front entry
    // as the oldest, and Free erases in place so that the order holds.
    m_active.push_back(pack);
    return pack;
}

void MapItemPackPool::Free(MapItemPack* pack, bool immediate) {
    const auto found = std::find(m_active.begin(), m_active.end(), pack);
    // A pack that is not active is ignored, so freeing one twice cannot put it on the free list
    // twice.
    if (found == m_active.end()) return;
    m_active.erase(found);
    // Must come before the reset below, which wipes the handle and would leave the effect running
    // with nobody to stop it.
    m_system->GetServices().StopEffect(pack->effect, immediate, MapItemPackSystem::kFadeSeconds);
    // The slot number belongs to the place in the pool and not to the pack's life, so it is
    // carried over the reset.
    const zk_uint8 slot = pack->slot;
    *pack = MapItemPack();
    pack->slot = slot;
    m_free.push_back(pack);
}

// Sets up what the new state needs before switching to it. Only falling needs anything: kind 3
// starts with its forward speed along its own z axis, the other kinds start from rest.
void MapItemPackPool::EnterState(MapItemPack& pack, zk_int32 state) {
    if (state == MapItemPack::kFalling) {
        if (m_kind == 3) {
            pack.velocity = {0.0f, 0.0f, pack.forwardSpeed, 0.0f};
            // The reference height for StepFall's fall limit, taken anew each time a thrown pack
            // starts to fall.
            pack.startHeight = pack.GetPosition().y;
        } else {
            pack.velocity = {0.0f, 0.0f, 0.0f, 0.0f};
        }
    }
    pack.state = state;
}

// Moves a falling pack by one frame: computes the next position, casts rays towards it, and either
// lands the pack, loses it or moves it on. The velocity changes only after the move, so with
// gravity 10 and steps of 0.1 s the first step drops nothing and the second 0.1.
void MapItemPackPool::StepFall(MapItemPack& pack, zk_float32 dt) {
    MapItemPackServices& services = m_system->GetServices();
    const Vector4 position = pack.GetPosition();
    // The velocity is kept in the pack's own axes and turned into world space here, so a thrown
    // pack flies the way its matrix faces.
    const Vector4 step = MIPD::RotateIntoWorld(
        pack.matrix, {pack.velocity.x * dt, pack.velocity.y * dt, pack.velocity.z * dt, 0.0f});
    const Vector4 next{position.x + step.x, position.y + step.y, position.z + step.z, 1.0f};
    // A copy, because listeners get the id by reference and may remove the pack while being told,
    // which would clear the pack's own id under them.
    const MapItemPackId id = pack.id;

    if (m_kind != 3) {
        // The ray starts above the pack so that ground slightly higher than the pack is still met.
        // For a pack at height 5 it starts at 6.2, and ground at 5.5 lifts the pack to 5.5. Kind 3
        // skips this test.
        const MapItemPackRayHit land = services.CastRay(
            MapItemPackSystem::kLandLayer, {position.x, position.y + MIPD::kLandRayLift, position.z, 1.0f}, next);
        if (land.hit) {
            pack.matrix.row[3] = land.point;
            // Position and state are set before the listeners hear of the landing, so their
            // queries by id see the pack at rest on its landing point.
            EnterState(pack, MapItemPack::kResting);
            m_system->NotifyLanded(id);
            return;
        }
    }
    const zk_float32 lift = (m_kind == 1 || m_kind == 2) ? MIPD::kHighRayLift : MIPD::kLowRayLift;
    const MapItemPackRayHit hit =
        services.CastRay(MapItemPackSystem::kHitLayer, {position.x, position.y + lift, position.z, 1.0f}, next);
    if (hit.hit) {
        if (hit.mapHitType >= 0 && MIPD::IsLosingHitType(hit.mapHitType)) {
            // The pack is only marked here. Its entry stays in the pool, so OnLost can still look
            // up the position for its sound; Update frees it after this step.
            EnterState(pack, MapItemPack::kFree);
            m_system->NotifyLost(id);
            return;
        }
        // A negative type means the hit was not a map collision part, and the pack rests on it
        // just as on the one landing type.
        if (hit.mapHitType < 0 || hit.mapHitType == MapItemPackSystem::kMapHitLandType) {
            pack.matrix.row[3] = hit.point;
            EnterState(pack, MapItemPack::kResting);
            m_system->NotifyLanded(id);
            return;
        }
        // A map hit of any other type lets the pack through.
    }
    // Reached with no hit, or with a map hit that neither swallows nor carries the pack.
    pack.matrix.row[3] = next;
    if (m_kind != 3) {
        // Kinds 0 to 2 only gain downward speed; they have no forward motion and no fall limit.
        pack.velocity.y -= pack.gravity * dt;
        return;
    }
    // Measures the height difference in either direction from where the fall began. With a limit
    // of 20 and a start at 50, the pack is lost once it reaches 30 or lower.
    if (std::fabs(next.y - pack.startHeight) >= services.GetFallLimit()) {
        EnterState(pack, MapItemPack::kFree);
        m_system->NotifyLost(id);
        return;
    }
    pack.velocity.y -= pack.gravity * dt;
    pack.velocity.z -= pack.deceleration * dt;
    // Stops the forward motion at zero, as deceleration would otherwise push the pack backwards: a
    // speed of 0.3 less 5 times 0.1 would be -0.2.
    if (pack.velocity.z < 0.0f) pack.velocity.z = 0.0f;
}

void MapItemPackPool::Update(zk_float32 dt) {
    MapItemPackServices& services = m_system->GetServices();
    // A listener may remove packs: walk a copy and skip what is gone.
    const std::vector<MapItemPack*> active = m_active;
    for (MapItemPack* pack : active) {
        if (std::find(m_active.begin(), m_active.end(), pack) == m_active.end()) continue;
        // Kept to recognize reuse: a listener may free this pack and create another in the same
        // entry, leaving the pointer active but with a different id.
        const MapItemPackId id = pack->id;
        // The first update after placing only starts the fall; movement begins with the next one.
        // SetMatrix returns a pack to this state, so a moved pack falls again.
        if (pack->state == MapItemPack::kPlaced)
            EnterState(*pack, MapItemPack::kFalling);
        else if (pack->state == MapItemPack::kFalling)
            StepFall(*pack, dt);
        if (pack->id != id || std::find(m_active.begin(), m_active.end(), pack) == m_active.end()) continue;
        // Runs after the step, so the effect is placed where the pack ended up in this frame.
        if (services.IsEffectAlive(pack->effect)) services.PlaceEffect(pack->effect, pack->matrix);
        if (pack->state == MapItemPack::kFree) {
            // Listeners are told before the entry is freed, because they look up the creator by
            // id. The id test afterwards skips the free when a listener has already removed the
            // pack.
            m_system->NotifyRemoved(id);
            if (pack->id == id) Free(pack, false);
        }
    }
}

// Gives every active pack without a running effect a new one, which covers both effects that ended
// and starts that failed. A pack whose effect id is -1 is tried again each time and stays without
// one.
void MapItemPackPool::RestartEndedEffects() {
    MapItemPackServices& services = m_system->GetServices();
    for (MapItemPack* pack : m_active) {
        if (services.IsEffectAlive(pack->effect)) continue;
        pack->effect = MapItemPackEffect();
        services.StartEffect(pack->effect, m_system->GetEffectId(m_kind, pack->contents), pack->matrix);
    }
}

// Each Free takes the front pack off the list, so the loop ends. Effects stop without a fade, and
// neither listeners nor the announcer are told.
void MapItemPackPool::ClearAll() {
    while (!m_active.empty()) Free(m_active.front(), true);
}

// ---- The system listener

void MapItemPackSystemListener::PlayAt(const MapItemPackId& id, zk_int32 soundId) {
    // Only thrown packs make landing and loss sounds; the other kinds stay silent.
    if (id.GetKind() != 3) return;
    Matrix44 matrix;
    if (m_system->GetMatrix(id, &matrix)) m_system->GetServices().PlaySound(soundId, matrix.row[3]);
}

void MapItemPackSystemListener::OnPickedUp(const MapItemPackId& id, bool picked) {
    GameEntityHandle creator;
    // Works because PickUpLocal notifies before it removes the pack; afterwards the creator could
    // no longer be found. A failed pick-up is not passed on to the creator.
    if (picked && m_system->GetCreator(id, &creator)) MapItemPackOwner::OnPickedUp(creator, id);
}

// Reached when Update frees a lost pack. Remove, eviction and ClearAll do not send this notice.
void MapItemPackSystemListener::OnRemoved(const MapItemPackId& id) {
    GameEntityHandle creator;
    if (m_system->GetCreator(id, &creator)) MapItemPackOwner::OnRemoved(creator, id);
}

void MapItemPackSystemListener::OnLost(const MapItemPackId& id) { PlayAt(id, kLostSound); }
void MapItemPackSystemListener::OnLanded(const MapItemPackId& id) { PlayAt(id, kLandedSound); }

// ---- The system

MapItemPackSystem::MapItemPackSystem() : m_services(&MapItemPackServices::Default()) {}

// Finalize still uses the services to stop effects, so an installed services object has to outlive
// the system or be replaced first.
MapItemPackSystem::~MapItemPackSystem() { Finalize(); }

// The object is borrowed, not copied or deleted; null goes back to the default.
void MapItemPackSystem::SetServices(MapItemPackServices* services) {
    m_services = services != nullptr ? services : &MapItemPackServices::Default();
}

void MapItemPackSystem::Initialize() {
    // A second call must not append another set of pools, because a pool's place in the list is
    // its kind.
    if (IsInitialized()) return;
    m_systemListener = new MapItemPackSystemListener(this);
    AddListener(m_systemListener);
    for (zk_int32 kind = 0; kind < MapItemPackId::kKindCount; ++kind)
        m_pools.push_back(new MapItemPackPool(this, kind, kPoolSizes[kind]));
}

void MapItemPackSystem::Finalize() {
    // The pools go first, as their destructors free packs through this system. Listeners added
    // from outside stay registered, and a repeated call finds nothing left to delete.
    for (MapItemPackPool* pool : m_pools) delete pool;
    m_pools.clear();
    if (m_systemListener != nullptr) {
        RemoveListener(m_systemListener);
        delete m_systemListener;
        m_systemListener = nullptr;
    }
}

bool MapItemPackSystem::AddListener(MapItemPackListener* listener) {
    if (listener == nullptr) return false;
    // Duplicates are not filtered: a listener added twice is called twice, and one RemoveListener
    // takes out both.
    m_listeners.push_back(listener);
    return true;
}

void MapItemPackSystem::RemoveListener(MapItemPackListener* listener) {
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

MapItemPackPool* MapItemPackSystem::GetPool(zk_int32 kind) const {
    // The size test covers the time before Initialize and after Finalize, when a valid kind has no
    // pool yet or any more.
    if (!MapItemPackId::IsValidKind(kind) || static_cast<zk_size_t>(kind) >= m_pools.size()) return nullptr;
    return m_pools[static_cast<zk_size_t>(kind)];
}

MapItemPack* MapItemPackSystem::Find(const MapItemPackId& id) const {
    const MapItemPackPool* pool = id.HasValidKind() ? GetPool(id.GetKind()) : nullptr;
    return pool != nullptr ? pool->Find(id) : nullptr;
}

// Uses up a serial at each call, although the method is const, because the counter belongs to the
// process. After kSerialLimit - 1 the next serial is 0 again.
MapItemPackId MapItemPackSystem::NextId(zk_int32 kind) const {
    const MapItemPackId id = MapItemPackId::Make(m_services->GetLocalOnlineId(), MIPD::g_nextSerial, kind);
    MIPD::g_nextSerial = MIPD::g_nextSerial + 1 >= MapItemPackId::kSerialLimit ? 0 : MIPD::g_nextSerial + 1;
    return id;
}

// Picks the effect by kind, then by first item, expansion mark or style; -1 means none. A kind 2
// pack whose first item has class 1 gets 225, one of class 5 gets none, and a kind 3 pack of style
// 3 gets 836.
zk_int32 MapItemPackSystem::GetEffectId(zk_int32 kind, const MapItemPackRecord& contents) const {
    const zk_uint32 firstItem = contents.GetCount() > 0 ? contents.entries[0].itemId : 0;
    switch (kind) {
        case 0:
            if (contents.GetCount() > 0 && firstItem == MIPD::kFirstSpecialItem) return MIPD::kFirstSpecialEffect;
            if (contents.GetCount() > 0 && firstItem == MIPD::kSecondSpecialItem) return MIPD::kSecondSpecialEffect;
            return MIPD::kDefaultEffect;
        case 1:
            return MIPD::kDefaultEffect;
        case 2: {
            // The expansion mark goes before the item class, so such a pack looks the same
            // whatever it holds.
            if (contents.expansionMark != 0) return MIPD::kExpandedEffect;
            const zk_int32 effectClass = contents.GetCount() > 0 ? m_services->GetItemEffectClass(firstItem) : -1;
            return effectClass >= 0 && effectClass < 5 ? MIPD::kDroppedEffects[effectClass] : -1;
        }
        case 3:
            return contents.style < 7 ? MIPD::kStyleEffects[contents.style] : -1;
        default:
            return -1;
    }
}

MapItemPackId MapItemPackSystem::Create(const MapItemPackRequest& request) {
    MapItemPackPool* pool = GetPool(request.kind);
    if (pool == nullptr) return MapItemPackId::Null();
    // Only a thrown pack may be empty; for it the style, not the contents, picks the effect.
    if (request.kind != 3 && request.contents.GetCount() == 0) return MapItemPackId::Null();
    MapItemPack* pack = pool->Take();
    // A full pool gives up its oldest pack to make room, except for kind 0, where the create fails
    // with the null id instead.
    if (pack == nullptr && request.kind != 0 && pool->GetActiveCount() > 0) {
        // Evicting the oldest pack tells nobody.
        pool->Free(pool->GetActive().front(), false);
        pack = pool->Take();
    }
    if (pack == nullptr) return MapItemPackId::Null();
    pack->id = request.id.IsNull() ? NextId(request.kind) : request.id;
    // The returned id is dropped on purpose: a pack that brings its own id still uses up one
    // serial.
    if (!request.id.IsNull()) NextId(request.kind);
    pack->creator = request.creator;
    pack->contents.Reset();
    pack->contents = request.contents;
    pack->contents.count = static_cast<zk_uint8>(request.contents.GetCount());
    pack->matrix = request.matrix;
    pack->extra = request.extra;
    pack->gravity = request.gravity;
    pack->forwardSpeed = request.forwardSpeed;
    pack->deceleration = request.deceleration;
    pack->velocity = {0.0f, 0.0f, 0.0f, 0.0f};
    // The next Update turns this into falling, so even a pack created on the ground drops and
    // lands once before it rests.
    pack->state = MapItemPack::kPlaced;
    // Without an effect the pack still exists; the per-frame restart tries again.
    m_services->StartEffect(pack->effect, GetEffectId(request.kind, pack->contents), pack->matrix);
    // Only packs that got their id here are announced, and of those only kinds 2 and 3 without the
    // expansion mark. This comes last because the placement is read back through the new id and
    // needs the fields set above.
    if (m_announcer != nullptr && request.id.IsNull() && (request.kind == 2 || request.kind == 3) &&
        pack->contents.expansionMark == 0) {
        MapItemPackPlacement placement;
        GetPlacement(pack->id, &placement);
        m_announcer->AnnounceCreated(pack->id, placement);
    }
    return pack->id;
}

void MapItemPackSystem::Remove(const MapItemPackId& id, bool immediate) {
    MapItemPack* pack = Find(id);
    if (pack == nullptr) return;
    // Narrower than the announcement in Create: the removal of a kind 3 pack is not announced. It
    // has to precede the Free, which clears the kind and the mark tested here.
    if (m_announcer != nullptr && pack->GetKind() == 2 && pack->contents.expansionMark == 0)
        m_announcer->AnnounceRemoved(id);
    GetPool(id.GetKind())->Free(pack, immediate);
}

// True means picked up or, when the host must consent, only requested; in that case the pack stays
// and no listener is told yet.
bool MapItemPackSystem::PickUp(const MapItemPackId& id) {
    const MapItemPack* pack = Find(id);
    if (pack == nullptr) return false;
    if (m_announcer != nullptr && m_announcer->NeedsHostConsent(id, pack->contents)) {
        // The room is checked before asking, so no request goes out for contents the inventory
        // cannot take.
        if (m_services->ContentsFit(pack->contents)) {
            m_announcer->RequestPickUp(id);
            return true;
        }
        NotifyPickedUp(id, false);
        return false;
    }
    return PickUpLocal(id);
}

bool MapItemPackSystem::PickUpLocal(const MapItemPackId& id) {
    const MapItemPack* pack = Find(id);
    if (pack == nullptr) return false;
    const MapItemPackRecord contents = pack->contents;
    // The giving is tried only after the fit check passes; if either fails, the pack stays in the
    // world.
    const bool picked = m_services->ContentsFit(contents) && m_services->AddContents(contents);
    NotifyPickedUp(id, picked);
    // Remove looks the id up again, so it does no harm when a listener has already removed the
    // pack during the notice.
    if (picked) Remove(id, false);
    return picked;
}

bool MapItemPackSystem::GetContents(const MapItemPackId& id, MapItemPackRecord* out) const {
    const MapItemPack* pack = Find(id);
    if (pack == nullptr || out == nullptr) return false;
    *out = pack->contents;
    return true;
}

bool MapItemPackSystem::GetMatrix(const MapItemPackId& id, Matrix44* out) const {
    const MapItemPack* pack = Find(id);
    if (pack == nullptr || out == nullptr) return false;
    *out = pack->matrix;
    return true;
}

bool MapItemPackSystem::GetCreator(const MapItemPackId& id, GameEntityHandle* out) const {
    const MapItemPack* pack = Find(id);
    if (pack == nullptr || out == nullptr) return false;
    *out = pack->creator;
    return true;
}

bool MapItemPackSystem::GetState(const MapItemPackId& id, zk_int32* out) const {
    const MapItemPack* pack = Find(id);
    if (pack == nullptr || out == nullptr) return false;
    *out = pack->state;
    return true;
}

// Hands out a pointer into the pool, not a copy. Once the pack is freed, the same memory is reset
// and may serve another pack, so do not keep it.
bool MapItemPackSystem::GetEffect(const MapItemPackId& id, const MapItemPackEffect** out) const {
    const MapItemPack* pack = Find(id);
    if (pack == nullptr || out == nullptr) return false;
    *out = &pack->effect;
    return true;
}

bool MapItemPackSystem::SetMatrix(const MapItemPackId& id, const Matrix44& matrix) {
    MapItemPack* pack = Find(id);
    if (pack == nullptr) return false;
    pack->matrix = matrix;
    // Even a resting pack falls again from its new place. The effect is not moved here but follows
    // in the next Update.
    pack->state = MapItemPack::kPlaced;
    return true;
}

bool MapItemPackSystem::GetPlacement(const MapItemPackId& id, MapItemPackPlacement* out) const {
    const MapItemPack* pack = Find(id);
    if (pack == nullptr || out == nullptr) return false;
    out->contents = pack->contents;
    // Reduces the matrix to position and heading, so a tilted pack is described as upright.
    out->SetMatrix(pack->matrix);
    out->extra = pack->extra;
    return true;
}

// Reach is tested against the whole capsule, but nearness is measured from its bottom point, so of
// two packs in reach the one closer to the bottom wins. On a tie the older pack is kept, since a
// later one must be strictly closer.
MapItemPackId MapItemPackSystem::FindNearest(zk_int32 kind, const MapItemPackReach& reach) const {
    const MapItemPackPool* pool = GetPool(kind);
    if (pool == nullptr) return MapItemPackId::Null();
    const MapItemPack* best = nullptr;
    zk_float32 bestDistance = 0.0f;
    for (const MapItemPack* pack : pool->GetActive()) {
        if (!reach.Contains(pack->GetPosition())) continue;
        const zk_float32 distance = MIPD::DistanceSquared(pack->GetPosition(), reach.bottom);
        if (best == nullptr || distance < bestDistance) {
            best = pack;
            bestDistance = distance;
        }
    }
    return best != nullptr ? best->id : MapItemPackId::Null();
}

bool MapItemPackSystem::IsInReach(const MapItemPackId& id, const MapItemPackReach& reach) const {
    const MapItemPack* pack = Find(id);
    return pack != nullptr && reach.Contains(pack->GetPosition());
}

bool MapItemPackSystem::HasItem(zk_int32 kind, zk_uint32 itemId) const {
    const MapItemPackPool* pool = GetPool(kind);
    if (pool == nullptr) return false;
    for (const MapItemPack* pack : pool->GetActive()) {
        // Packs marked by ReadReceived are passed over, and an entry of quantity 0 does not count
        // as having the item.
        if ((pack->contents.flags & MapItemPackRecord::kForeignBit) != 0) continue;
        for (zk_int32 i = 0; i < pack->contents.GetCount(); ++i) {
            const MapItemPackEntry& entry = pack->contents.entries[i];
            if (entry.itemId == itemId && entry.quantity != 0) return true;
        }
    }
    return false;
}

// All pools move before any effect is restarted, so new effects start at this frame's positions.
// The announcer is flushed last, after the announcements that this frame's listeners may have
// caused.
void MapItemPackSystem::Update(zk_float32 dt) {
    for (MapItemPackPool* pool : m_pools) pool->Update(dt);
    for (MapItemPackPool* pool : m_pools) pool->RestartEndedEffects();
    if (m_announcer != nullptr) m_announcer->Flush();
}

void MapItemPackSystem::ClearAll() {
    for (MapItemPackPool* pool : m_pools) pool->ClearAll();
}

void MapItemPackSystem::NotifyPickedUp(const MapItemPackId& id, bool picked) {
    // The walk uses a copy so that listeners may add or remove listeners during the call. One
    // removed in the middle is still called in this round and must stay alive until it ends; one
    // added waits for the next.
    const std::vector<MapItemPackListener*> listeners = m_listeners;
    for (MapItemPackListener* listener : listeners) listener->OnPickedUp(id, picked);
}
void MapItemPackSystem::NotifyRemoved(const MapItemPackId& id) {
    const std::vector<MapItemPackListener*> listeners = m_listeners;
    for (MapItemPackListener* listener : listeners) listener->OnRemoved(id);
}
// Sent while the pack is still in its pool; the removal notice follows in the same Update unless a
// listener removes the pack first.
void MapItemPackSystem::NotifyLost(const MapItemPackId& id) {
    const std::vector<MapItemPackListener*> listeners = m_listeners;
    for (MapItemPackListener* listener : listeners) listener->OnLost(id);
}
void MapItemPackSystem::NotifyLanded(const MapItemPackId& id) {
    const std::vector<MapItemPackListener*> listeners = m_listeners;
    for (MapItemPackListener* listener : listeners) listener->OnLanded(id);
}

// ---- Entities and the guide

ZKRF::ZKRuntimeClass* MapItemPackEntity::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapItemPackEntity>();
}

MapItemPackGuide::MapItemPackGuide() {
    for (zk_uint32 i = 0; i < kSlotCount; ++i) {
        m_entities[i].slot = i;
        m_slots[i] = &m_entities[i];
    }
}

void MapItemPackGuide::SetEntity(zk_uint32 slot, MapItemPackEntity* entity) {
    // Null puts the slot's built-in entity back, so a slot always has an entity for Update to use.
    // The entity passed in is borrowed, and a slot out of range is ignored.
    if (slot < kSlotCount) m_slots[slot] = entity != nullptr ? entity : &m_entities[slot];
}

void MapItemPackGuide::ClearGuideIds() {
    // Only forgets the ids; prompts still held by the key guide manager are not removed.
    for (zk_uint32& id : m_guideIds) id = 0;
}

void MapItemPackGuide::Update(MapItemPackSystem& system) {
    MapItemPackServices& services = system.GetServices();
    Vector4 player;
    // Without a player the prompts stay exactly as they are.
    if (!services.GetPlayerPosition(&player)) return;
    const MapItemPackReach reach = MapItemPackReach::AtPlayer(player);
    // Only kinds 0 to 2 get a prompt, one per kind at most; thrown packs have none.
    for (zk_uint32 kind = 0; kind < 3; ++kind) {
        MapItemPackEntity* entity = m_slots[kind];
        zk_uint32& guideId = m_guideIds[kind];
        const zk_int32 type = kGuideTypes[kind];
        // The prompt sticks to its current pack while that is in reach, even when another is
        // nearer, so it does not jump between packs lying close together. A prompt that has
        // vanished meanwhile is added again.
        if (system.IsInReach(entity->packId, reach)) {
            if (!services.HasKeyGuide(guideId)) guideId = services.AddKeyGuide(type, entity);
            continue;
        }
        const MapItemPackId nearest = system.FindNearest(static_cast<zk_int32>(kind), reach);
        if (services.HasKeyGuide(guideId)) {
            if (nearest.IsNull()) {
                services.RemoveKeyGuide(guideId);
                guideId = 0;
            } else {
                // The old pack is out of reach but another is near: the prompt stays up and its
                // entity is pointed at the new pack, with no remove and add in between.
                entity->packId = nearest;
            }
        } else if (!nearest.IsNull()) {
            // Set before the prompt is added, so the entity handed over already names the right
            // pack.
            entity->packId = nearest;
            guideId = services.AddKeyGuide(type, entity);
        }
    }
}

// Registers the entity's class name and links it under GameEntity, the type by which the key guide
// requests refer to it.
void RegisterMapItemPackClasses() {
    ZKRF::NameClass<MapItemPackEntity>(ZKRF_NAMES("MapItemPackEntity"));
    ZKRF::LinkBaseClass<MapItemPackEntity, GameEntity>();
}
