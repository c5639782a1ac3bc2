// The records of the online signs (blood messages, bloodstains, summon signs) as the sign sets hold
// them, the 32-bit sign handle that names one, and the tables of sign kinds, types and categories.
//
// A record is plain data with a common head (`SignParam`): the handle, the position relative to
// the origin of its map area, the cell id, a placement word (yaw, area index, group, lifetime,
// priority, alive) and a state word (active slot, touchable, in range, enabled, dirty, floor
// index, area readiness). The operations that reach the world (area index, floor rays, active
// slots) take the world and the host explicitly; none allocates.
//
// Contract: main thread only; every operation is O(1) except ResolveFloor (one ray).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Online/NetPlayerMessageService.h"
#include "Title/Source/Network/Server/NetSvrSignPlacement.h"

class SignWorld;
class SignSetHost;

// ---- The sign handle: origin in bits 30-31, serial in bits 4-29, sign type in bits 0-3.
using SignHandle = zk_uint32;

enum SignOrigin : zk_uint32 {
    kSignOriginNone = 0,
    kSignOriginOwn = 1,
    kSignOriginServer = 2,
    kSignOriginGame = 3,
};

enum SignType : zk_uint32 {
    kSignTypeNone = 0,
    kSignTypeOwnMessage = 7,
    kSignTypeMessage = 8,
    kSignTypeServerBloodstain = 9,
    kSignTypeOwnBloodstain = 10,
    kSignTypeHiddenBloodstain = 11,
};

enum SignCategoryValue : zk_int32 {
    kSignCategoryNone = -1,
    kSignCategorySummonSign = 0,
    kSignCategoryBloodMessage = 1,
    kSignCategoryBloodstain = 2,
};

namespace SignHandleBits {
constexpr zk_uint32 kSerialMask = 0x3FFFFFF;
constexpr zk_uint32 kTypeMask = 0xF;
inline constexpr SignHandle Make(zk_uint32 origin, zk_uint32 serial, zk_uint32 type) {
    return (origin << 30) | ((serial & kSerialMask) << 4) | (type & kTypeMask);
}
inline constexpr zk_uint32 OriginOf(SignHandle handle) { return handle >> 30; }
inline constexpr zk_uint32 SerialOf(SignHandle handle) { return (handle >> 4) & kSerialMask; }
inline constexpr zk_uint32 TypeOf(SignHandle handle) { return handle & kTypeMask; }
}  // namespace SignHandleBits

// The sign type of a summon sign's one-byte kind (0: no sign; kinds past the table's 20 rows give
// 0), the class value the game server knows the sign by (8 for none), and the category of a sign
// type (a type outside 0-11 reads 0).
zk_uint32 SignKindType(zk_uint32 kind);
zk_uint32 SignKindClass(zk_uint32 kind);
zk_int32 SignCategory(zk_uint32 type);

// The placement's position as a point (w = 1), and the position made relative to the origin of
// the loaded area with the placement's map id (the zero vector without a world, a map manager or
// such an area).
Vector4 SignPlacementVector(const NetSvrSignPlacement& placement);
Vector4 SignPlacementToLocal(const SignWorld* world, const NetSvrSignPlacement& placement);

// The common head of the three records.
struct SignParam {
    // ---- Placement word.
    static constexpr zk_uint32 kYawMask = 0xFF;
    static constexpr zk_uint32 kAreaShift = 8;
    static constexpr zk_uint32 kAreaMask = 0x3F;
    static constexpr zk_uint32 kGroupShift = 14;
    static constexpr zk_uint32 kGroupMask = 0xF;
    static constexpr zk_uint32 kLifetimeShift = 18;
    static constexpr zk_uint32 kLifetimeMask = 0x7FF;
    static constexpr zk_uint32 kPriorityShift = 29;
    static constexpr zk_uint32 kPriorityMask = 0x3;
    static constexpr zk_uint32 kAliveBit = 0x80000000u;
    // ---- State word.
    static constexpr zk_uint32 kSlotMask = 0xFF;
    static constexpr zk_uint32 kNoSlot = 255;
    static constexpr zk_uint32 kTouchableBit = 1u << 8;
    static constexpr zk_uint32 kInRangeBit = 1u << 9;
    static constexpr zk_uint32 kEnabledBit = 1u << 10;
    static constexpr zk_uint32 kDirtyBit = 1u << 11;
    static constexpr zk_uint32 kFloorShift = 12;
    static constexpr zk_uint32 kFloorMask = 0xFF;
    static constexpr zk_uint32 kFloorUnresolved = 255;
    static constexpr zk_uint32 kFloorUnresolvable = 254;
    static constexpr zk_uint32 kAreaReadyBit = 1u << 20;

    SignHandle handle = 0;
    zk_float32 x = 0.0f, y = 0.0f, z = 0.0f;
    zk_uint32 cellId = 0;
    zk_uint32 placement = 0;
    zk_uint32 state = 0;

