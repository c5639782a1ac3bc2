// The kit's base types: vectors, rotations, transforms, results and reference-counted objects.
#pragma once

#include <cstddef>
#include <cstdint>

// Starts fetching [at, at + bytes) into the cache: a hint that never reads the memory and never
// faults, whatever the address.
inline void hkPrefetch(const void* at, size_t bytes) {
    const char* p = static_cast<const char*>(at);
    for (size_t offset = 0; offset < bytes; offset += 64) __builtin_prefetch(p + offset);
}

struct hkVector4 {
    float x, y, z, w;
};

// Translation, rotation quaternion (x, y, z, w) and scale.
struct hkQsTransform {
    hkVector4 m_translation;
    hkVector4 m_rotation;
    hkVector4 m_scale;

    static hkQsTransform identity();
};

// A unit quaternion (x, y, z, w).
struct hkQuaternion {
    hkVector4 m_vec{0.0f, 0.0f, 0.0f, 1.0f};
};

// A rigid transform: rotation as three column vectors, then the translation.
struct hkTransform {
    hkVector4 m_rotation[3]{{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};
    hkVector4 m_translation{0.0f, 0.0f, 0.0f, 0.0f};

    static hkTransform identity() { return hkTransform(); }
    // The rotation of a unit quaternion and a translation.
    static hkTransform fromQuaternion(const hkQuaternion& rotation, const hkVector4& translation);
    hkQuaternion getRotationQuaternion() const;
};

// A 4x4 matrix as four columns; the fourth holds the translation (points are columns).
struct hkMatrix4 {
    hkVector4 m_cols[4]{{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};

    static hkMatrix4 identity() { return hkMatrix4(); }
};

struct hkAabb {
    hkVector4 m_min;
    hkVector4 m_max;
};

enum hkResult : int32_t { HK_SUCCESS = 0, HK_FAILURE = 1 };

// Reference counts of kit objects. Objects that live in a packfile block are never deleted by
// their count: the block's unload ends them. Objects the kit creates on the heap (worlds, bodies,
// shapes, filters, pools) mark themselves owned by their count and delete themselves when the
// last reference goes.
class hkReferencedObject {
public:
    hkReferencedObject() = default;
    hkReferencedObject(const hkReferencedObject&) = delete;
    hkReferencedObject& operator=(const hkReferencedObject&) = delete;
    virtual ~hkReferencedObject() = default;

    void addReference() { ++m_referenceCount; }
    void removeReference() {
        if (--m_referenceCount == 0 && m_ownedByCount) delete this;
    }
    int32_t getReferenceCount() const { return m_referenceCount; }
    bool isOwnedByCount() const { return m_ownedByCount; }
    // A packfile's loader clears this on the objects it builds in its block.
    void setOwnedByCount(bool owned) { m_ownedByCount = owned; }

private:
    int32_t m_referenceCount = 1;
    bool m_ownedByCount = false;
};
