/*
 * Turns colour settings into a table of 16 x 16 x 16 ARGB texels and copies it into one of four
 * volume textures. Texel k holds red in its low four bits, green in the next four and blue above
 * them, and the builder, the palette reader and the upload all rely on that order. A change fills
 * m_target, which then either replaces m_current at once (SetSettings) or is blended in from
 * m_previous by Update over the fade time (ApplyMode). Initialize must succeed first, since the
 * other steps do nothing or only store settings until m_initialized is set.
 */
#include "Framework/Source/Draw/Filter/GXColorGradingCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "Framework/Source/Draw/Filter/FilterManager.h"
#include "Framework/Source/Draw/Filter/MetaInfo.h"
#include "Framework/Source/Resource/Texture.h"

namespace GXColorGradingCtrlDetail {

constexpr zk_uint32 kTableBytes = GXColorGradingCtrl::kTexels * 4;

zk_uint32 Pack(zk_uint32 r, zk_uint32 g, zk_uint32 b) { return 0xFF000000u | (r << 16) | (g << 8) | b; }

// Clamping before rounding matters because AdjustHsb can hand over channels below 0 or above 1.
zk_uint32 ToByte(zk_float64 c) {
    return static_cast<zk_uint32>(std::lround(std::clamp(c, 0.0, 1.0) * 255.0));
}

// Hexcone hue/saturation/value adjustment of one colour, channels in 0..1.
void AdjustHsb(const ColorGradingSettings& s, zk_float64& r, zk_float64& g, zk_float64& b) {
    const zk_float64 mx = std::max({r, g, b});
    const zk_float64 mn = std::min({r, g, b});
    const zk_float64 d = mx - mn;
    // Each 60 degree sector is chosen by which channel is largest and which is smallest. Pure red
    // has g equal to the minimum, so it takes the second form, 300 + 60 = 360, which the fmod
    // below folds back to 0. Greys (d = 0) keep hue 0, which has no effect as their saturation is
    // 0.
    zk_float64 hue = 0.0;
    if (d > 0.0) {
        if (mx == r) {
            hue = g != mn ? 60.0 * (g - mn) / d : 300.0 + 60.0 * (mx - b) / d;
        } else if (mx == g) {
            hue = b != mn ? 120.0 + 60.0 * (b - mn) / d : 60.0 + 60.0 * (mx - r) / d;
        } else {
            hue = r != mn ? 240.0 + 60.0 * (r - mn) / d : 180.0 + 60.0 * (mx - g) / d;
        }
    }
    hue = std::fmod(hue + s.hueShift, 360.0);
    if (hue < 0.0) hue += 360.0;
    const zk_float64 sat = mx > 0.0 ? d / mx : 0.0;
    const zk_float64 a = s.saturation / 100.0;
    zk_float64 value = mx;
    zk_float64 newSat = sat;
    // Lowering saturation pulls the maximum down as well, so -100 ends at the midpoint of the
    // largest and smallest channel: pure red becomes 0.5 grey. Raising it pushes the maximum up:
    // with channels between 0.4 and 0.8 and +50, value is 1.0, saturation goes from 0.5 to 0.75
    // and the minimum drops to 0.25.
    if (a <= 0.0) {
        value = mx + 0.5 * a * d;
        newSat = sat * (1.0 + a);
    } else if (d > 0.0) {
        value = mx + a * d;
        newSat = sat * (1.0 + a);
    }
    // Value and saturation stay unclamped here (a raised saturation may push the minimum below 0);
    // only the final channels are clamped, so the rebuilt hue keeps its proportions.
    const zk_float64 low = value - newSat * value;
    const zk_float64 sector = hue / 60.0;
    // A tiny negative hue plus 360 can round to exactly 360, giving sector 6. The cap keeps i at 5
    // with f = 1, where fall equals low and the result is still red.
    const int i = std::min(5, static_cast<int>(sector));
    const zk_float64 f = sector - i;
    const zk_float64 rise = low + (value - low) * f;
    const zk_float64 fall = value - (value - low) * f;
    switch (i) {
        case 0: r = value, g = rise, b = low; break;
        case 1: r = fall, g = value, b = low; break;
        case 2: r = low, g = value, b = rise; break;
        case 3: r = low, g = fall, b = value; break;
        case 4: r = rise, g = low, b = value; break;
        default: r = value, g = low, b = fall; break;
    }
    // Negative brightness scales toward black and positive moves toward white: at +50 a channel of
    // 0.2 becomes 0.6.
    const zk_float64 t = s.brightness / 100.0;
    for (zk_float64* c : {&r, &g, &b}) *c = t <= 0.0 ? *c * (1.0 + t) : *c + (1.0 - *c) * t;
}

}  // namespace GXColorGradingCtrlDetail

