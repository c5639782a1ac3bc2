/*
 * Blends a coloured full-screen strip whose look moves between tuned and target values. SetActive
 * picks the direction, Update moves m_level linearly between 0 and 1, and MakeCommand turns that
 * level into eased values. Record packs those values into the draw list, and Draw later reads them
 * back from the pass record rather than from the members. CreateResources has to succeed before
 * Draw has a vertex declaration to bind.
 */
#include "Title/Source/Graphics/Filter/AppVignettingFilter.h"

#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Filter/GXFilterRecord.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "Framework/Source/Draw/Filter/GXFilterStates.h"
#include "Framework/Source/Draw/Filter/MetaInfo.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"
#include "Title/Source/Graphics/Filter/AppScreenOverlay.h"

namespace AppVignettingFilterDetail {


// Four position floats, then two floats at byte 16. The element table in CreateResources spells
// out the same layout, so the two must change together.
struct Vertex {
    zk_float32 x, y, z, w;
    zk_float32 u, v;
};
static_assert(sizeof(Vertex) == 24, "the strip's stride is 24 bytes");

using ZKVectorHelpers::Lerp;

}  // namespace AppVignettingFilterDetail

AppVignettingFilter::AppVignettingFilter(ZKKR::ZKAllocator* allocator, GXFilterServices* services)
    : m_allocator(allocator), m_services(services) {}

AppVignettingFilter::~AppVignettingFilter() { ReleaseResources(); }

bool AppVignettingFilter::CreateResources() {
    // A second call keeps the existing declaration and reports success.
    if (m_declaration) return true;
    ZKGR::ZKDrawDevice* device = ZKGR::GetCurrentDrawDevice();
    if (device == nullptr) return false;
    const ZKGR::ZKVertexElement elements[2] = {{0, 0, 3, 0, 0}, {0, 16, 1, 5, 0}};
    ZKKR::ZKAllocator* allocator =
        m_allocator != nullptr ? m_allocator : ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator();
    auto* declaration = ZKGR::NewGfxObject<ZKGR::ZKVertexDeclaration>(allocator, device, allocator);
    if (declaration == nullptr) return false;
    // This local reference is given back below whether or not Create succeeds; after a success
    // m_declaration keeps the object.
    declaration->AddRef();
    if (declaration->Create(elements, 2)) m_declaration.Reset(declaration);
    declaration->Unref();
    return static_cast<bool>(m_declaration);
}

void AppVignettingFilter::ReleaseResources() { m_declaration.Reset(nullptr); }

void AppVignettingFilter::RegisterTunables(MetaInfoRegistry& registry) {
    zk_int32 group = -1;
    if (!registry.AddGroup(&group, "ケラレ")) return;
    registry.AddParameter(group, "色", MetaInfoZKVector4ALColor(&m_colour, 0.0f, 0.0f, 0.0f, 1.0f), 1, 1, 1);
    registry.AddParameter(group, "中心からの位置オフセット", MetaInfoFloat(&m_offset, -2.0f, 2.0f, 0.05f), 1, 1, 1);
    registry.AddParameter(group, "グラデーション部の狭さ倍率", MetaInfoFloat(&m_narrowness, 0.0f, 10.0f, 0.05f), 1,
                          1, 1);
}

void AppVignettingFilter::SetActive(bool on) {
    // Repeating the current state must not restart anything. m_level is left alone, so switching
    // off at level 0.4 takes 0.4 time units to get back to 0.
    if (on == m_active) return;
    m_active = on;
    m_startLevel = on ? 0.0f : 1.0f;
    m_endLevel = on ? 1.0f : 0.0f;
    m_transition = true;
}

void AppVignettingFilter::SetTarget(const ZKMT::ZK_VECTOR4AL& colour, zk_float32 offset, zk_float32 narrowness) {
    m_targetColour = colour;
    m_targetOffset = offset;
    m_targetNarrowness = narrowness;
}

void AppVignettingFilter::Update(zk_float32 frameTime) {
    if (m_level == m_endLevel) return;
    // Only the order of the two end points matters here; it tells whether the level rises or
    // falls. Clamping to the end value makes the equality test above stop later updates.
    if (m_endLevel > m_startLevel) {
        m_level += frameTime;
        if (m_level > m_endLevel) m_level = m_endLevel;
    } else {
        m_level -= frameTime;
        if (m_level < m_endLevel) {
            m_level = m_endLevel;
            // Cleared on the way down only. At full level the flag has to stay set, because
            // MakeCommand uses a factor of 0 without it and the tuned values would snap back.
            m_transition = false;
        }
    }
}

AppVignettingCommand AppVignettingFilter::MakeCommand(ZKGR::ZKSurface* target) const {
    using AppVignettingFilterDetail::Lerp;
    AppVignettingCommand command{};
    command.target = target;
    // The transition eases out: fast at first, settling on the end values.
    const zk_float32 e = m_transition ? 1.0f - (1.0f - m_level) * (1.0f - m_level) : 0.0f;
    // At level 0.5 the factor is 1 - 0.5 * 0.5 = 0.75, so a tuned offset of 0.1 with a target of
    // 0.5 gives 0.4.
    for (int i = 0; i < 4; ++i) command.colour[i] = Lerp(m_colour.v[i], m_targetColour.v[i], e);
    command.offset = Lerp(m_offset, m_targetOffset, e);
    command.narrowness = Lerp(m_narrowness, m_targetNarrowness, e);
    return command;
}

bool AppVignettingFilter::Record(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey, ZKGR::ZKSurface* target) {
    if (list == nullptr) return false;
    const AppVignettingCommand command = MakeCommand(target);
    // Written as a negated comparison so that a NaN alpha is turned away too.
    if (!(command.colour[3] > 0.0f)) return false;
    return GXFilterRecord::RecordDraw(list, this, key, subKey, command);
}

void AppVignettingFilter::Draw(GXDrawExecContext* context, const zk_uint32* passRecord) {
    using namespace AppVignettingFilterDetail;
    const auto* command = GXFilterRecord::Unpack<AppVignettingCommand>(passRecord);
    if (context == nullptr || context->drawContext == nullptr || command == nullptr || m_services == nullptr) return;
    ZKGR::ZKVertexShader* vertexShader = m_services->FindVertexShader(kVertexProgram);
    ZKGR::ZKPixelShader* pixelShader = m_services->FindPixelShader(kPixelProgram);
    if (vertexShader == nullptr || pixelShader == nullptr) return;
    IDrawContext* draw = context->drawContext;

    draw->SetVertexShader(vertexShader);
    draw->SetPixelShader(pixelShader);
    draw->SetVertexDeclaration(m_declaration.Get());
    draw->SetPixelShaderConstantF(184, 1, command->colour);
    const zk_float32 shape[4] = {command->offset, command->narrowness, 0.0f, 0.0f};
    draw->SetPixelShaderConstantF(185, 1, shape);

    // The last two floats repeat x and y, so they run from -1 to 1 with 0 at the centre of the
    // frame. Corner order matters: the first triangle runs counter-clockwise with y up, and
    // DrawBlendedStrip culls clockwise ones.
    const Vertex vertices[4] = {{-1.0f, -1.0f, 0.0f, 1.0f, -1.0f, -1.0f},
                                {1.0f, -1.0f, 0.0f, 1.0f, 1.0f, -1.0f},
                                {-1.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f},
                                {1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f}};
    AppScreenOverlay::DrawBlendedStrip(draw, vertices, sizeof(Vertex));
}
