// The framework's effect roots. Every effect instance tree has one: the library's root plus the
// parent placement, the user data block the draw entities read, and, for the Sfx system's roots,
// the effect colour, the system's view record, the area-light vectors and the flags that carry
// the effect's category and the cut-scene mark. Created and destroyed only through Create and
// Destroy (the adapter's root hooks), on the library's small-object allocators; O(1) each.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class SfxSystem;
struct SfxViewRecord;

namespace FX4CG {

// The block behind a root's user data: the bytes of the last record sent to the effect.
struct FXCGUserDataBlock {
    void* data = nullptr;
    zk_uint32 size = 0;
};

class FXCGObjectRoot : public FFX::FXObjectRoot {
public:
    FXCGObjectRoot() = default;
    ~FXCGObjectRoot() override = default;

    // Replaces the block's data with a copy of size bytes (first small-object allocator); false
    // when there is no block or no memory, the old data then stays.
    bool SetUserData(const void* data, zk_uint32 size);
    const void* GetUserData() const { return userData != nullptr ? userData->data : nullptr; }

    // The placement the root follows (kept alive by whoever set it), or none.
    const PosQuat* parentPlacement = nullptr;
    FXCGUserDataBlock* userData = nullptr;
    zk_uint32 rootWord = 0;
};

}  // namespace FX4CG

class SfxFxObjectRoot : public FX4CG::FXCGObjectRoot {
public:
    static constexpr zk_uint8 kCategoryMask = 0x3F;
    static constexpr zk_uint8 kAreaLightFound = 0x40;
    static constexpr zk_uint8 kCutsceneFlag = 0x80;

    SfxFxObjectRoot(SfxSystem* system, const SfxViewRecord* view) : system(system), view(view) {}
    ~SfxFxObjectRoot() override = default;

    // A root with its user data block, or null when either allocation fails (nothing is left).
    static SfxFxObjectRoot* Create(SfxSystem* system, const SfxViewRecord* view);
    // Returns the block and the vectors, tells the system the root's effect id is gone, frees the
    // root. Null: nothing.
    static void Destroy(SfxFxObjectRoot* root);

    zk_int32 GetEffectId() const { return definitionKey; }
    zk_uint8 GetCategory() const { return flags & kCategoryMask; }
    // The low 6 bits of the value.
    void SetCategory(zk_uint32 category) {
        flags = static_cast<zk_uint8>((flags & ~kCategoryMask) | (category & kCategoryMask));
    }
    bool IsCutsceneFlagged() const { return (flags & kCutsceneFlag) != 0; }
    void SetCutsceneFlag(bool on) {
        flags = static_cast<zk_uint8>(on ? (flags | kCutsceneFlag) : (flags & ~kCutsceneFlag));
    }

    // Mode 2 allocates what is missing of the light colour (1, 1, 1, 1) and the three area-light
    // vectors (0, 0, 0, 1), on the system's allocator; a failed allocation leaves that vector out.
    void SetColourMode(zk_uint8 mode);
    zk_uint8 GetColourMode() const { return colourMode; }
    // Copies the vectors into those allocated, the scalar, and the found bit.
    void SetAreaLight(const Vector4* vectors, zk_float32 scalar, bool found);
    // Copies back the allocated vectors and the scalar; answers the found bit.
    bool GetAreaLight(Vector4* vectors, zk_float32* scalar) const;
    // The view record's reference position lies closer than radius to the root's first instance.
    bool IsWithin(zk_float32 radius) const;

    Vector4 values{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 colour{1.0f, 1.0f, 1.0f, 1.0f};
    SfxSystem* system;
    const SfxViewRecord* view;
    Vector4* lightColour = nullptr;
    Vector4* areaLight[3] = {nullptr, nullptr, nullptr};
    zk_float32 areaLightScalar = 1.0f;
    zk_uint32 word = 0;
    zk_uint8 flags = 0;
    zk_uint8 colourMode = 0;
};
