#include "ClassLibrary/Graphics/ZKDepthStencilStack.h"

#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKSurface.h"

namespace ZKGR {

ZKDepthStencilStack::~ZKDepthStencilStack() { Clear(); }

void ZKDepthStencilStack::Assign(zk_int32 index, ZKSurface* surface) {
    if (surface != nullptr) surface->AddRef();
    ZKSurface* previous = m_entries[index];
    m_entries[index] = surface;
    if (previous != nullptr) previous->Unref();
}

bool ZKDepthStencilStack::Push(ZKSurface* surface) {
    if (m_device == nullptr || m_count >= kEntries - 1) return false;
    // Keep the surface bound now, so the matching pop can bind it again.
    Assign(m_count, m_device->GetDepthStencilSurface());
    m_device->SetDepthStencilSurface(surface);
    ++m_count;
    Assign(m_count, surface);
    m_current = surface;
    return true;
}

bool ZKDepthStencilStack::Pop() {
    if (m_device == nullptr || m_count <= 0) return false;
    --m_count;
    m_device->SetDepthStencilSurface(m_entries[m_count]);
    Assign(m_count + 1, nullptr);
    m_current = m_entries[m_count];
    return true;
}

void ZKDepthStencilStack::Clear() {
    for (zk_int32 i = 0; i < kEntries; ++i) Assign(i, nullptr);
    m_count = 0;
    m_current = nullptr;
    m_device = nullptr;
}

}  // namespace ZKGR
