/*
 * Takes one face picture from coefficients to a DXT texture through a state machine split between
 * two threads. Step synthesises into m_image, copies that into a texture and later compresses it;
 * Bake draws the picture and its tattoo into a render target and records a copy of the result into
 * the face texture. The atomic state decides which side may act: without a tattoo Upload goes
 * straight on to compression, with one it stops until Bake has run. A failed upload or compression
 * leaves the state unchanged and calls Wake, so the next Step repeats it.
 */
#include "Title/Source/Game/FaceGen/FaceGenTexture.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKSurface.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/Graphics/ZKTextureCompressor.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "Framework/Source/Resource/AppCharacterResources.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "Framework/Source/Resource/Texture.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Title/Source/Game/FaceGen/AppFgResource.h"
#include "Title/Source/Game/FaceGen/FaceGenData.h"
#include "Title/Source/Game/FaceGen/FaceGenManager.h"
#include "Title/Source/Game/FaceGen/FaceGenParameter.h"
#include "Title/Source/Game/FaceGen/FaceGenSam.h"
#include "Title/Source/Game/FaceGen/FaceGenTextureSynthesis.h"
#include "Title/Source/Graphics/AppModel/ModelDrawConstants.h"

namespace FaceGenTextureDetail {

// The screen-quad drawer's copy program (the filter set's single-sample colour program) and the
// bake's own programs.
constexpr const zk_wchar* kQuadPixelShader = u"SampleColor1.fpo";
constexpr const zk_wchar* kBakePixelShader = u"FaceGen_BakeTatoo.fpo";
constexpr const zk_wchar* kBakeVertexShader = u"FaceGen.vpo";

constexpr float kPi = 3.14159265358979323846f;

// A bake vertex: position (x, y, z, w), then (u, v); 24 bytes.
struct BakeVertex {
    // The four position floats fill bytes 0 to 15, so u starts at byte 16, the offset the
    // constructor's declaration gives its second element. Reordering or adding fields here means
    // changing that declaration too.
    float x, y, z, w, u, v;
};
static_assert(sizeof(BakeVertex) == 24, "the bake declaration's stride");

// A 2D texture holder on the allocator, made by make; the holder even when the device made
// nothing (it is then empty), null only without memory.
template <class Make>
Texture2D* NewTexture(ZKKR::ZKAllocator* allocator, const Make& make) {
    Texture2D* texture = new (allocator) Texture2D(allocator);
    if (texture != nullptr) make(*texture);
    return texture;
}

// The draw thread may still replay commands that name the texture: its graphics texture goes
// through the draw system's deferred release before the holder is let go.
void ReleaseTexture(Texture2D*& texture) {
    if (texture == nullptr) return;
    texture->ReleaseDeferred();
    ReleaseGraphicsObject(texture);
}

// Both tests are needed: NewTexture returns a holder even when the device made nothing, so a
// pointer that is not null does not prove there is a texture behind it.
bool HasTexture(const Texture2D* texture) { return texture != nullptr && texture->GetTexture2D() != nullptr; }

// Copies width x height 32-bit texels into level 0 of the texture, row by row at its pitch.
bool Fill(Texture2D* texture, const zk_uint8* pixels, zk_uint32 width, zk_uint32 height) {
    // The caller must pass at least width x height x 4 bytes and a texture at least that large;
    // neither size is checked here.
    if (!HasTexture(texture) || pixels == nullptr) return false;
    IDirect3DTexture9* native = texture->GetTexture2D()->GetNativeTexture();
    if (native == nullptr) return false;
    InstalledDrawSystemLock lock;
    D3DLOCKED_RECT locked{};
    if (native->LockRect(0, &locked, nullptr, 0) < 0 || locked.pBits == nullptr) return false;
    const zk_size_t rowBytes = static_cast<zk_size_t>(width) * 4;
    // The driver chooses the pitch and may pad rows, so a 256-texel row holds 1024 bytes but can
    // lie further apart. A pitch below the row length would make the copied rows overlap, so it is
    // refused, after undoing the lock.
    if (locked.Pitch < 0 || static_cast<zk_size_t>(locked.Pitch) < rowBytes) {
        native->UnlockRect(0);
        return false;
    }
    for (zk_uint32 y = 0; y < height; ++y)
        std::memcpy(static_cast<zk_uint8*>(locked.pBits) + static_cast<zk_size_t>(y) * locked.Pitch,
                    pixels + y * rowBytes, rowBytes);
    native->UnlockRect(0);
    return true;
}

// What the copy of the bake's target into the face texture needs at replay.
struct TargetCopy {
    // Plain pointers without a reference: both objects must live until the draw thread has
    // replayed the copy, which is why ReleaseTexture defers the release.
    ZKGR::ZKSurface* target;
    ZKGR::ZKTexture2D* texture;
};

// On the draw device: the target's pixels read back through a system-memory surface and written
// into level 0 of the face texture (the device copies a target only into another target or a
// system-memory surface). Nothing when the sizes or formats differ.
void CopyTargetToTexture(const DrawDeviceRecord* record, void*) {
    const TargetCopy* copy = static_cast<const TargetCopy*>(record->data);
    if (record->device == nullptr || copy == nullptr || copy->target == nullptr || copy->texture == nullptr) return;
    IDirect3DDevice9* d3d = record->device->GetD3DDevice();
    IDirect3DSurface9* target = copy->target->GetNative();
    IDirect3DTexture9* texture = copy->texture->GetNativeTexture();
    if (d3d == nullptr || target == nullptr || texture == nullptr) return;
    D3DSURFACE_DESC from{};
    D3DSURFACE_DESC to{};
    if (target->GetDesc(&from) < 0 || texture->GetLevelDesc(0, &to) < 0) return;
    // GetRenderTargetData needs a surface of the target's own size and format, and the rows are
    // then copied as raw bytes without conversion, so any difference between target and texture
    // ends the copy here.
    if (from.Width != to.Width || from.Height != to.Height || from.Format != to.Format) return;
    IDirect3DSurface9* readBack = nullptr;
    if (d3d->CreateOffscreenPlainSurface(from.Width, from.Height, from.Format, D3DPOOL_SYSTEMMEM, &readBack, nullptr) <
            0 ||
        readBack == nullptr)
        return;
    D3DLOCKED_RECT source{};
    D3DLOCKED_RECT destination{};
    // The order matters: the target's pixels must be in the system-memory surface before it is
    // locked, and the face texture is locked only once there is something to write into it.
    if (d3d->GetRenderTargetData(target, readBack) >= 0 && readBack->LockRect(&source, nullptr, D3DLOCK_READONLY) >= 0) {
        if (texture->LockRect(0, &destination, nullptr, 0) >= 0) {
            const zk_size_t rowBytes = static_cast<zk_size_t>(from.Width) * 4;
            // The two pitches are independent, so each side steps by its own while only the
            // visible 4 bytes per texel are copied.
            if (source.Pitch >= 0 && destination.Pitch >= 0 && static_cast<zk_size_t>(source.Pitch) >= rowBytes &&
                static_cast<zk_size_t>(destination.Pitch) >= rowBytes) {
                for (UINT y = 0; y < from.Height; ++y)
                    std::memcpy(static_cast<zk_uint8*>(destination.pBits) + static_cast<zk_size_t>(y) * destination.Pitch,
                                static_cast<const zk_uint8*>(source.pBits) + static_cast<zk_size_t>(y) * source.Pitch,
                                rowBytes);
            }
            texture->UnlockRect(0);
        }
        readBack->UnlockRect();
    }
    // Reached on each path after the surface was created, including a failed read-back or lock, so
    // a replay leaves no surface behind.
    readBack->Release();
}

// The tattoo texture of the index in the resident binder of the width; null when the binder or
// the texture is missing (indices reach 255, far beyond the tattoos a binder holds).
ZKGR::ZKTextureBase* FindTattoo(FaceGenManager* manager, zk_int32 index, zk_uint32 width) {
    if (manager == nullptr) return nullptr;
    // The returned resource carries a reference that this function has to give back, whether or
    // not the tattoo is found.
    AppFgResource* resource = manager->GetResidentFaceGen(FaceGenTexture::GetTattooBinderName(width));
    if (resource == nullptr) return nullptr;
    ZKGR::ZKTextureBase* found = nullptr;
    AppFgResourceObject* object = resource->GetResourceObject();
    TextureContainer* textures = object != nullptr ? object->GetTextureContainer() : nullptr;
    if (textures != nullptr) {
        zk_wchar name[FaceGenTexture::kTattooNameCapacity];
        FaceGenTexture::MakeTattooName(index, width, name);
        if (Texture* texture = textures->FindTexture(name)) found = texture->GetGraphicsTexture();
    }
    // The cache keeps its own reference for as long as the manager is held.
    resource->Unref();
    // The caller gets a borrowed pointer, without a reference of its own, and must not release it.
    return found;
}

void SetSamplers(IDrawContext* context, zk_uint32 filter, zk_uint32 address) {
    context->SetSamplerState(0, 5, filter);
    context->SetSamplerState(0, 4, filter);
    context->SetSamplerState(0, 6, filter);
    context->SetSamplerState(0, 0, address);
    context->SetSamplerState(0, 1, address);
}

}  // namespace FaceGenTextureDetail

