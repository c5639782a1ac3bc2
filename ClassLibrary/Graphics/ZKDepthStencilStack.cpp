/*
 * Keeps the device's depth-stencil binding in step with an array of counted references. The entry
 * at m_count is the surface the stack bound last, and the entries below it are those that later
 * pops bind again.
 */
#include "ClassLibrary/Graphics/ZKDepthStencilStack.h"

#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKSurface.h"

namespace ZKGR {

ZKDepthStencilStack::~ZKDepthStencilStack() { Clear(); }

bool ZKDepthStencilStack::Push(ZKSurface* surface) {
    // A push also fills the entry after m_count, so the last one accepted moves the count from 14
    // to 15.
    if (m_device == nullptr || m_count >= kEntries - 1) return false;
    // Keep the surface bound now, so the matching pop can bind it again.
    m_entries[m_count].Reset(m_device->GetDepthStencilSurface());
    m_device->SetDepthStencilSurface(surface);
    ++m_count;
    m_entries[m_count].Reset(surface);
    m_current = surface;
    return true;
}

bool ZKDepthStencilStack::Pop() {
    if (m_device == nullptr || m_count <= 0) return false;
    --m_count;
    m_device->SetDepthStencilSurface(m_entries[m_count].Get());
    m_entries[m_count + 1].Reset(nullptr);
    m_current = m_entries[m_count].Get();
    return true;
}

void ZKDepthStencilStack::Clear() {
    for (ZKGfxRefPtr<ZKSurface>& entry : m_entries) entry.Reset(nullptr);
    m_count = 0;
    m_current = nullptr;
    m_device = nullptr;
}

}  // namespace ZKGR
