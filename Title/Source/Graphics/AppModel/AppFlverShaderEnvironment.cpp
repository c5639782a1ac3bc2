// The shader system's device textures: environment cubes, their blend into the working cube, and
// the diffuse lookup texture.
#include <algorithm>
#include <cstring>

#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKTextureFormat.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Context/RenderUtilities.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "Framework/Source/Draw/Filter/GXFilterStates.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"

namespace AppFlverShaderEnvironment {

// The working cube's largest level is 64 texels wide, and its four levels run 64, 32, 16 and 8.
// BlendEnvironments redraws every one of them on each call, so both numbers set its cost: four
// levels times six faces is up to 24 full-screen quads.
constexpr zk_uint32 kWorkEdge = 64;
constexpr zk_uint32 kWorkLevels = 4;
constexpr zk_int32 kLinearPreset = 3;

// Per face (+X, -X, +Y, -Y, +Z, -Z) the three rows that turn screen (u, v, 1) into a direction.
constexpr zk_float32 kFaceRows[6][12] = {
    {0, 0, 1, 0, 0, -2, 1, 0, -2, 0, 1, 0},  {0, 0, -1, 0, 0, -2, 1, 0, 2, 0, -1, 0},
    {2, 0, -1, 0, 0, 0, 1, 0, 0, 2, -1, 0},  {2, 0, -1, 0, 0, 0, -1, 0, 0, -2, 1, 0},
    {2, 0, -1, 0, 0, -2, 1, 0, 0, 0, 1, 0},  {-2, 0, 1, 0, 0, -2, 1, 0, 0, 0, -1, 0},
};

// Sampler states take a 32-bit integer even when Direct3D reads them as a float, so the bit
// pattern has to be kept: -13.0f must arrive as 0xC1500000, which a numeric cast would not give.
zk_uint32 FloatBits(zk_float32 value) {
    zk_uint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Each vector becomes (0, 0, 0, 1), and such a row dotted with (x, y, z, 1) gives 1 for any
// direction. A record without a cube therefore still holds usable lighting.
void ResetRecord(IblCubeRecord& record) {
    record.cube.Reset(nullptr);
    for (Vector4& v : record.lightingVectors) v = Vector4{0, 0, 0, 1};
}

}  // namespace AppFlverShaderEnvironment

// Returns an empty string for a rejected name, so callers must test for that before opening
// anything.
std::string AppFlverShaderSystem::EnvironmentPath(const std::string& name) {
    // Environment names come from map data: they stay below "gamedata:/".
    if (!IsSafeEntryName(std::u16string(name.begin(), name.end()))) return {};
    // The dot is searched for in the file name alone, so a dot in a folder does not count as an
    // extension. For "env/v1.2/sky" the last slash is at 8, the search starts at 9 and finds
    // nothing, and ".dds" is appended; "sky.tga" stays as it is.
    const size_t slash = name.find_last_of("/\\");
    const size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
    const bool hasDot = name.find('.', fileStart) != std::string::npos;
    return "gamedata:/" + name + (hasDot ? "" : ".dds");
}

bool AppFlverShaderSystem::LoadEnvironment(IblCubeRecord& record, ZKGR::ZKDrawDevice* device,
                                           ZKKR::ZKAllocator* allocator, const void* bytes, zk_uint32 size) {
    using namespace AppFlverShaderEnvironment;
    // Resetting before the argument checks means every early return leaves the record without a
    // cube and with constant light, never with the previous environment.
    ResetRecord(record);
    if (device == nullptr || allocator == nullptr || bytes == nullptr || size == 0) return false;
    IDirect3DCubeTexture9* native = nullptr;
    // Edge length and mip chain are left to D3DX, which takes the size from the file and builds
    // the levels down to one texel. The managed pool lets the cube survive a device reset.
    const HRESULT hr = D3DXCreateCubeTextureFromFileInMemoryEx(
        device->GetD3DDevice(), bytes, size, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
        D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &native);
    if (FAILED(hr) || native == nullptr) return false;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTextureCube> cube(ZKGR::NewGfxObject<ZKGR::ZKTextureCube>(allocator, device, allocator));
    const bool attached = cube && cube->Attach(native);
    // Released before the result is tested, so a failed attach does not leak the native cube.
    native->Release();  // the texture object holds its own reference when attached
    if (!attached) return false;
    // The light is computed from the last, smallest level, where each texel already averages a
    // large part of a face: a 64-texel cube with 7 levels is read at level 6. A count of 0 falls
    // back to level 0 instead of wrapping around.
    const zk_uint32 levels = cube->GetLevelCount();
    // The draw system's cube routine gives the light; a cube it cannot read keeps white light.
    LinearLightCoefficients light{};
    if (RenderUtilities::ComputeCubeLightCoefficients(device, cube.Get(), levels > 0 ? levels - 1 : 0, &light))
        for (int i = 0; i < 3; ++i) record.lightingVectors[i] = light.rows[i];
    record.cube = cube;
    return true;
}

// The two textures are made independently: if one fails the other is still kept, and the result is
// true only when both exist. The lookup table is copied from m_diffuseLut as it stands now, so
// later changes to that array need another call to reach the texture.
bool AppFlverShaderSystem::CreateDeviceTextures(ZKGR::ZKDrawDevice* device, ZKKR::ZKAllocator* allocator) {
    using namespace AppFlverShaderEnvironment;
    m_diffuseLutTexture.Reset(nullptr);
    ResetRecord(m_workEnvironment);
    if (device == nullptr || allocator == nullptr) return false;

    ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> lut(ZKGR::NewGfxObject<ZKGR::ZKTexture2D>(allocator, device, allocator));
    bool lutOk = lut && lut->Create(kLutSize, kLutSize, ZKGR::D3DToTextureFormat(D3DFMT_L8), 1, nullptr);
    if (lutOk) {
        IDirect3DTexture9* native = lut->GetNativeTexture();
        D3DLOCKED_RECT locked{};
        lutOk = native != nullptr && SUCCEEDED(native->LockRect(0, &locked, nullptr, 0)) && locked.pBits != nullptr &&
                locked.Pitch >= kLutSize;
        if (lutOk) {
            auto* rows = static_cast<zk_uint8*>(locked.pBits);
            // Copied row by row because the driver may pad rows: Pitch is the distance between
            // rows in the texture, while the source rows are packed at kLutSize bytes, one byte
            // per L8 texel.
            for (zk_int32 r = 0; r < kLutSize; ++r) std::memcpy(rows + r * locked.Pitch, m_diffuseLut + r * kLutSize, kLutSize);
            native->UnlockRect(0);
        }
    }
    if (lutOk) m_diffuseLutTexture = lut;

    ZKGR::ZKGfxRefPtr<ZKGR::ZKTextureCube> work(ZKGR::NewGfxObject<ZKGR::ZKTextureCube>(allocator, device, allocator));
    const bool workOk = work && work->CreateRenderTarget(kWorkEdge, ZKGR::D3DToSurfaceFormat(D3DFMT_A8R8G8B8),
                                                         kWorkLevels, nullptr, nullptr);
    if (workOk) m_workEnvironment.cube = work;
    return lutOk && workOk;
}

// Render targets live in Direct3D's default pool and must be gone before a device reset.
// CreateDeviceTextures remakes the lookup texture and the working cube, but the default
// environment has to be loaded again.
void AppFlverShaderSystem::ReleaseDeviceTextures() {
    m_diffuseLutTexture.Reset(nullptr);
    AppFlverShaderEnvironment::ResetRecord(m_workEnvironment);
    AppFlverShaderEnvironment::ResetRecord(m_defaultEnvironment);
}

const zk_uint32* AppFlverShaderSystem::GetLutSamplerStates(zk_int32* pairCount) {
    using namespace GXFilterStates;
    static const zk_uint32 kStates[] = {kAddressU,  kAddressClamp, kAddressV, kAddressClamp, kMagFilter,
                                        kFilterLinear, kMinFilter, kFilterLinear, kMipFilter, 0};  // one level: no mips
    // The count is in state and value pairs, so the ten array entries are 5. The array is static
    // and the returned pointer stays valid.
    if (pairCount != nullptr) *pairCount = 5;
    return kStates;
}

// Draws a mix of the two cubes into every face and level of the working cube. All checks come
// before the first context call, so a false result leaves the render state untouched. Only texels
// are written; the lighting vectors of m_workEnvironment stay as they were.
bool AppFlverShaderSystem::BlendEnvironments(IDrawContext* context, const GXFilterServices* programs,
                                             ZKGR::ZKTextureCube* previous, ZKGR::ZKTextureCube* current,
                                             zk_float32 weight) {
    using namespace AppFlverShaderEnvironment;
    ZKGR::ZKTextureCube* work = m_workEnvironment.cube.Get();
    if (context == nullptr || programs == nullptr || previous == nullptr || current == nullptr ||
        work == nullptr)
        return false;
    ZKGR::ZKPixelShader* pixel = programs->FindPixelShader(kBlendEnvironmentPs);
    ZKGR::ZKVertexShader* vertex = programs->FindVertexShader(kBlendEnvironmentVs);
    if (pixel == nullptr || vertex == nullptr) return false;

    constexpr zk_int32 kClipPlanes = 41;
    // These pushes are matched by the pops at the end, in reverse order; a return added between
    // them would leave the state stacks unbalanced.
    for (zk_int32 state : {kClipPlanes, zk_int32(GXFilterStates::kDepthTest), zk_int32(GXFilterStates::kAlphaBlend)})
        context->PushRenderState(state);
    const zk_uint32 states[] = {GXFilterStates::kDepthTest, 0, GXFilterStates::kAlphaBlend, 0, kClipPlanes, 0,
                                GXFilterStates::kCull,      0, GXFilterStates::kAlphaTest,  0};
    context->SetRenderStates(states, 5);
    const zk_float32 blend[4] = {weight, 0, 0, 0};
    // The weight goes unclamped into the x component of pixel constant 36.
    context->SetPixelShaderConstantF(36, 1, blend);
    context->SetSamplerDesc(0, &RenderUtilities::GetSamplerPresets()[kLinearPreset]);
    // The large negative bias pushes the computed level of detail below zero, and the sampler then
    // clamps it to kMaxMipLevel, the most detailed level allowed. Setting that state to the target
    // level in the loop thus picks the source level exactly: at level 2 the sampler reads level 2,
    // whatever the screen derivatives say.
    context->SetSamplerState(0, GXFilterStates::kMipLodBias, FloatBits(-13.0f));
    context->SetTexture(0, previous);
    context->SetTexture(1, current);
    context->SetVertexShader(vertex);
    context->SetPixelShader(pixel);
    context->SetVertexDeclaration(nullptr);

    const zk_uint32 levels = std::min(kWorkLevels, work->GetLevelCount());
    for (zk_uint32 level = 0; level < levels; ++level) {
        for (zk_uint32 face = 0; face < 6; ++face) {
            ZKGR::ZKSurface* target = work->GetSurface(face, level);
            // A face without a surface is skipped before anything is pushed; the others are still
            // drawn and the result stays true.
            if (target == nullptr) continue;
            context->SetSamplerState(0, GXFilterStates::kMaxMipLevel, level);
            context->PushRenderTarget(0, target);
            // Three rows of four floats fill vertex constants 32 to 34. For the first face the
            // screen centre (0.5, 0.5, 1) gives the direction (1, 0, 0), and the corner (0, 0, 1)
            // gives (1, 1, 1).
            context->SetVertexShaderConstantF(32, 3, kFaceRows[face]);
            programs->DrawFullScreenQuad(context, 0.0f, 0.0f, 1.0f, 1.0f);
            context->PopRenderTarget(0);
        }
    }
    // Sampler 0 goes back to the plain preset with no bias and no level limit, so that later draws
    // do not inherit the forced level.
    context->SetSamplerDesc(0, &RenderUtilities::GetSamplerPresets()[kLinearPreset]);
    context->SetSamplerState(0, GXFilterStates::kMipLodBias, 0);
    context->SetSamplerState(0, GXFilterStates::kMaxMipLevel, 0);
    for (zk_int32 state : {zk_int32(GXFilterStates::kAlphaBlend), zk_int32(GXFilterStates::kDepthTest), kClipPlanes})
        context->PopRenderState(state);
    return true;
}
