/*
 * Keeps one online sign as a position and two bit-packed words and takes it through its life. Init
 * fills the record; after that SignSet::Update ages it with TickLifetime, settles its floor with
 * ResolveFloor, tests IsInDisplayRange, hands the answer to SetShown and lets ApplyVisibility take
 * or give back the host's active slot. The dirty bit links those last two, so the host is asked
 * for a slot only after Init or a change of visibility. Release ends the life.
 */
#include "Title/Source/Game/Sign/SignParam.h"

#include <cmath>
#include <cstring>

#include "Title/Source/Game/Sign/SignSetHost.h"
#include "Title/Source/Game/Sign/SignWorld.h"

namespace SignParamTables {
constexpr zk_float32 kPi = 3.14159265358979f;
// The rows are indexed by kind, and a type does not lead back to one kind: kinds 7, 9, 14 and 15
// all read type 5, with classes 4, 4, 7 and 5.
constexpr zk_uint32 kKindRows = 20;
// Class value and sign type per summon-sign kind (class 8, type 0: no sign).
constexpr zk_uint32 kKindTable[kKindRows][2] = {
    {8, 0}, {1, 1}, {3, 2}, {0, 3}, {2, 4}, {8, 0}, {8, 0}, {4, 5}, {8, 0}, {4, 5},
    {8, 0}, {8, 0}, {8, 0}, {6, 6}, {7, 5}, {5, 5}, {8, 0}, {8, 0}, {8, 0}, {8, 0},
};
constexpr zk_uint32 kCategoryCount = 12;
constexpr zk_int32 kCategory[kCategoryCount] = {
    kSignCategoryNone,         kSignCategorySummonSign,   kSignCategorySummonSign,  kSignCategorySummonSign,
    kSignCategorySummonSign,   kSignCategorySummonSign,   kSignCategorySummonSign,  kSignCategoryBloodMessage,
    kSignCategoryBloodMessage, kSignCategoryBloodstain,   kSignCategoryBloodstain,  kSignCategoryBloodstain,
};
// The collision filter of the floor ray, its start above the sign and its length.
constexpr zk_uint32 kFloorFilter = 32;
constexpr zk_float32 kFloorRise = 0.5f;
constexpr zk_float32 kFloorDrop = 3.0f;
constexpr zk_float32 kOwnBloodstainDistance = 999.0f;
}  // namespace SignParamTables

zk_uint32 SignKindType(zk_uint32 kind) {
    return kind < SignParamTables::kKindRows ? SignParamTables::kKindTable[kind][1] : kSignTypeNone;
}

zk_uint32 SignKindClass(zk_uint32 kind) {
    return kind < SignParamTables::kKindRows ? SignParamTables::kKindTable[kind][0] : 8;
}

zk_int32 SignCategory(zk_uint32 type) {
    return type < SignParamTables::kCategoryCount ? SignParamTables::kCategory[type] : 0;
}

Vector4 SignPlacementVector(const NetSvrSignPlacement& placement) {
    return Vector4{placement.x, placement.y, placement.z, 1.0f};
}

// Success gives w = 1 and failure w = 0, so w tells a failed lookup from a sign that stands
// exactly on the area origin.
Vector4 SignPlacementToLocal(const SignWorld* world, const NetSvrSignPlacement& placement) {
    Vector4 origin{0.0f, 0.0f, 0.0f, 0.0f};
    if (world == nullptr || !world->HasMapManager()) return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    const zk_int32 area = world->FindAreaIndex(placement.mapId);
    if (area < 0 || !world->GetAreaOrigin(area, &origin)) return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    return Vector4{placement.x - origin.x, placement.y - origin.y, placement.z - origin.z, 1.0f};
}

// A yaw of pi / 2 scales to 63.5 and is stored as 63; -pi / 2 becomes -63 and is stored as 193.
// GetYaw reads 63 back as about 0.496 * pi, so a round trip can lose nearly one step of pi / 127.
zk_uint32 SignParam::QuantiseYaw(zk_float32 yaw) {
    if (!std::isfinite(yaw)) return 0;
    // Truncated towards zero; angles past +-pi wrap as the byte does.
    const zk_float32 scaled = yaw / SignParamTables::kPi * 127.0f;
    // The bound is tested before the cast because converting a float that does not fit the integer
    // type is undefined; such angles are stored as 0.
    const zk_int32 whole = std::fabs(scaled) < 1.0e6f ? static_cast<zk_int32>(scaled) : 0;
    return static_cast<zk_uint32>(whole) & kYawMask;
}

zk_float32 SignParam::GetYaw() const {
    const zk_int8 byte = static_cast<zk_int8>(placement & kYawMask);
    return static_cast<zk_float32>(byte) / 127.0f * SignParamTables::kPi;
}

void SignParam::ResetHead() {
    handle = 0;
    x = y = z = 0.0f;
    cellId = 0;
    placement = 0;
    state = (state & 0xFFEFF1FFu) | 0x1FFu;
}

