/*
 * Keeps one view's setup and switches between frames. Setup stores its argument and raises the
 * flag behind IsSetUp, Release only lowers that flag, and BeginView latches the shadow switch for
 * the frame.
 */
#include "Title/Source/App/RaveloDrawScene.h"

RaveloDrawScene::RaveloDrawScene(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) { previousView.InitDefault(); }
RaveloDrawScene::~RaveloDrawScene() { Release(); }

bool RaveloDrawScene::Setup(const RaveloDrawSceneSetup& setup) {
    m_setup = setup;
    // Bit 0x200 of the flags decides; the default 0xFFFFFFFF contains it. Enabling the reflection
    // also requests a redraw.
    reflectionEnabled = (setup.featureFlags & kFeatureReflection) != 0 ? 1 : 0;
    reflectionRedraw = reflectionEnabled;
    setUp = 1;
    return true;
}
bool RaveloDrawScene::Reconfigure(const RaveloDrawSceneSetup& setup) { return Setup(setup); }
void RaveloDrawScene::Release() { setUp = 0; }
// Clearing hasPreviousView keeps the next view from being paired with one drawn before the reset.
void RaveloDrawScene::Reset() {
    frameCounter = 0;
    hasPreviousView = 0;
    anotherWorld = 0;
}
void RaveloDrawScene::Update(zk_float32) {}
void RaveloDrawScene::BeginView(zk_float32, const ViewParam&) { shadowsThisFrame = shadowsSwitch; }
bool RaveloDrawScene::IsHalfResolutionNeeded() { return false; }
RaveloDrawGroupStatistics* RaveloDrawScene::GetGroupStatistics(zk_uint32, zk_uint32) { return nullptr; }
zk_uint64 RaveloDrawScene::GetGroupSortValue(zk_uint32 stage, zk_uint32 pass) {
    const RaveloDrawGroupStatistics* statistics = GetGroupStatistics(stage, pass);
    // A group without a record costs 0, so it sorts behind the measured ones.
    return statistics != nullptr ? statistics->GetRecentTotal() : 0;
}
bool RaveloDrawScene::IsCascadeReusable(zk_int32) const { return false; }
ZKGR::ZKSurface* RaveloDrawScene::GetMainColourSurface() const { return nullptr; }
ZKGR::ZKSurface* RaveloDrawScene::GetMainDepthSurface() const { return nullptr; }
ZKGR::ZKSurface* RaveloDrawScene::GetLightPrePassSurface() const { return nullptr; }
