#include "SfxFramework/Source/Pass/SfxFxUpdateDrawPass.h"

#include <cstring>

#include "SfxFramework/Source/Draw/FXCGDrawContext.h"
#include "SfxFramework/Source/Entity/FXCGDrawEntity.h"

namespace SfxFxUpdateDrawPassDetail {

constexpr zk_uint32 kHeaderSize = 16;

void WriteHeader(void* block, zk_uint32 value) {
    zk_uint32 header[4] = {value, 0, 0, 0};
    std::memcpy(block, header, sizeof(header));
}

}  // namespace SfxFxUpdateDrawPassDetail

SfxFxUpdateDrawPass::SfxFxUpdateDrawPass(SfxCommandBuffer* buffer, FX4CG::FXCGDrawContext* drawContext,
                                         const zk_int32* groupIds)
    : m_buffer(buffer), m_drawContext(drawContext) {
    std::memcpy(m_groupIds, groupIds, sizeof(m_groupIds));
}

void* SfxFxUpdateDrawPass::PushEntity(FX4CG::FXCGEntity* entity, zk_uint32 value, zk_uint32 size) {
    using namespace SfxFxUpdateDrawPassDetail;
    if (size > 0xFFFFFFFFu - kHeaderSize) return nullptr;
    void* block = m_buffer->AddCommand(&RunCommand, size + kHeaderSize, BaseKey(), entity, m_drawContext);
    if (block == nullptr) return nullptr;
    WriteHeader(block, value);
    return static_cast<zk_uint8*>(block) + kHeaderSize;
}

void SfxFxUpdateDrawPass::PushEntityCommand(FX4CG::FXCGEntity* entity, zk_uint32 value, bool last) {
    using namespace SfxFxUpdateDrawPassDetail;
    void* block = m_buffer->AddCommand(&RunCommand, kHeaderSize, BaseKey() + (last ? 1u : 0u), entity, m_drawContext);
    if (block != nullptr) WriteHeader(block, value);
}

bool SfxFxUpdateDrawPass::CopyData(const void* source, zk_uint32 size) {
    void* block = m_buffer->Allocate(size);
    if (block == nullptr) return false;
    if (size != 0) std::memcpy(block, source, size);
    return true;
}

void* SfxFxUpdateDrawPass::Allocate(zk_uint32 size) { return m_buffer->Allocate(size); }

void SfxFxUpdateDrawPass::RunCommand(void* data, void* entity, void* context) {
    auto* drawContext = static_cast<FX4CG::FXCGDrawContext*>(context);
    static_cast<FX4CG::FXCGEntity*>(entity)->Draw(drawContext, data, drawContext->pair);
}
