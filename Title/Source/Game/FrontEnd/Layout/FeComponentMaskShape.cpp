/*
 * Places a rectangle with the matrix handed down by its parent and sets it as a mask in the
 * current render context. Update stores that matrix; GetSize and DrawShapes read it afterwards.
 */
#include "Title/Source/Game/FrontEnd/Layout/FeComponentMaskShape.h"

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/System/DrawSystem.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextureShape.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"

void FeComponentMaskShape::GetSize(float& width, float& height) const {
    // Scales by the diagonal terms alone, so rotation does not count.
    width = m_rect.width * m_matrix.m[0][0];
    height = m_rect.height * m_matrix.m[1][1];
}

void FeComponentMaskShape::Update(float, zk_uint8, const FeMatrix34& parentMatrix) { m_matrix = parentMatrix; }

void FeComponentMaskShape::DrawShapes() {
    IFeRenderContext* context = FeLayoutSystem::GetCurrentRenderContext();
    if (context == nullptr) return;
    DrawSystem* system = DrawSystem::GetCurrent();
    // Without a draw system the mask is still set, with a null texture.
    ZKGR::ZKTextureBase* texture = system != nullptr ? system->GetDefaultTexture(0) : nullptr;
    const FeRect rect{m_rect.left, m_rect.top, m_rect.left + m_rect.width, m_rect.top + m_rect.height};
    Matrix44 world;
    FeComponentDraw::ToRowVector(m_matrix, &world);
    context->SetMask(texture, rect, FeRect{0.0f, 0.0f, 1.0f, 1.0f}, world);
}
