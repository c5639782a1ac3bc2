/*
 * Builds small vertex arrays on the stack and sends them straight to a draw context as coloured
 * lines. Each draw method first makes its shader combination current through Use, which skips one
 * already applied. The transform lives in the context's vertex constants and outlasts a call: the
 * grid and the box replace it with their own, while the axes are drawn with whatever was set last.
 */
#include "Framework/Source/Draw/System/DebugPrimitiveDrawer.h"

#include "ClassLibrary/Core/Math/ZKCorners.h"
#include "ClassLibrary/Core/Math/ZKShapes.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Context/SimpleShaderSet.h"

namespace DebugPrimitiveDrawerDetail {

struct LineVertex {
    zk_float32 position[4];
    zk_float32 colour[4];
};
static_assert(sizeof(LineVertex) == 32);

struct BoxVertex {
    zk_float32 position[3];
    zk_uint32 colour;
};
static_assert(sizeof(BoxVertex) == 16);

// Takes the byte at shift as a value from 0 to 1: Channel(0x80FF0000, 24) is 128 / 255, about
// 0.502.
zk_float32 Channel(zk_uint32 colour, int shift) { return static_cast<zk_float32>((colour >> shift) & 0xFF) / 255.0f; }

LineVertex Vertex(zk_float32 x, zk_float32 y, zk_float32 z, const zk_float32 (&colour)[4]) {
    return LineVertex{{x, y, z, 1.0f}, {colour[0], colour[1], colour[2], colour[3]}};
}

}  // namespace DebugPrimitiveDrawerDetail

DebugPrimitiveDrawer::DebugPrimitiveDrawer(IDrawContext* context, const SimpleShaderSet* shaders)
    : m_context(context), m_shaders(shaders), m_adjustment(Matrix44::Identity()) {
    // m_combination starts at -1, so this first call does apply the shaders.
    Use(kLineCombination);
    SimpleShaderSet::SetTransform(m_context, m_context->GetViewProjectionMatrix());
}

void DebugPrimitiveDrawer::Use(zk_int32 combination) {
    // Only changes made through this object are known here; shaders bound on the context by
    // someone else in between are not noticed.
    if (m_combination == combination) return;
    if (m_shaders != nullptr) m_shaders->Apply(m_context, combination);
    m_combination = combination;
}

void DebugPrimitiveDrawer::SetWorldMatrix(const Matrix44& world) {
    // The adjustment is read here, so a SetAdjustment takes effect with the next world matrix and
    // not before.
    Matrix44 m = world.Multiply(&m_context->GetViewMatrix());
    m = m.Multiply(&m_context->GetProjectionMatrix());
    m = m.Multiply(&m_adjustment);
    SimpleShaderSet::SetTransform(m_context, m);
}

void DebugPrimitiveDrawer::DrawAxes(const Matrix44& matrix, zk_float32 length, zk_uint32 colour) {
    using namespace DebugPrimitiveDrawerDetail;
    Use(kLineCombination);
    const zk_float32 alpha = Channel(colour, 24);
    const zk_float32 colours[3][4] = {{Channel(colour, 16), 0, 0, alpha},
                                      {0, Channel(colour, 8), 0, alpha},
                                      {0, 0, Channel(colour, 0), alpha}};
    // The end points are computed in the space of the matrix's parent, and no world matrix is set
    // for them.
    const Vector4& origin = matrix.row[3];
    for (int i = 0; i < 3; ++i) {
        const Vector4& axis = matrix.row[i];
        const LineVertex line[2] = {
            Vertex(origin.x, origin.y, origin.z, colours[i]),
            Vertex(origin.x + axis.x * length, origin.y + axis.y * length, origin.z + axis.z * length, colours[i])};
        m_context->DrawPrimitiveUP(DrawContextEnums::kLineList, 2, line, sizeof(LineVertex));
    }
}

void DebugPrimitiveDrawer::DrawGrid(const Matrix44& matrix, zk_int32 count, zk_float32 size, zk_uint32 colour) {
    using namespace DebugPrimitiveDrawerDetail;
    if (count < 2) return;
    Use(kLineCombination);
    SetWorldMatrix(matrix);
    const zk_float32 rgba[4] = {Channel(colour, 16), Channel(colour, 8), Channel(colour, 0), Channel(colour, 24)};
    const zk_float32 half = size * 0.5f;
    // count lines leave count - 1 gaps: 11 lines over a size of 10 lie 1 apart, from -5 to 5. A
    // count of 1 would divide by zero, hence the early return.
    const zk_float32 step = size / static_cast<zk_float32>(count - 1);
    zk_float32 v = -half;
    for (zk_int32 i = 0; i < count; ++i, v += step) {
        const LineVertex line[2] = {Vertex(v, 0, -half, rgba), Vertex(v, 0, half, rgba)};
        m_context->DrawPrimitiveUP(DrawContextEnums::kLineStrip, 2, line, sizeof(LineVertex));
    }
    v = -half;
    for (zk_int32 i = 0; i < count; ++i, v += step) {
        const LineVertex line[2] = {Vertex(-half, 0, v, rgba), Vertex(half, 0, v, rgba)};
        m_context->DrawPrimitiveUP(DrawContextEnums::kLineStrip, 2, line, sizeof(LineVertex));
    }
}

void DebugPrimitiveDrawer::DrawBox(const Matrix44& matrix, const Aabb& box, zk_uint32 colour, bool axisColours) {
    using namespace DebugPrimitiveDrawerDetail;
    Vector4 corners[8];
    BoxCorners(&box, corners);
    Use(kBoxCombination);
    SetWorldMatrix(matrix);
    BoxVertex vertices[14];
    for (int i = 0; i < 8; ++i) vertices[i] = BoxVertex{{corners[i].x, corners[i].y, corners[i].z}, colour};
    // Index pairs, one per edge: the ring 0-1-2-3, the ring 4-5-6-7, then the four edges that join
    // them.
    static constexpr zk_uint16 kPlain[24] = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7};
    // The same edges, but 0-1, 3-0 and 0-4 use the extra vertices 8 to 13: a vertex carries one
    // colour, and corner 0 needs three.
    static constexpr zk_uint16 kAxes[24] = {8, 9, 1, 2, 2, 3, 10, 11, 4, 5, 5, 6, 6, 7, 7, 4, 12, 13, 1, 5, 2, 6, 3, 7};
    zk_uint32 vertexCount = 8;
    if (axisColours) {
        const int ends[3] = {1, 3, 4};
        const zk_uint32 axis[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
        // Edge i takes vertices 8 + 2i and 9 + 2i, so i = 1 fills 10 and 11 with corners 0 and 3
        // in green, as kAxes expects.
        for (int i = 0; i < 3; ++i) {
            vertices[8 + 2 * i] = BoxVertex{{corners[0].x, corners[0].y, corners[0].z}, axis[i]};
            const Vector4& end = corners[ends[i]];
            vertices[9 + 2 * i] = BoxVertex{{end.x, end.y, end.z}, axis[i]};
        }
        vertexCount = 14;
    }
    // The vertex range is inclusive: vertices 0 to vertexCount - 1.
    m_context->DrawIndexedPrimitiveUP(DrawContextEnums::kLineList, 0, vertexCount - 1, 24, axisColours ? kAxes : kPlain,
                                      0, vertices, sizeof(BoxVertex));
}
