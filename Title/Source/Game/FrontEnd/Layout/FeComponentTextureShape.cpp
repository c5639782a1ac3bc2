/*
 * Turns one shape of a layout file into textured quads and supplies the matrix and texture helpers
 * for that. Initialize reads the file into parallel per-quad arrays; Update then writes the world
 * matrices that DrawShapes, HitTest and GetSize read, so those answer for the last Update that did
 * not skip. GetQuadCount is zero while m_matrices is null, which keeps the loops off missing
 * arrays. The file and the texture table are kept by pointer and must outlive the image.
 * Destruction drops the replacement holder but not the arrays, so ReleaseResources has to come
 * first.
 */
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextureShape.h"

#include <algorithm>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Resource/Texture.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutControl.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Game/FrontEnd/Layout/FeRenderContext.h"
#include "Title/Source/Game/FrontEnd/Layout/FeTextureHolder.h"

// ---- shared matrix work ----

FeMatrix34 FeComponentDraw::QuadLocal(const FloQuad& quad) {
    return FeMatrix34{{{quad.m00, quad.m01, 0.0f, quad.tx}, {quad.m10, quad.m11, 0.0f, quad.ty}, {0.0f, 0.0f, 1.0f, 0.0f}}};
}

// Equals parent * QuadLocal for a quad whose 2 × 2 part is identity, without the full product.
// With a parent scale of 2 and a translation of 10, x = 5 gives 10 + 2 × 5 = 20.
FeMatrix34 FeComponentDraw::MovedBy(const FeMatrix34& parent, float x, float y) {
    FeMatrix34 moved = parent;
    for (int r = 0; r < 3; ++r) moved.m[r][3] += parent.m[r][0] * x + parent.m[r][1] * y;
    return moved;
}

void FeComponentDraw::ToMatrix34(const FeMatrix34& in, Matrix34* out) {
    for (int r = 0; r < 3; ++r) out->row[r] = Vector4{in.m[r][0], in.m[r][1], in.m[r][2], in.m[r][3]};
}

// Transposes the input: its columns become rows, so the translation ends up in the fourth row
// instead of the fourth column.
void FeComponentDraw::ToRowVector(const FeMatrix34& in, Matrix44* out) {
    out->row[0] = Vector4{in.m[0][0], in.m[1][0], in.m[2][0], 0.0f};
    out->row[1] = Vector4{in.m[0][1], in.m[1][1], in.m[2][1], 0.0f};
    out->row[2] = Vector4{in.m[0][2], in.m[1][2], in.m[2][2], 0.0f};
    out->row[3] = Vector4{in.m[0][3], in.m[1][3], in.m[2][3], 1.0f};
}

ZKGR::ZKTextureBase* FeComponentDraw::EntryTexture(const FeLayoutFile* file, const FeLayoutTextureEntry* entries,
                                                   zk_uint32 count, const FloQuad& quad) {
    if (file == nullptr || entries == nullptr) return nullptr;
    const zk_int32 index = file->GetTextureIndex(file->GetQuadTexture(quad));
    // The index comes from the file and the table from the control, so the range is checked here
    // before the entry is read. An entry whose texture was not found by name also gives null.
    if (index < 0 || static_cast<zk_uint32>(index) >= count || entries[index].found == nullptr) return nullptr;
    return entries[index].found->GetGraphicsTexture();
}

// Rectangles are in texels, not in 0 to 1. file is used unchecked; Initialize gets here only with
// quads, which implies a file.
FeRect FeComponentDraw::QuadUVRect(const FeLayoutFile* file, const FloQuad& quad) {
    if (const zk_uint8* uv = file->GetQuadUVRect(quad)) {
        return FeRect{FloRecords::F32(uv, 0), FloRecords::F32(uv, 4), FloRecords::F32(uv, 8), FloRecords::F32(uv, 12)};
    }
    if (const zk_uint8* texture = file->GetQuadTexture(quad)) {
        const FloTexture record = FloTexture::Read(texture);
        return FeRect{0.0f, 0.0f, static_cast<float>(record.width), static_cast<float>(record.height)};
    }
    return FeRect{};
}

// ---- the image ----

