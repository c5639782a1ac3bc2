/*
 * Answers whether a character may work a door and keeps the navigation nodes under it in step with
 * its state. CanOpen and CanClose share CanOperate, which for a locked door tries TryUnlock first.
 * The nodes are collected at a stream-in; until then ApplyBit and RemoveBit do nothing. After that
 * UpdateDoor sets and clears node bits, and m_doorFlags records which ones this door has applied,
 * so nodes are touched only on a change. World state is read and written through
 * MapObjDoorServiceSlot.
 */
#include "Title/Source/Game/Map/Gimmick/MapObjDoorComponent.h"

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Gimmick/MapObjDoorServices.h"
#include "Title/Source/Game/World/GameFrameRecord.h"

namespace MapObjDoorComponentDetail {

Vector4 Horizontal(const Vector4& v) {
    const zk_float32 length = std::sqrt(v.x * v.x + v.z * v.z);
    // A purely vertical vector has no horizontal direction; returning zero avoids a division by 0.
    if (length <= 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
    return {v.x / length, 0.0f, v.z / length, 0.0f};
}

// The angle between two directions as atan2 of the cross product's length and the dot product,
// which stays exact near 0 and pi where acos of the dot loses precision.
zk_float32 AngleBetween(const Vector4& a, const Vector4& b) {
    // Neither input has to be of unit length, since the cross length and the dot product scale
    // alike: (0, 0, 1) against (2, 0, 0) gives atan2(2, 0), a right angle. CanReact relies on this
    // for its unnormalised vectors. The result lies between 0 and pi.
    const zk_float32 cx = a.y * b.z - a.z * b.y;
    const zk_float32 cy = a.z * b.x - a.x * b.z;
    const zk_float32 cz = a.x * b.y - a.y * b.x;
    const zk_float32 dot = a.x * b.x + a.y * b.y + a.z * b.z;
    return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), dot);
}

}  // namespace MapObjDoorComponentDetail

// A null allocator falls back to the default heap for the node array.
MapObjDoorComponent::MapObjDoorComponent(const void* doorRow, zk_uint8 instanceKind, ZKKR::ZKAllocator* allocator)
    : MapObjGimmickComponent(kActiveTaskSlot, 0),
      m_doorRow(doorRow),
      m_nodes(allocator != nullptr ? allocator : ZKKR::GetDefaultHeap()),
      m_instanceKind(instanceKind) {}

MapObjDoorComponent::~MapObjDoorComponent() = default;

ZKRF::ZKRuntimeClass* MapObjDoorComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapObjDoorComponent>();
}

zk_float32& MapObjDoorComponent::FacingLimitDegrees() {
    // Handed out by reference, so a write changes the limit for all doors; CanReact converts it at
    // each call, and a new value applies from the next test.
    static zk_float32 limit = 45.0f;
    return limit;
}

MapEntity* MapObjDoorComponent::Object() const { return MapEntity::CastFrom(GetOwner()); }

zk_int32 MapObjDoorComponent::StateIndexOf(zk_uint8 state) {
    // Index 0 stands for state 10 and also for any state not listed, so it does not prove that the
    // door is in state 10. States 21 and 50 share index 8.
    switch (state) {
        case 10:
            return 0;
        case 30:
            return 7;
        case 70:
            return 4;
        case 72:
            return 5;
        case 74:
            return 6;
        case 80:
            return 1;
        case 82:
            return 2;
        case 84:
            return 3;
        case 21:
        case 50:
            return 8;
        default:
            return 0;
    }
}

zk_int32 MapObjDoorComponent::GetDoorStateIndex() {
    return StateIndexOf(MapObjDoorServiceSlot::Get().GetStateActState(Object()));
}

bool MapObjDoorComponent::IsInstanceKind3() const { return m_instanceKind == 3; }

void MapObjDoorComponent::GetDummyPolyMatrix(Matrix44* out, zk_int32 dummyPolyId) {
    MapObjDoorServices& services = MapObjDoorServiceSlot::Get();
    if (services.GetTargetPoint(Object(), dummyPolyId, out)) return;
    // Falls back from the dummy polygon to the object itself (id -1) and then to the identity, so
    // out is filled in every case.
    if (!services.GetTargetPoint(Object(), -1, out)) *out = Matrix44::Identity();
}

bool MapObjDoorComponent::IsLocked() {
    // The flag means "unlocked": a door is locked while its lock flag is still unset. A flag id of
    // 0 means that the door has no lock at all.
    return m_lock.lockFlagId != 0 && !MapObjDoorServiceSlot::Get().GetEventFlag(m_lock.lockFlagId);
}