GXColorGradingCtrl::GXColorGradingCtrl(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

GXColorGradingCtrl::~GXColorGradingCtrl() { Finalize(); }

// Handles modes 0 to 2 and returns false for any other mode with the table untouched. Mode 3 is
// filled by ReadPalette instead.
bool GXColorGradingCtrl::BuildTable(const ColorGradingSettings& settings, zk_uint32* table) {
    using namespace GXColorGradingCtrlDetail;
    if (settings.mode < 0 || settings.mode > 2) return false;
    for (zk_uint32 k = 0; k < kTexels; ++k) {
        // Multiplying by 17 spreads 0..15 exactly over 0..255, as 15 * 17 = 255.
        const zk_uint32 r8 = (k & 15u) * 17u, g8 = ((k >> 4) & 15u) * 17u, b8 = (k >> 8) * 17u;
        if (settings.mode == 0) {
            table[k] = Pack(r8, g8, b8);
        } else if (settings.mode == 1) {
            // The three weights add up to 1, so white stays 255 and greys keep their level.
            const auto y = static_cast<zk_uint32>(std::lround(0.29891 * r8 + 0.58661 * g8 + 0.11448 * b8));
            table[k] = Pack(y, y, y);
        } else {
            zk_float64 r = r8 / 255.0, g = g8 / 255.0, b = b8 / 255.0;
            AdjustHsb(settings, r, g, b);
            table[k] = Pack(ToByte(r), ToByte(g), ToByte(b));
        }
    }
    return true;
}

bool GXColorGradingCtrl::Initialize() {
    Finalize();
    for (zk_uint32** table : {&m_current, &m_previous, &m_target}) {
        *table = m_allocator != nullptr ? static_cast<zk_uint32*>(m_allocator->Allocate(GXColorGradingCtrlDetail::kTableBytes))
                                        : new zk_uint32[kTexels];
        // Finalize frees the tables already obtained and leaves the pointers null.
        if (*table == nullptr) {
            Finalize();
            return false;
        }
    }
    ZKKR::ZKAllocator* resources = ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator();
    for (auto& volume : m_volumes) {
        volume.Reset(ZKGR::NewGfxObject<ZKGR::ZKTextureVolume>(resources, ZKGR::GetCurrentDrawDevice(), resources));
        if (volume) volume->Create(16, 16, 16, kVolumeFormat, 1, nullptr);
    }
    // Must be set before Reset, which returns at once while it is 0.
    m_initialized = 1;
    m_uploadIndex = 3;  // the first upload lands in texture 0
    Reset();
    // A palette that is missing on the first change keeps the target as it is, and the target is
    // then applied: it must hold a table, never uninitialised memory.
    std::memcpy(m_target, m_current, GXColorGradingCtrlDetail::kTableBytes);
    return true;
}

// Frees with the same allocator or delete[] that matches the allocation, then nulls each pointer,
// so repeated calls from Initialize and the destructor free nothing twice.
void GXColorGradingCtrl::Finalize() {
    for (zk_uint32** table : {&m_current, &m_previous, &m_target}) {
        if (*table != nullptr) {
            if (m_allocator != nullptr) m_allocator->Free(*table);
            else delete[] *table;
        }
        *table = nullptr;
    }
    for (auto& volume : m_volumes) volume.Reset(nullptr);
    m_initialized = 0;
}

// Returns to the identity table without a fade and cancels one in progress. Only the mode is
// reset; hue, saturation, brightness and palette id keep their values, which mode 0 ignores.
void GXColorGradingCtrl::Reset() {
    if (m_initialized == 0) return;
    m_settings.mode = 0;
    ColorGradingSettings identity{};
    BuildTable(identity, m_current);
    std::memcpy(m_previous, m_current, GXColorGradingCtrlDetail::kTableBytes);
    m_fadeTime = 0.0f;
    m_fadeElapsed = 0.0f;
    Upload();
}

ColorGradingSettings GXColorGradingCtrl::GetSettings() const { return m_settings; }

void GXColorGradingCtrl::SetSettings(const ColorGradingSettings& settings) {
    m_settings = settings;
    if (m_initialized == 0) return;
    BuildTarget();
    SwapToTarget();
}

void GXColorGradingCtrl::ApplyMode() {
    if (m_initialized == 0) return;
    BuildTarget();
}

void GXColorGradingCtrl::BuildTarget() {
    // Starting from m_current means a change made in the middle of a fade continues from the blend
    // reached so far, without a jump.
    std::memcpy(m_previous, m_current, GXColorGradingCtrlDetail::kTableBytes);
    if (m_settings.mode == 3) {
        ReadPalette(m_target);  // an unusable palette keeps the target as it was
    } else {
        BuildTable(m_settings, m_target);
    }
    m_fadeTime = m_defaultFadeTime;
    m_fadeElapsed = 0.0f;
}

// Reads a 4 x 4 grid of 16 x 16 tiles, one tile per blue level, with red along x and green down y.
// Tile 5 starts at pixel (16, 16), so its row g = 2 is read from (16, 18) into table[1312]. Each
// check returns before the first write, so on failure the table is unchanged. The format has to
// match the volume's because texels are copied as raw bytes.
bool GXColorGradingCtrl::ReadPalette(zk_uint32* table) const {
    // Ids beyond the filter textures' positive 32-bit range name no texture.
    if (m_filters == nullptr || m_settings.paletteFileId > 0x7FFFFFFFu) return false;
    const Texture2D* holder = m_filters->FindFilterTexture(static_cast<zk_int32>(m_settings.paletteFileId));
    ZKGR::ZKTexture2D* texture = holder != nullptr ? holder->GetTexture2D() : nullptr;
    if (texture == nullptr || texture->GetNativeTexture() == nullptr || texture->GetWidth() < 64 ||
        texture->GetHeight() < 64 || texture->GetFormat() != kVolumeFormat) {
        return false;
    }
    D3DLOCKED_RECT locked{};
    if (texture->GetNativeTexture()->LockRect(0, &locked, nullptr, D3DLOCK_READONLY) != D3D_OK) return false;
    const auto* bytes = static_cast<const zk_uint8*>(locked.pBits);
    for (zk_uint32 i = 0; i < 16; ++i) {
        const zk_uint32 x0 = 16 * (i % 4), y0 = 16 * (i / 4);
        for (zk_uint32 g = 0; g < 16; ++g) {
            // Rows are stepped by Pitch, which may exceed width * 4; 64 bytes are 16 texels of 4
            // bytes.
            std::memcpy(&table[i * 256 + g * 16], bytes + std::size_t(y0 + g) * locked.Pitch + x0 * 4, 64);
        }
    }
    texture->GetNativeTexture()->UnlockRect(0);
    return true;
}

// Exchanging the pointers makes the target current without copying it, and the displaced table
// becomes the buffer for the next target. Zeroing m_fadeTime stops Update from doing further work.
void GXColorGradingCtrl::SwapToTarget() {
    std::swap(m_current, m_target);
    std::memcpy(m_previous, m_current, GXColorGradingCtrlDetail::kTableBytes);
    m_fadeTime = 0.0f;
    m_fadeElapsed = 0.0f;
    Upload();
}

void GXColorGradingCtrl::Update(zk_float32 frameTime) {
    if (m_initialized == 0 || !(m_fadeTime > 0.0f)) return;
    m_fadeElapsed += frameTime;
    // The last step takes the target itself, so the fade ends on its exact values and not on a
    // rounded blend.
    if (m_fadeElapsed >= m_fadeTime) {
        SwapToTarget();
        return;
    }
    // The weight is truncated to a whole number: 0.25 s into a 0.5 s fade gives 127, so a channel
    // going from 0 to 255 reads 127. Blending from m_previous, not from the last result, keeps
    // rounding errors from adding up over frames.
    const auto a = static_cast<zk_uint32>(m_fadeElapsed / m_fadeTime * 255.0f);
    for (zk_uint32 k = 0; k < kTexels; ++k) {
        zk_uint32 out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const zk_uint32 p = (m_previous[k] >> shift) & 0xFFu, t = (m_target[k] >> shift) & 0xFFu;
            out |= ((a * t + (255u - a) * p) / 255u) << shift;
        }
        m_current[k] = out;
    }
    Upload();
}

