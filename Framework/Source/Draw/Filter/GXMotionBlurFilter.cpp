/*
 * Draws a full-screen motion blur and writes a camera velocity pass, both deferred through a draw
 * command list. The record methods fill one shared command block and tag it with a kind; on
 * replay, Draw unpacks the block and uses that kind to pick the pass. The blur reads a velocity
 * texture and a copy of the screen, while the velocity pass derives motion from depth and a
 * reprojection matrix. The passes share no per-frame members: what differs between draws travels
 * in the block, and programs, quad and screen copy come from the filter services.
 */
#include "Framework/Source/Draw/Filter/GXMotionBlurFilter.h"

#include "ClassLibrary/Graphics/ZKTexture.h"

#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Filter/GXFilterRecord.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "Framework/Source/Draw/Filter/GXFilterStates.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"

bool GXMotionBlurFilter::RecordBlock(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey,
                                     const MotionBlurCommand& command) {
    if (list == nullptr) return false;
    return GXFilterRecord::RecordDraw(list, this, key, subKey, command);
}

// The block carries plain pointers and no reference is taken here, so the texture and both
// surfaces have to live until the replay.
bool GXMotionBlurFilter::RecordBlur(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey,
                                    ZKGR::ZKTexture2D* velocity, ZKGR::ZKSurface* destination,
                                    ZKGR::ZKSurface* depthStencil) {
    MotionBlurCommand command{};
    command.kind = 0;
    command.velocityTexture = velocity;
    command.destination = destination;
    command.depthStencil = depthStencil;
    return RecordBlock(list, key, subKey, command);
}

bool GXMotionBlurFilter::RecordVelocity(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey,
                                        const Matrix44& reprojection, ZKGR::ZKTexture2D* depthTexture,
                                        zk_float32 amount) {
    MotionBlurCommand command{};
    command.kind = 1;
    command.reprojection = reprojection;
    command.depthTexture = depthTexture;
    command.amount = amount;
    return RecordBlock(list, key, subKey, command);
}

void GXMotionBlurFilter::Draw(GXDrawExecContext* context, const zk_uint32* passRecord) {
    const auto* command = GXFilterRecord::Unpack<MotionBlurCommand>(passRecord);
    // This one check covers both passes, which use m_services without testing it again. A block
    // with a kind other than 0 or 1 draws nothing.
    if (context == nullptr || context->drawContext == nullptr || command == nullptr || m_services == nullptr) return;
    if (command->kind == 0) DrawBlur(context->drawContext, *command);
    else if (command->kind == 1) DrawVelocity(context->drawContext, *command);
}

void GXMotionBlurFilter::DrawBlur(IDrawContext* context, const MotionBlurCommand& command) const {
    ZKGR::ZKPixelShader* pixel = m_services->FindPixelShader(kMotionBlurPs);
    ZKGR::ZKVertexShader* vertex = GXFilterServices::AsVertexShader(m_services->GetQuadVertexShader());
    // Leaving before the first push keeps the target and depth stacks balanced when a program is
    // missing.
    if (pixel == nullptr || vertex == nullptr) return;
    // The copy must precede the push: the pass samples the screen as texture 0 while writing to
    // the destination, and the copy has to be taken before that target is bound.
    m_services->CopyScreenToTexture(context);
    context->PushRenderTarget(0, command.destination);
    context->PushDepthStencil(command.depthStencil);
    const zk_uint32 states[] = {GXFilterStates::kDepthTest,         0, GXFilterStates::kAlphaBlend, 0,
                                GXFilterStates::kAlphaTest, 0, GXFilterStates::kCull,         GXFilterStates::kCullNone};
    // The count is in state/value pairs, not array elements: 8 values make 4 pairs.
    context->SetRenderStates(states, 4);
    const zk_uint32 sampler[] = {GXFilterStates::kAddressU,  GXFilterStates::kAddressClamp, GXFilterStates::kAddressV,      GXFilterStates::kAddressClamp,
                                 GXFilterStates::kMinFilter, GXFilterStates::kFilterLinear,    GXFilterStates::kMagFilter,     GXFilterStates::kFilterLinear,
                                 GXFilterStates::kMaxAnisotropy, 1};
    context->SetTexture(0, m_services->GetScreenTexture());
    context->SetSamplerStates(0, sampler, 5);
    context->SetTexture(1, command.velocityTexture);
    context->SetSamplerStates(1, sampler, 5);
    context->SetVertexShader(vertex);
    context->SetPixelShader(pixel);
    m_services->DrawFullScreenQuad(context, 0.0f, 0.0f, 1.0f, 1.0f);
    context->PopDepthStencil();
    context->PopRenderTarget(0);
}

void GXMotionBlurFilter::DrawVelocity(IDrawContext* context, const MotionBlurCommand& command) const {
    // A zero or negative amount selects the no-move program; 0.5, for example, selects the moving
    // one.
    ZKGR::ZKPixelShader* pixel = m_services->FindPixelShader(
        command.amount > 0.0f ? kMotionBlurWriteCMBVelocityPs : kMotionBlurWriteCMBVelocityNoMovePs);
    ZKGR::ZKVertexShader* vertex = GXFilterServices::AsVertexShader(m_services->GetQuadVertexShader());
    if (pixel == nullptr || vertex == nullptr) return;
    const zk_uint32 states[] = {GXFilterStates::kDepthTest,         0, GXFilterStates::kAlphaBlend, 0,
                                GXFilterStates::kAlphaTest, 0, GXFilterStates::kCull,         GXFilterStates::kCullNone};
    // No target is pushed here, so the output goes to whatever is bound at replay.
    context->SetRenderStates(states, 4);

    const Matrix44& m = command.reprojection;
    zk_float32 columns[16];
    for (int c = 0; c < 4; ++c) {
        // Transposes the matrix so that each constant register holds one column: c = 3, r = 1 puts
        // the fourth component of row 1 into columns[7], which is register 38, y. The four
        // registers 35 to 38 stay clear of 34 and 40, set below.
        for (int r = 0; r < 4; ++r) columns[c * 4 + r] = (&m.row[r].x)[c];
    }
    context->SetPixelShaderConstantF(35, 4, columns);
    // The projection is read from the context at replay, unlike the reprojection, which was fixed
    // at record time. Both must belong to the camera that produced the depth texture.
    const Matrix44& projection = context->GetProjectionMatrix();
    const zk_float32 depthTerms[4] = {projection.row[2].z, projection.row[3].z, 0.0f, 0.0f};
    context->SetPixelShaderConstantF(34, 1, depthTerms);
    const zk_float32 amount[4] = {command.amount, 0.0f, 0.0f, 0.0f};
    context->SetPixelShaderConstantF(40, 1, amount);

    context->SetTexture(1, command.depthTexture);
    // Point filtering keeps depths from being averaged across an object's edge, which would give a
    // distance where no surface lies.
    const zk_uint32 sampler[] = {GXFilterStates::kAddressU,  GXFilterStates::kAddressClamp, GXFilterStates::kAddressV,      GXFilterStates::kAddressClamp,
                                 GXFilterStates::kMinFilter, GXFilterStates::kFilterPoint,     GXFilterStates::kMagFilter,     GXFilterStates::kFilterPoint,
                                 GXFilterStates::kMaxAnisotropy, 1};
    context->SetSamplerStates(1, sampler, 5);
    context->SetVertexShader(vertex);
    context->SetPixelShader(pixel);
    m_services->DrawFullScreenQuad(context, 0.0f, 0.0f, 1.0f, 1.0f);
}
