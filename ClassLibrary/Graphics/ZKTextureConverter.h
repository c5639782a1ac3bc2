// Conversion of a texture into a linear-layout copy. The interface mirrors the compressor's; on
// this platform the only implementation refuses every request, so callers take their own path.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "Platform/D3D9/D3D9.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKGR {

class ZKDrawDevice;
class ZKTextureBase;

class ZKTextureConverter {
public:
    virtual ~ZKTextureConverter() {}
    virtual bool BeginNew(ZKTextureBase* source, zk_int32 formatCode, zk_uint32 options, zk_uint32 unused1,
                          zk_uint32 unused2, ZKKR::ZKAllocator* allocator) = 0;
    virtual bool BeginNewDefault(ZKTextureBase* source, zk_int32 formatCode) = 0;
    virtual bool Begin(ZKTextureBase* source, ZKTextureBase* destination, zk_uint32 options,
                       ZKKR::ZKAllocator* allocator) = 0;
    virtual bool ConvertAll() = 0;
    virtual bool ConvertLevel(zk_uint32 level, const RECT* rect) = 0;
    virtual void End() = 0;
    virtual bool GetDestination(ZKGfxRefPtr<ZKTextureBase>& holder) = 0;
    virtual bool TakeDestination(ZKTextureBase** out) = 0;
};

// Refuses everything: every operation answers false or does nothing.
class ZKLinearFormatTextureConverter : public ZKTextureConverter {
public:
    explicit ZKLinearFormatTextureConverter(ZKDrawDevice* device) : m_device(device) {}

    bool BeginNew(ZKTextureBase*, zk_int32, zk_uint32, zk_uint32, zk_uint32, ZKKR::ZKAllocator*) override {
        return false;
    }
    bool BeginNewDefault(ZKTextureBase*, zk_int32) override { return false; }
    bool Begin(ZKTextureBase*, ZKTextureBase*, zk_uint32, ZKKR::ZKAllocator*) override { return false; }
    bool ConvertAll() override { return false; }
    bool ConvertLevel(zk_uint32, const RECT*) override { return false; }
    void End() override {}
    bool GetDestination(ZKGfxRefPtr<ZKTextureBase>&) override { return false; }
    bool TakeDestination(ZKTextureBase**) override { return false; }

    ZKDrawDevice* GetDevice() const { return m_device; }

private:
    ZKDrawDevice* m_device;
};

}  // namespace ZKGR
