/*
 * Builds strip meshes in memory, uploads them to static buffers, then draws a list of lights with
 * one mesh per light. Initialize and SetShaders may run in either order, but both must come before
 * DrawLights, because a missing mesh or program leads to nothing being drawn. DrawLights sorts the
 * lights by kind, sets the states they share once and hands each group to RenderLights. There each
 * light first writes its constants through a fresh DeviceSetter; the scalar it leaves behind and
 * the camera's place relative to the volume then decide program, culling and depth test. Working
 * arrays come from the temporary heap and are freed before the call that took them returns.
 */
#include "Title/Source/Graphics/Light/GXDeferredLightRenderer.h"

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Context/RenderUtilities.h"
#include "Framework/Source/Draw/Filter/GXRenderToTexture.h"
#include "Title/Source/Graphics/Light/GXDrawLightBase.h"
#include "Title/Source/Graphics/Light/GXDrawPointLight.h"
#include "Title/Source/Graphics/Light/GXDrawSpotLight.h"
#include "Framework/Source/Memory/AppMemoryManager.h"

namespace GXDeferredLightRendererDetail {

constexpr zk_float32 kPi = 3.14159265358979323846f;
// Indices are 16-bit.
constexpr zk_uint64 kMaxVertices = 0x10000;
// Below 2^32, so a count that passes this limit survives the narrowing to zk_uint32 when it is
// handed to the caller.
constexpr zk_uint64 kMaxIndices = 0x40000000;
constexpr zk_uint32 kTransformRegister = 32;
constexpr zk_uint32 kRectangleRegister = 41;
constexpr zk_int32 kScreenShadowSamplerPreset = 5;

// Render states by the engine's numbering.
constexpr zk_int32 kStateCull = 0;
constexpr zk_int32 kStateAlphaTest = 3;
constexpr zk_int32 kStateDepthTest = 6;
constexpr zk_int32 kStateDepthFunction = 7;
constexpr zk_int32 kStateDepthWrite = 8;
constexpr zk_int32 kStateStencil = 9;
constexpr zk_int32 kStateAlphaBlend = 25;
constexpr zk_uint32 kCullCounterClockwise = 2;  // draws front faces
constexpr zk_uint32 kCullClockwise = 1;         // draws back faces
constexpr zk_uint32 kDepthLessEqual = 3;

const zk_float32 kBoxVertices[24] = {-1, 1, 1, 1, 1, 1, -1, 1, -1, 1, 1, -1,
                                     -1, -1, 1, 1, -1, 1, -1, -1, -1, 1, -1, -1};
// Fourteen strip indices give 14 - 2 = 12 triangles, two per face and none degenerate: 0,1,2 and
// 1,2,3 close the face at y = 1, while 2,3,7 and 2,6,7 close the one at z = -1.
const zk_uint16 kBoxIndices[14] = {0, 1, 2, 3, 7, 1, 5, 0, 4, 2, 6, 7, 4, 5};
// Positions only: three floats at offset 0 of stream 0.
const ZKGR::ZKVertexElement kDeclaration[1] = {{0, 0, 2, 0, 0}};

// The two arrays a mesh builder hands out, freed together unless released to the caller.
struct MeshArrays {
    ZKKR::ZKAllocator* allocator = nullptr;
    zk_float32* vertices = nullptr;
    zk_uint16* indices = nullptr;

    // May fail halfway: the allocator and any vertices already obtained are recorded before the
    // index request, so the destructor returns them when the builder bails out.
    bool Allocate(ZKKR::ZKAllocator* from, zk_uint64 vertexCount, zk_uint64 indexCount) {
        allocator = from;
        vertices = static_cast<zk_float32*>(from->AllocateAligned(zk_size_t(vertexCount * kVertexBytes), 16));
        if (vertices == nullptr) return false;
        indices = static_cast<zk_uint16*>(from->AllocateAligned(zk_size_t(indexCount * sizeof(zk_uint16)), 16));
        return indices != nullptr;
    }
    // Runs on every exit from a builder. After HandOver both pointers are null and nothing is
    // freed; a null allocator means Allocate was never called.
    ~MeshArrays() {
        if (allocator == nullptr) return;
        if (indices != nullptr) allocator->Free(indices);
        if (vertices != nullptr) allocator->Free(vertices);
    }
    // Ownership moves to the caller here. Clearing the members is what stops the destructor from
    // freeing arrays the caller now holds.
    void HandOver(zk_float32** outVertices, zk_uint16** outIndices) {
        *outVertices = vertices;
        *outIndices = indices;
        vertices = nullptr;
        indices = nullptr;
    }