FaceGenTexture::FaceGenTexture(ZKKR::ZKAllocator* allocator, const FaceGenTextureSetup& setup, FaceGenManager* manager)
    : m_allocator(allocator),
      m_manager(manager),
      m_parameters(setup.parameters),
      m_meanImage(setup.meanImage),
      m_modelSet(setup.modelSet),
      m_busy(1),
      m_image(allocator),
      m_state(kStateIdle),
      m_width(setup.width),
      m_height(setup.height),
      m_requested(0),
      m_tattooIndex(-1),
      m_countdown(0),
      m_colourOffset{0.0f, 0.0f, 0.0f, 0.0f} {
    using FaceGenTextureDetail::NewTexture;
    // Taken before the early return below because the destructor gives the reference back whenever
    // the pointer is set, even for a job without a mean image.
    if (m_parameters != nullptr) m_parameters->AddRef();
    if (m_meanImage == nullptr || allocator == nullptr) return;
    // A failed resize is not reported here; IsReady later finds the picture missing or of the
    // wrong size and refuses the request.
    if (m_image.Resize(m_width, m_height)) {
        zk_uint8* pixels = m_image.GetPixels();
        const zk_size_t count = static_cast<zk_size_t>(m_width) * m_height;
        // Alpha is written just this once: the composition touches bytes 0 to 2 of each texel, so
        // the 255 survives each later synthesis.
        for (zk_size_t i = 0; i < count; ++i) pixels[i * 4 + 3] = 255;
    }
    if (ZKGR::ZKDrawDevice* device = ZKGR::GetCurrentDrawDevice()) {
        const ZKGR::ZKVertexElement elements[2] = {{0, 0, 3, 0, 0}, {0, 16, 1, 5, 0}};
        auto* declaration = ZKGR::NewGfxObject<ZKGR::ZKVertexDeclaration>(allocator, device, allocator);
        if (declaration != nullptr) {
            declaration->AddRef();
            // The member is set only when Create succeeds; otherwise it stays empty and the local
            // reference is simply dropped.
            if (declaration->Create(elements, 2)) m_bakeDeclaration.Reset(declaration);
            declaration->Unref();
        }
    }
    const zk_uint32 w = m_width;
    const zk_uint32 h = m_height;
    // The target and the two 32-bit textures share the job's size, since the bake copies texel for
    // the same texel. Creation failures surface later through HasTexture.
    m_bakeTarget = NewTexture(allocator, [w, h](Texture2D& t) { t.CreateRenderTarget(w, h, kBakeTargetFormat, 1); });
    m_faceTexture = NewTexture(allocator, [w, h](Texture2D& t) { t.Create(w, h, kFaceTextureFormat, 1); });
    m_compressedTexture = NewTexture(allocator, [w, h](Texture2D& t) { t.Create(w, h, kCompressedFormat, 1); });
    m_bakeSource = NewTexture(allocator, [w, h](Texture2D& t) { t.Create(w, h, kFaceTextureFormat, 1); });
}