bool SignParam::Init(SignWorld* world, SignSetHost* host, SignHandle newHandle, const NetSvrSignPlacement& where,
                     zk_uint32 priority, zk_uint32 lifetime, zk_uint32 group, zk_uint32 floor) {
    // Must come before the handle is overwritten, since the host is given the old handle along
    // with the slot.
    if (IsAlive() && HasSlot() && host != nullptr) host->ReleaseSignSlot(GetSlot(), handle);
    // The position is copied as it stands: it must already be relative to the area origin, because
    // ResolveFloor and IsInDisplayRange add the origin to it.
    x = where.x;
    y = where.y;
    z = where.z;
    cellId = where.cellId;
    const bool hasMaps = world != nullptr && world->HasMapManager();
    // A map that is not found gives -1, which the 6-bit mask below stores as area index 63.
    const zk_int32 area = hasMaps ? world->FindAreaIndex(where.mapId) : -1;
    // Clamped rather than masked: 2048 masked to 11 bits would become 0, and a sign with lifetime
    // 0 never expires.
    const zk_uint32 cutLifetime = lifetime > kLifetimeMask ? kLifetimeMask : lifetime;
    handle = newHandle;
    placement = QuantiseYaw(where.yaw) | ((static_cast<zk_uint32>(area) & kAreaMask) << kAreaShift) |
                ((group & kGroupMask) << kGroupShift) | (cutLifetime << kLifetimeShift) |
                ((priority & kPriorityMask) << kPriorityShift) | kAliveBit;
    state = (state & (kTouchableBit | kAreaReadyBit)) | kNoSlot | kInRangeBit | kEnabledBit | kDirtyBit |
            ((floor & kFloorMask) << kFloorShift);
    if (hasMaps) {
        state &= ~kAreaReadyBit;
        if (world->GetAreaReadyFlag(GetAreaIndex(), 0)) state |= kAreaReadyBit;
    }
    return true;
}

// Both bits are needed for a sign to be visible, so turning one off while the other is already off
// changes nothing for the host and does not set the dirty bit.
bool SignParam::SetShown(zk_int32 which, bool on) {
    const bool before = IsVisible();
    const zk_uint32 bit = which == 0 ? kInRangeBit : which == 1 ? kEnabledBit : 0;
    if (bit != 0) state = on ? (state | bit) : (state & ~bit);
    const bool after = IsVisible();
    if (after != before) state |= kDirtyBit;
    return after;
}

void SignParam::SetTouchable(SignSetHost* host, bool on) {
    state = on ? (state | kTouchableBit) : (state & ~kTouchableBit);
    if (HasSlot() && host != nullptr) host->SetSignSlotTouchable(GetSlot(), on);
}

zk_int32 SignParam::GetInteractState(const SignSetHost* host) const {
    if (!IsVisible()) return 0;
    if (!HasSlot() || host == nullptr) return 1;
    return host->GetSignSlotInteractState(GetSlot(), handle);
}

// The remaining seconds live in the placement word: 5 with 2 gone is stored as 3, while 5 with 5
// gone is cleared and reported. On true the caller must release the record, because a cleared
// lifetime reads as endless.
bool SignParam::TickLifetime(zk_uint32 seconds) {
    const zk_uint32 lifetime = GetLifetime();
    if (lifetime == 0) return false;
    if (seconds >= lifetime) {
        placement &= ~(kLifetimeMask << kLifetimeShift);
        return true;
    }
    placement = (placement & ~(kLifetimeMask << kLifetimeShift)) | ((lifetime - seconds) << kLifetimeShift);
    return false;
}

// The handle stays in the record, so the alive bit is what tells a dead record from a live one.
void SignParam::Release(SignSetHost* host) {
    if (!IsAlive()) return;
    placement &= ~kAliveBit;
    if (HasSlot()) {
        if (host != nullptr) host->ReleaseSignSlot(GetSlot(), handle);
        state |= kSlotMask;
    }
}

void SignParam::ApplyVisibility(SignSetHost* host) {
    if (!IsDirty()) return;
    if (IsVisible()) {
        if (!HasSlot()) {
            const zk_uint32 slot = host != nullptr ? host->AcquireSignSlot(handle, GetAreaIndex(), GetPosition(),
                                                                           GetYaw(), GetPriority(), IsTouchable())
                                                   : kNoSlot;
            state = (state & ~kSlotMask) | (slot & kSlotMask);
        }
    } else if (HasSlot()) {
        if (host != nullptr) host->ReleaseSignSlot(GetSlot(), handle);
        state |= kSlotMask;
    }
    state &= ~kDirtyBit;
}

