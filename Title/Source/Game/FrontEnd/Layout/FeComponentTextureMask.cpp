/*
 * Turns the quads of one shape into masks on the current render context. The constructor reads the
 * shape and limits the quad count; Update computes one matrix per quad from the parent's, and
 * SetMasks and GetSize use those matrices, so Update has to run first for them to reflect the
 * parent. With no file, shape or quads the count is 0 and the loops do nothing.
 */
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextureMask.h"

#include <algorithm>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextureShape.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"

// m_quads is derived from m_shape and m_quadCount from m_quads, so the class must declare them in
// that order. Quads beyond kMaxQuads are ignored, which keeps indices within m_matrices. A nonzero
// count also implies a file, which SetMasks relies on when it dereferences m_file.
FeComponentTextureMask::FeComponentTextureMask(const FeLayoutFile* file, const FeLayoutTextureEntry* textures,
                                               zk_uint32 textureCount, const zk_uint8* shape, zk_uint16 depth,
                                               zk_uint16 clipDepth)
    : m_matrices{FeMatrix34::Identity(), FeMatrix34::Identity()},
      m_file(file),
      m_textures(textures),
      m_textureCount(textureCount),
      m_shape(shape != nullptr ? FloShape::Read(shape) : FloShape{}),
      m_quads(file != nullptr && shape != nullptr ? file->GetShapeQuads(m_shape) : nullptr),
      m_quadCount(m_quads != nullptr ? std::min<zk_uint32>(m_shape.quadCount, kMaxQuads) : 0),
      m_depth(depth),
      m_clipDepth(clipDepth) {}

FloQuad FeComponentTextureMask::Quad(zk_uint32 index) const {
    return FloQuad::Read(m_quads + index * FloRecords::kQuadSize);
}

// Gives the extent of the union of the quads' scaled UV rectangles, without their translation.
void FeComponentTextureMask::GetSize(float& width, float& height) const {
    width = height = 0.0f;
    float x0 = 0.0f, x1 = 0.0f, y0 = 0.0f, y1 = 0.0f;
    for (zk_uint32 i = 0; i < m_quadCount; ++i) {
        const FeRect uv = FeComponentDraw::QuadUVRect(m_file, Quad(i));
        const float sx = m_matrices[i].m[0][0], sy = m_matrices[i].m[1][1];
        // Min and max keep the edges ordered under a negative scale: 0 to 64 at -0.5 becomes -32
        // to 0, still 32 wide.
        const float left = std::min(uv.left * sx, uv.right * sx), right = std::max(uv.left * sx, uv.right * sx);
        const float top = std::min(uv.top * sy, uv.bottom * sy), bottom = std::max(uv.top * sy, uv.bottom * sy);
        // The first quad seeds the bounds. Starting from 0 would stretch them to the origin: a
        // quad from 10 to 50 would measure 50 instead of 40.
        x0 = i == 0 ? left : std::min(x0, left);
        x1 = i == 0 ? right : std::max(x1, right);
        y0 = i == 0 ? top : std::min(y0, top);
        y1 = i == 0 ? bottom : std::max(y1, bottom);
    }
    width = x1 - x0;
    height = y1 - y0;
}

void FeComponentTextureMask::Update(float, zk_uint8, const FeMatrix34& parentMatrix) {
    // The quad's local matrix applies first, then the parent's; swapping the factors would place
    // the quad differently.
    for (zk_uint32 i = 0; i < m_quadCount; ++i) m_matrices[i] = parentMatrix * FeComponentDraw::QuadLocal(Quad(i));
}

void FeComponentTextureMask::SetMasks() {
    IFeRenderContext* context = FeLayoutSystem::GetCurrentRenderContext();
    if (context == nullptr) return;
    Matrix44 world;
    for (zk_uint32 i = 0; i < m_quadCount; ++i) {
        const FloQuad quad = Quad(i);
        ZKGR::ZKTextureBase* texture = FeComponentDraw::EntryTexture(m_file, m_textures, m_textureCount, quad);
        // A quad without a texture is skipped and the remaining ones still set their masks.
        if (texture == nullptr) continue;
        // Without a rectangle of its own the quad masks with the whole texture it samples.
        const zk_uint8* uv = m_file->GetQuadUVRect(quad);
        const FeRect rect = uv != nullptr ? FeComponentDraw::QuadUVRect(m_file, quad)
                                          : FeRect{0.0f, 0.0f, static_cast<float>(texture->GetWidth()),
                                                   static_cast<float>(texture->GetHeight())};
        FeComponentDraw::ToRowVector(m_matrices[i], &world);
        context->SetMask(texture, rect, rect, world);
    }
}
