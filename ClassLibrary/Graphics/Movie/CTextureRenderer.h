// The movie's video renderer: takes 24-bit bottom-up BGR frames on the streaming thread into a
// staging buffer laid out like the textures (top-down), and on the main thread copies the newest
// frame into the other of its two textures (X8R8G8B8, or A1R5G5B5 where the device gives that).
// Dynamic default-pool textures where the device offers them, else managed ones; power-of-two
// sizes where the device needs them. The staging buffer and the frame-ready flag are shared by
// the two threads under one critical section.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Platform/D3D9/D3D9.h"
#include "Platform/DShow/DShow.h"

namespace Movie {

// {71771540-2017-11CF-AE26-0020AFD79767}
extern const CLSID CLSID_TextureRenderer;

class CTextureRenderer : public CBaseVideoRenderer {
public:
    // Starts with no reference; result S_OK.
    CTextureRenderer(IDirect3DDevice9* device, HRESULT* result);

    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT SetMediaType(const CMediaType* type) override;
    HRESULT DoRenderSample(IMediaSample* sample) override;

    // The texture holding the newest frame (no reference added), or null when no frame is ready
    // or the texture could not be filled.
    IDirect3DTexture9* GetFrameTexture();
    // Device loss: both textures go; reset: they are made again (a failure leaves none).
    void ReleaseTextures();
    HRESULT RecreateTextures();

    zk_uint32 GetVideoWidth() const { return m_width; }
    zk_uint32 GetVideoHeight() const { return m_height; }
    zk_uint32 GetSourcePitch() const { return m_sourcePitch; }
    zk_uint32 GetTextureWidth() const { return m_textureWidth; }
    zk_uint32 GetTextureHeight() const { return m_textureHeight; }
    zk_uint32 GetTexturePitch() const { return m_texturePitch; }
    D3DFORMAT GetTextureFormat() const { return m_format; }
    bool IsDynamic() const { return m_dynamic; }
    IDirect3DTexture9* GetTexture(zk_int32 index) const { return index == 0 || index == 1 ? m_textures[index] : nullptr; }

    // One bottom-up BGR frame (rows of sourcePitch) into a top-down destination of the format;
    // E_FAIL for a format other than X8R8G8B8 or A1R5G5B5.
    static HRESULT ConvertFrame(const zk_uint8* source, zk_uint32 sourcePitch, zk_uint32 width, zk_uint32 height,
                                D3DFORMAT format, zk_uint8* destination, zk_uint32 destinationPitch);

protected:
    ~CTextureRenderer() override;

private:
    HRESULT SetUpTextures(const D3DCAPS9& caps);
    HRESULT CreateTextures();
    void ReleaseTexturesLocked();

    IDirect3DDevice9* m_device;
    IDirect3DTexture9* m_textures[2] = {};
    zk_int32 m_current = 0;  // the texture filled last
    zk_uint8* m_staging = nullptr;
    bool m_frameReady = false;
    bool m_dynamic = false;
    bool m_allowDynamic = true;
    zk_uint32 m_width = 0;
    zk_uint32 m_height = 0;
    zk_uint32 m_sourcePitch = 0;
    zk_uint32 m_textureWidth = 0;
    zk_uint32 m_textureHeight = 0;
    D3DFORMAT m_format = D3DFMT_UNKNOWN;
    zk_uint32 m_texturePitch = 0;
    CCritSec m_lock;
};

}  // namespace Movie
