// The 16 x 16 x 16 colour lookup table of the tone map: identity, grey, a hue/saturation/brightness
// adjustment or a palette image, cross-faded from the old table over a fade time. Tables are
// rebuilt on the CPU (4096 texels, red fastest, bytes B, G, R, A) and uploaded into one of four
// volume textures in turn, so a texture still read by a frame in flight is never overwritten.
#pragma once

#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "ClassLibrary/Graphics/ZKTexture.h"

class FilterManager;
class MetaInfoRegistry;

struct ColorGradingSettings {
    zk_int32 mode = 0;  // 0 None, 1 GrayScale, 2 Hsb, 3 PaletteFile
    zk_float32 hueShift = 0.0f;
    zk_float32 saturation = 0.0f;
    zk_float32 brightness = 0.0f;
    zk_uint32 paletteFileId = 100000;
};

class GXColorGradingCtrl {
public:
    static constexpr zk_uint32 kTexels = 4096;
    static constexpr zk_int32 kVolumeFormat = 45;

    explicit GXColorGradingCtrl(ZKKR::ZKAllocator* allocator = nullptr);
    ~GXColorGradingCtrl();
    GXColorGradingCtrl(const GXColorGradingCtrl&) = delete;
    GXColorGradingCtrl& operator=(const GXColorGradingCtrl&) = delete;

    bool Initialize();
    void Finalize();
    void Reset();
    void Update(zk_float32 frameTime);
    ColorGradingSettings GetSettings() const;
    // The members the tunables write in place before they call ApplyMode.
    ColorGradingSettings& EditSettings() { return m_settings; }
    // Applies at once, never fades.
    void SetSettings(const ColorGradingSettings& settings);
    // Builds the target for the current mode and fades to it over the default fade time.
    void ApplyMode();
    // Into group: the mode, hue, saturation, brightness and palette id, each calling ApplyMode.
    void RegisterTunables(MetaInfoRegistry& registry, zk_int32 group);
    // Where mode 3 finds its palette image (the filter texture of the palette file id); without
    // one the palette counts as missing.
    void SetFilterManager(const FilterManager* filters) { m_filters = filters; }

    // Fills table (4096 texels) for the settings' mode 0-2; false for any other mode.
    static bool BuildTable(const ColorGradingSettings& settings, zk_uint32* table);

    const zk_uint32* GetCurrent() const { return m_current; }
    zk_float32 GetFadeTime() const { return m_fadeTime; }
    zk_int32 GetUploadIndex() const { return m_uploadIndex; }
    ZKGR::ZKTextureVolume* GetVolume(zk_int32 index) const { return m_volumes[index & 3].Get(); }
    ZKGR::ZKTextureVolume* GetCurrentVolume() const { return GetVolume(m_uploadIndex); }
    void SetDefaultFadeTime(zk_float32 seconds) { m_defaultFadeTime = seconds; }

private:
    void BuildTarget();
    bool ReadPalette(zk_uint32* table) const;
    void SwapToTarget();
    void Upload();

    ZKKR::ZKAllocator* m_allocator;
    ColorGradingSettings m_settings{};
    zk_uint32* m_current = nullptr;
    zk_uint32* m_previous = nullptr;
    zk_uint32* m_target = nullptr;
    zk_float32 m_fadeTime = 0.0f;
    zk_float32 m_fadeElapsed = 0.0f;
    zk_float32 m_defaultFadeTime = 1.0f;
    zk_uint8 m_initialized = 0;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTextureVolume> m_volumes[4];
    zk_int32 m_uploadIndex = 0;
    const FilterManager* m_filters = nullptr;
};
