/*
 * Reduces each cube face to a mean colour, then combines the six means into one vector per
 * channel. The texture version only checks and locks the faces before handing them to the texel
 * version. Both write the white fallback before their first check, so every early return leaves
 * usable vectors.
 */
#include "Title/Source/Graphics/AppModel/CubeLightingVectors.h"

#include "Platform/D3D9/D3D9.h"

namespace CubeLightingVectorsDetail {

void White(Vector4 out[3]) {
    for (int c = 0; c < 3; ++c) out[c] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
}

}  // namespace CubeLightingVectorsDetail

bool CubeLightingVectorsFromFaces(const CubeFaceTexels faces[6], Vector4 out[3]) {
    CubeLightingVectorsDetail::White(out);
    if (faces == nullptr) return false;
    // mean[face][channel] in 0..1, channels red, green, blue.
    double mean[6][3] = {};
    for (int f = 0; f < 6; ++f) {
        const CubeFaceTexels& face = faces[f];
        // The sign is tested before the cast, which would turn a negative pitch into a huge one;
        // 64 bits keep width * 4 from wrapping.
        if (face.bits == nullptr || face.width == 0 || face.height == 0 || face.pitch < 0 ||
            static_cast<zk_uint64>(face.pitch) < static_cast<zk_uint64>(face.width) * 4u)
            return false;
        double sum[3] = {};
        for (zk_uint32 y = 0; y < face.height; ++y) {
            const zk_uint8* row = face.bits + static_cast<zk_size_t>(y) * static_cast<zk_size_t>(face.pitch);
            for (zk_uint32 x = 0; x < face.width; ++x) {
                sum[0] += row[x * 4 + 2];
                sum[1] += row[x * 4 + 1];
                sum[2] += row[x * 4 + 0];
            }
        }
        // Starting from a double avoids 32-bit overflow of the texel count; 255 scales the mean to
        // 0..1.
        const double count = static_cast<double>(face.width) * face.height * 255.0;
        for (int c = 0; c < 3; ++c) mean[f][c] = sum[c] / count;
    }
    for (int c = 0; c < 3; ++c) {
        double all = 0.0;
        for (int f = 0; f < 6; ++f) all += mean[f][c];
        // With +X at 0.8, -X at 0.2 and the rest at 0.5, x is 0.3 and w is 0.5, so the light along
        // +X comes back as 0.8.
        out[c] = Vector4{static_cast<zk_float32>((mean[0][c] - mean[1][c]) * 0.5),
                         static_cast<zk_float32>((mean[2][c] - mean[3][c]) * 0.5),
                         static_cast<zk_float32>((mean[4][c] - mean[5][c]) * 0.5),
                         static_cast<zk_float32>(all / 6.0)};
    }
    return true;
}

bool CubeLightingVectors(IDirect3DCubeTexture9* cube, zk_uint32 level, Vector4 out[3]) {
    CubeLightingVectorsDetail::White(out);
    if (cube == nullptr || level >= cube->GetLevelCount()) return false;
    D3DSURFACE_DESC desc{};
    if (cube->GetLevelDesc(level, &desc) < 0 || desc.Format != D3DFMT_A8R8G8B8) return false;
    CubeFaceTexels faces[6];
    int locked = 0;
    bool ok = true;
    for (; locked < 6; ++locked) {
        D3DLOCKED_RECT rect{};
        if (cube->LockRect(static_cast<D3DCUBEMAP_FACES>(locked), level, &rect, nullptr, D3DLOCK_READONLY) < 0) {
            ok = false;
            break;
        }
        faces[locked] = CubeFaceTexels{static_cast<const zk_uint8*>(rect.pBits), rect.Pitch, desc.Width, desc.Height};
    }
    if (ok) ok = CubeLightingVectorsFromFaces(faces, out);
    // Unlocks just the faces that locked: if face 3 fails, faces 0 to 2. It comes after the
    // averaging, which reads the locked memory.
    for (int f = 0; f < locked; ++f) cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(f), level);
    return ok;
}
