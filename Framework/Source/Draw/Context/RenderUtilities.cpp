/*
 * Turns an environment cube into linear light coefficients and supplies sampler presets, a
 * starting viewport, cube face bases and small vector helpers. On the cube path
 * ComputeCubeLightCoefficients sums the texels of a level through ReadFace and AddTexels, reduces
 * each face to one colour, and lets FaceColorsToCoefficients fit a gradient and a constant per
 * channel. The scale and blend routines work on coefficients of that form. The only state kept
 * between calls is the array of preset handles, which stays null until CreateSamplerPresets runs
 * with an initialised table.
 */
#include "Framework/Source/Draw/Context/RenderUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKSurface.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Context/SamplerStateTable.h"

namespace RenderUtilities {

namespace RenderUtilitiesDetail {

// The handles point into the table's own block, so they last only until that table is released or
// initialised again.
const SamplerStateDesc* g_presets[kSamplerPresetCount] = {};

// Address, magnification, minification, mip filter, maximum anisotropy per preset.
struct PresetRow {
    zk_uint32 address;
    zk_uint32 mag;
    zk_uint32 min;
    zk_uint32 mip;
    zk_uint32 anisotropy;
};
constexpr PresetRow kPresets[kSamplerPresetCount] = {
    {2, 2, 2, 2, 1}, {0, 2, 2, 2, 1}, {0, 2, 3, 2, 4}, {2, 1, 1, 1, 1}, {0, 1, 1, 1, 1}, {2, 2, 2, 0, 1}, {2, 1, 1, 0, 1}};

// Sums of one face's texels that carry colour.
struct FaceSum {
    zk_float64 r = 0.0, g = 0.0, b = 0.0;
    zk_uint64 count = 0;
};

void AddTexels(FaceSum* sum, const D3DLOCKED_RECT& locked, zk_uint32 width, zk_uint32 height) {
    const auto* base = static_cast<const zk_uint8*>(locked.pBits);
    for (zk_uint32 y = 0; y < height; ++y) {
        // Rows are stepped by the pitch, not by width * 4, because a locked surface may pad its
        // rows.
        const zk_uint8* row = base + static_cast<std::ptrdiff_t>(y) * locked.Pitch;
        for (zk_uint32 x = 0; x < width; ++x) {
            const zk_uint8* texel = row + x * 4;  // B, G, R, A in memory
            const zk_uint32 alpha = texel[3];
            if (alpha == 0) continue;  // no colour to recover from a transparent texel
            // Colour and alpha are both raw bytes, so their scale cancels in the division: red 128
            // with alpha 64 adds 2.0. A quotient can therefore exceed 1.
            sum->r += static_cast<zk_float64>(texel[2]) / alpha;
            sum->g += static_cast<zk_float64>(texel[1]) / alpha;
            sum->b += static_cast<zk_float64>(texel[0]) / alpha;
            ++sum->count;
        }
    }
}

// Reads one face level of the size the level describes into sum, locking it directly or through
// the system-memory copy of that size.
void ReadFace(FaceSum* sum, IDirect3DDevice9* device, IDirect3DCubeTexture9* cube, zk_uint32 face, zk_uint32 level,
              const D3DSURFACE_DESC& size, IDirect3DTexture9* copy) {
    const zk_uint32 width = size.Width;
    const zk_uint32 height = size.Height;
    D3DLOCKED_RECT locked{};
    if (copy == nullptr) {
        // A failed lock leaves the sum untouched, and its count of 0 later marks the face as one
        // without a colour.
        if (cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), level, &locked, nullptr, D3DLOCK_READONLY) < 0) return;
        // AddTexels reads width * 4 bytes per row, so a shorter pitch is refused; the signed
        // comparison refuses a negative one too. The unlock below runs either way.
        if (locked.pBits != nullptr && locked.Pitch >= static_cast<INT>(width * 4))
            AddTexels(sum, locked, width, height);
        cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), level);
        return;
    }
    IDirect3DSurface9* source = nullptr;
    IDirect3DSurface9* destination = nullptr;
    // The chain stops at the first failure, and the data must reach the system-memory surface
    // before that surface is locked. Both pointers start null, so the releases below also suit a
    // chain that stopped halfway.
    if (cube->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), level, &source) >= 0 &&
        copy->GetSurfaceLevel(0, &destination) >= 0 && device->GetRenderTargetData(source, destination) >= 0 &&
        destination->LockRect(&locked, nullptr, D3DLOCK_READONLY) >= 0) {
        if (locked.pBits != nullptr && locked.Pitch >= static_cast<INT>(width * 4))
            AddTexels(sum, locked, width, height);
        destination->UnlockRect();
    }
    if (source != nullptr) source->Release();
    if (destination != nullptr) destination->Release();
}

