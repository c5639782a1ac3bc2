// Draws one frame's point and spot lights into the light accumulation as closed light volumes: a
// sphere per point light, a cylinder that the light's own transform bends into a spot light's
// frustum. Owns the three unit meshes (box, sphere, cylinder), their vertex declaration and the
// sixteen LightAcc programs. Each draw light writes its own constants through a device setter; the
// renderer only picks the program, the cull and depth states and, for shadowed lights at low
// shadow quality, first draws the shadow term into a screen-sized target that the light's program
// then reads.
//
// Cost: Initialize builds three small static buffers once; DrawLights is O(lights) with a handful
// of state changes per light and one short-lived temporary-heap array.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "Framework/Source/Draw/Context/DrawContext.h"
#include "Framework/Source/Draw/GX/GXCommandRunner.h"
#include "Title/Source/Graphics/Light/GXLightDeviceSetter.h"

namespace ZKKR {
class ZKAllocator;
}

class GXDrawLightBase;
class GXRenderToTexture;
class IDrawContext;

// Builds a sphere of radius r about the origin: segments × (rings + 1) vertices, ring i at polar
// angle π i / rings (rings 0 and the last are the poles, each repeated), and one strip of
// rings × (segments + 1) × 2 indices; a line strip (type 2) adds every inner ring once more.
// The arrays come from the allocator (16-byte aligned, three floats per vertex) and belong to
// the caller. False, with nothing handed out, for fewer than 3 segments or 2 rings, a type other
// than 2 or 4, a mesh too large for 16-bit indices or a failed allocation.
bool BuildSphereMesh(ZKKR::ZKAllocator* allocator, zk_float32 radius, zk_int32 primitiveType, zk_uint32 segments,
                     zk_uint32 rings, zk_float32** outVertices, zk_uint32* outVertexCount, zk_uint16** outIndices,
                     zk_uint32* outIndexCount);
// Builds a closed cylinder of radius r along z from -1 to |axis| - 1 (only the axis length is
// used): a bottom centre, rings + 1 rings of segments vertices and a top centre, drawn as one strip
// of (segments + 1) × (rings + 2) × 2 indices (caps and sides); a line strip (type 2) adds every
// ring once more. Same ownership and failures as BuildSphereMesh, plus zero rings.
bool BuildCylinderMesh(ZKKR::ZKAllocator* allocator, const zk_float32* axis, zk_float32 radius,
                       zk_int32 primitiveType, zk_uint32 segments, zk_uint32 rings, zk_float32** outVertices,
                       zk_uint32* outVertexCount, zk_uint16** outIndices, zk_uint32* outIndexCount);

class GXDeferredLightRenderer {
public:
    static constexpr zk_uint32 kShaderCount = 16;
    // The meshes are built this much larger than the unit volume so they enclose the light's
    // true volume once tessellated; the inside test uses the same margin.
    static constexpr zk_float32 kVolumeScale = 1.05f;
    static constexpr zk_uint32 kVertexStride = 12;

    // LightAcc program slots (0 the vertex program, the rest pixel programs; 7 and 12 unused).
    enum ShaderSlot : zk_uint32 {
        kSlotShape = 0,
        kSlotPoint = 1,
        kSlotPoint2 = 2,
        kSlotPointShadowed = 3,
        kSlotPointShadowed2 = 4,
        kSlotPointScreenShadowed = 5,
        kSlotPointScreenShadowed2 = 6,
        kSlotPointDrawShadow = 8,
        kSlotPointDrawOne = 9,
        kSlotSpot = 10,
        kSlotSpotShadowed = 11,
        kSlotSpotScreenShadowed = 13,
        kSlotSpotDrawShadow = 14,
        kSlotSpotDrawOne = 15,
    };

    // What a draw light writes its parameters through: constants go to the pixel-shader registers
    // from the current one on, textures to the current sampler (with their size at the current
    // texture-size register), each advancing its counter; the transform goes to vertex-shader
    // registers 32 to 35 as the transpose of transform x base (the pass camera's projection), the
    // rectangles to pixel-shader registers from 41. The scalar picks the point-light program.
    class DeviceSetter final : public GXLightDeviceSetter {
    public:
        static constexpr zk_float32 kDefaultScalar = 2.0f;

