/*
 * Records entity work as callback commands and unpacks it again at replay. Each command carries
 * the entity's address and a ParameterBlock in per-frame memory, so the entity must still exist
 * when the list is replayed. PushEntity records under the key that Begin sets and needs the Begin
 * and End pair around it, while PushEntityCommand and SubmitEntity set a key and close the command
 * themselves. Draw entities first pass the routing rules of SubmitEntity, which may change their
 * group or turn them away.
 */
#include "SfxFramework/Source/Pass/SfxFxDrawPass.h"

#include <cstring>

#include "Framework/Source/Draw/GX/GXCommandRunner.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"
#include "SfxFramework/Source/Draw/FXCGDrawContext.h"
#include "SfxFramework/Source/Draw/SfxDrawHolder.h"
#include "SfxFramework/Source/Draw/SfxSystemPassInterface.h"
#include "SfxFramework/Source/Entity/FXCGDrawEntity.h"

namespace SfxFxDrawPassDetail {

constexpr zk_uint32 kHeaderSize = 16;
// Parameter kinds the routing rules read.
constexpr zk_int32 kDistanceParam = 4;
constexpr zk_int32 kSwitchParam = 1;
constexpr zk_float32 kNoLimitDistance = 9999.0f;

}  // namespace SfxFxDrawPassDetail

SfxFxDrawPass::SfxFxDrawPass(GXDrawCommandList* renderContext, FX4CG::FXCGDrawContext* drawContext,
                             const zk_int32* groupIds, zk_int32 drawArgument, SfxSystemPassInterface* system,
                             bool sceneSwitch, bool detailSwitch)
    : m_renderContext(renderContext),
      m_drawContext(drawContext),
      m_drawArgument(drawArgument),
      m_system(system),
      m_sceneSwitch(sceneSwitch),
      m_detailSwitch(detailSwitch) {
    // All eight ids are copied, so the caller's array must hold eight but need not outlive the
    // constructor.
    std::memcpy(m_groupIds, groupIds, sizeof(m_groupIds));
}

// Only takes the space; callers fill the fields once the callback has been recorded, which is
// early enough because replay comes later.
SfxFxDrawPass::ParameterBlock* SfxFxDrawPass::TakeParameterBlock() {
    return static_cast<ParameterBlock*>(m_renderContext->CopyToData(nullptr, sizeof(ParameterBlock), alignof(ParameterBlock)));
}

void SfxFxDrawPass::Begin() { m_renderContext->SetCommandKey(static_cast<zk_uint32>(m_groupIds[3]), 0); }

void SfxFxDrawPass::End() { m_renderContext->CloseCommand(); }

void* SfxFxDrawPass::PushEntity(FX4CG::FXCGEntity* entity, zk_uint32 value, zk_uint32 size) {
    using namespace SfxFxDrawPassDetail;
    ParameterBlock* parameters = TakeParameterBlock();
    // The limit keeps the sum with the header from wrapping: 0x7FFFFFF0 + 16 is 0x80000000, which
    // still fits 32 bits.
    if (parameters == nullptr || size > 0x7FFFFFF0u) return nullptr;
    auto* data = static_cast<zk_uint8*>(m_renderContext->CopyToData(nullptr, size + kHeaderSize, 16));
    if (data == nullptr) return nullptr;
    if (!m_renderContext->Callback2(&DrawEntityCallback, reinterpret_cast<zk_uintptr>(entity),
                                    reinterpret_cast<zk_uintptr>(parameters)))
        return nullptr;
    *parameters = ParameterBlock{data, m_system, kNoGroup, static_cast<zk_uint16>(m_drawArgument), m_drawContext};
    std::memcpy(data, &value, sizeof(value));
    // The caller writes behind the header, but the entity's Draw receives the header's start: with
    // data at 0x1000 the caller gets 0x1010 and Draw gets 0x1000.
    return data + kHeaderSize;
}