FaceGenTexture::~FaceGenTexture() {
    using FaceGenTextureDetail::ReleaseTexture;
    if (m_parameters != nullptr) m_parameters->Unref();
    ReleaseTexture(m_faceTexture);
    ReleaseTexture(m_compressedTexture);
    ReleaseTexture(m_bakeTarget);
    ReleaseTexture(m_bakeSource);
    m_bakeDeclaration.Reset(nullptr);
}

void FaceGenTexture::MakeTattooName(zk_int32 index, zk_uint32 width, zk_wchar (&name)[kTattooNameCapacity]) {
    ZKTX::ZKWString text;
    // The number has at least two digits: index 4 gives FG_6005_M at width 256 and FG_6005_M_L at
    // width 128, while index 255 gives FG_60256_M.
    text.format(width == kFullDetailWidth ? u"FG_60%02d_M" : u"FG_60%02d_M_L", index + 1);
    // Cuts the text to 31 characters so that the terminator still fits into the 32 of the buffer.
    zk_size_t length = text.size() < kTattooNameCapacity - 1 ? text.size() : kTattooNameCapacity - 1;
    for (zk_size_t i = 0; i < length; ++i) name[i] = text[i];
    name[length] = 0;
}

const zk_wchar* FaceGenTexture::GetTattooBinderName(zk_uint32 width) {
    return width == kFullDetailWidth ? u"FG_6001_M" : u"FG_6001_M_L";
}

