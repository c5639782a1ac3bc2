// The immediate draw context's stack of depth-stencil surfaces over the draw device: a push binds
// a surface and remembers the one it replaced, a pop binds the remembered one again. Holds up to
// 15 outstanding pushes; every entry is a counted reference.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"

namespace ZKGR {

class ZKDrawDevice;
class ZKSurface;

class ZKDepthStencilStack {
public:
    static constexpr zk_int32 kEntries = 16;

    ZKDepthStencilStack() = default;
    explicit ZKDepthStencilStack(ZKDrawDevice* device) : m_device(device) {}
    ~ZKDepthStencilStack();
    ZKDepthStencilStack(const ZKDepthStencilStack&) = delete;
    ZKDepthStencilStack& operator=(const ZKDepthStencilStack&) = delete;

    void SetDevice(ZKDrawDevice* device) { m_device = device; }
    ZKDrawDevice* GetDevice() const { return m_device; }

    // False with 15 pushes outstanding or without a device; surface may be null.
    bool Push(ZKSurface* surface);
    // False with no push outstanding; binds the surface from before the matching push.
    bool Pop();
    // Drops every reference and forgets the device.
    void Clear();

    zk_int32 GetCount() const { return m_count; }
    // The surface in entry [count] (no reference added).
    ZKSurface* GetTop() const { return m_entries[m_count].Get(); }
    // The context's current depth-stencil surface.
    ZKSurface* GetCurrent() const { return m_current; }

private:
    ZKDrawDevice* m_device = nullptr;
    ZKGfxRefPtr<ZKSurface> m_entries[kEntries];
    zk_int32 m_count = 0;
    ZKSurface* m_current = nullptr;
};

}  // namespace ZKGR
