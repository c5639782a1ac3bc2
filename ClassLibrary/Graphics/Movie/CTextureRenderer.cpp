/*
 * Receives RGB24 video samples as a DirectShow renderer and turns them into Direct3D 9 textures.
 * SetMediaType fixes the sizes and creates two textures and a staging buffer; DoRenderSample
 * converts each sample into that buffer; GetFrameTexture copies it into the texture not handed out
 * last. The staging step keeps sample delivery free of texture locks. These calls share their
 * state under m_lock, and the helpers that take no lock rely on their caller for it.
 */
#include "ClassLibrary/Graphics/Movie/CTextureRenderer.h"

#include <cstdlib>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTrace.h"

namespace Movie {

const CLSID CLSID_TextureRenderer = {0x71771540, 0x2017, 0x11CF, {0xAE, 0x26, 0x00, 0x20, 0xAF, 0xD7, 0x97, 0x67}};

namespace CTextureRendererDetail {

// Starts at 2, so 0 and 1 also give 2; 640 gives 1024 and 512 stays 512. The second test stops at
// the top bit, since one more shift would give 0 and the loop would not end.
zk_uint32 NextPowerOfTwo(zk_uint32 value) {
    zk_uint32 result = 2;
    while (result < value && result < 0x80000000u) result <<= 1;
    return result;
}

}  // namespace CTextureRendererDetail

CTextureRenderer::CTextureRenderer(IDirect3DDevice9* device, HRESULT* result)
    : CBaseVideoRenderer(CLSID_TextureRenderer, u"Texture Renderer", nullptr, result), m_device(device) {
    if (m_device != nullptr) m_device->AddRef();
}

CTextureRenderer::~CTextureRenderer() {
    ReleaseTexturesLocked();
    std::free(m_staging);
    // The device reference taken in the constructor goes last, after the textures created from it.
    if (m_device != nullptr) m_device->Release();
}

HRESULT CTextureRenderer::CheckMediaType(const CMediaType* type) {
    if (type == nullptr) return E_POINTER;
    if (*type->FormatType() != FORMAT_VideoInfo) return E_INVALIDARG;
    // RGB24 is the one source layout ConvertFrame reads, so other subtypes are refused here.
    if (*type->Type() == MEDIATYPE_Video && *type->Subtype() == MEDIASUBTYPE_RGB24) return S_OK;
    return E_FAIL;
}

HRESULT CTextureRenderer::SetMediaType(const CMediaType* type) {
    if (type == nullptr) return E_POINTER;
    // The format block comes from the stream: it must hold a whole header and a sane size.
    if (*type->FormatType() != FORMAT_VideoInfo || type->Format() == nullptr ||
        type->FormatLength() < sizeof(VIDEOINFOHEADER)) {
        return E_INVALIDARG;
    }
    VIDEOINFOHEADER header;
    std::memcpy(&header, type->Format(), sizeof header);
    const LONG width = header.bmiHeader.biWidth;
    const LONG height = header.bmiHeader.biHeight;
    // The bound keeps the arithmetic below in range: the widest row is 49152 bytes, and the
    // negation of height cannot overflow.
    constexpr LONG kMaxEdge = 16384;
    if (width <= 0 || width > kMaxEdge || height == 0 || height < -kMaxEdge || height > kMaxEdge) return E_INVALIDARG;
    // Locked only after the checks, so a type refused above leaves the current set-up untouched.
    CAutoLock lock(&m_lock);
    m_width = static_cast<zk_uint32>(width);
    m_height = static_cast<zk_uint32>(height < 0 ? -height : height);
    // Bitmap rows are padded to a multiple of four bytes: 638 pixels take 1914 bytes and a pitch
    // of 1916.
    m_sourcePitch = (m_width * 3u + 3u) & ~3u;
    D3DCAPS9 caps{};
    HRESULT result = E_FAIL;
    if (m_device != nullptr && SUCCEEDED(m_device->GetDeviceCaps(&caps))) {
        m_dynamic = m_allowDynamic && (caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES) != 0;
        result = SetUpTextures(caps);
    }
    if (FAILED(result)) {
        // The sizes above already describe the new type: a staging buffer made for the old one
        // must not stay beside them, or the next sample is converted past its end.
        std::free(m_staging);
        m_staging = nullptr;
        m_frameReady = false;
    }
    return result;
}

// Expects m_lock to be held and the frame size set. The textures come first because the staging
// buffer takes its row pitch from them.
HRESULT CTextureRenderer::SetUpTextures(const D3DCAPS9& caps) {
    m_textureWidth = m_width;
    m_textureHeight = m_height;
    if ((caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0) {
        if ((caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) != 0) {
            // Conditional support lets the frame keep its own size, but managed textures are then
            // used. Without it, 640 by 480 becomes a 1024 by 512 texture with the frame in one
            // corner.
            m_dynamic = false;
        } else {
            m_textureWidth = CTextureRendererDetail::NextPowerOfTwo(m_width);
            m_textureHeight = CTextureRendererDetail::NextPowerOfTwo(m_height);
        }
    }
    const HRESULT created = CreateTextures();
    if (FAILED(created)) return created;
    D3DLOCKED_RECT locked{};
    IDirect3DTexture9* texture = m_textures[m_current];
    // Locked only to learn the pitch, which the driver chooses. The discard flag is valid for
    // dynamic textures alone, so it follows m_dynamic.
    if (FAILED(texture->LockRect(0, &locked, nullptr, m_dynamic ? D3DLOCK_DISCARD : 0))) return E_FAIL;
    texture->UnlockRect(0);
    if (locked.Pitch <= 0) return E_FAIL;
    m_texturePitch = static_cast<zk_uint32>(locked.Pitch);
    // Staging rows use the texture's pitch but only the frame's height: 480 rows at a pitch of
    // 2560 take 1228800 bytes.
    const zk_uint64 size = static_cast<zk_uint64>(m_height) * m_texturePitch;
    void* staging = std::calloc(1, static_cast<size_t>(size));
    if (staging == nullptr) return E_OUTOFMEMORY;
    std::free(m_staging);
    m_staging = static_cast<zk_uint8*>(staging);
    // The new buffer holds no picture yet, so GetFrameTexture answers null until a sample has been
    // converted.
    m_frameReady = false;
    D3DSURFACE_DESC desc{};
    if (FAILED(texture->GetLevelDesc(0, &desc))) return E_FAIL;
    // DoRenderSample converts to the format the texture reports, not to the one requested.
    m_format = desc.Format;
    if (m_format != D3DFMT_X8R8G8B8 && m_format != D3DFMT_A1R5G5B5) {
        ZKKR::Trace("[Movie] the movie texture has format %d, which the renderer does not fill",
                    static_cast<int>(m_format));
        return VFW_E_TYPE_NOT_ACCEPTED;
    }
    return S_OK;
}

// Needs m_lock held, a device and the texture size. It ends with both textures or neither.
HRESULT CTextureRenderer::CreateTextures() {
    ReleaseTexturesLocked();
    if (m_dynamic) {
        HRESULT result = m_device->CreateTexture(m_textureWidth, m_textureHeight, 1, D3DUSAGE_DYNAMIC, D3DFMT_X8R8G8B8,
                                                 D3DPOOL_DEFAULT, &m_textures[0], nullptr);
        if (SUCCEEDED(result)) {
            result = m_device->CreateTexture(m_textureWidth, m_textureHeight, 1, D3DUSAGE_DYNAMIC, D3DFMT_X8R8G8B8,
                                             D3DPOOL_DEFAULT, &m_textures[1], nullptr);
            // Half a pair is no use: without the second the first goes too.
            if (FAILED(result)) ReleaseTexturesLocked();
            return result;
        }
        m_textures[0] = nullptr;
        // Recorded in the member because later locks choose their flags by it. Only a failure of
        // the first dynamic texture leads to the managed pair; a failure of the second is
        // returned.
        m_dynamic = false;
    }
    for (IDirect3DTexture9*& texture : m_textures) {
        const HRESULT result = m_device->CreateTexture(m_textureWidth, m_textureHeight, 1, 0, D3DFMT_X8R8G8B8,
                                                       D3DPOOL_MANAGED, &texture, nullptr);
        if (FAILED(result)) {
            texture = nullptr;
            ReleaseTexturesLocked();
            return result;
        }
    }
    return S_OK;
}

void CTextureRenderer::ReleaseTexturesLocked() {
    for (IDirect3DTexture9*& texture : m_textures) {
        if (texture != nullptr) texture->Release();
        // Cleared so that a repeated call does nothing and GetFrameTexture can tell that the
        // texture is gone.
        texture = nullptr;
    }
}

// Textures in the default pool must be released before a device can be reset. The staging buffer
// and m_frameReady stay, so the last frame can be uploaded again after RecreateTextures.
void CTextureRenderer::ReleaseTextures() {
    CAutoLock lock(&m_lock);
    ReleaseTexturesLocked();
}

HRESULT CTextureRenderer::RecreateTextures() {
    CAutoLock lock(&m_lock);
    // A width of 0 means no media type has reached SetUpTextures yet, so there is no size to
    // create from.
    if (m_device == nullptr || m_textureWidth == 0) return E_FAIL;
    return CreateTextures();
}

// The caller guarantees that both buffers hold height rows of their pitch and that each row fits
// width pixels; nothing here checks it.
HRESULT CTextureRenderer::ConvertFrame(const zk_uint8* source, zk_uint32 sourcePitch, zk_uint32 width,
                                       zk_uint32 height, D3DFORMAT format, zk_uint8* destination,
                                       zk_uint32 destinationPitch) {
    if (format != D3DFMT_X8R8G8B8 && format != D3DFMT_A1R5G5B5) return E_FAIL;
    for (zk_uint32 row = 0; row < height; ++row) {
        // Bottom-up source: its first row is the destination's last.
        const zk_uint8* in = source + static_cast<size_t>(row) * sourcePitch;
        // With height 3, source row 0 goes to row 2 and row 2 to row 0.
        zk_uint8* out = destination + static_cast<size_t>(height - 1 - row) * destinationPitch;
        if (format == D3DFMT_X8R8G8B8) {
            for (zk_uint32 x = 0; x < width; ++x) {
                // Both layouts store blue, green, red in that order, so only the opaque fourth
                // byte is added.
                out[x * 4 + 0] = in[x * 3 + 0];
                out[x * 4 + 1] = in[x * 3 + 1];
                out[x * 4 + 2] = in[x * 3 + 2];
                out[x * 4 + 3] = 0xFF;
            }
        } else {
            for (zk_uint32 x = 0; x < width; ++x) {
                const zk_uint32 b = in[x * 3 + 0], g = in[x * 3 + 1], r = in[x * 3 + 2];
                // Keeps the top five bits of each colour and sets the alpha bit: red 255, green
                // 128, blue 0 gives 0x8000 | 0x7C00 | 0x0200 = 0xFE00.
                const zk_uint16 packed = static_cast<zk_uint16>(0x8000u | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
                out[x * 2 + 0] = static_cast<zk_uint8>(packed & 0xFF);
                out[x * 2 + 1] = static_cast<zk_uint8>(packed >> 8);
            }
        }
    }
    return S_OK;
}

HRESULT CTextureRenderer::DoRenderSample(IMediaSample* sample) {
    if (sample == nullptr) return E_POINTER;
    BYTE* bytes = nullptr;
    if (FAILED(sample->GetPointer(&bytes)) || bytes == nullptr) return E_FAIL;
    CAutoLock lock(&m_lock);
    // Null before the first successful set-up and after a failed one, so no sample is converted
    // with sizes that have no buffer.
    if (m_staging == nullptr) return E_FAIL;
    // A short sample or a texture too narrow for the frame is refused, never read or written past.
    const zk_uint64 needed = static_cast<zk_uint64>(m_sourcePitch) * m_height;
    const zk_uint32 bytesPerPixel = m_format == D3DFMT_A1R5G5B5 ? 2 : 4;
    // The sign is tested first, because a negative length cast to unsigned would pass as a huge
    // one.
    if (sample->GetActualDataLength() < 0 || static_cast<zk_uint64>(sample->GetActualDataLength()) < needed ||
        static_cast<zk_uint64>(m_width) * bytesPerPixel > m_texturePitch) {
        return E_FAIL;
    }
    const HRESULT result = ConvertFrame(bytes, m_sourcePitch, m_width, m_height, m_format, m_staging, m_texturePitch);
    if (FAILED(result)) return result;
    m_frameReady = true;
    return S_OK;
}

// The frame stays ready after a call, so calling again without a new sample uploads the same
// picture to the other texture. No reference is added for the caller.
IDirect3DTexture9* CTextureRenderer::GetFrameTexture() {
    CAutoLock lock(&m_lock);
    if (!m_frameReady) return nullptr;
    const zk_int32 other = 1 - m_current;
    IDirect3DTexture9* texture = m_textures[other];
    if (texture == nullptr) return nullptr;
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, m_dynamic ? D3DLOCK_DISCARD : 0)) || locked.pBits == nullptr ||
        locked.Pitch <= 0) {
        return nullptr;
    }
    // Row by row, so a texture whose pitch differs from the staging rows is never overrun.
    const zk_uint32 pitch = static_cast<zk_uint32>(locked.Pitch);
    const zk_uint32 rowBytes = pitch < m_texturePitch ? pitch : m_texturePitch;
    auto* out = static_cast<zk_uint8*>(locked.pBits);
    for (zk_uint32 row = 0; row < m_height; ++row) {
        std::memcpy(out + static_cast<size_t>(row) * pitch, m_staging + static_cast<size_t>(row) * m_texturePitch,
                    rowBytes);
    }
    if (FAILED(texture->UnlockRect(0))) return nullptr;
    // Switched only after a complete upload, so after a failure the next call tries the same
    // texture again and the one handed out last stays untouched.
    m_current = other;
    return texture;
}

}  // namespace Movie