void FaceGenTexture::Wake() {
    // Without a manager nobody is woken, and the job advances only when its owner calls Step and
    // Bake itself.
    if (m_manager != nullptr) m_manager->WakeTextureThread();
}

void FaceGenTexture::Step() {
    // The uploaded, finished and copying states fall to the default on purpose: there the next
    // move belongs to Bake or to the morph transfer, not to this thread.
    switch (GetState()) {
        case kStateIdle:
            Synthesise();
            break;
        case kStateSynthesised:
            Upload();
            break;
        case kStateBaked:
            if (GetCountdown() <= 0) {
                SetState(kStateCompressPending);
            } else {
                // The main thread counts the frames down; the thread asks again meanwhile and
                // lets others run first.
                ZKKR::ZKThread::Yield();
            }
            Wake();
            break;
        case kStateCompressPending:
            Compress();
            break;
        default:
            break;
    }
}

bool FaceGenTexture::IsReady() const {
    using FaceGenTextureDetail::HasTexture;
    // The checks run from the outside in, each one making the next dereference valid. Synthesise
    // relies on this and follows the same pointers without testing them again.
    if (m_parameters == nullptr || m_modelSet == nullptr || m_modelSet->GetEgtCount() == 0) return false;
    const FaceGenSamEgt* egt = m_modelSet->GetEgt(0);
    if (egt == nullptr || egt->GetData() == nullptr || egt->GetData()->symmetricModes.empty()) return false;
    if (m_parameters->GetAppliedSelection(3) < 0 || m_parameters->GetCoefficients() == nullptr) return false;
    const FaceGenImageRGB* mean = m_meanImage != nullptr ? m_meanImage->GetImage() : nullptr;
    if (mean == nullptr || mean->GetPixels() == nullptr) return false;
    const FaceGenEgtMode& first = egt->GetData()->symmetricModes[0];
    // The mean image must be the same whole multiple of the mode size on both axes, for example
    // 512 x 512 over modes of 256 x 256; a ratio of 0 rejects the face.
    if (GetFaceGenTextureRatio(mean->GetWidth(), mean->GetHeight(), first.columns, first.rows) == 0) return false;
    // The compressor takes whole 4 x 4 blocks only: another size would fail its step forever.
    if (m_width % 4 != 0 || m_height % 4 != 0) return false;
    // The picture too: a size the heap could not hold leaves it empty.
    return HasTexture(m_faceTexture) && HasTexture(m_compressedTexture) && m_image.GetPixels() != nullptr &&
           m_image.GetWidth() == m_width && m_image.GetHeight() == m_height;
}

void FaceGenTexture::Synthesise() {
    if (!IsRequested()) return;
    // A request that cannot be served is dropped, not kept for later, so the caller has to ask
    // again once the missing data is there.
    if (!IsReady()) {
        SetState(kStateIdle);
        m_requested.store(0, std::memory_order_release);
        return;
    }
    SetState(kStateSynthesised);
    // Kept in a member because Upload and Bake, which run in later steps, must follow the choice
    // this picture was made with even if the selection changes meanwhile.
    m_tattooIndex = m_parameters->GetAppliedSelection(4);
    // Cleared before the coefficients are read: a request that arrives after this point stays set
    // and starts another synthesis when Step next finds the idle state.
    m_requested.store(0, std::memory_order_release);
    const FaceGenEgtData& egt = *m_modelSet->GetEgt(0)->GetData();
    const FaceGenCoefficients& coefficients = *m_parameters->GetCoefficients();
    FaceGenImageFloatCh3 deltas(m_allocator);
    if (!AccumulateFaceGenTextureDeltas(m_allocator, egt, &coefficients.coefficients[kFaceGenTextureSymmetric],
                                        &coefficients.coefficients[kFaceGenTextureAsymmetric], deltas)) {
        // The flag is already cleared, so mismatched modes or lack of memory end this request
        // without a retry.
        SetState(kStateIdle);
        return;
    }
    const FaceGenImageRGB& mean = *m_meanImage->GetImage();
    ComposeFaceGenTexture(deltas, mean, m_manager != nullptr ? m_manager->GetBlendMask() : nullptr, m_image);
    // Has to follow the composition, because it compares the finished picture with the mean image.
    ComputeFaceGenColourOffset(m_image, mean, m_colourOffset);
    Wake();
}

