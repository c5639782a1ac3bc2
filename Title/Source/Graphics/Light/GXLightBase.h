// A dynamic light: a long-lived, reference-counted object that game code creates through the light
// manager and then moves, recolours, switches and destroys. Point and spot lights derive from it.
// Lights hold no references to the renderer; once a frame each collected light makes a draw light
// for the pass, in the pass's linear allocator.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"

class GXLightBase;
class GXDrawLightBase;
class GXTestVolume;

// What a pass hands a light when it asks for the frame's draw light.
struct GXLightPassContext {
    // Fills the view values from a pass's view volume.
    void SetView(const Matrix44& view, const Matrix44& camera, zk_float32 scale) {
        viewMatrix = view;
        eyePosition = camera.row[3];
        eyePosition.w = 1.0f;
        lodScale = scale;
    }

    ZKKR::ZKAllocator* allocator = nullptr;  // the pass's linear allocator
    Matrix44 viewMatrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    Vector4 eyePosition{0, 0, 0, 1};
    zk_float32 lodScale = 1.0f;
    zk_int32 shadowQuality = 2;  // the graphics configuration's "ShadowQuality"
};

// A light's brightness over time: each period runs from the ends' factor to the mid factor at half
// the period and back; periods are drawn from [min, max] by the light's own generator. O(1).
struct GXLightFlicker {
    GXLightBase* owner = nullptr;
    RandomGenerator random{};
    zk_float32 periodMin = 0.0f;
    zk_float32 periodMax = 0.0f;
    zk_float32 factorMid = 1.0f;
    zk_float32 factorEnds = 1.0f;
    zk_float32 period = 0.0f;
    zk_float32 elapsed = 0.0f;
    zk_float32 factor = 1.0f;

    // Seeds the generator with the low 32 bits of the owner's address.
    void Init(GXLightBase* light);
    void Update(zk_float32 dt);
};

class GXLightBase : public ZKUT::ZKReferenceCountObject {
public:
    static constexpr zk_int32 kTypePoint = 1;
    static constexpr zk_int32 kTypeSpot = 2;

    // Destroys the light and frees it to the heap it was made on (when the maker noted it), else
    // to the heap that owns its address.
    void DeleteSelf() override;
    void SetHeap(ZKKR::ZKAllocator* heap) { m_heap = heap; }
    ~GXLightBase() override = default;

    // 0 outside, 1 crossing, 2 inside.
    virtual zk_int32 TestVolume(const GXTestVolume& volume) const = 0;
    virtual void UpdateFlicker(zk_float32 dt) = 0;
    // Null when the pass's allocator is exhausted.
    virtual GXDrawLightBase* CreateDrawLight(const GXLightPassContext& context) const = 0;

    zk_int32 GetLightType() const { return lightType; }

    Vector4 color1{1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 color2{1.0f, 1.0f, 1.0f, 1.0f};
    zk_float32 colorWeight = 1.0f;
    zk_float32 shadowStrength = 1.0f;
    zk_float32 pointParam = 2.0f;
    zk_uint32 lightMask = 1;
    zk_uint32 sizePriority = 100;
    zk_int32 lightType = 0;
    zk_uint8 enabled = 1;
    zk_uint8 castsShadow = 0;
    zk_uint8 shadowCubeFlag = 0;
    zk_uint8 shadowMaskChoice = 0;
    zk_uint8 shadowPriority = 0;

protected:
    explicit GXLightBase(zk_int32 type) : lightType(type) {}
    // The shadow fields every draw light copies from its light, and its kind.
    void FillDrawShadow(GXDrawLightBase* draw, zk_int32 kind) const;

private:
    ZKKR::ZKAllocator* m_heap = nullptr;
};
