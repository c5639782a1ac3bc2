// The user's graphics settings (resolutions, full screen, quality levels, effect switches) and
// their file "GraphicsConfig.xml": a UTF-16 XML document with root "config" and one element per
// field. The file is the user's to edit, so loading takes what it understands and ignores the
// rest, and Validate brings every field back into its allowed values.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

// One display resolution.
struct GraphicsResolution {
    zk_int32 width;
    zk_int32 height;
};

// A list of resolutions the adapter offers; an empty list is a list all the same.
struct GraphicsModeList {
    const GraphicsResolution* modes;
    zk_uint32 count;

    bool Contains(zk_int32 width, zk_int32 height) const;
};

// 19 fields of 32 bits in this order. Levels hold the value of a level word, switches 0 or 1.
struct GraphicsConfig {
    // The value words of the file.
    enum Word : zk_int32 {
        kDisable = 0,
        kLow = 1,
        kMedium = 2,
        kHigh = 3,
        kUltra = 4,
        kCustom = 5,
        kOn = 1,
        kOff = 0,
    };
    // CompareMask's bits.
    enum Change : zk_uint32 {
        kChangeWindowSize = 0x1,
        kChangeFullScreenSize = 0x2,
        kChangeFullScreen = 0x4,
        kChangeTexture = 0x8,
        kChangeShadow = 0x10,
        kChangeEffects = 0x20,
        kChangeAntialiasing = 0x40,
        kChangeMotionBlur = 0x80,
        kChangeCameraMotionBlur = 0x100,
        kChangeAnisotropic = 0x200,
        kChangeDepthOfField = 0x400,
        kChangeSsao = 0x800,
        kChangeWater = 0x1000,
        kChangeCharacter = 0x2000,
        kChangeModel = 0x4000,
        kChangeAutoQuality = 0x8000,
    };

    zk_int32 windowWidth;
    zk_int32 windowHeight;
    zk_int32 fullScreenWidth;
    zk_int32 fullScreenHeight;
    zk_int32 fullScreen;
    zk_int32 preset;
    zk_int32 textureQuality;
    zk_int32 shadowQuality;
    zk_int32 effectsQuality;
    zk_int32 antialiasing;
    zk_int32 motionBlur;
    zk_int32 cameraMotionBlur;
    zk_int32 anisotropicFiltering;
    zk_int32 depthOfField;
    zk_int32 ssao;
    zk_int32 waterSurfaceQuality;
    zk_int32 characterRendering;
    zk_int32 modelQuality;
    zk_int32 autoQuality;

    GraphicsConfig() { SetDefaults(); }

    // Every field to its default; the resolutions to the process-wide default resolutions.
    void SetDefaults();
    // SetDefaults, then the file's values (see LoadFromMemory). A file that cannot be read leaves
    // the defaults. Always true, as the file is optional.
    bool Load(const zk_wchar* path, ZKKR::ZKAllocator* allocator);
    // SetDefaults, then for each child of the root "config": a level element takes its word's
    // value, a switch element 1 for "ON" and 0 for "OFF", a resolution element its decimal number;
    // unknown elements and words, and numbers that do not parse, keep what is there. Bytes that do
    // not parse as a UTF-16 document leave the defaults. Always true.
    bool LoadFromMemory(const void* bytes, zk_size_t size, ZKKR::ZKAllocator* allocator);
    // Writes the document (UTF-16 with a byte-order mark, the declaration and CR LF, root
    // "config", the nineteen elements in writing order) to the POSIX path through a temporary
    // file renamed over it. False when the file cannot be written; the old file then stays.
    bool Save(const zk_wchar* path, ZKKR::ZKAllocator* allocator) const;
    // The document Save writes, as UTF-16LE bytes; false when memory fails.
    bool WriteToBytes(void*& bytes, zk_size_t& size, ZKKR::ZKAllocator* allocator) const;
    // Each level and switch to its default unless it holds an allowed word's value. With a window
    // list (null: none), a window size not in it becomes the default window size; with a
    // full-screen list, a size not in it becomes the default full-screen size and full screen off.
    void Validate(const GraphicsModeList* windowModes, const GraphicsModeList* fullScreenModes);
    // The preset's levels and switches: LOW, MEDIUM, HIGH; any other preset changes nothing.
    void ApplyPreset();
    // The Change bits of the fields that differ from other (the preset is not compared).
    zk_uint32 CompareMask(const GraphicsConfig& other) const;

    bool operator==(const GraphicsConfig& other) const;
};

// The draw system's step at the start of a frame: compares current with pending, validates pending
// (against the mode lists when a window or full-screen size changed, otherwise without lists),
// copies it into current and answers the change mask of the comparison made before validation. The caller resizes or switches modes by the
// kChangeWindowSize, kChangeFullScreenSize and kChangeFullScreen bits and has the file written.
zk_uint32 ApplyChangedGraphicsConfig(GraphicsConfig& current, const GraphicsConfig& pending,
                                     const GraphicsModeList* windowModes, const GraphicsModeList* fullScreenModes);

// The process-wide default resolutions (1280 x 720 each until the application sets them).
GraphicsResolution GetDefaultWindowResolution();
GraphicsResolution GetDefaultFullScreenResolution();
void SetDefaultWindowResolution(zk_int32 width, zk_int32 height);
void SetDefaultFullScreenResolution(zk_int32 width, zk_int32 height);

// The record the draw system applies; the quality governor and the quality-derived values read it.
// Null (the default) means no record: the derived values then use the defaults.
const GraphicsConfig* GetCurrentGraphicsConfig();
void SetCurrentGraphicsConfig(const GraphicsConfig* config);

// Values derived from the current record.
// 0 stays 0; otherwise value + 5 with shadow quality 2, + 10 with 3, unchanged else.
zk_int32 ShadowQualityAdd(zk_int32 value);
// 5 with model quality 2, 10 with 3, else 0.
zk_int32 ModelQualityStepA();
// 10 with model quality 2, 20 with 3, else 0.
zk_int32 ModelQualityStepB();
// -5 with effects quality 2, -10 with 3, else 0.
float EffectsLodBias();

// The application's version number, shown as "%d.%02d" of its hundreds.
zk_int32 GetApplicationVersion();
