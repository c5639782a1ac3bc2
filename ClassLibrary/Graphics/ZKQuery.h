// One occlusion query of the device. It lives in the default pool, so it registers for device-lost
// notices: loss gives the native query back and a reset makes a new one (a failure leaves it
// without one, and reads then fail until the next reset). Main thread only.
#pragma once

#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "Platform/D3D9/D3D9.h"

namespace ZKGR {

class ZKDrawDevice;

class ZKQuery : public ZKGfxReferenceCountObject {
public:
    ZKQuery(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator) : ZKGfxReferenceCountObject(allocator), m_device(device) {}
    // Unregisters from the device and releases the native query.
    ~ZKQuery() override;

    // Makes the occlusion query and registers for device-lost notices; false when either fails
    // (nothing is kept then). The argument is not read.
    bool Create(zk_int32 unused);

    // Reads the pixel count without waiting, passing the flags word: D3D_OK or D3DERR_DEVICELOST
    // clear the flags word (a lost device counts 0 pixels); S_FALSE while not ready, or a failure
    // (no native query), leave pixels untouched.
    HRESULT ReadPixels(DWORD* pixels);

    ZKDrawDevice* GetDevice() const { return m_device; }
    IDirect3DQuery9* GetNative() const { return m_query; }
    zk_uint32 GetWord() const { return m_word; }
    zk_uint32 GetFlags() const { return m_flags; }
    void SetFlags(zk_uint32 flags) { m_flags = flags; }

    void OnDeviceLost();
    void OnDeviceReset();

private:
    void ReleaseNative();

    ZKDrawDevice* m_device;
    IDirect3DQuery9* m_query = nullptr;
    zk_uint32 m_word = 0;
    zk_uint32 m_flags = 0;
    bool m_registered = false;
};

}  // namespace ZKGR