FeComponentTextureShape::~FeComponentTextureShape() { ZKUT::DropRef(m_holder); }

// Decodes the record from the file on each call and checks no range: callers keep index below the
// quad count, which also implies that m_quads is set.
FloQuad FeComponentTextureShape::Quad(zk_uint32 index) const {
    return FloQuad::Read(m_quads + index * FloRecords::kQuadSize);
}

void FeComponentTextureShape::Initialize(ZKKR::ZKAllocator* allocator, const FeLayoutFile* file,
                                         const FeLayoutTextureEntry* textures, zk_uint32 textureCount,
                                         const zk_uint8* shape, zk_uint16 depth) {
    // Arrays of an earlier Initialize go back to the allocator that made them, so this has to run
    // before m_allocator is replaced.
    FreeArrays(m_allocator);
    m_allocator = allocator;
    m_file = file;
    m_textures = textures;
    m_textureCount = textureCount;
    m_depth = depth;
    m_shape = shape != nullptr ? FloShape::Read(shape) : FloShape{};
    m_quads = file != nullptr && shape != nullptr ? file->GetShapeQuads(m_shape) : nullptr;
    const zk_uint32 count = m_quads != nullptr ? m_shape.quadCount : 0;
    if (count == 0 || allocator == nullptr) return;
    m_matrices = static_cast<FeMatrix34*>(ZKKR::HeapNew(sizeof(FeMatrix34) * count, 16, allocator));
    m_authoredUV = static_cast<FeRect*>(ZKKR::HeapNew(sizeof(FeRect) * count, 4, allocator));
    m_currentUV = static_cast<FeRect*>(ZKKR::HeapNew(sizeof(FeRect) * count, 4, allocator));
    m_colours = static_cast<zk_uint32*>(ZKKR::HeapNew(sizeof(zk_uint32) * count, 4, allocator));
    // All four arrays or none: GetQuadCount looks at m_matrices alone, so a partial set would let
    // the other methods index a null array.
    if (m_matrices == nullptr || m_authoredUV == nullptr || m_currentUV == nullptr || m_colours == nullptr) {
        FreeArrays(allocator);
        return;
    }
    for (zk_uint32 i = 0; i < count; ++i) {
        const FloQuad quad = Quad(i);
        m_matrices[i] = FeMatrix34::Identity();
        m_authoredUV[i] = FeComponentDraw::QuadUVRect(file, quad);
        // The two rectangles start equal and serve different ends: the authored one stays the
        // geometry, while the current one is the texel window that SetUVOffset moves.
        m_currentUV[i] = m_authoredUV[i];
        m_colours[i] = FePackColour(quad.colour);
    }
}

// A null allocator means that no arrays were ever made with one, so there is nothing to give back.
// Clearing m_matrices is what brings the quad count to zero.
void FeComponentTextureShape::FreeArrays(ZKKR::ZKAllocator* allocator) {
    if (allocator != nullptr) {
        ZKKR::HeapDelete(m_matrices, allocator);
        ZKKR::HeapDelete(m_authoredUV, allocator);
        ZKKR::HeapDelete(m_currentUV, allocator);
        ZKKR::HeapDelete(m_colours, allocator);
    }
    m_matrices = nullptr;
    m_authoredUV = nullptr;
    m_currentUV = nullptr;
    m_colours = nullptr;
}

void FeComponentTextureShape::ReleaseResources(ZKKR::ZKAllocator* allocator) {
    FreeArrays(allocator != nullptr ? allocator : m_allocator);
}

void FeComponentTextureShape::SetHidden(bool hidden) {
    // Marks the matrices for recomputing on hiding as well as on showing. Update skips an unmarked
    // hidden image, so without the mark a newly shown one could draw where its parent used to be.
    m_flags = static_cast<zk_uint8>((hidden ? m_flags | kHidden : m_flags & ~kHidden) | kRecompute);
}

void FeComponentTextureShape::GetPosition(float& x, float& y) const {
    const FeMatrix34& parent = m_parent != nullptr ? m_parent->GetWorldMatrix() : FeMatrix34::Identity();
    x = parent.m[0][3];
    y = parent.m[1][3];
}