void SfxFxDrawPass::PushEntityCommand(FX4CG::FXCGEntity* entity, zk_uint32 value, bool last) {
    ParameterBlock* parameters = TakeParameterBlock();
    void* data = m_renderContext->CopyToData(nullptr, sizeof(value), 16);
    // Tested before the key is set, so that leaving here opens no command.
    if (parameters == nullptr || data == nullptr) return;
    m_renderContext->SetCommandKey(static_cast<zk_uint32>(m_groupIds[3]), last ? 0xFFFFu : 0u);
    const bool recorded = m_renderContext->Callback2(&DrawEntityCallback, reinterpret_cast<zk_uintptr>(entity),
                                                     reinterpret_cast<zk_uintptr>(parameters));
    // Closed before the result is tested, so a failed recording does not leave the command open.
    m_renderContext->CloseCommand();
    if (!recorded) return;
    *parameters = ParameterBlock{data, m_system, kNoGroup, static_cast<zk_uint16>(m_drawArgument), m_drawContext};
    std::memcpy(data, &value, sizeof(value));
}

bool SfxFxDrawPass::DrawEntity(FX4CG::FXCGDrawEntity* entity, zk_int32 group, const Vector4* position,
                               zk_float32 depth) {
    return SubmitEntity(entity, group, position, depth, nullptr, true);
}

void* SfxFxDrawPass::DrawEntityWithParams(FX4CG::FXCGDrawEntity* entity, zk_int32 group, const Vector4* position,
                                          zk_float32 depth, zk_uint32 size) {
    // Unlike a PushEntity block, this one has no header, so Draw sees the same address the caller
    // fills. It is taken before routing; when the entity is rejected the caller gets null.
    void* block = m_renderContext->CopyToData(nullptr, size, 16);
    if (block == nullptr) return nullptr;
    return SubmitEntity(entity, group, position, depth, block, true) ? block : nullptr;
}

// The rules run in order and each sees the group left by the one before, so the switch rule can
// override the distance rule. A false result means nothing was recorded for the entity.
bool SfxFxDrawPass::SubmitEntity(FX4CG::FXCGDrawEntity* entity, zk_int32 group, const Vector4* position,
                                 zk_float32 depth, void* data, bool groupRules) {
    using namespace SfxFxDrawPassDetail;
    const zk_int32* ids = m_groupIds;
    const FX4CG::FXCGEffectResourceView* resource = entity->resource;
    // Step 2: the second view draws only what its parameter record allows.
    zk_uint8 secondView = 0;
    // An effect without a second-view byte skips this whole block and goes on to the later rules.
    if (m_drawArgument == 1 && resource != nullptr && m_system->FindSecondViewByte(resource->effectId, &secondView)) {
        if (m_system->GetRawDetailLevel() >= 1) return false;
        if (m_system->GetHighQualityByte() == 0 && secondView == 0) return false;
        if ((resource->flags & 4u) != 0) return false;
        if (group == ids[2]) return false;
    }
    const zk_int32 count = entity->paramCount;
    // Without a reference position the distance, switch and three-part rules are all skipped.
    if (resource != nullptr && resource->referencePosition != nullptr) {
        // Step 3: the distance rule moves near entities to group 4.
        if (m_drawArgument == 0 && count >= 1 && entity->params[0].kind == kDistanceParam) {
            const zk_float32 v = entity->params[0].floatValue;
            zk_float32 limit = kNoLimitDistance;
            // A negative parameter keeps the limit of 9999. Otherwise the bias is added: 10 with a
            // bias of -2 gives 8, so an entity 7 away moves to ids[4] (64 > 49) and one exactly 8
            // away stays.
            if (!(v < 0.0f)) {
                limit = v + m_system->GetDistanceBias();
                // Without the clamp, squaring would turn a limit of -3 into a reach of 3.
                if (limit < 0.0f) limit = 0.0f;
            }
            const Vector4& r = *resource->referencePosition;
            const zk_float32 dx = r.x - position->x;
            const zk_float32 dy = r.y - position->y;
            const zk_float32 dz = r.z - position->z;
            if (limit * limit > dx * dx + dy * dy + dz * dz) group = ids[4];
        }
        // Step 4: the switch rule.
        if (groupRules && count >= 2 && entity->params[1].kind == kSwitchParam) {
            // Selectors other than 1 and 2 leave the group as it is; for those two, a cleared
            // switch rejects the entity instead of leaving it in its old group.
            const zk_int32 selector = entity->params[1].intValue;
            if (selector == 1) {
                if (!m_sceneSwitch) return false;
                group = ids[5];
            } else if (selector == 2) {
                if (!m_detailSwitch) return false;
                group = ids[6];
            }
        }
        // Step 5: the three-part rule.
        if (group == ids[0] && entity->GetKind() == 3 && count == 3) group = ids[7];
    }
    // Step 6.
    if ((m_system->GetSwitchB() != 0 || m_drawArgument == 1) && (group == ids[5] || group == ids[6])) return false;
    ParameterBlock* parameters = TakeParameterBlock();
    if (parameters == nullptr) return false;
    // Depths at or near the no-depth value take the fixed sub-key: -1000000 gives -1000001, which
    // is below the limit, while -999999 gives exactly -1000000 and is still keyed by depth.
    if (depth - 1.0f < GetNoDepthValue()) {
        m_renderContext->SetCommandKey(static_cast<zk_uint32>(group), 0xFFFFu);
    } else {
        m_renderContext->SetCommandKeyByDepth(static_cast<zk_uint32>(group), *position, depth);
    }
    const bool recorded = m_renderContext->Callback2(&DrawEntityCallback, reinterpret_cast<zk_uintptr>(entity),
                                                     reinterpret_cast<zk_uintptr>(parameters));
    m_renderContext->CloseCommand();
    if (!recorded) return false;
    *parameters = ParameterBlock{data, m_system, static_cast<zk_uint16>(group),
                                 static_cast<zk_uint16>(m_drawArgument), m_drawContext};
    return true;
}