// The ray is cast in the call that first sees the area's flag 0 rise, and in later calls once flag
// 1 is set. A miss in the first case leaves 255, so a later call tries again; a miss in the second
// sets 254, which ends the attempts until the next Init.
void SignParam::ResolveFloor(SignWorld* world) {
    if (GetFloorIndex() != kFloorUnresolved) return;
    const auto setFloor = [this](zk_uint32 floor) {
        state = (state & ~(kFloorMask << kFloorShift)) | ((floor & kFloorMask) << kFloorShift);
    };
    if (world == nullptr || !world->HasHitQuery() || !world->HasMapManager()) {
        setFloor(kFloorUnresolvable);
        return;
    }
    const zk_int32 area = GetAreaIndex();
    const bool first = world->GetAreaReadyFlag(area, 0);
    const bool justReady = first && (state & kAreaReadyBit) == 0;
    state = first ? (state | kAreaReadyBit) : (state & ~kAreaReadyBit);
    if (!justReady && !world->GetAreaReadyFlag(area, 1)) return;
    Vector4 origin{0.0f, 0.0f, 0.0f, 0.0f};
    if (!world->GetAreaOrigin(area, &origin)) return;
    // For a sign at world height 10 the ray runs from 10.5 down to 7.5; starting above the sign
    // lets it meet a floor the sign stands exactly on.
    const Vector4 from{x + origin.x, y + origin.y + SignParamTables::kFloorRise, z + origin.z, 1.0f};
    const Vector4 to{from.x, from.y - SignParamTables::kFloorDrop, from.z, 1.0f};
    SignRayHit hit;
    if (world->CastRay(from, to, SignParamTables::kFloorFilter, &hit) && hit.areaIndex == area) {
        setFloor((hit.entityHandle >> 10) & kFloorMask);
        return;
    }
    if (!justReady) setFloor(kFloorUnresolvable);
}

zk_float32 SignParam::GetDisplayDistance(const SignWorld* world, zk_uint32 type) {
    zk_uint32 offset = 0;
    if (type >= 1 && type <= 6) offset = 52;
    else if (type == kSignTypeOwnMessage || type == kSignTypeMessage) offset = 132;
    else if (type == kSignTypeServerBloodstain) offset = 200;
    else if (type == kSignTypeOwnBloodstain) return SignParamTables::kOwnBloodstainDistance;
    else return 0.0f;
    zk_float32 distance = 0.0f;
    // An unreadable or non-finite parameter gives 0, and since IsInDisplayRange asks for strictly
    // less, a distance of 0 keeps the sign hidden.
    if (world == nullptr || !world->GetNetworkParamFloat(offset, &distance) || !std::isfinite(distance)) return 0.0f;
    return distance;
}

bool SignParam::IsInDisplayRange(const SignWorld* world, const Vector4& point) const {
    const zk_uint32 floor = GetFloorIndex();
    if (floor == kFloorUnresolved || floor == kFloorUnresolvable) return false;
    if (world == nullptr || !world->HasMapManager()) return false;
    const zk_int32 area = GetAreaIndex();
    if (world->GetAreaMapId(area) < 0) return false;
    Vector4 origin{0.0f, 0.0f, 0.0f, 0.0f};
    if (!world->GetAreaOrigin(area, &origin)) return false;
    // The map's own signs stand where the map put them; the others must stand on a floor shown now.
    if (GetOrigin() != kSignOriginGame && world->GetFloorShown(area, floor) == 0) return false;
    const zk_float32 distance = GetDisplayDistance(world, GetType());
    const zk_float32 dx = x + origin.x - point.x;
    const zk_float32 dy = y + origin.y - point.y;
    const zk_float32 dz = z + origin.z - point.z;
    return dx * dx + dy * dy + dz * dz < distance * distance;
}

void BloodMessageParam::ResetBody() {
    firstValue = 0;
    secondValue = 0;
    content = PlayerMessageContent{};
}

void BloodMessageParam::CopyBody(const BloodMessageParam& from) {
    firstValue = from.firstValue;
    secondValue = from.secondValue;
    content = from.content;
}

void BloodstainParam::ResetBody() { value = 0; }

void BloodstainParam::CopyBody(const BloodstainParam& from) { value = from.value; }

// Just the first identity byte and the first name character are cleared; the rest keeps its old
// contents, so the name must be read as a terminated string.
void SummonSignParam::ResetBody() {
    firstValue = 0;
    secondValue = 0;
    kind = 1;
    thirdValue = 0;
    identity[0] = 0;
    name[0] = 0;
}

void SummonSignParam::CopyBody(const SummonSignParam& from) {
    firstValue = from.firstValue;
    secondValue = from.secondValue;
    kind = from.kind;
    reserved = from.reserved;
    thirdValue = from.thirdValue;
    std::memcpy(identity, from.identity, sizeof(identity));
    std::memcpy(name, from.name, sizeof(name));
    name[kNameLength - 1] = 0;
}

// A text of 40 characters is cut: the loop stops at n = 31, which leaves the last element for the
// terminator.
void SummonSignParam::SetName(const zk_wchar* text) {
    zk_size_t n = 0;
    if (text != nullptr)
        for (; n + 1 < kNameLength && text[n] != 0; ++n) name[n] = text[n];
    name[n] = 0;
}
