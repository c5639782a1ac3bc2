// Collectors receive the lights the light manager hands out. The view-volume collector keeps, up
// to its capacity, the lights that touch its test volume; the pass reads them directly.
#pragma once

#include "ClassLibrary/Core/Util/PODVector.h"
#include "Title/Source/Graphics/Light/GXLightBase.h"

class GXLightCollector {
public:
    explicit GXLightCollector(zk_uint32 lightMask = 0xFFFFFFFFu) : m_lightMask(lightMask) {}
    virtual ~GXLightCollector() = default;
    // True to go on.
    virtual bool AddLight(GXLightBase* light) = 0;
    zk_uint32 GetLightMask() const { return m_lightMask; }

protected:
    zk_uint32 m_lightMask;
};

class GXViewVolumeLightCollector : public GXLightCollector {
public:
    GXViewVolumeLightCollector(ZKKR::ZKAllocator* allocator, const GXTestVolume* volume, zk_uint32 capacity,
                               zk_uint32 lightMask);

    // False at once when full; otherwise keeps the light unless it lies outside the volume, and
    // answers whether there is still room.
    bool AddLight(GXLightBase* light) override;

    GXLightBase* const* begin() const { return m_lights.begin(); }
    GXLightBase* const* end() const { return m_lights.end(); }
    zk_size_t GetCount() const { return m_lights.size(); }
    const GXTestVolume* GetTestVolume() const { return m_volume; }
    zk_uint32 GetCapacity() const { return m_capacity; }

private:
    const GXTestVolume* m_volume;
    ZKUT::PODVector<GXLightBase*> m_lights;
    zk_uint32 m_capacity;
};
