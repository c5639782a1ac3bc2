/*
 * Wraps a Direct3D 9 occlusion query that is given up on device loss and made again after a reset.
 * The native query is made first and the registration for notices second; the registration then
 * lasts until destruction, so a repeated Create replaces the native object without registering
 * twice.
 */
#include "ClassLibrary/Graphics/ZKQuery.h"

#include "ClassLibrary/Graphics/ZKDrawDevice.h"

namespace ZKGR {

ZKQuery::~ZKQuery() {
    // Unregistering comes first, so the device keeps no handler for an object that is going away.
    if (m_registered && m_device != nullptr) m_device->UnregisterDeviceLostHandler(this);
    ReleaseNative();
}

void ZKQuery::ReleaseNative() {
    if (m_query != nullptr) m_query->Release();
    m_query = nullptr;
}

bool ZKQuery::Create(zk_int32 unused) {
    (void)unused;
    IDirect3DDevice9* device = m_device != nullptr ? m_device->GetD3DDevice() : nullptr;
    if (device == nullptr) return false;
    ReleaseNative();
    if (FAILED(device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &m_query)) || m_query == nullptr) {
        m_query = nullptr;
        return false;
    }
    if (!m_registered) {
        if (m_device->RegisterDeviceLostHandler(this) < 0) {
            ReleaseNative();
            return false;
        }
        m_registered = true;
    }
    return true;
}

HRESULT ZKQuery::ReadPixels(DWORD* pixels) {
    if (m_query == nullptr) return D3DERR_INVALIDCALL;
    DWORD count = 0;
    const HRESULT result = m_query->GetData(&count, sizeof(count), m_flags);
    if (result == D3D_OK) {
        m_flags = 0;
        if (pixels != nullptr) *pixels = count;
    } else if (result == D3DERR_DEVICELOST) {
        m_flags = 0;
        if (pixels != nullptr) *pixels = 0;
    }
    return result;
}

void ZKQuery::OnDeviceLost() { ReleaseNative(); }

void ZKQuery::OnDeviceReset() {
    IDirect3DDevice9* device = m_device != nullptr ? m_device->GetD3DDevice() : nullptr;
    // A query still held is kept, since CreateQuery would overwrite its pointer and leak the
    // reference.
    if (device == nullptr || m_query != nullptr) return;
    if (FAILED(device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &m_query))) m_query = nullptr;
}

}  // namespace ZKGR