// Each channel is its row's xyz dotted with n, plus the row's w; n.w is not read.
Vector4 Evaluate(const LinearLightCoefficients& c, const Vector4& n) {
    Vector4 result{};
    zk_float32* lanes[3] = {&result.x, &result.y, &result.z};
    for (int k = 0; k < 3; ++k)
        *lanes[k] = c.rows[k].x * n.x + c.rows[k].y * n.y + c.rows[k].z * n.z + c.rows[k].w;
    return result;
}

}  // namespace RenderUtilitiesDetail

SamplerStateDesc SamplerPresetDescription(zk_int32 index) {
    // The mask clears bits 8 to 25 of word 2, where the address and filter fields lie, so an index
    // outside 0 to 6 returns them as 0. Preset 2 sets filters 2, 3, 2, which adds 0x1340000 to
    // that word.
    SamplerStateDesc description{{0, 0, SamplerStateDesc::kStandardWord2 & 0x240000D0u, 0, 0}};
    if (index < 0 || index >= kSamplerPresetCount) return description;
    const RenderUtilitiesDetail::PresetRow& row = RenderUtilitiesDetail::kPresets[index];
    description.SetAddress(row.address, row.address, row.address);
    description.SetFilters(row.mag, row.min, row.mip);
    description.SetMaxAnisotropy(row.anisotropy);
    return description;
}

void CreateSamplerPresets(SamplerStateTable* table) {
    // A null table clears the handles, which suits the moment before a table goes away.
    for (zk_int32 i = 0; i < kSamplerPresetCount; ++i)
        RenderUtilitiesDetail::g_presets[i] = table != nullptr ? table->GetHandle(SamplerPresetDescription(i)) : nullptr;
}

// The array's address never changes, so a kept pointer to an element sees the handle that a later
// CreateSamplerPresets stores there.
const SamplerStateDesc* const* GetSamplerPresets() { return RenderUtilitiesDetail::g_presets; }

void InitViewportFromSurface(ViewportRecord* viewport, const ZKGR::ZKSurface* surface) {
    if (viewport == nullptr) return;
    const zk_int32 width = surface != nullptr ? static_cast<zk_int32>(surface->GetWidth()) : 0;
    const zk_int32 height = surface != nullptr ? static_cast<zk_int32>(surface->GetHeight()) : 0;
    *viewport = ViewportRecord{0, 0, width, height, 0.0f, 1.0f};
}