// Measures the authored rectangles scaled by the diagonal of the world matrices, leaving out
// translation. The first corner seeds the extremes, so zero is not drawn in: edges 10 and 30 at
// scale 2 give 20 to 60, width 40 and not 60. Taking both minimum and maximum keeps the size
// positive under a negative scale.
void FeComponentTextureShape::GetSize(float& width, float& height) const {
    width = height = 0.0f;
    const zk_uint32 count = GetQuadCount();
    if (count == 0) return;
    float x0 = 0.0f, x1 = 0.0f, y0 = 0.0f, y1 = 0.0f;
    for (zk_uint32 i = 0; i < count; ++i) {
        const FeRect& uv = m_authoredUV[i];
        const float sx = m_matrices[i].m[0][0], sy = m_matrices[i].m[1][1];
        const float xs[2] = {uv.left * sx, uv.right * sx}, ys[2] = {uv.top * sy, uv.bottom * sy};
        for (int k = 0; k < 2; ++k) {
            x0 = i == 0 && k == 0 ? xs[k] : std::min(x0, xs[k]);
            x1 = i == 0 && k == 0 ? xs[k] : std::max(x1, xs[k]);
            y0 = i == 0 && k == 0 ? ys[k] : std::min(y0, ys[k]);
            y1 = i == 0 && k == 0 ? ys[k] : std::max(y1, ys[k]);
        }
    }
    width = x1 - x0;
    height = y1 - y0;
}