void FaceGenTexture::Upload() {
    const bool tattoo = m_tattooIndex >= 0;
    // With a tattoo the picture goes into the bake source and the face texture is filled by the
    // bake; without one it goes directly into the face texture. On failure the state stays
    // synthesised and the upload is tried again.
    if (!FaceGenTextureDetail::Fill(tattoo ? m_bakeSource : m_faceTexture, m_image.GetPixels(), m_width, m_height)) {
        Wake();
        return;
    }
    if (tattoo) {
        // The state comes before the request because Bake ignores a job in any other state.
        SetState(kStateUploaded);
        if (m_manager != nullptr) m_manager->RequestBake();
    } else {
        SetState(kStateCompressPending);
        Wake();
    }
}

void FaceGenTexture::Compress() {
    using FaceGenTextureDetail::HasTexture;
    bool done = false;
    if (HasTexture(m_faceTexture) && HasTexture(m_compressedTexture)) {
        ZKGR::ZKTextureCompressorDXT compressor(ZKGR::GetCurrentDrawDevice());
        bool begun;
        {
            // The draw system lock covers only Begin and End. The long compression between them
            // runs without it, so other threads can use the device meanwhile.
            InstalledDrawSystemLock lock;
            begun = compressor.Begin(m_faceTexture->GetTexture2D(), m_compressedTexture->GetTexture2D(),
                                     kCompressOptions, m_allocator);
        }
        if (begun) {
            ZKKR::ZKThread::Yield();
            done = compressor.CompressAll();
            ZKKR::ZKThread::Yield();
            InstalledDrawSystemLock lock;
            // Runs whether or not CompressAll succeeded, since a compressor that has begun must
            // also be ended; done alone decides whether the job finishes.
            compressor.End();
        }
    }
    if (done) {
        SetState(kStateFinished);
        // Stored after the state, with release order, so a thread that sees the job no longer busy
        // also sees the finished state or a later one.
        m_busy.store(0, std::memory_order_release);
    } else {
        Wake();
    }
}

