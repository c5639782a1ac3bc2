/*
 * Filters the lights handed to it through an optional test volume into a bounded list, and uses
 * the return value to tell the caller whether to send more.
 */
#include "Title/Source/Graphics/Light/GXViewVolumeLightCollector.h"

#include "Framework/Source/Draw/GX/GXTestVolume.h"

GXViewVolumeLightCollector::GXViewVolumeLightCollector(ZKKR::ZKAllocator* allocator, const GXTestVolume* volume,
                                                       zk_uint32 capacity, zk_uint32 lightMask)
    : GXLightCollector(lightMask), m_volume(volume), m_lights(allocator), m_capacity(capacity) {}

bool GXViewVolumeLightCollector::AddLight(GXLightBase* light) {
    if (m_lights.size() >= m_capacity) return false;
    // A null light is skipped without taking a slot.
    if (light == nullptr) return true;
    // Without a volume nothing is culled.
    if (m_volume == nullptr || light->TestVolume(*m_volume) != 0) {
        // A list that cannot grow stops the collection.
        if (!m_lights.TryPushBack(light)) return false;
    }
    // With capacity 2, the second kept light already answers false.
    return m_lights.size() < m_capacity;
}
