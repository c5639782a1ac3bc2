// The hit record of every physics query and the collectors that receive the kit's contact points.
// Queries allocate nothing: the fixed collectors keep their records in caller storage or inside
// the object; only PXCollidingEntityCollector grows its vector.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/PODVector.h"

namespace ZKKR {
class ZKAllocator;
}
class PXEntity;
struct PXEntityLink;
class hkpCollidable;
struct hkpRootCdPoint;

// One hit of a query. A collector zeroes the whole record before it fills it.
struct PXCollisionHit {
    enum Flags : zk_uint32 {
        kFlagValid = 0x1 | 0x2,  // always set
        kFlagStartPoint = 0x4,   // distance is valid: the bodies overlap at the start
        kFlagCastPoint = 0x10,   // fraction is valid
    };
    Vector4 position;
    Vector4 normal;  // xyz the separating normal, w the signed distance of the contact
    Vector4 unused;
    zk_float32 distance;
    zk_float32 fraction;
    zk_uint32 flags;
    PXEntityLink* linkA;
    PXEntityLink* linkB;
    const hkpCollidable* collidableA;
    const hkpCollidable* collidableB;
    zk_int32 shapeKeyA;  // -1 when body A is not recorded
    zk_int32 shapeKeyB;
};

// Receives the contact points of a query.
class PXCollisionCollectorBase {
public:
    PXCollisionCollectorBase() = default;
    PXCollisionCollectorBase(const PXCollisionCollectorBase&) = delete;
    PXCollisionCollectorBase& operator=(const PXCollisionCollectorBase&) = delete;
    virtual ~PXCollisionCollectorBase();
    // Takes one point; false stops the query.
    virtual bool AddCdPoint(const hkpRootCdPoint& point, bool isCastPoint) = 0;
    virtual bool IsSingleResult() const { return false; }
    virtual void Reset() = 0;
    virtual bool IsFull() const = 0;

    // Hits sorted nearest first; a single-result query keeps the nearest.
    bool m_closest = false;
    // The query also reports what overlaps the query shape at its start.
    bool m_startPoints = false;
    // Cleared by the sphere and box casts: their body A is the temporary query shape.
    bool m_recordBodyA = true;
};

// The collectors that keep PXCollisionHit records.
class PXCollisionCollector : public PXCollisionCollectorBase {
public:
    virtual zk_int32 GetCount() const = 0;
    virtual PXCollisionHit* GetHit(zk_int32 index) = 0;
    // Appends a copy; callers test IsFull first.
    virtual void PushHit(const PXCollisionHit& hit) = 0;
};

// A collector over caller-provided records. A full collector takes nothing more.
class PXFixedCollisionCollector : public PXCollisionCollector {
public:
    PXFixedCollisionCollector(PXCollisionHit* hits, zk_int32 capacity);
    bool AddCdPoint(const hkpRootCdPoint& point, bool isCastPoint) override;
    bool IsSingleResult() const override { return m_capacity == 1; }
    void Reset() override { m_count = 0; }
    bool IsFull() const override { return m_count >= m_capacity; }
    zk_int32 GetCount() const override { return m_count; }
    // Null for an index outside [0, count).
    PXCollisionHit* GetHit(zk_int32 index) override;
    void PushHit(const PXCollisionHit& hit) override;

    // The hit record a point makes (fields as AddCdPoint fills them).
    static void MakeHit(PXCollisionHit& hit, const hkpRootCdPoint& point, bool isCastPoint, bool recordBodyA);

private:
    zk_int32 m_capacity;
    PXCollisionHit* m_hits;
    zk_int32 m_count = 0;
};

// The same collector with room for N hits inside the object.
template <zk_int32 N>
class TPXFixedCollisionCollector : public PXFixedCollisionCollector {
public:
    TPXFixedCollisionCollector() : PXFixedCollisionCollector(m_storage, N) {}

private:
    alignas(16) PXCollisionHit m_storage[N];
};

// Keeps the distinct entities behind the hit bodies, up to a maximum.
class PXCollidingEntityCollector : public PXCollisionCollectorBase {
public:
    PXCollidingEntityCollector(ZKKR::ZKAllocator* allocator, zk_int32 maximum);
    // Ignores bodies without a link or owner and entities already held; false once full.
    bool AddCdPoint(const hkpRootCdPoint& point, bool isCastPoint) override;
    bool IsSingleResult() const override { return m_maximum == 1; }
    void Reset() override { m_entities.clear(); }
    bool IsFull() const override { return static_cast<zk_int32>(m_entities.size()) >= m_maximum; }

    zk_int32 GetCount() const { return static_cast<zk_int32>(m_entities.size()); }
    PXEntity* GetEntity(zk_int32 index) const { return m_entities[static_cast<zk_size_t>(index)]; }

private:
    ZKUT::PODVector<PXEntity*> m_entities;
    zk_int32 m_maximum;
};
