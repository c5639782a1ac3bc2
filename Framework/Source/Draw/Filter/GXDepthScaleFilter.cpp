/*
 * Shrinks a depth texture to half size and, if the command asks for it, to quarter size, writing
 * both a colour target and a depth buffer at each step. Initialize creates the two targets and
 * must succeed before Record accepts anything. Record stores the source pointer and the quarter
 * flag in frame memory, and Draw replays them through DrawLevel, feeding the half result into the
 * quarter step.
 */
#include "Framework/Source/Draw/Filter/GXDepthScaleFilter.h"

#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Filter/GXFilterRecord.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "Framework/Source/Draw/Filter/GXFilterStates.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"

GXDepthScaleFilter::GXDepthScaleFilter(GXFilterServices* services, ZKKR::ZKAllocator* allocator)
    : m_services(services), m_half(allocator), m_quarter(allocator) {}

GXDepthScaleFilter::~GXDepthScaleFilter() { Finalize(); }

// Sizes use integer division: 1280 x 720 gives 640 x 360 and 320 x 180. Both targets are
// attempted, and the filter counts as initialized only if both succeed; after a partial failure,
// Finalize releases whichever one exists.
bool GXDepthScaleFilter::Initialize(zk_uint32 width, zk_uint32 height) {
    GXRenderToTextureParams params;
    params.colorFormat = kGXFormatA8R8G8B8;
    params.depthFormat = kGXFormatD24X8;
    params.width = width / 2;
    params.height = height / 2;
    const bool half = m_half.CreateEx(params);
    params.width = width / 4;
    params.height = height / 4;
    const bool quarter = m_quarter.CreateEx(params);
    m_initialized = half && quarter ? 1 : 0;
    return m_initialized != 0;
}

void GXDepthScaleFilter::Finalize() {
    m_half.Release();
    m_quarter.Release();
    m_initialized = 0;
}

// The source pointer is stored without a check and must stay valid until replay; a null one is
// accepted here and makes DrawLevel skip its draw.
bool GXDepthScaleFilter::Record(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey,
                                ZKGR::ZKTexture2D* sourceDepth, bool quarter) {
    if (m_initialized == 0 || list == nullptr) return false;
    const DepthScaleCommand command{sourceDepth, static_cast<zk_uint8>(quarter ? 1 : 0)};
    return GXFilterRecord::RecordDraw(list, this, key, subKey, command);
}

void GXDepthScaleFilter::Draw(GXDrawExecContext* context, const zk_uint32* passRecord) {
    const auto* command = GXFilterRecord::Unpack<DepthScaleCommand>(passRecord);
    if (context == nullptr || context->drawContext == nullptr || command == nullptr) return;
    // The half level has to be drawn first, because the quarter level samples its colour texture,
    // not its depth buffer or the original source.
    DrawLevel(context->drawContext, m_half, command->source);
    if (command->quarter != 0) DrawLevel(context->drawContext, m_quarter, m_half.GetColorTexture());
}

void GXDepthScaleFilter::DrawLevel(IDrawContext* context, GXRenderToTexture& target,
                                   ZKGR::ZKTexture2D* source) const {
    if (m_services == nullptr || source == nullptr) return;
    ZKGR::ZKPixelShader* pixel = m_services->FindPixelShader(kDepthScale2x2OutputDepthPs);
    ZKGR::ZKVertexShader* vertex = m_services->FindVertexShader(kScreenSpaceQuadShaderVs);
    // Returning before the pushes below keeps the target stacks balanced.
    if (pixel == nullptr || vertex == nullptr) return;

    // A size of zero is replaced by 1 so the offsets below stay finite.
    const zk_float32 w = source->GetWidth() != 0 ? zk_float32(source->GetWidth()) : 1.0f;
    const zk_float32 h = source->GetHeight() != 0 ? zk_float32(source->GetHeight()) : 1.0f;
    // Offsets of half a source texel in the four diagonal directions. In an exact halving, a
    // target pixel's centre falls on the corner shared by four source texels, so these hit their
    // centres: for w = 1280 the step is 0.5 / 1280 = 0.00039.
    const zk_float32 offsets[16] = {-0.5f / w, -0.5f / h, 0, 0, 0.5f / w, -0.5f / h, 0, 0,
                                    -0.5f / w, 0.5f / h,  0, 0, 0.5f / w, 0.5f / h,  0, 0};
    context->SetPixelShaderConstantF(32, 4, offsets);

    context->PushRenderTarget(0, target.GetColorSurface());
    context->PushDepthStencil(target.GetDepthSurface());
    context->SetRenderState(GXFilterStates::kColorWrite, 15);
    // Clearing to the far value 1.0 lets every depth from 0 to 1 pass the less-or-equal test, so
    // nothing from the previous frame can reject a new pixel.
    context->Clear(DrawContextEnums::kClearDepth, 0, 1.0f, 0, nullptr);
    // The depth test stays on although the quad has nothing to hide behind, because depth is not
    // written while the test is disabled.
    const zk_uint32 states[] = {GXFilterStates::kDepthFunc,           GXFilterStates::kLessEqual, GXFilterStates::kDepthTest,         1,
                                GXFilterStates::kDepthWrite,    1,                GXFilterStates::kAlphaBlend, 0,
                                GXFilterStates::kAlphaTest, 0,                GXFilterStates::kCull,        GXFilterStates::kCullNone};
    context->SetRenderStates(states, 6);

    context->SetTexture(1, source);
    // Point sampling keeps each fetched depth a value that exists in the source; linear filtering
    // across an edge would mix near and far into a depth that belongs to neither surface.
    const zk_uint32 sampler[] = {GXFilterStates::kAddressU,  GXFilterStates::kAddressClamp, GXFilterStates::kAddressV,  GXFilterStates::kAddressClamp,
                                 GXFilterStates::kMinFilter, GXFilterStates::kFilterPoint,     GXFilterStates::kMagFilter, GXFilterStates::kFilterPoint};
    context->SetSamplerStates(1, sampler, 4);
    context->SetVertexShader(vertex);
    context->SetPixelShader(pixel);
    m_services->DrawFullScreenQuadAtDepth(context, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f);

    context->SetRenderState(GXFilterStates::kColorWrite, 15);
    context->PopDepthStencil();
    context->PopRenderTarget(0);
}