    static constexpr zk_uint64 kVertexBytes = 3 * sizeof(zk_float32);
};

bool ValidOutputs(const void* a, const void* b, const void* c, const void* d) {
    return a != nullptr && b != nullptr && c != nullptr && d != nullptr;
}

// The builders emit one continuous strip whose triangles share indices, so a list type would read
// the same indices as unrelated primitives; both builders refuse it.
bool IsStripType(zk_int32 type) {
    return type == DrawContextEnums::kLineStrip || type == DrawContextEnums::kTriangleStrip;
}

void SetVertex(zk_float32* vertices, zk_uint32 index, zk_float32 x, zk_float32 y, zk_float32 z) {
    vertices[3 * index + 0] = x;
    vertices[3 * index + 1] = y;
    vertices[3 * index + 2] = z;
}

// What the inside test reads of each kind: the nearest view-space depth of the volume and its
// size (a point light's radius, a spot light's far radius).
inline zk_float32 NearDepthOf(const GXDrawPointLight& light) { return light.nearDepth; }
inline zk_float32 SizeOf(const GXDrawPointLight& light) { return light.GetRadius(); }
inline zk_float32 NearDepthOf(const GXDrawSpotLight& light) { return light.GetSpotNearDepth(); }
inline zk_float32 SizeOf(const GXDrawSpotLight& light) { return light.GetFarRadius(); }

}  // namespace GXDeferredLightRendererDetail

// ---- mesh builders ---------------------------------------------------------------------------

bool BuildSphereMesh(ZKKR::ZKAllocator* allocator, zk_float32 radius, zk_int32 primitiveType, zk_uint32 segments,
                     zk_uint32 rings, zk_float32** outVertices, zk_uint32* outVertexCount, zk_uint16** outIndices,
                     zk_uint32* outIndexCount) {
    namespace D = GXDeferredLightRendererDetail;
    if (allocator == nullptr || !D::ValidOutputs(outVertices, outVertexCount, outIndices, outIndexCount)) return false;
    // Three segments are the fewest that enclose an area, and two rings the fewest that leave a
    // ring between the poles.
    if (segments < 3 || rings < 2 || !D::IsStripType(primitiveType)) return false;
    const zk_uint64 s = segments, n = rings;
    // A ring stores no duplicate vertex at its seam; the index loops close it by returning to its
    // first vertex. With 16 segments and 4 rings that is 16 * 5 = 80 vertices and 4 * 17 * 2 = 136
    // triangle-strip indices. The product is taken in 64 bits so that large 32-bit inputs cannot
    // wrap past the limit check.
    const zk_uint64 vertexCount = s * (n + 1);
    zk_uint64 indexCount = n * (s + 1) * 2;
    if (primitiveType == DrawContextEnums::kLineStrip) indexCount += (n - 1) * (s + 1);
    if (vertexCount > D::kMaxVertices || indexCount > D::kMaxIndices) return false;

    D::MeshArrays arrays;
    if (!arrays.Allocate(allocator, vertexCount, indexCount)) return false;
    for (zk_uint32 i = 0; i <= rings; ++i) {
        // Ring 0 lies at z = +radius and the last ring at z = -radius. With 4 rings, ring 1 is at
        // 45 degrees, so for radius 1.05 its height and its distance from the axis are both about
        // 0.742.
        const zk_float32 theta = D::kPi * zk_float32(i) / zk_float32(rings);
        const zk_float32 sinTheta = std::sin(theta), cosTheta = std::cos(theta);
        for (zk_uint32 j = 0; j < segments; ++j) {
            const zk_float32 phi = 2.0f * D::kPi * zk_float32(j) / zk_float32(segments);
            D::SetVertex(arrays.vertices, i * segments + j, radius * sinTheta * std::cos(phi),
                         radius * sinTheta * std::sin(phi), radius * cosTheta);
        }
    }
    zk_uint16* out = arrays.indices;
    // Each band zigzags between ring i and ring i + 1 and ends on the seam pair. The next band
    // starts with the index this one ended on, which yields two zero-area triangles and joins the
    // bands without a restart. A band has an even number of indices, 2 * (segments + 1), so the
    // winding does not flip from one band to the next.
    for (zk_uint32 i = 0; i < rings; ++i) {
        for (zk_uint32 j = 0; j < segments; ++j) {
            *out++ = zk_uint16(i * segments + j);
            *out++ = zk_uint16((i + 1) * segments + j);
        }
        *out++ = zk_uint16(i * segments);
        *out++ = zk_uint16((i + 1) * segments);
    }
    if (primitiveType == DrawContextEnums::kLineStrip) {
        // Traces the inner rings from the last back to the first, each closed at its seam.
        // Stopping at 1 skips the pole ring and also keeps the unsigned counter from wrapping
        // below zero; rings is at least 2, so the loop runs at least once.
        for (zk_uint32 i = rings - 1; i >= 1; --i) {
            for (zk_uint32 j = 0; j < segments; ++j) *out++ = zk_uint16(i * segments + j);
            *out++ = zk_uint16(i * segments);
        }
    }
    arrays.HandOver(outVertices, outIndices);
    *outVertexCount = zk_uint32(vertexCount);
    *outIndexCount = zk_uint32(indexCount);
    return true;
}