// More than a query: opening a locked door can show a window and set the lock flag through
// TryUnlock, and the last step acquires the door for the actor.
bool MapObjDoorComponent::CanOperate(CharacterCtrl* actor, bool close) {
    MapObjDoorServices& services = MapObjDoorServiceSlot::Get();
    if (actor == nullptr || !services.HasOperator(actor)) return false;
    if (close) {
        // A door with a lock flag is never closed by hand, locked or not.
        if (m_lock.lockFlagId != 0) return false;
    } else if (IsLocked() && !TryUnlock(actor)) {
        return false;
    }
    // An actor outside operator mode is accepted at this point, without the state tests and
    // without acquiring the door.
    if (!services.IsOperatorMode(actor)) return true;
    if (services.GetGimmickState(Object()) == 2) return false;
    // Opening needs state 10 and closing needs state 30, so a door in any other state is refused.
    if (services.GetStateActState(Object()) != (close ? 30 : 10)) return false;
    // Kept last because it takes hold of the door; an earlier place would leave the door held
    // after a later refusal.
    return services.TryAcquire(Object(), actor);
}

bool MapObjDoorComponent::CanOpen(CharacterCtrl* actor) { return CanOperate(actor, false); }

bool MapObjDoorComponent::CanClose(CharacterCtrl* actor) { return CanOperate(actor, true); }

bool MapObjDoorComponent::ReleaseOperation(CharacterCtrl* actor) {
    MapObjDoorServices& services = MapObjDoorServiceSlot::Get();
    const zk_uint8 state = services.GetStateActState(Object());
    if (state != 72 && state != 82) return false;
    // Only the character that holds the door can give it up.
    if (actor == nullptr || services.GetOwner(Object()) != actor) return false;
    services.Release(Object(), actor);
    return true;
}

bool MapObjDoorComponent::TryUnlock(CharacterCtrl* actor) {
    MapObjDoorServices& services = MapObjDoorServiceSlot::Get();
    // Without an event manager the door passes at once: no condition is tested, no window is shown
    // and no flag is set.
    if (!services.HasEventManager()) return true;
    const bool isOwner = actor != nullptr && services.IsLockOwner(actor);
    const Vector4 position = actor != nullptr ? services.GetPosition(actor) : Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    bool pass = true;
    // A lock without conditions is undone only by its flag being set elsewhere.
    if (m_lock.locationId == 0 && m_lock.requiredItem1 == 0 && m_lock.requiredItem2 == 0) pass = false;
    // Each condition with a non-zero value must hold, and a value of 0 means that it is not asked
    // for. The first failure skips the remaining tests.
    if (pass && m_lock.locationId != 0 && services.IsInEventLocation(Object(), m_lock.locationId, actor) == 0)
        pass = false;
    // The item conditions fail closed: without an inventory to search, nothing is held.
    const auto holds = [&](zk_int32 item, zk_int32 category) {
        return isOwner && services.HasInventory() && services.HasItem(actor, item, category);
    };
    if (pass && m_lock.requiredItem1 != 0 && !holds(m_lock.requiredItem1, 3)) pass = false;
    if (pass && m_lock.requiredItem2 != 0 && !holds(m_lock.requiredItem2, 2)) pass = false;

    // Filled once for both outcomes; only the message id differs between refusal and unlocking.
    MapObjDoorWindow window;
    window.option = m_lock.requiredItem1 != 0 ? 2 : 0;
    window.itemId = m_lock.requiredItem1;
    window.values[0] = services.GetEventCommonFloat(10);
    window.values[1] = 0.0f;
    window.position = position;
    if (!pass) {
        // The refusal is shown to the local player alone, and a message id of 0 keeps it silent.
        if (actor != nullptr && services.IsLocalPlayer(actor) && m_lock.lockedMessageId != 0) {
            window.messageId = m_lock.lockedMessageId;
            services.ShowEventWindow(window);
        }
        return false;
    }
    if (m_lock.unlockMessageId != 0) {
        window.messageId = m_lock.unlockMessageId;
        services.ShowEventWindow(window);
    }
    // Makes IsLocked false from now on, so the conditions are not asked again while the flag stays
    // set, and the next UpdateDoor in a closed state drops the locked bit from the nodes.
    services.SetEventFlag(m_lock.lockFlagId, true);
    return true;
}

// bit goes to the navigation nodes and record to m_doorFlags, for example 0x200 with 0x04 for
// "closed". With no nodes the record stays unset, so the bit is applied once nodes have been
// collected.
void MapObjDoorComponent::ApplyBit(zk_uint32 bit, zk_uint8 record) {
    if (m_nodes.empty() || (m_doorFlags & record) != 0) return;
    MapObjDoorServiceSlot::Get().SetNaviNodeBits(Object(), m_nodes.data(), static_cast<zk_int32>(m_nodes.size()),
                                                 bit, true);
    m_doorFlags |= record;
}

void MapObjDoorComponent::RemoveBit(zk_uint32 bit, zk_uint8 record) {
    // Without its record the bit was not applied by this door, and the nodes are left alone.
    if (m_nodes.empty() || (m_doorFlags & record) == 0) return;
    MapObjDoorServiceSlot::Get().SetNaviNodeBits(Object(), m_nodes.data(), static_cast<zk_int32>(m_nodes.size()),
                                                 bit, false);
    m_doorFlags &= static_cast<zk_uint8>(~record);
}

bool MapObjDoorComponent::Initialize() {
    if (MapObjGimmickComponent::Initialize()) return true;
    Finalize();
    return false;
}

