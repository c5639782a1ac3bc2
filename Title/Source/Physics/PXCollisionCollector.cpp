/*
 * Turns the contact points the kit reports into the game's own results. The fixed collector writes
 * one full record per point into an array supplied by its creator, while the entity collector
 * keeps just the distinct owners of the B bodies. Both answer false once full.
 */
#include "Title/Source/Physics/PXCollisionCollector.h"

#include <cstring>

#include "Platform/Havok/hkpQuery.h"
#include "Title/Source/Physics/Body/PXEntity.h"

namespace PXCollisionCollectorImpl {
Vector4 ToVector(const hkVector4& v) { return Vector4{v.x, v.y, v.z, v.w}; }
zk_int32 ToKey(hkpShapeKey key) { return static_cast<zk_int32>(key); }
}  // namespace PXCollisionCollectorImpl

PXCollisionCollectorBase::~PXCollisionCollectorBase() = default;

// The records are written straight into hits, which must have room for capacity entries and
// outlive the collector. A negative capacity counts as 0.
PXFixedCollisionCollector::PXFixedCollisionCollector(PXCollisionHit* hits, zk_int32 capacity)
    : m_capacity(capacity < 0 ? 0 : capacity), m_hits(hits) {}

void PXFixedCollisionCollector::MakeHit(PXCollisionHit& hit, const hkpRootCdPoint& point, bool isCastPoint,
                                        bool recordBodyA) {
    using namespace PXCollisionCollectorImpl;
    // Clearing first means that whatever is not set below reads as zero or null, including the one
    // of fraction and distance that this kind of point does not use.
    std::memset(static_cast<void*>(&hit), 0, sizeof(hit));
    hit.position = ToVector(point.m_contact.m_position);
    hit.normal = ToVector(point.m_contact.m_separatingNormal);
    hit.flags = PXCollisionHit::kFlagValid;
    if (isCastPoint) {
        // For a cast point the contact's distance slot carries the cast fraction; for a start
        // point it is a real distance.
        hit.fraction = point.m_contact.getDistance();
        hit.flags |= PXCollisionHit::kFlagCastPoint;
    } else {
        hit.distance = point.m_contact.getDistance();
        hit.flags |= PXCollisionHit::kFlagStartPoint;
    }
    if (recordBodyA) {
        hit.collidableA = point.m_rootCollidableA;
        hit.shapeKeyA = ToKey(point.m_shapeKeyA);
        hit.linkA = PXEntityLink::OfCollidable(point.m_rootCollidableA);
    } else {
        // Zero could be a real shape key, so -1 marks the missing one; collidableA and linkA stay
        // null from the clearing.
        hit.shapeKeyA = -1;
    }
    hit.collidableB = point.m_rootCollidableB;
    hit.shapeKeyB = ToKey(point.m_shapeKeyB);
    hit.linkB = PXEntityLink::OfCollidable(point.m_rootCollidableB);
}

bool PXFixedCollisionCollector::AddCdPoint(const hkpRootCdPoint& point, bool isCastPoint) {
    if (IsFull()) return false;
    PXCollisionHit hit;
    MakeHit(hit, point, isCastPoint, m_recordBodyA);
    PushHit(hit);
    return true;
}

PXCollisionHit* PXFixedCollisionCollector::GetHit(zk_int32 index) {
    // The bound is the number of hits stored, not the capacity, as later records hold nothing yet.
    if (index < 0 || index >= m_count) return nullptr;
    return &m_hits[index];
}

void PXFixedCollisionCollector::PushHit(const PXCollisionHit& hit) {
    // A full collector takes nothing: a push past the capacity would write outside the records.
    if (IsFull()) return;
    m_hits[m_count] = hit;
    ++m_count;
}

PXCollidingEntityCollector::PXCollidingEntityCollector(ZKKR::ZKAllocator* allocator, zk_int32 maximum)
    : m_entities(allocator), m_maximum(maximum) {}

bool PXCollidingEntityCollector::AddCdPoint(const hkpRootCdPoint& point, bool isCastPoint) {
    (void)isCastPoint;
    if (IsFull()) return false;
    const PXEntityLink* link = PXEntityLink::OfCollidable(point.m_rootCollidableB);
    // A body without an owning entity adds nothing but still answers true, as there is room for
    // later points.
    if (link == nullptr || link->owner == nullptr) return true;
    // Several contacts with one entity use a single place: three points on the same owner leave
    // one entry. The search is linear, so its cost grows with the entities held.
    for (PXEntity* held : m_entities) {
        if (held == link->owner) return true;
    }
    m_entities.push_back(link->owner);
    return true;
}