bool FeComponentTextureShape::HitTest(float x, float y) const {
    if (IsHidden()) return false;
    const FeRect viewport = FeLayoutSystem::GetViewport();
    for (zk_uint32 i = 0, count = GetQuadCount(); i < count; ++i) {
        const FeMatrix34& w = m_matrices[i];
        const FeRect& uv = m_authoredUV[i];
        // Transforms the top left and bottom right corners, then sorts them, since a mirrored quad
        // swaps its sides. With scale 2 and translation 100, edges 0 and 64 become 100 and 228
        // before fitting.
        const float ax = w.m[0][0] * uv.left + w.m[0][1] * uv.top + w.m[0][3];
        const float ay = w.m[1][0] * uv.left + w.m[1][1] * uv.top + w.m[1][3];
        const float bx = w.m[0][0] * uv.right + w.m[0][1] * uv.bottom + w.m[0][3];
        const float by = w.m[1][0] * uv.right + w.m[1][1] * uv.bottom + w.m[1][3];
        FeRect box{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
        // Uses the same fit flags that DrawShapes passes with the world matrix. The comparisons
        // below are strict, so a point on an edge misses, and so does any point on a box of no
        // width or height.
        FeRenderContext::FitRect(&box, viewport, m_fitFlags);
        if (x > box.left && x < box.right && y > box.top && y < box.bottom) return true;
    }
    return false;
}

Texture* FeComponentTextureShape::GetReplacementTexture() const {
    return m_holder != nullptr ? m_holder->GetTexture() : nullptr;
}

void FeComponentTextureShape::GetQuadColour(zk_uint32& colour, zk_uint32 quadIndex) const {
    // Out of range, the caller's colour is left as it was, so it should be set beforehand.
    if (quadIndex < GetQuadCount()) colour = m_colours[quadIndex];
}

void FeComponentTextureShape::SetQuadColour(zk_uint8 r, zk_uint8 g, zk_uint8 b, zk_uint8 a, zk_uint32 quadIndex) {
    const zk_uint8 rgba[4] = {r, g, b, a};
    if (quadIndex < GetQuadCount()) m_colours[quadIndex] = FePackColour(rgba);
}

void FeComponentTextureShape::SetColour(zk_uint8 r, zk_uint8 g, zk_uint8 b, zk_uint8 a) {
    const zk_uint8 rgba[4] = {r, g, b, a};
    for (zk_uint32 i = 0, count = GetQuadCount(); i < count; ++i) m_colours[i] = FePackColour(rgba);
}

void FeComponentTextureShape::SetUVOffset(float u, float v) {
    if (GetQuadCount() != 0) {
        FeRect& uv = m_currentUV[0];
        // Moves the window of the first quad and keeps its size: (0, 0, 32, 16) moved to (8, 4)
        // becomes (8, 4, 40, 20). The right side is built in full from the old values before it is
        // assigned.
        uv = FeRect{u, v, u + (uv.right - uv.left), v + (uv.bottom - uv.top)};
    }
    // From here a replacement texture shows through the moved window instead of whole, until
    // SetReplacementTexture sets the flag again. The order of the two calls therefore matters.
    m_flags = static_cast<zk_uint8>(m_flags & ~kReplacementWindow);
}

void FeComponentTextureShape::SetReplacementTexture(FeTextureProxy* holder, zk_uint32 quadIndex) {
    m_replacementQuad = quadIndex;
    // The image takes its own reference before the caller's is dropped below, so the holder is not
    // lost in between. Passing the current holder again takes no new reference but still uses up
    // the caller's.
    if (holder != m_holder) ZKUT::HoldRef(m_holder, holder);
    if (quadIndex < GetQuadCount()) m_flags |= kReplacementWindow;
    // The caller handed over one reference.
    if (holder != nullptr) holder->Unref();
}

void FeComponentTextureShape::SetReplacementTextureObject(Texture* texture, zk_uint32 quadIndex) {
    // The reference that comes with the new holder is the one SetReplacementTexture consumes, so
    // no Unref belongs here.
    SetReplacementTexture(CreateTextureHolder(m_allocator, texture), quadIndex);
}

void FeComponentTextureShape::Update(float, zk_uint8 changeFlags, const FeMatrix34& parentMatrix) {
    const zk_uint8 before = m_flags;
    m_flags = static_cast<zk_uint8>(m_flags & ~kRecompute);
    const bool marked = (before & kRecompute) != 0;
    // A mark overrides both reasons to skip. m_flags starts out marked, so the first Update
    // replaces the identity matrices even with changeFlags at 0.
    if (!marked && ((before & kHidden) != 0 || changeFlags == 0)) return;
    for (zk_uint32 i = 0, count = GetQuadCount(); i < count; ++i) {
        const FloQuad quad = Quad(i);
        m_matrices[i] = (quad.flags & FloRecords::kQuadTranslationOnly) != 0
                            ? FeComponentDraw::MovedBy(parentMatrix, quad.tx, quad.ty)
                            : parentMatrix * FeComponentDraw::QuadLocal(quad);
    }
}

void FeComponentTextureShape::DrawShapes() {
    IFeRenderContext* context = FeLayoutSystem::GetCurrentRenderContext();
    if (context == nullptr || IsHidden()) return;
    // A holder without a texture suppresses the whole image, not just the replaced quad. It also
    // lets the loop use GetTexture() without another check.
    if (m_holder != nullptr && m_holder->GetTexture() == nullptr) return;
    Matrix34 world;
    for (zk_uint32 i = 0, count = GetQuadCount(); i < count; ++i) {
        // Quads are layered in order: a transparent one hides the rest of the shape.
        if ((m_colours[i] >> 24) == 0) break;
        const FloQuad quad = Quad(i);
        ZKGR::ZKTextureBase* texture = FeComponentDraw::EntryTexture(m_file, m_textures, m_textureCount, quad);
        // An index beyond the shape matches no quad, so the image then draws with the file's
        // textures alone.
        const bool replaced = m_holder != nullptr && m_replacementQuad == i;
        if (replaced) texture = m_holder->GetTexture()->GetGraphicsTexture();
        context->SetTexture(texture);
        FeComponentDraw::ToMatrix34(m_matrices[i], &world);
        context->SetWorldMatrix(world, m_fitFlags);
        if (replaced && (m_flags & kReplacementWindow) != 0 && texture != nullptr) {
            // The replacement shows whole, whatever window the file gave the quad.
            const FeRect whole{0.0f, 0.0f, static_cast<float>(std::max<zk_uint32>(texture->GetWidth(), 1)),
                               static_cast<float>(std::max<zk_uint32>(texture->GetHeight(), 1))};
            // The geometry is still the authored rectangle, so a 256 × 128 replacement is
            // stretched over the quad's own area and does not resize it.
            context->DrawQuad(m_authoredUV[i], m_colours[i], whole, false);
        } else {
            context->DrawQuad(m_authoredUV[i], m_colours[i], m_currentUV[i], false);
        }
    }
}