void FaceGenTexture::Bake(IDrawContext* context) {
    using namespace FaceGenTextureDetail;
    // Makes an extra call harmless: a job with no picture waiting, or one already baked, records
    // nothing.
    if (context == nullptr || GetState() != kStateUploaded) return;
    ZKGR::ZKSurface* target = HasTexture(m_bakeTarget) ? m_bakeTarget->GetTexture2D()->GetSurface(0) : nullptr;
    const GXFilterServices* drawer = ModelDrawServices::Current().filterPrograms;
    // If the target is missing or cannot be pushed, the whole drawing block is skipped and the
    // else branch fills the face texture on the CPU instead.
    if (target != nullptr && context->PushRenderTarget(0, target)) {
        RenderStateScope keep65(context, 65);
        RenderStateScope keep6(context, 6);
        context->SetViewport(0, 0, static_cast<zk_int32>(m_width), static_cast<zk_int32>(m_height), 0.0f, 1.0f);
        // The untattooed face first: the bake source over the whole target.
        context->SetRenderState(65, 1);
        context->SetRenderState(6, 0);
        context->SetRenderState(0, 0);
        context->SetRenderState(8, 0);
        context->SetVertexShader(drawer != nullptr ? GXFilterServices::AsVertexShader(drawer->GetQuadVertexShader())
                                                   : nullptr);
        context->SetPixelShader(drawer != nullptr ? drawer->FindPixelShader(kQuadPixelShader) : nullptr);
        context->SetRenderState(3, 0);
        context->SetRenderState(25, 0);
        // This quad replaces the target's whole content, so nothing of an earlier bake shows
        // through around the new tattoo.
        context->SetTexture(0, m_bakeSource->GetTexture2D());
        SetSamplers(context, 1, 2);
        const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        const float one[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        context->SetPixelShaderConstantF(48, 1, zero);
        context->SetPixelShaderConstantF(49, 1, one);
        if (drawer != nullptr) drawer->DrawFullScreenQuad(context, 0.0f, 0.0f, 1.0f, 1.0f);

        // Then the tattoo blended over it; a tattoo the resident binder does not hold is left out.
        if (ZKGR::ZKTextureBase* tattoo = FindTattoo(m_manager, m_tattooIndex, m_width)) {
            context->SetPixelShader(drawer != nullptr ? drawer->FindPixelShader(kBakePixelShader) : nullptr);
            context->SetVertexShader(drawer != nullptr ? drawer->FindVertexShader(kBakeVertexShader) : nullptr);
            const zk_uint32 blend[][2] = {{3, 1}, {5, 7}, {25, 1}, {26, 0}, {27, 0}, {29, 4}, {30, 5}};
            for (const auto& state : blend) context->SetRenderState(static_cast<zk_int32>(state[0]), state[1]);
            context->SetTexture(0, tattoo);
            SetSamplers(context, 2, 2);
            float colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            if (const float* slot = m_parameters != nullptr ? m_parameters->GetColour(FaceGenParameter::kTattooColourSlot)
                                                            : nullptr) {
                // Colour slots hold values on a 0 to 255 scale and the shader gets 0 to 1, so 51
                // becomes 0.2. Without parameters the colour stays all zero.
                for (int i = 0; i < 4; ++i) colour[i] = slot[i] / 255.0f;
            }
            context->SetPixelShaderConstantF(32, 1, colour);
            context->SetVertexDeclaration(m_bakeDeclaration.Get());
            const float s = m_parameters != nullptr ? m_parameters->GetTattooScale() : 1.0f;
            // Rotation is counted in half turns: 0.5 gives a quarter turn, 1 turns the tattoo
            // upside down.
            const float angle = (m_parameters != nullptr ? m_parameters->GetTattooRotation() : 0.0f) * kPi;
            // The corners span -1 to 1, a width of 2, so the offsets are doubled: an X of 0.25
            // moves the tattoo by 0.5, a quarter of that span.
            const float ox = 2.0f * (m_parameters != nullptr ? m_parameters->GetTattooX() : 0.0f);
            const float oy = 2.0f * (m_parameters != nullptr ? m_parameters->GetTattooY() : 0.0f);
            const float cosine = std::cos(angle);
            const float sine = std::sin(angle);
            // Ordered as a triangle strip: upper left, upper right, lower left, lower right. V is
            // 0 at the upper edge, against the direction of y.
            const float corners[4][4] = {{-s, s, 0.0f, 0.0f}, {s, s, 1.0f, 0.0f}, {-s, -s, 0.0f, 1.0f}, {s, -s, 1.0f, 1.0f}};
            BakeVertex quad[4];
            for (int i = 0; i < 4; ++i) {
                const float cx = corners[i][0];
                const float cy = corners[i][1];
                // Turns each corner about the tattoo's own centre and shifts it afterwards; the
                // other order would swing it round the middle of the face. With s 0.5, rotation
                // 0.5 and X 0.1, corner (-0.5, 0.5) becomes (-0.5 + 0.2, -0.5) = (-0.3, -0.5).
                quad[i] = BakeVertex{cx * cosine - cy * sine + ox, cx * sine + cy * cosine + oy, 1.0f, 1.0f,
                                     corners[i][2], corners[i][3]};
            }
            context->DrawPrimitiveUP(DrawContextEnums::kTriangleStrip, 4, quad, sizeof(BakeVertex));
        }
        if (HasTexture(m_faceTexture)) {
            // Recorded after both draws, so at replay it reads the finished picture. The
            // compressor works from the face texture and never sees the target.
            const TargetCopy copy{target, m_faceTexture->GetTexture2D()};
            context->CallWithDeviceContextCopy(&CopyTargetToTexture, nullptr, &copy, sizeof(copy));
        }
        context->PopRenderTarget(0);
    } else {
        // Nothing to draw into: the face goes on untattooed rather than never finishing.
        Fill(m_faceTexture, m_image.GetPixels(), m_width, m_height);
    }
    // Both branches end here, so the fallback also waits out the countdown before it is
    // compressed.
    SetState(kStateBaked);
    m_countdown.store(kBakeCountdown, std::memory_order_release);
    Wake();
}
