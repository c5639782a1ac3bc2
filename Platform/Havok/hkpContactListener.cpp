// Contact event records.
#include "Platform/Havok/hkpContactListener.h"

#include "Platform/Havok/hkpEntity.h"

const hkpShapeKey* hkpContactPointEvent::getShapeKeys(int32_t bodyIndex) const {
    if (bodyIndex < 0 || bodyIndex > 1 || m_bodies[bodyIndex] == nullptr) return nullptr;
    if (m_bodies[bodyIndex]->getNumShapeKeysInContactPointProperties() <= 0) return nullptr;
    // The result points into this event's own storage, so a caller must copy the key to keep it
    // longer.
    return &m_shapeKeyStorage[bodyIndex];
}