    // ---- Field reads.
    zk_uint32 GetType() const { return SignHandleBits::TypeOf(handle); }
    zk_uint32 GetOrigin() const { return SignHandleBits::OriginOf(handle); }
    bool IsAlive() const { return (placement & kAliveBit) != 0; }
    zk_int32 GetAreaIndex() const { return static_cast<zk_int32>((placement >> kAreaShift) & kAreaMask); }
    zk_uint32 GetGroup() const { return (placement >> kGroupShift) & kGroupMask; }
    zk_uint32 GetLifetime() const { return (placement >> kLifetimeShift) & kLifetimeMask; }
    zk_uint32 GetPriority() const { return (placement >> kPriorityShift) & kPriorityMask; }
    // The quantised yaw read back (byte / 127 * pi).
    zk_float32 GetYaw() const;
    zk_uint32 GetSlot() const { return state & kSlotMask; }
    bool HasSlot() const { return GetSlot() != kNoSlot; }
    bool IsTouchable() const { return (state & kTouchableBit) != 0; }
    bool IsInRange() const { return (state & kInRangeBit) != 0; }
    bool IsEnabled() const { return (state & kEnabledBit) != 0; }
    bool IsDirty() const { return (state & kDirtyBit) != 0; }
    bool IsVisible() const { return IsInRange() && IsEnabled(); }
    zk_uint32 GetFloorIndex() const { return (state >> kFloorShift) & kFloorMask; }
    Vector4 GetPosition() const { return Vector4{x, y, z, 1.0f}; }

    // The yaw (radians) as the placement word's signed byte: yaw / pi * 127, truncated.
    static zk_uint32 QuantiseYaw(zk_float32 yaw);

    // ---- Record operations.
    // The head is reset as a new slot is taken: handle, position, cell and placement 0; no active
    // slot and touchable, bits 9, 10, 11 and 20 cleared, the floor bits kept.
    void ResetHead();
    // Sets the record up for a new sign (true): a slot still held from an earlier life is freed;
    // position, cell and quantised yaw from the placement; handle, alive, priority, lifetime (cut
    // to 11 bits), area index of the placement's map (6 bits), group; no active slot, in range,
    // enabled, dirty; the floor index; then the area's first readiness flag as bit 20 (when there
    // is a map manager).
    bool Init(SignWorld* world, SignSetHost* host, SignHandle newHandle, const NetSvrSignPlacement& where,
              zk_uint32 priority, zk_uint32 lifetime, zk_uint32 group, zk_uint32 floor);
    // which 0 sets the in-range bit, 1 the enabled bit, anything else nothing; the dirty bit is set
    // when visibility changed. Answers the new visibility.
    bool SetShown(zk_int32 which, bool on);
    void SetTouchable(SignSetHost* host, bool on);
    // 0 not visible; 1 visible without a slot, or its slot holds another handle; 2 holds a slot but
    // is not the nearest touchable sign of its type; 3 the nearest; 4 the nearest with its key
    // guide not off (the host answers 1-4 for a slot).
    zk_int32 GetInteractState(const SignSetHost* host) const;
    // True when the lifetime ran out (and is cleared); lifetime 0 never expires.
    bool TickLifetime(zk_uint32 seconds);
    // A live record dies and frees its active slot.
    void Release(SignSetHost* host);
    // Only when dirty: a visible record asks the host for a slot (255 when none), a hidden one frees
    // the slot it holds; the dirty bit is cleared.
    void ApplyVisibility(SignSetHost* host);
    // Only while the floor index is 255: 254 without a world, a map manager or a hit query; else
    // as the area's readiness flags allow, a ray down from 0.5 above the sign, 3.0 long, filter 32,
    // names the floor collision of the same area.
    void ResolveFloor(SignWorld* world);
    // Out of range with an unresolved floor, no map manager or a stale area index; origins 0-2 need
    // their floor collision shown (one that no longer exists passes); then the squared distance to
    // the point is compared with the type's display distance.
    bool IsInDisplayRange(const SignWorld* world, const Vector4& point) const;
    // The display distance of a sign type: NetworkParam floats at byte 52 (types 1-6), 132 (7-8),
    // 200 (9), 999 for type 10, else 0; a missing parameter block reads 0.
    static zk_float32 GetDisplayDistance(const SignWorld* world, zk_uint32 type);
};

// A blood message: the head, two message values and the composed content.
struct BloodMessageParam : SignParam {
    zk_uint32 firstValue = 0;
    zk_uint32 secondValue = 0;
    PlayerMessageContent content;
    void ResetBody();
    void CopyBody(const BloodMessageParam& from);
};

// A bloodstain: the head and the bloodstain manager's value.
struct BloodstainParam : SignParam {
    zk_uint32 value = 0;
    void ResetBody();
    void CopyBody(const BloodstainParam& from);
};

// A summon sign: the head; for origin 3 the first value holds the kind (byte 0) and the
// generator entry's block slot (byte 1), the second the entry id; for origins 1 and 2 the kind
// byte, the third value, the owner's identity (16 bytes) and name (31 characters and the end).
struct SummonSignParam : SignParam {
    static constexpr zk_size_t kIdentitySize = 16;
    static constexpr zk_size_t kNameLength = 32;
    zk_uint32 firstValue = 0;
    zk_uint32 secondValue = 0;
    zk_uint8 kind = 1;
    zk_uint8 reserved = 0;
    zk_uint8 thirdValue = 0;
    zk_uint8 identity[kIdentitySize] = {};
    zk_wchar name[kNameLength] = {};
    void ResetBody();
    void CopyBody(const SummonSignParam& from);
    // Copies at most 31 characters and ends the name (null: empty).
    void SetName(const zk_wchar* text);
};