        DeviceSetter(IDrawContext* context, zk_uint32 constantRegister, zk_int32 sampler,
                     zk_uint32 textureSizeRegister, const Matrix44& base);
        void SetConstants(zk_uint32 count, const Vector4* data) override;
        void SetSamplerState(zk_int32 state, zk_uint32 value) override;
        // A null texture, or a width or height of 0, counts as 1 in the size constant.
        void SetTexture(ZKGR::ZKTextureBase* texture) override;
        void SetTransform(const Matrix44& matrix) override;
        void SetRectangles(const Vector4* data, zk_uint32 count) override;
        void SetScalar(zk_float32 value) override { m_scalar = value; }

        zk_float32 GetScalar() const { return m_scalar; }

    private:
        IDrawContext* m_context;
        zk_uint32 m_constantRegister;
        zk_int32 m_sampler;
        zk_uint32 m_textureSizeRegister;
        zk_float32 m_scalar = kDefaultScalar;
        Matrix44 m_base;
    };

    struct ShapeMesh {
        ZKGR::ZKGfxRefPtr<ZKGR::ZKVertexBuffer> vertexBuffer;
        ZKGR::ZKGfxRefPtr<ZKGR::ZKIndexBuffer> indexBuffer;
        zk_uint32 vertexCount = 0;
        zk_uint32 indexCount = 0;
    };

    // Nothing is created until Initialize.
    explicit GXDeferredLightRenderer(ZKKR::ZKAllocator* allocator);
    ~GXDeferredLightRenderer();
    GXDeferredLightRenderer(const GXDeferredLightRenderer&) = delete;
    GXDeferredLightRenderer& operator=(const GXDeferredLightRenderer&) = delete;

    // Builds the three meshes on the current draw device and the declaration; a mesh that cannot
    // be built stays empty and draws nothing. The argument is not read. Always true.
    bool Initialize(const void* unused = nullptr);
    // Takes a reference to each slot's program and drops the one it held. A slot given the wrong
    // kind of program (a pixel program in slot 0, a vertex program elsewhere) is left empty.
    void SetShaders(ZKGR::ZKShader* const (&shaders)[kShaderCount]);
    // Draws the lights of kinds 101 to 104, grouped by kind, on the replay's draw context; target
    // receives the shadow term on the screen-space shadow path. Runs on the replaying thread and
    // only reads the lights.
    void DrawLights(GXDrawExecContext* context, GXRenderToTexture* target, GXDrawLightBase* const* lights,
                    zk_uint32 count);
    // Drops the meshes, the declaration and the programs.
    void Release();

    // The graphics configuration's "ShadowQuality": at 1 or below shadowed lights may take the
    // screen-space shadow path.
    void SetShadowQuality(zk_int32 quality) { m_shadowQuality = quality; }
    zk_int32 GetShadowQuality() const { return m_shadowQuality; }

    const ShapeMesh& GetShape(GXDrawExecContext::SHAPE_TYPE shape) const { return m_shapes[shape]; }
    ZKGR::ZKShader* GetShader(zk_uint32 slot) const {
        return slot < kShaderCount ? m_shaders[slot].Get() : nullptr;
    }
    ZKGR::ZKVertexDeclaration* GetDeclaration() const { return m_declaration.Get(); }

    // Not read by this class.
    zk_uint8 firstSwitch = 1;
    // Off: shadowed lights never take the screen-space shadow path.
    zk_uint8 screenShadowSwitch = 1;

private:
    struct Programs;
    template <class Light>
    void RenderLights(GXDrawExecContext* context, GXRenderToTexture* target, GXDrawLightBase* const* lights,
                      zk_uint32 count, const Programs& programs, GXDrawExecContext::SHAPE_TYPE shape) const;
    void DrawShape(IDrawContext* context, GXDrawExecContext::SHAPE_TYPE shape, bool outside) const;
    bool ScreenShadowWanted(GXRenderToTexture* target, zk_uint32 shadowSlot) const;
    ZKGR::ZKPixelShader* PixelShader(zk_uint32 slot) const;
    void BuildShape(GXDrawExecContext::SHAPE_TYPE shape, const zk_float32* vertices, zk_uint32 vertexCount,
                    const zk_uint16* indices, zk_uint32 indexCount);

    ZKKR::ZKAllocator* m_allocator;
    zk_uint32 m_firstConstantRegister = 48;
    zk_int32 m_firstSampler = 3;
    zk_int32 m_screenShadowSampler = 4;
    zk_uint32 m_textureSizeRegister = 128;
    zk_uint32 m_shapeSwitchRegister = 100;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKShader> m_shaders[kShaderCount];
    ShapeMesh m_shapes[GXDrawExecContext::SHAPE_COUNT];
    VertexDeclarationHolder m_declaration;
    zk_int32 m_shadowQuality = 2;
};