bool BuildCylinderMesh(ZKKR::ZKAllocator* allocator, const zk_float32* axis, zk_float32 radius,
                       zk_int32 primitiveType, zk_uint32 segments, zk_uint32 rings, zk_float32** outVertices,
                       zk_uint32* outVertexCount, zk_uint16** outIndices, zk_uint32* outIndexCount) {
    namespace D = GXDeferredLightRendererDetail;
    if (allocator == nullptr || axis == nullptr ||
        !D::ValidOutputs(outVertices, outVertexCount, outIndices, outIndexCount))
        return false;
    if (segments < 3 || rings == 0 || !D::IsStripType(primitiveType)) return false;
    const zk_uint64 s = segments, n = rings;
    // The two extra vertices are the cap centres: index 0 at the bottom, index segments * (rings +
    // 1) + 1 at the top. With 16 segments and 1 ring that gives 34 vertices, the top centre at
    // index 33, and 17 * 3 * 2 = 102 triangle-strip indices.
    const zk_uint64 vertexCount = s * (n + 1) + 2;
    zk_uint64 indexCount = (s + 1) * (n + 2) * 2;
    if (primitiveType == DrawContextEnums::kLineStrip) indexCount += (n + 1) * (s + 1);
    if (vertexCount > D::kMaxVertices || indexCount > D::kMaxIndices) return false;

    D::MeshArrays arrays;
    if (!arrays.Allocate(allocator, vertexCount, indexCount)) return false;
    const zk_float32 length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    const zk_uint32 top = segments * (rings + 1) + 1;
    D::SetVertex(arrays.vertices, 0, 0.0f, 0.0f, -1.0f);
    for (zk_uint32 i = 0; i <= rings; ++i) {
        // Rings climb evenly from z = -1. A length of 2 with one ring division puts ring 0 at -1
        // and ring 1 at +1, level with the cap centres, so the caps are flat.
        const zk_float32 z = zk_float32(i) * (length / zk_float32(rings)) - 1.0f;
        for (zk_uint32 j = 0; j < segments; ++j) {
            const zk_float32 phi = 2.0f * D::kPi * zk_float32(j) / zk_float32(segments);
            // Sine and cosine are swapped relative to the sphere, so the angle runs the other way
            // round. Together with rings that go up instead of down, this gives both meshes the
            // same winding seen from outside, which the shared cull choice in DrawShape depends
            // on.
            D::SetVertex(arrays.vertices, 1 + i * segments + j, radius * std::sin(phi), radius * std::cos(phi), z);
        }
    }
    D::SetVertex(arrays.vertices, top, 0.0f, 0.0f, length - 1.0f);

    zk_uint16* out = arrays.indices;
    // The bottom cap is a fan written as a strip: 0,1,0,2,0,3 and so on. Every other triangle
    // repeats the centre and has no area; the rest, such as 1,0,2, are the wedges. Ending on 0,1
    // lets the sides start at vertex 1 without a gap.
    for (zk_uint32 j = 0; j < segments; ++j) {
        *out++ = 0;
        *out++ = zk_uint16(j + 1);
    }
    *out++ = 0;
    *out++ = 1;
    for (zk_uint32 i = 0; i < rings; ++i) {
        for (zk_uint32 j = 0; j < segments; ++j) {
            *out++ = zk_uint16(i * segments + j + 1);
            *out++ = zk_uint16((i + 1) * segments + j + 1);
        }
        *out++ = zk_uint16(i * segments + 1);
        *out++ = zk_uint16((i + 1) * segments + 1);
    }
    // The top cap alternates rim and centre. Its first index repeats the rim vertex just reached,
    // next to the last side index, so the join again costs only zero-area triangles.
    for (zk_uint32 j = 0; j < segments; ++j) {
        *out++ = zk_uint16(rings * segments + j + 1);
        *out++ = zk_uint16(top);
    }
    *out++ = zk_uint16(rings * segments + 1);
    *out++ = zk_uint16(top);
    if (primitiveType == DrawContextEnums::kLineStrip) {
        for (zk_uint32 k = 0; k <= rings; ++k) {
            // Counting k upwards and subtracting visits the rings from top to bottom, ring 0
            // included, without an unsigned counter having to pass below zero.
            const zk_uint32 i = rings - k;
            for (zk_uint32 j = 0; j < segments; ++j) *out++ = zk_uint16(i * segments + j + 1);
            *out++ = zk_uint16(i * segments + 1);
        }
    }
    arrays.HandOver(outVertices, outIndices);
    *outVertexCount = zk_uint32(vertexCount);
    *outIndexCount = zk_uint32(indexCount);
    return true;
}