bool ComputeCubeLightCoefficients(ZKGR::ZKDrawDevice* device, ZKGR::ZKTextureCube* cube, zk_uint32 level,
                                  LinearLightCoefficients* out) {
    using namespace RenderUtilitiesDetail;
    if (cube == nullptr || out == nullptr || (cube->GetFormat() != 45 && cube->GetFormat() != 46)) return false;
    IDirect3DCubeTexture9* native = cube->GetNativeTexture();
    // This bounds the level before Direct3D is asked; GetLevelDesc below then fails for a level
    // the cube does not have.
    if (native == nullptr || level >= 32) return false;
    // The level's own size bounds every read of it.
    D3DSURFACE_DESC description{};
    if (native->GetLevelDesc(level, &description) < 0 || description.Width == 0 || description.Height == 0)
        return false;

    IDirect3DDevice9* d3d = device != nullptr ? device->GetD3DDevice() : nullptr;
    IDirect3DTexture9* copy = nullptr;
    if (description.Pool == D3DPOOL_DEFAULT) {
        // A default-pool cube cannot be locked: its faces come back through one system-memory copy.
        if (d3d == nullptr || d3d->CreateTexture(description.Width, description.Height, 1, 0, D3DFMT_A8R8G8B8,
                                                 D3DPOOL_SYSTEMMEM, &copy, nullptr) < 0)
            copy = nullptr;
        if (copy == nullptr) return false;
    }

    FaceSum sums[6];
    // One copy serves all six faces because ReadFace adds up its texels before the next face
    // overwrites them. The device is used only with a copy, so it may be null for a cube that can
    // be locked directly.
    for (zk_uint32 face = 0; face < 6; ++face) ReadFace(&sums[face], d3d, native, face, level, description, copy);
    if (copy != nullptr) copy->Release();

    Vector4 faces[6]{};
    Vector4 total{};
    zk_int32 coloured = 0;
    for (int face = 0; face < 6; ++face) {
        if (sums[face].count == 0) continue;
        // A face's colour is a quarter of its texels' mean.
        const zk_float64 scale = 0.25 / static_cast<zk_float64>(sums[face].count);
        // With a texel mean of 2.0 in red, the face's red becomes 0.5. The w of 0.25 does not
        // enter the coefficients.
        faces[face] = Vector4{static_cast<zk_float32>(sums[face].r * scale), static_cast<zk_float32>(sums[face].g * scale),
                              static_cast<zk_float32>(sums[face].b * scale), 0.25f};
        total.x += faces[face].x;
        total.y += faces[face].y;
        total.z += faces[face].z;
        ++coloured;
    }
    if (coloured == 0) return false;
    // Dividing by the number of coloured faces keeps missing ones from darkening the mean. Leaving
    // a missing face at zero would instead create a false gradient towards its opposite.
    const Vector4 fallback{total.x / coloured, total.y / coloured, total.z / coloured, 0.25f};
    for (int face = 0; face < 6; ++face)
        if (sums[face].count == 0) faces[face] = fallback;
    FaceColorsToCoefficients(faces, out);
    return true;
}

void FaceColorsToCoefficients(const Vector4 (&faces)[6], LinearLightCoefficients* out) {
    if (out == nullptr) return;
    const zk_float32 Vector4::*channels[3] = {&Vector4::x, &Vector4::y, &Vector4::z};
    for (int k = 0; k < 3; ++k) {
        const zk_float32 Vector4::*c = channels[k];
        zk_float32 sum = 0.0f;
        for (const Vector4& face : faces) sum += face.*c;
        // Half the difference of opposite faces is the slope along their axis, and the mean of all
        // six is the constant. With +X at 0.8, -X at 0.2 and the rest at 0.5, the row is (0.3, 0,
        // 0, 0.5), which gives back 0.8 and 0.2 along X. Faces are matched exactly only when the
        // three opposite pairs share the same mean.
        out->rows[k] = Vector4{(faces[0].*c - faces[1].*c) / 2.0f, (faces[2].*c - faces[3].*c) / 2.0f,
                               (faces[4].*c - faces[5].*c) / 2.0f, sum / 6.0f};
    }
}

void ScaleCoefficients(LinearLightCoefficients* coefficients, const Vector4& scale, const Vector4& offset) {
    if (coefficients == nullptr) return;
    const zk_float32 scales[3] = {scale.x, scale.y, scale.z};
    const zk_float32 offsets[3] = {offset.x, offset.y, offset.z};
    for (int k = 0; k < 3; ++k) {
        Vector4& row = coefficients->rows[k];
        // The offset goes to the constant alone, after scaling, so it shifts the light equally in
        // every direction. A row (0.3, 0, 0, 0.5) with scale 2 and offset 0.1 becomes (0.6, 0, 0,
        // 1.1).
        row = Vector4{row.x * scales[k], row.y * scales[k], row.z * scales[k], row.w * scales[k] + offsets[k]};
    }
}

