#include "Title/Source/App/RaveloDrawSystem.h"

RaveloDrawSystem::RaveloDrawSystem(ZKKR::ZKAllocator* allocator) : m_allocator(allocator), m_mainState(allocator) {}
RaveloDrawSystem::~RaveloDrawSystem() { Finalize(); }

zk_uint32 RaveloDrawSystem::GetGameSceneMask() const {
    zk_uint32 mask = sceneMaskFull != 0 ? 255u : 247u;
    if (sceneMaskKeep04 == 0) mask &= ~0x04u;
    if (sceneMaskKeep02 == 0) mask &= ~0x02u;
    return mask;
}

bool RaveloDrawSystem::Initialize() { return true; }
void RaveloDrawSystem::Finalize() {}
void RaveloDrawSystem::Update(zk_float32) {}
void RaveloDrawSystem::ResetScene() {}
void RaveloDrawSystem::UpdateEnvironment() {}
zk_int32 RaveloDrawSystem::Draw(IDrawContext* context, const ViewParam& view, const IDrawScene* scene) {
    return DrawView(context, view, scene, &m_mainState);
}
zk_int32 RaveloDrawSystem::DrawView(IDrawContext*, const ViewParam&, const IDrawScene*, RaveloDrawScene*) { return 0; }
void RaveloDrawSystem::OnScreenSizeChanged(zk_uint32, zk_uint32) {}
void RaveloDrawSystem::OnSettingsChanged(zk_uint32) {}
zk_uint8 RaveloDrawSystem::DitherValue(zk_uint32, zk_uint32, zk_uint32) { return 0; }
ZKGR::ZKTexture* RaveloDrawSystem::GetDitherTexture(zk_int32) const { return nullptr; }
