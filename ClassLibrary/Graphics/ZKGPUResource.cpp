/*
 * Answers whether a resource is bound to a draw device by comparing it with the binding slots the
 * device caches; the native device is not asked. The type code picks which slots are searched, and
 * the first hit ends the search. The answer is only as current as those caches, so the question
 * belongs on the thread that drives the device.
 */
#include "ClassLibrary/Graphics/ZKGPUResource.h"

#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "ClassLibrary/Graphics/ZKSurface.h"
#include "ClassLibrary/Graphics/ZKTexture.h"

namespace ZKGR {

namespace ZKGPUResourceImpl {

// Reads one binding slot as a counted reference held for the comparison only.
template <class T>
bool SlotHolds(T* slot, const ZKGPUResource* resource) {
    const ZKGfxRefPtr<T> held(slot);
    // The upcast gives both sides the same base pointer type, so this is a test of object
    // identity; an empty slot never matches.
    return held.Get() != nullptr && static_cast<const ZKGPUResource*>(held.Get()) == resource;
}

}  // namespace ZKGPUResourceImpl

bool ZKGPUResource::IsBound() const { return m_device != nullptr && IsBound(m_device); }

bool ZKGPUResource::IsBound(ZKDrawDevice* device) const {
    using ZKGPUResourceImpl::SlotHolds;
    if (device == nullptr) return false;
    switch (GetResourceType()) {
        case kResourceVertexBuffer:
            for (zk_int32 stream = 0; stream < kDrawDeviceStreams; ++stream) {
                if (SlotHolds(device->GetStreamSource(stream), this)) return true;
            }
            return false;
        case kResourceIndexBuffer:
            return SlotHolds(device->GetIndices(), this);
        case kResourceSurface:
            for (zk_int32 target = 0; target < kDrawDeviceRenderTargets; ++target) {
                if (SlotHolds(device->GetRenderTarget(target), this)) return true;
            }
            // A surface can also be the depth-stencil binding, so that slot is tried after the
            // four targets miss.
            return SlotHolds(device->GetDepthStencilSurface(), this);
        case kResourceVertexDeclaration:
            return SlotHolds(device->GetVertexDeclaration(), this);
        case kResourceVertexShader:
            return SlotHolds(device->GetVertexShader(), this);
        case kResourcePixelShader:
            return SlotHolds(device->GetPixelShader(), this);
        case kResourceTexture2D:
        case kResourceTextureCube:
        case kResourceTextureLine:
        case 6:
        case kResourceTextureVolume:
            // All 20 stages are searched, so the vertex-texture samplers at 16 to 19 count as
            // well.
            for (zk_int32 stage = 0; stage < kDrawDeviceSamplers; ++stage) {
                if (SlotHolds(device->GetTexture(stage), this)) return true;
            }
            return false;
        // The texture array code 0 ends here too, as no slot is searched for it.
        default:
            return false;
    }
}

}  // namespace ZKGR