void BlendCoefficientsAlongDirection(LinearLightCoefficients* out, const LinearLightCoefficients& a,
                                     const LinearLightCoefficients& b, const Vector4& direction) {
    if (out == nullptr) return;
    const zk_float32 length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    Vector4 d{};
    // The fit below meets its two end values only for a unit direction. A zero direction stays
    // zero, which leaves no gradient and the mean of the two constants.
    if (length > 0.0f) d = Vector4{direction.x / length, direction.y / length, direction.z / length, 0.0f};
    const Vector4 atD = RenderUtilitiesDetail::Evaluate(a, d);
    // Both inputs are evaluated before out is written, so out may be the same object as a or b.
    const Vector4 atOpposite = RenderUtilitiesDetail::Evaluate(b, Vector4{-d.x, -d.y, -d.z, 0.0f});
    const zk_float32 va[3] = {atD.x, atD.y, atD.z};
    const zk_float32 vb[3] = {atOpposite.x, atOpposite.y, atOpposite.z};
    for (int k = 0; k < 3; ++k) {
        const zk_float32 half = (va[k] - vb[k]) / 2.0f;
        // Values 0.8 at d and 0.2 at its opposite give half 0.3 and constant 0.5: 0.5 + 0.3 at d,
        // 0.5 - 0.3 opposite. Across d the light does not change.
        out->rows[k] = Vector4{half * d.x, half * d.y, half * d.z, (va[k] + vb[k]) / 2.0f};
    }
}

void CubeFaceViewBasis(Matrix44* out, zk_int32 face, const Vector4& position) {
    if (out == nullptr) return;
    // Forward, then up, per face.
    static constexpr zk_float32 kAxes[6][2][3] = {
        {{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, -1}},
        {{0, -1, 0}, {0, 0, 1}}, {{0, 0, 1}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}}};
    // The Y faces take their up vector along Z, because a Y up would be parallel to forward and
    // make the cross product zero.
    Vector4 forward{}, up{};
    if (face >= 0 && face < 6) {
        forward = Vector4{kAxes[face][0][0], kAxes[face][0][1], kAxes[face][0][2], 0.0f};
        up = Vector4{kAxes[face][1][0], kAxes[face][1][1], kAxes[face][1][2], 0.0f};
    }
    // For face 0, up (0, 1, 0) and forward (1, 0, 0) give right (0, 0, -1).
    out->row[0] = Vector4{up.y * forward.z - up.z * forward.y, up.z * forward.x - up.x * forward.z,
                          up.x * forward.y - up.y * forward.x, 0.0f};
    out->row[1] = up;
    out->row[2] = forward;
    out->row[3] = Vector4{position.x, position.y, position.z, 1.0f};
}

// Squares the colour channels and leaves w alone: 0.5 becomes 0.25. The sign of a negative channel
// is lost.
Vector4 SquareColor(const Vector4& colour) {
    return Vector4{colour.x * colour.x, colour.y * colour.y, colour.z * colour.z, colour.w};
}

Vector4 SaturateVector(const Vector4& vector) {
    return Vector4{std::clamp(vector.x, 0.0f, 1.0f), std::clamp(vector.y, 0.0f, 1.0f), std::clamp(vector.z, 0.0f, 1.0f),
                   std::clamp(vector.w, 0.0f, 1.0f)};
}

zk_float32 Dot3(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

void SetPixelConstant51(IDrawContext* context, const zk_float32 (&values)[4]) {
    if (context != nullptr) context->SetPixelShaderConstantF(51, 1, values);
}

}  // namespace RenderUtilities
