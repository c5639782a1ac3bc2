// The sun flare drawn over the finished image: two flare rings and one light-streak element centred
// on the light's screen position and added on top. Each element blends between its values for the
// light straight ahead and at the rim of the view by how directly the camera looks at the light;
// a new streak texture cross-fades with the old one over 2 seconds.
//
// Contract: Create, Release, Update, the change callbacks and RecordDraw run on the main thread;
// RecordDraw copies everything the replay reads (parameters, position, fade values, textures) into
// the frame, so the draw command thread never reads the filter's tunables. One full-screen strip
// per frame.
#pragma once

#include "ClassLibrary/Core/Math/ZKMTValueTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "Framework/Source/Draw/Filter/GXFilterBase.h"

class FilterManager;
class GXDrawCommandList;
class GXFilterServices;
class MetaInfoRegistry;
class Texture2D;
namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKSurface;
class ZKTexture2D;
class ZKVertexDeclaration;
}  // namespace ZKGR

// One element: sizes in pixels of a 1280 x 720 screen, colours as ARGB.
struct LensFlareElement {
    zk_uint32 centreSize;
    zk_uint32 rimSize;
    ZKMT::ZK_COLOR_32 centreInner;
    ZKMT::ZK_COLOR_32 centreOuter;
    ZKMT::ZK_COLOR_32 rimInner;
    ZKMT::ZK_COLOR_32 rimOuter;
};

// The 21-word parameter block Create copies.
struct LensFlareParams {
    zk_int32 textureId;
    zk_float32 tolerance;  // carried for the filter's users; the drawing does not read it
    zk_float32 alpha;      // multiplies every colour's alpha; 0 turns the flare off
    LensFlareElement elements[3];  // flare 1, flare 2, light streak
};
static_assert(sizeof(LensFlareParams) == 21 * 4, "the parameter block is 21 words");

// The recorded block: the draw record's fields plus the copies the replay reads.
struct LensFlareDrawCommand {
    ZKGR::ZKTexture2D* currentTexture;
    ZKGR::ZKTexture2D* previousTexture;
    ZKGR::ZKSurface* target;
    Vector4 direction;
    Vector4 position;
    LensFlareParams params;
    zk_int32 lightMode;
    zk_float32 fadeValue;
    zk_float32 previousWeight;
};

// The full-screen strip's vertex: position and one texture-coordinate pair per element.
struct LensFlareVertex {
    zk_float32 x, y, z, w;
    zk_float32 uv[3][2];
};
static_assert(sizeof(LensFlareVertex) == 40, "the strip's stride is 40 bytes");

class GXLensFlareFilter : public GXFilterBase {
public:
    static constexpr const zk_wchar* kVertexProgram = u"LensFlare_FlashLightVs.vpo";
    static constexpr const zk_wchar* kPixelProgram = u"LensFlare_FlashLightPs.fpo";
    static constexpr zk_float32 kFadeSeconds = 2.0f;
    // Where an element goes when the light cannot be projected.
    static constexpr zk_float32 kOffScreen = 9999.0f;
    // Render state 65: the engine's screen-quad marker, no device effect here.
    static constexpr zk_int32 kScreenQuadState = 65;

    GXLensFlareFilter(ZKKR::ZKAllocator* allocator, GXFilterServices* services);
    ~GXLensFlareFilter() override;
    GXLensFlareFilter(const GXLensFlareFilter&) = delete;
    GXLensFlareFilter& operator=(const GXLensFlareFilter&) = delete;

    // The block the draw scene configures the filter with (alpha 0: invisible until tuned).
    static LensFlareParams DefaultParams();

    // Where the streak textures come from (the application's manager; null: none).
    void SetFilterManager(const FilterManager* filters) { m_filters = filters; }

    bool Create(const LensFlareParams& params);
    void Release();
    void Update(zk_float32 frameTime);
    // One draw of the filter under (key, subKey) with a copy of this frame's values; false when
    // memory ran out.
    bool RecordDraw(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey, ZKGR::ZKSurface* target,
                    const Vector4& direction);
    void Draw(GXDrawExecContext* context, const zk_uint32* passRecord) override;

    // Group "レンズフレア".
    void RegisterParams(MetaInfoRegistry& registry);
    void OnTextureIdChanged();
    void OnPositionChanged();
    void OnAngleChanged();

    LensFlareParams& GetParams() { return m_params; }
    const LensFlareParams& GetParams() const { return m_params; }
    ZKMT::ZK_VECTOR4AL& GetPosition() { return m_position; }
    zk_float32 GetPitch() const { return m_angles.v[0]; }
    zk_float32 GetYaw() const { return m_angles.v[1]; }
    void SetAngles(zk_float32 pitch, zk_float32 yaw) {
        m_angles.v[0] = pitch;
        m_angles.v[1] = yaw;
    }
    zk_float32& GetDistance() { return m_distance; }
    zk_int32 GetLightMode() const { return m_lightMode; }
    void SetLightMode(zk_int32 mode) { m_lightMode = mode; }
    Texture2D* GetCurrentTexture() const { return m_current; }
    Texture2D* GetPreviousTexture() const { return m_previous; }
    zk_int32 GetLoadedTextureId() const { return m_loadedId; }
    zk_float32 GetFadeTimer() const { return m_fadeTimer; }
    zk_float32 GetFadeValue() const { return m_fadeValue; }
    zk_float32 GetPreviousWeight() const { return m_previousWeight; }
    bool IsFading() const { return m_fading != 0; }
    bool IsCreated() const { return m_created != 0; }
    ZKGR::ZKVertexDeclaration* GetVertexDeclaration() const { return m_declaration.Get(); }

    // The strip over the screen for a light at screen point (sx, sy) of a 1280 x 720 screen with
    // element sizes S: top-left-origin pixels map to coordinates around the element's centre.
    static void MakeVertices(zk_float32 sx, zk_float32 sy, const zk_float32 sizes[3], LensFlareVertex out[4]);

private:
    ZKKR::ZKAllocator* m_allocator;
    GXFilterServices* m_services;
    const FilterManager* m_filters = nullptr;
    LensFlareParams m_params{};
    Texture2D* m_current = nullptr;
    Texture2D* m_previous = nullptr;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKVertexDeclaration> m_declaration;
    zk_uint8 m_created = 0;
    ZKMT::ZK_VECTOR4AL m_position{};
    ZKMT::ZK_VECTOR2AL m_angles{};  // pitch, yaw (radians)
    zk_float32 m_distance = 0.0f;
    zk_int32 m_lightMode = 0;
    zk_int32 m_loadedId = 0;
    zk_float32 m_fadeTimer = 0.0f;
    zk_float32 m_fadeValue = 0.0f;
    zk_float32 m_previousWeight = 0.0f;
    zk_uint8 m_fading = 0;
};