// ---- renderer --------------------------------------------------------------------------------

// The programs one group of lights is drawn with: A when the light's scalar is 2.0, else B; S
// draws the shadow term and V the volume mask on the screen-space shadow path (null: no such
// path).
struct GXDeferredLightRenderer::Programs {
    // Must be set, or RenderLights skips the whole group. A null b falls back to a, and a null
    // volume only leaves out the mask pass.
    ZKGR::ZKPixelShader* a = nullptr;
    ZKGR::ZKPixelShader* b = nullptr;
    ZKGR::ZKPixelShader* shadow = nullptr;
    ZKGR::ZKPixelShader* volume = nullptr;
};

GXDeferredLightRenderer::DeviceSetter::DeviceSetter(IDrawContext* context, zk_uint32 constantRegister,
                                                    zk_int32 sampler, zk_uint32 textureSizeRegister,
                                                    const Matrix44& base)
    : m_context(context),
      m_constantRegister(constantRegister),
      m_sampler(sampler),
      m_textureSizeRegister(textureSizeRegister),
      m_base(base) {}

// Successive calls pack their data back to back: starting at register 48, a call with 3 vectors
// fills 48 to 50 and the next one begins at 51. An empty call does not move the position.
void GXDeferredLightRenderer::DeviceSetter::SetConstants(zk_uint32 count, const Vector4* data) {
    if (count == 0 || data == nullptr) return;
    m_context->SetPixelShaderConstantF(m_constantRegister, count, &data->x);
    m_constantRegister += count;
}

// Acts on the sampler the next SetTexture will fill, because SetTexture moves on afterwards. A
// light must therefore set a texture's sampler states before the texture itself.
void GXDeferredLightRenderer::DeviceSetter::SetSamplerState(zk_int32 state, zk_uint32 value) {
    m_context->SetSamplerState(m_sampler, state, value);
}

void GXDeferredLightRenderer::DeviceSetter::SetTexture(ZKGR::ZKTextureBase* texture) {
    m_context->SetTexture(m_sampler, texture);
    ++m_sampler;
    zk_float32 width = texture != nullptr ? zk_float32(texture->GetWidth()) : 0.0f;
    zk_float32 height = texture != nullptr ? zk_float32(texture->GetHeight()) : 0.0f;
    // Replacing 0 with 1 keeps the reciprocals below finite. A 256 x 128 texture gives 256, 128,
    // 1/256, 1/128; a null one gives four ones.
    if (width == 0.0f) width = 1.0f;
    if (height == 0.0f) height = 1.0f;
    const zk_float32 size[4] = {width, height, 1.0f / width, 1.0f / height};
    m_context->SetPixelShaderConstantF(m_textureSizeRegister, 1, size);
    ++m_textureSizeRegister;
}