// Writes the texture after the last one filled, going round 0 to 3. m_uploadIndex moves only after
// a successful copy, so it still names the last filled texture when a volume is missing or the
// lock fails.
void GXColorGradingCtrl::Upload() {
    const zk_int32 next = (m_uploadIndex + 1) & 3;
    ZKGR::ZKTextureVolume* volume = m_volumes[next].Get();
    if (volume == nullptr || volume->GetNative() == nullptr) return;
    auto* native = static_cast<IDirect3DVolumeTexture9*>(volume->GetNative());
    D3DLOCKED_BOX box{};
    if (native->LockBox(0, &box, nullptr, 0) != D3D_OK) return;
    auto* bytes = static_cast<zk_uint8*>(box.pBits);
    for (zk_uint32 z = 0; z < 16; ++z) {
        for (zk_uint32 y = 0; y < 16; ++y) {
            // Slices and rows are placed by the pitches the lock returned, since the driver may
            // pad either; z is blue and y is green.
            std::memcpy(bytes + std::size_t(z) * box.SlicePitch + std::size_t(y) * box.RowPitch,
                        &m_current[z * 256 + y * 16], 64);
        }
    }
    native->UnlockBox(0);
    m_uploadIndex = next;
}

// The registry is given the addresses of the fields in m_settings, so an edit bypasses
// SetSettings. The ApplyMode callback then builds the new target and starts the fade.
void GXColorGradingCtrl::RegisterTunables(MetaInfoRegistry& registry, zk_int32 group) {
    static const MetaInfoChoice kModes[] = {{u"None", 0}, {u"GrayScale", 1}, {u"Hsb", 2}, {u"PaletteFile", 3}};
    registry.SetCallback(registry.AddComboParameter(group, "変換モード", &m_settings.mode, 4, kModes, 1), this,
                         &GXColorGradingCtrl::ApplyMode);
    registry.SetCallback(
        registry.AddParameter(group, "色相", MetaInfoFloat(&m_settings.hueShift, -180.0f, 180.0f, 1.0f, 1.0f), 1, 0, 1),
        this, &GXColorGradingCtrl::ApplyMode);
    registry.SetCallback(
        registry.AddParameter(group, "彩度", MetaInfoFloat(&m_settings.saturation, -100.0f, 100.0f, 1.0f, 1.0f), 1, 0, 1),
        this, &GXColorGradingCtrl::ApplyMode);
    registry.SetCallback(
        registry.AddParameter(group, "明度", MetaInfoFloat(&m_settings.brightness, -100.0f, 100.0f, 1.0f, 1.0f), 1, 0, 1),
        this, &GXColorGradingCtrl::ApplyMode);
    registry.SetCallback(registry.AddParameter(group, "パレットファイルID",
                                               MetaInfoUInt(&m_settings.paletteFileId, 0u, 999999u, 1u, 1.0f), 1, 0, 1),
                         this, &GXColorGradingCtrl::ApplyMode);
}
