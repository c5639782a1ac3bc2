// Coloured debug lines through any draw context: coordinate axes, floor grids and box outlines,
// drawn with the simple shader set's line combinations (3 for 32-byte float-colour vertices, 6 for
// 16-byte packed-colour ones). A value object for one drawing pass; each call costs one draw per
// line (grids, axes) or one indexed draw (boxes).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

class IDrawContext;
class SimpleShaderSet;
struct Aabb;

class DebugPrimitiveDrawer {
public:
    static constexpr zk_int32 kLineCombination = 3;
    static constexpr zk_int32 kBoxCombination = 6;

    // Applies combination 3 of shaders (null: no shaders are bound, the lines still go out) and
    // sets vertex constants 0 to 3 to the context's view-projection matrix.
    DebugPrimitiveDrawer(IDrawContext* context, const SimpleShaderSet* shaders);

    // Vertex constants 0 to 3 = world × view × projection × adjustment.
    void SetWorldMatrix(const Matrix44& world);
    void SetAdjustment(const Matrix44& adjustment) { m_adjustment = adjustment; }
    // Three lines from the matrix's translation along rows 0 to 2 times length, in the colour's
    // red, green and blue channel only (alpha kept).
    void DrawAxes(const Matrix44& matrix, zk_float32 length, zk_uint32 colour);
    // count lines along z, then count along x, across a square of size in the local x-z plane;
    // nothing for a count below 2.
    void DrawGrid(const Matrix44& matrix, zk_int32 count, zk_float32 size, zk_uint32 colour);
    // The box's twelve edges; with axisColours the three edges at corner 0 in red, green and blue.
    void DrawBox(const Matrix44& matrix, const Aabb& box, zk_uint32 colour, bool axisColours);

private:
    void Use(zk_int32 combination);

    IDrawContext* m_context;
    const SimpleShaderSet* m_shaders;
    Matrix44 m_adjustment;
    zk_int32 m_combination = -1;
};
