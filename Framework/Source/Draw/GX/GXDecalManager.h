// Projected decals: up to 32 live decals behind handles (serial << 16 | slot), aged by Update and
// recorded into draw passes; their 3 passes x 3 variants of shaders come from one shader binder.
// Create, remove and update are O(decals); recording is O(decals) commands.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "Framework/Source/Draw/GX/GXCommandRunner.h"
#include "Framework/Source/Draw/GX/GXTestVolume.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKTextureBase;
class ZKDrawDevice;
class ZKPixelShader;
class ZKVertexShader;
}  // namespace ZKGR
class MemoryResourceObject;
class GXDrawCommandList;
class GXDecalManager;

// What a caller gives when creating a decal; SetDefaults writes the defaults.
struct GXDecalParams {
    ZKGR::ZKTextureBase* decalTexture = nullptr;
    ZKGR::ZKTextureBase* normalTexture = nullptr;
    zk_uint32 unused[2] = {};
    zk_float32 textureParams[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    zk_uint32 colour = 0xFFFFFFFFu;
    zk_float32 lifetime = 3.0f;
    zk_float32 parallaxScale = 0.0f;
    zk_uint16 values[2] = {1, 0};
    zk_uint32 mirror = 0;

    void SetDefaults() { *this = GXDecalParams(); }
};

class GXDecalBase : public GXDrawItem {
public:
    void Draw(GXDrawExecContext* context, const zk_uint32* passRecord) override {
        (void)context;
        (void)passRecord;
    }
    virtual void Record(GXDrawCommandList* list, zk_uint32 passA, zk_uint32 passB, zk_uintptr value,
                        zk_uint32 subKey) {
        (void)list, (void)passA, (void)passB, (void)value, (void)subKey;
    }
    virtual void Update(zk_float32 elapsed) { (void)elapsed; }

    bool IsFinished() const { return m_finished; }
    zk_int32 GetHandle() const { return m_handle; }

protected:
    friend class GXDecalManager;
    ZKKR::ZKAllocator* m_allocator = nullptr;
    bool m_finished = false;
    zk_int32 m_handle = -1;
};

class alignas(16) GXDeferredDecal : public GXDecalBase {
public:
    void Draw(GXDrawExecContext* context, const zk_uint32* passRecord) override;
    void Record(GXDrawCommandList* list, zk_uint32 passA, zk_uint32 passB, zk_uintptr value,
                zk_uint32 subKey) override;
    void Update(zk_float32 elapsed) override;

    const GXOrientedBox& GetPlacement() const { return m_placement; }
    ZKGR::ZKTextureBase* GetDecalTexture() const { return m_decalTexture; }
    ZKGR::ZKTextureBase* GetNormalTexture() const { return m_normalTexture; }
    const zk_float32* GetTextureParams() const { return m_textureParams; }
    zk_uint32 GetColour() const { return m_colour; }
    zk_float32 GetLifetime() const { return m_lifetime; }
    zk_float32 GetParallaxScale() const { return m_parallaxScale; }
    bool IsMirrored() const { return (m_mirror & 0xFFu) != 0; }
    zk_float32 GetElapsed() const { return m_elapsed; }
    // The two 16-bit values, which the application reads as its scene light and fog record indices.
    zk_uint16 GetLightIndex() const { return m_values[0]; }
    zk_uint16 GetFogIndex() const { return m_values[1]; }

private:
    friend class GXDecalManager;
    GXOrientedBox m_placement{{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f, 0.0f},
                              Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}};
    GXDecalManager* m_manager = nullptr;
    ZKGR::ZKTextureBase* m_decalTexture = nullptr;
    ZKGR::ZKTextureBase* m_normalTexture = nullptr;
    zk_float32 m_textureParams[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    zk_uint32 m_colour = 0xFFFFFFFFu;
    zk_float32 m_lifetime = 3.0f;
    zk_float32 m_parallaxScale = 0.0f;
    zk_uint16 m_values[2] = {1, 0};
    zk_uint32 m_mirror = 0;
    zk_float32 m_elapsed = 0.0f;
};

// Draws one decal at replay. The base chooses the shaders and hands the call to DrawBox.
class GXDeferredDecalRenderer {
public:
    virtual ~GXDeferredDecalRenderer() = default;
    virtual void DrawDecal(GXDecalManager* manager, GXDrawExecContext* context, zk_uint32 passKind,
                           GXDeferredDecal* decal, zk_uintptr passTexture);
};

class GXDecalManager {
public:
    static constexpr zk_int32 kSlotCount = 32;
    static constexpr zk_uint32 kPassCount = 3;
    static constexpr zk_uint32 kVariantCount = 3;
    static constexpr zk_uint32 kRandomSeed = 123456789u;
    // Folder names in the shader binder, by pass kind, and file stems by variant.
    static const char* const kPassFolders[kPassCount];
    static const char* const kVariantFiles[kVariantCount];
    // The binder of the decal programs.
    static constexpr const char* kShaderBinderPath = "title:/shader/Decal.bnd";

    explicit GXDecalManager(ZKKR::ZKAllocator* allocator);
    virtual ~GXDecalManager();
    GXDecalManager(const GXDecalManager&) = delete;
    GXDecalManager& operator=(const GXDecalManager&) = delete;