void MapObjDoorComponent::Update(const GameFrameRecord* frame) {
    // Outside the game the base update is skipped as well, not just the door's own step.
    if (!MapObjDoorServiceSlot::Get().IsInGame()) return;
    MapObjGimmickComponent::Update(frame);
    UpdateDoor();
}

void MapObjDoorComponent::UpdateDoor() {
    MapObjDoorServices& services = MapObjDoorServiceSlot::Get();
    if (services.GetGimmickState(Object()) == 2) {
        RemoveBit(kNodeLocked, kLockedApplied);
        RemoveBit(kNodeClosed, kClosedApplied);
        // The record makes this a single write. While there are no nodes it stays unset, and the
        // removal is tried again at the next step.
        if ((m_doorFlags & kDoorBitRemoved) == 0 && !m_nodes.empty()) {
            services.SetNaviNodeBits(Object(), m_nodes.data(), static_cast<zk_int32>(m_nodes.size()), kNodePresent,
                                     false);
            m_doorFlags |= kDoorBitRemoved;
        }
        return;
    }
    // A locked door in state 10 gets 0x200 and 0x100 on its nodes and 0x14 in m_doorFlags. Once
    // the lock flag is set the next step removes 0x100 and leaves 0x04; state 30 then clears that
    // too.
    switch (services.GetStateActState(Object())) {
        case 10:
        case 70:
        case 72:
        case 84:
            ApplyBit(kNodeClosed, kClosedApplied);
            if (IsLocked()) {
                ApplyBit(kNodeLocked, kLockedApplied);
                return;
            }
            RemoveBit(kNodeLocked, kLockedApplied);
            return;
        case 30:
        case 74:
        case 80:
        case 82:
            RemoveBit(kNodeClosed, kClosedApplied);
            // Raised at each step in these states and not only on a change, since m_doorFlags
            // keeps no record of it.
            if (m_lock.lockFlagId != 0) services.SetStateActUserFlag(Object(), true);
            RemoveBit(kNodeLocked, kLockedApplied);
            return;
        default:
            // In other states, 21 and 50 among them, the nodes keep the bits they last had.
            return;
    }
}

void MapObjDoorComponent::OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) {
    MapObjGimmickComponent::OnBackreadActivate(component, level, streaming);
    if (streaming != 1) return;
    MapObjDoorServices& services = MapObjDoorServiceSlot::Get();
    if ((m_doorFlags & kNodesCollected) == 0) {
        // The flag is set only on success, so a failed collection is tried again at the next
        // stream-in.
        if (services.CollectNaviNodes(Object(), kNaviFilter, &m_nodes)) m_doorFlags |= kNodesCollected;
    }
    // Runs at each stream-in, not just at the one that collected the nodes, but only in gimmick
    // state 1.
    if ((m_doorFlags & kNodesCollected) != 0 && services.GetGimmickState(Object()) == 1 && !m_nodes.empty())
        services.SetNaviNodeBits(Object(), m_nodes.data(), static_cast<zk_int32>(m_nodes.size()), kNodePresent, true);
}

void MapObjDoorComponent::OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level,
                                               zk_uint8 streaming) {
    // The collected nodes and the records in m_doorFlags are kept when the object streams out.
    MapObjGimmickComponent::OnBackreadDeactivate(component, level, streaming);
}

bool MapObjDoorComponent::OnReaction(const Vector4& position, const Vector4& facing, const Vector4& direction) {
    if (MapObjDoorServiceSlot::Get().GetStateActState(Object()) != 74) return false;
    return MapObjGimmickComponent::OnReaction(position, facing, direction);
}

bool MapObjDoorComponent::CanReact(const Vector4& position, const Vector4& facing, const Vector4& direction) {
    using namespace MapObjDoorComponentDetail;
    Matrix44 m;
    GetDummyPolyMatrix(&m, kSideDummyPoly);
    const Vector4 flatFacing = Horizontal(facing);
    const Vector4 flatDirection = Horizontal(direction);
    // A difference equal to the limit still passes; 45 degrees becomes about 0.785 radians.
    if (AngleBetween(flatFacing, flatDirection) > FacingLimitDegrees() * kDegreesToRadians) return false;
    const Vector4 axis = m.row[2];
    // Moving exactly sideways to the axis is still accepted; only motion with a part along the
    // axis is refused.
    if (AngleBetween(axis, direction) < kHalfPi) return false;
    const Vector4 door = MapObjDoorServiceSlot::Get().GetObjectPosition(Object());
    const Vector4 toDoor = {door.x - position.x, door.y - position.y, door.z - position.z, 0.0f};
    return AngleBetween(axis, toDoor) >= kHalfPi;
}

void RegisterMapObjDoorComponents() {
    static bool s_registered = false;
    // Later calls return here, so the gimmick base and the door class are registered from this
    // function once, the base first.
    if (s_registered) return;
    s_registered = true;
    RegisterMapObjGimmickComponents();
    ZKRF::NameClass<MapObjDoorComponent>(ZKRF_NAMES("MapObjDoorComponent"));
    ZKRF::LinkBaseClass<MapObjDoorComponent, MapObjGimmickComponent>();
}