bool SfxFxDrawPass::CopyData(const void* source, zk_uint32 size) {
    return m_renderContext->CopyToData(source, size, 16) != nullptr;
}

void* SfxFxDrawPass::Allocate(zk_uint32 size) { return m_renderContext->CopyToData(nullptr, size, 16); }

bool SfxFxDrawPass::IsVisible(const Vector4* box) {
    return m_renderContext->GetViewVolume().TestBox(box[0], box[1]) != 0;
}

void SfxFxDrawPass::DrawEntityCallback(GXDrawExecContext* context, zk_uintptr entity, zk_uintptr block) {
    const auto* parameters = reinterpret_cast<const ParameterBlock*>(block);
    auto* target = reinterpret_cast<FX4CG::FXCGEntity*>(entity);
    // The shader set-up object comes from the system's own holder when it has one.
    void* shaderSetup = nullptr;
    // Each link may be null; the set-up pointer then stays null.
    if (parameters->drawContext != nullptr && parameters->drawContext->holder != nullptr &&
        parameters->drawContext->holder->record != nullptr)
        shaderSetup = parameters->drawContext->holder->record->shaderSetup;
    // The record, holder, pair and context point at one another on this stack frame, so an entity
    // must not keep their addresses after Draw returns.
    SfxShaderContextRecord record{shaderSetup, parameters->system, context->drawContext};
    SfxDrawHolder holder{0, &record};
    SfxDrawPair pair{parameters->system, context};
    FX4CG::FXCGDrawContext drawContext;
    drawContext.Set(&holder, context->cameraMatrix, context->viewMatrix, context->projectionMatrix, 0,
                    static_cast<zk_int32>(context->pass), static_cast<zk_int32>(context->subKey));
    drawContext.SetPair(&pair);
    // Pushed entities carry kNoGroup and need not be draw entities, so the downcast is valid only
    // behind this test.
    if (parameters->groupId != kNoGroup)
        static_cast<FX4CG::FXCGDrawEntity*>(target)->currentGroup = parameters->groupId;
    // The data is null for a plain DrawEntity.
    target->Draw(&drawContext, parameters->data, &pair);
}