    // Keeps renderer (owned) or makes the base renderer; device: where shaders are created
    // (null: shader bytes are checked but no shader is made).
    void Initialize(GXDeferredDecalRenderer* renderer, ZKGR::ZKDrawDevice* device = nullptr);

    virtual void Update(zk_float32 elapsed);
    // The application loads the shader binder through its resources; the caller owns one
    // reference of the answer (null: nothing to wait for).
    virtual MemoryResourceObject* RequestShaderBinder(const char* path) = 0;

    void RequestShaders();
    bool PollShaders();
    // Loads the 18 shaders from binder bytes, replacing any loaded before; false (and nothing
    // changed) when the bytes are not a binder.
    bool LoadShaders(const void* data, zk_uint32 size);
    void UnloadShaders();
    bool AreShadersLoaded() const { return m_shadersLoaded; }
    // How many of the 18 programs were found and accepted.
    zk_uint32 CountShaderPrograms() const;
    bool HasShaderProgram(zk_uint32 passKind, zk_uint32 variant) const;
    ZKGR::ZKPixelShader* GetPixelShader(zk_uint32 passKind, zk_uint32 variant) const;
    ZKGR::ZKVertexShader* GetVertexShader(zk_uint32 passKind, zk_uint32 variant) const;

    zk_int32 CreateDecal(const GXOrientedBox& placement, const GXDecalParams* params, const bool* randomRotation);
    bool RemoveDecal(zk_int32 handle);
    void Clear();
    // Records every decal under passes A and B; the pass texture reaches the renderer at replay.
    void Record(GXDrawCommandList* list, zk_uintptr passTexture);
    // The pass texture a record refers to by index (0 for an unknown index).
    zk_uintptr GetPassTexture(zk_uint32 index) const;
    static constexpr zk_uint32 kMaxPassTextures = 64;

    zk_uint32 GetDecalCount() const { return zk_uint32(m_decals.size()); }
    GXDeferredDecal* GetDecal(zk_uint32 index) const { return m_decals[index]; }
    GXDeferredDecal* FindDecal(zk_int32 handle) const;
    GXDeferredDecalRenderer* GetRenderer() const { return m_renderer; }
    // Hands the renderer back: the caller owns it from now on and the manager draws with none.
    GXDeferredDecalRenderer* DetachRenderer() {
        GXDeferredDecalRenderer* renderer = m_renderer;
        m_renderer = nullptr;
        return renderer;
    }

    void SetPasses(zk_uint32 passA, zk_uint32 passB) {
        m_passA = passA;
        m_passB = passB;
    }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }
    void SetIntensity(zk_float32 intensity) { m_intensity = intensity; }
    zk_float32 GetIntensity() const { return m_intensity; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

    ZKGR::ZKVertexBuffer* GetBoxVertexBuffer() const { return m_boxVertices.Get(); }
    ZKGR::ZKIndexBuffer* GetBoxIndexBuffer() const { return m_boxIndices.Get(); }
    ZKGR::ZKVertexDeclaration* GetBoxDeclaration() const { return m_boxDeclaration.Get(); }

    // Whether the near plane of the replay's camera cuts the box, which counts as the camera
    // being inside it.
    static bool IsCameraInside(const GXDrawExecContext& context, const GXOrientedBox& box);

    // The shader variant a decal draws with: 0 without a normal texture, else 1, or 2 when the
    // absolute parallax scale exceeds 0.0001.
    static zk_uint32 SelectVariant(const GXDeferredDecal& decal);

private:
    zk_int32 AllocateHandle();
    void DestroyDecal(GXDeferredDecal* decal);
    // Drops the 18 shaders and forgets which programs were found.
    void ReleaseShaderPrograms();

    ZKKR::ZKAllocator* m_allocator;
    std::vector<GXDeferredDecal*> m_decals;
    // Pass textures that records name by index. A fixed table: a replay on the draw thread reads
    // entries in place while a later Record may add one, so the storage never moves. Once full,
    // the oldest entry is reused (a record still in flight would need 63 newer pass textures
    // recorded before its replay to see the wrong one).
    zk_uintptr m_passTextures[kMaxPassTextures] = {};
    zk_uint32 m_passTextureCount = 0;
    zk_uint32 m_passTextureOldest = 0;
    ZKGR::ZKDrawDevice* m_device = nullptr;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKVertexBuffer> m_boxVertices;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKIndexBuffer> m_boxIndices;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKVertexDeclaration> m_boxDeclaration;
    zk_uint32 m_passA = 0;
    zk_uint32 m_passB = 0;
    ZKGR::ZKPixelShader* m_pixelShaders[kPassCount][kVariantCount] = {};
    ZKGR::ZKVertexShader* m_vertexShaders[kPassCount][kVariantCount] = {};
    // Programs found in the binder even when no device made shaders of them.
    bool m_pixelFound[kPassCount][kVariantCount] = {};
    bool m_vertexFound[kPassCount][kVariantCount] = {};
    GXDeferredDecalRenderer* m_renderer = nullptr;
    zk_uint32 m_randomSeed = kRandomSeed;
    XorShiftRandom m_random{kRandomSeed};
    bool m_enabled = true;
    MemoryResourceObject* m_shaderBinder = nullptr;
    bool m_shadersLoaded = false;
    GXDeferredDecal* m_slots[kSlotCount] = {};
    zk_uint16 m_serials[kSlotCount] = {};
    zk_int32 m_cursor = 0;
    zk_float32 m_intensity = 1.0f;
};