void GXDeferredLightRenderer::DeviceSetter::SetTransform(const Matrix44& matrix) {
    const Matrix44 placed = matrix.Multiply(&m_base);
    Matrix44 transposed;
    // Transposing puts one column of the product in each of the four registers.
    Matrix44::Transpose(&transposed, &placed);
    m_context->SetVertexShaderConstantF(GXDeferredLightRendererDetail::kTransformRegister, 4, &transposed.row[0].x);
}

// Starts at the same fixed register on every call, so a second call overwrites the first. With
// light constants beginning at 48, registers 41 to 47 leave room for seven rectangles before the
// two ranges meet.
void GXDeferredLightRenderer::DeviceSetter::SetRectangles(const Vector4* data, zk_uint32 count) {
    if (count == 0 || data == nullptr) return;
    m_context->SetPixelShaderConstantF(GXDeferredLightRendererDetail::kRectangleRegister, count, &data->x);
}

GXDeferredLightRenderer::GXDeferredLightRenderer(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

GXDeferredLightRenderer::~GXDeferredLightRenderer() { Release(); }

void GXDeferredLightRenderer::BuildShape(GXDrawExecContext::SHAPE_TYPE shape, const zk_float32* vertices,
                                         zk_uint32 vertexCount, const zk_uint16* indices, zk_uint32 indexCount) {
    ShapeMesh& mesh = m_shapes[shape];
    // The index buffer is attempted only once the vertex buffer exists, and the counts are stored
    // only when both do, so nonzero counts mean a complete mesh.
    const bool made =
        ZKGR::CreateStaticVertexBuffer(mesh.vertexBuffer, vertices, vertexCount * kVertexStride) &&
        ZKGR::CreateStaticIndexBuffer(mesh.indexBuffer, indices, indexCount * zk_uint32(sizeof(zk_uint16)));
    if (!made) {
        // Half a mesh cannot be drawn: leave the shape empty.
        mesh = ShapeMesh();
        return;
    }
    mesh.vertexCount = vertexCount;
    mesh.indexCount = indexCount;
}

bool GXDeferredLightRenderer::Initialize(const void* unused) {
    (void)unused;
    namespace D = GXDeferredLightRendererDetail;
    BuildShape(GXDrawExecContext::SHAPE_BOX, D::kBoxVertices, 8, D::kBoxIndices, 14);

    ZKKR::ZKAllocator* temporary = GetHeapAllocator(kAppHeapTemp);
    zk_float32* vertices = nullptr;
    zk_uint16* indices = nullptr;
    zk_uint32 vertexCount = 0, indexCount = 0;
    // On failure the builder leaves the pointers and counts untouched, so nothing is uploaded or
    // freed. A null temporary heap takes this path too, as the builder rejects a null allocator.
    if (BuildSphereMesh(temporary, kVolumeScale, DrawContextEnums::kTriangleStrip, 16, 4, &vertices, &vertexCount,
                        &indices, &indexCount)) {
        BuildShape(GXDrawExecContext::SHAPE_SPHERE, vertices, vertexCount, indices, indexCount);
        temporary->Free(indices);
        temporary->Free(vertices);
    }
    // Length 2 gives z from -1 to 1; only the radius carries the 1.05 scale. With 16 segments the
    // middle of each flat side is 1.05 * cos(11.25 degrees), about 1.03, from the axis, still
    // outside the unit circle.
    const zk_float32 axis[4] = {0.0f, 0.0f, 2.0f, 0.0f};
    if (BuildCylinderMesh(temporary, axis, kVolumeScale, DrawContextEnums::kTriangleStrip, 16, 1, &vertices,
                          &vertexCount, &indices, &indexCount)) {
        BuildShape(GXDrawExecContext::SHAPE_CYLINDER, vertices, vertexCount, indices, indexCount);
        temporary->Free(indices);
        temporary->Free(vertices);
    }
    m_declaration.Create(D::kDeclaration, 1);
    return true;
}

void GXDeferredLightRenderer::SetShaders(ZKGR::ZKShader* const (&shaders)[kShaderCount]) {
    for (zk_uint32 slot = 0; slot < kShaderCount; ++slot) {
        ZKGR::ZKShader* shader = shaders[slot];
        const zk_int32 wanted = slot == kSlotShape ? ZKGR::kResourceVertexShader : ZKGR::kResourcePixelShader;
        // The check is what makes the static casts to vertex and pixel program types elsewhere in
        // this class valid.
        if (shader != nullptr && shader->GetResourceType() != wanted) shader = nullptr;
        if (m_shaders[slot].Get() != shader) m_shaders[slot].Reset(shader);
    }
}

// Also run by the destructor. Afterwards DrawLights draws nothing until SetShaders and Initialize
// have run again.
void GXDeferredLightRenderer::Release() {
    for (ShapeMesh& mesh : m_shapes) {
        mesh.indexBuffer.Reset(nullptr);
        mesh.vertexBuffer.Reset(nullptr);
        mesh.vertexCount = 0;
        mesh.indexCount = 0;
    }
    m_declaration.Release();
    for (ZKGR::ZKGfxRefPtr<ZKGR::ZKShader>& shader : m_shaders) shader.Reset(nullptr);
}

ZKGR::ZKPixelShader* GXDeferredLightRenderer::PixelShader(zk_uint32 slot) const {
    // SetShaders keeps only pixel programs in these slots.
    return static_cast<ZKGR::ZKPixelShader*>(GetShader(slot));
}

// All conditions must hold. The quality starts at 2, so this path stays off until SetShadowQuality
// lowers it to 1 or less.
bool GXDeferredLightRenderer::ScreenShadowWanted(GXRenderToTexture* target, zk_uint32 shadowSlot) const {
    // Without a target to draw the shadow term into, the plain shadowed programs are used.
    return screenShadowSwitch != 0 && m_shadowQuality <= 1 && GetShader(shadowSlot) != nullptr &&
           target != nullptr && target->GetColorSurface() != nullptr;
}

void GXDeferredLightRenderer::DrawShape(IDrawContext* context, GXDrawExecContext::SHAPE_TYPE shape,
                                        bool outside) const {
    namespace D = GXDeferredLightRendererDetail;
    const ShapeMesh& mesh = m_shapes[shape];
    // The vertex count check also protects the highest index passed to the draw, mesh.vertexCount
    // - 1, which would wrap around for an empty mesh.
    if (mesh.vertexBuffer.Get() == nullptr || mesh.indexBuffer.Get() == nullptr || mesh.vertexCount == 0 ||
        mesh.indexCount == 0)
        return;
    // From inside the volume its front faces are behind the camera or cut by the near plane, so
    // the back faces are drawn to cover the light's pixels.
    context->SetRenderState(D::kStateCull, outside ? D::kCullCounterClockwise : D::kCullClockwise);
    context->SetStreamSource(0, mesh.vertexBuffer.Get(), 0, kVertexStride);
    context->SetIndices(mesh.indexBuffer.Get());
    context->DrawIndexedPrimitive(DrawContextEnums::kTriangleStrip, 0, 0, mesh.vertexCount - 1, 0, mesh.indexCount);
}

template <class Light>
void GXDeferredLightRenderer::RenderLights(GXDrawExecContext* context, GXRenderToTexture* target,
                                           GXDrawLightBase* const* lights, zk_uint32 count, const Programs& programs,
                                           GXDrawExecContext::SHAPE_TYPE shape) const {
    namespace D = GXDeferredLightRendererDetail;
    // Leaves before any device state is touched, so the other groups are unaffected.
    if (GetShader(kSlotShape) == nullptr || programs.a == nullptr || count == 0) return;
    ZKGR::ZKPixelShader* const a = programs.a;
    ZKGR::ZKPixelShader* const b = programs.b != nullptr ? programs.b : programs.a;
    IDrawContext* dc = context->drawContext;
    const bool screenShadow = programs.shadow != nullptr;

    for (zk_uint32 index = 0; index < count; ++index) {
        // The caller's list holds lights of one kind, which is what Light is.
        const Light& light = static_cast<const Light&>(*lights[index]);
        // Moves the nearest depth forward by 5 percent of the size, to match the enlarged mesh. A
        // light with near depth 5 and radius 10 has its limit at 4.5: a near plane at 0.1 is
        // outside, one at 5 is inside.
        const zk_float32 nearLimit = D::NearDepthOf(light) - (kVolumeScale - 1.0f) * D::SizeOf(light);
        const bool inside = context->view.nearDistance >= nearLimit;
        const bool outside = !inside;

        // Built anew for each light, so registers, samplers and the scalar start from their first
        // values and nothing carries over from the previous light.
        DeviceSetter setter(dc, m_firstConstantRegister, m_firstSampler, m_textureSizeRegister,
                               context->projectionMatrix);
        lights[index]->WriteShaderParams(setter);

        // The back faces drawn from inside can lie behind scene geometry, where a less-or-equal
        // test would reject them and lose the lighting in front, so the test is off there.
        dc->SetRenderState(D::kStateDepthTest, inside ? 0u : 1u);
        // Valid only after WriteShaderParams. A light that never sets a scalar keeps 2.0 and gets
        // program a with a switch of 0; any other value, however close, gets b with a switch of 1.
        const bool defaultScalar = setter.GetScalar() == DeviceSetter::kDefaultScalar;
        const zk_float32 shapeSwitch[4] = {defaultScalar ? 0.0f : 1.0f, 0.0f, 0.0f, 0.0f};
        dc->SetPixelShaderConstantF(m_shapeSwitchRegister, 1, shapeSwitch);
        ZKGR::ZKPixelShader* const program = defaultScalar ? a : b;

        if (screenShadow) {
            // Everything pushed here is popped in reverse order below, so the lighting draw gets
            // its own target, depth surface, stencil and blend states back.
            dc->PushRenderTarget(0, target->GetColorSurface());
            dc->PushDepthStencil(target->GetDepthSurface());
            dc->PushRenderState(D::kStateStencil);
            dc->PushRenderState(D::kStateAlphaBlend);
            dc->SetRenderState(D::kStateStencil, 0);
            dc->SetRenderState(D::kStateAlphaBlend, 0);
            // From outside, the volume's front faces first mark where the light can reach.
            if (outside && programs.volume != nullptr) {
                dc->PushRenderState(D::kStateDepthTest);
                // With the test off, front faces hidden by the scene are drawn as well. The pop
                // returns to the value chosen for this light, which the shadow pass then uses.
                dc->SetRenderState(D::kStateDepthTest, 0);
                dc->SetPixelShader(programs.volume);
                DrawShape(dc, shape, true);
                dc->PopRenderState(D::kStateDepthTest);
            }
            dc->SetPixelShader(programs.shadow);
            DrawShape(dc, shape, outside);
            dc->PopRenderState(D::kStateAlphaBlend);
            dc->PopRenderState(D::kStateStencil);
            dc->PopDepthStencil();
            dc->PopRenderTarget(0);
            // Bound only after the target is popped, so the texture is no longer being rendered to
            // when it is read. It also comes after the light's own writes: with textures starting
            // at sampler 3, it replaces whatever a second texture put in sampler 4.
            dc->SetTexture(m_screenShadowSampler, target->GetColorTexture());
            const SamplerStateDesc* const* presets = RenderUtilities::GetSamplerPresets();
            if (presets != nullptr) dc->SetSamplerDesc(m_screenShadowSampler, &presets[D::kScreenShadowSamplerPreset]);
        }
        // Set last because the shadow passes above put their own programs in place.
        dc->SetPixelShader(program);
        DrawShape(dc, shape, outside);
    }
}

void GXDeferredLightRenderer::DrawLights(GXDrawExecContext* context, GXRenderToTexture* target,
                                         GXDrawLightBase* const* lights, zk_uint32 count) {
    namespace D = GXDeferredLightRendererDetail;
    if (count == 0 || lights == nullptr || context == nullptr || context->drawContext == nullptr) return;
    ZKKR::ZKAllocator* temporary = GetHeapAllocator(kAppHeapTemp);
    if (temporary == nullptr) return;
    // One block holds the four per-kind lists, each with room for every light.
    auto** block = static_cast<GXDrawLightBase**>(temporary->Allocate(sizeof(GXDrawLightBase*) * 4 * zk_size_t(count)));
    if (block == nullptr) return;
    // With 10 lights the block holds 40 pointers and the lists begin at 0, 10, 20 and 30, so no
    // list can overflow even when all lights are of one kind.
    GXDrawLightBase** lists[4] = {block, block + count, block + 2 * zk_size_t(count), block + 3 * zk_size_t(count)};
    zk_uint32 sizes[4] = {};
    for (zk_uint32 i = 0; i < count; ++i) {
        GXDrawLightBase* light = lights[i];
        if (light == nullptr) continue;
        const zk_int32 kind = light->GetKind();
        // Kinds outside the four are skipped silently. Kind 103 goes to list 2, the unshadowed
        // spot lights; lights keep their given order within a list.
        if (kind < GXDrawLightBase::kKindPoint || kind > GXDrawLightBase::kKindSpotShadow) continue;
        const zk_uint32 list = zk_uint32(kind - GXDrawLightBase::kKindPoint);
        lists[list][sizes[list]++] = light;
    }

    IDrawContext* dc = context->drawContext;
    dc->SetVertexDeclaration(m_declaration.Get());
    dc->SetRenderState(D::kStateDepthFunction, D::kDepthLessEqual);
    dc->SetRenderState(D::kStateDepthWrite, 0);
    dc->SetRenderState(D::kStateAlphaTest, 0);
    dc->SetVertexShader(static_cast<ZKGR::ZKVertexShader*>(GetShader(kSlotShape)));

    if (sizes[0] != 0) {
        const Programs programs{PixelShader(kSlotPoint), PixelShader(kSlotPoint2), nullptr, nullptr};
        RenderLights<GXDrawPointLight>(context, target, lists[0], sizes[0], programs, GXDrawExecContext::SHAPE_SPHERE);
    }
    if (sizes[1] != 0) {
        Programs programs{PixelShader(kSlotPointShadowed), PixelShader(kSlotPointShadowed2), nullptr, nullptr};
        // The four programs are swapped as a set: a non-null shadow program is what makes
        // RenderLights use the target, and the lighting programs chosen with it are the ones that
        // read the result.
        if (ScreenShadowWanted(target, kSlotPointDrawShadow))
            programs = {PixelShader(kSlotPointScreenShadowed), PixelShader(kSlotPointScreenShadowed2),
                        PixelShader(kSlotPointDrawShadow), PixelShader(kSlotPointDrawOne)};
        RenderLights<GXDrawPointLight>(context, target, lists[1], sizes[1], programs, GXDrawExecContext::SHAPE_SPHERE);
    }
    if (sizes[2] != 0) {
        // Both entries are the same program, so for spot lights the scalar changes only the switch
        // constant.
        const Programs programs{PixelShader(kSlotSpot), PixelShader(kSlotSpot), nullptr, nullptr};
        RenderLights<GXDrawSpotLight>(context, target, lists[2], sizes[2], programs, GXDrawExecContext::SHAPE_CYLINDER);
    }
    if (sizes[3] != 0) {
        Programs programs{PixelShader(kSlotSpotShadowed), PixelShader(kSlotSpotShadowed), nullptr, nullptr};
        if (ScreenShadowWanted(target, kSlotSpotDrawShadow))
            programs = {PixelShader(kSlotSpotScreenShadowed), PixelShader(kSlotSpotScreenShadowed),
                        PixelShader(kSlotSpotDrawShadow), PixelShader(kSlotSpotDrawOne)};
        RenderLights<GXDrawSpotLight>(context, target, lists[3], sizes[3], programs, GXDrawExecContext::SHAPE_CYLINDER);
    }

    // Unbinds the buffers and the declaration so that the context does not keep pointing at this
    // renderer's resources. The cull, depth and alpha-test states keep the values last set here.
    dc->SetStreamSource(0, nullptr, 0, 0);
    dc->SetIndices(nullptr);
    dc->SetVertexDeclaration(nullptr);
    temporary->Free(block);
}
