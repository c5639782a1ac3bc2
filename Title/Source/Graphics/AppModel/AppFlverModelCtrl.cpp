#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"

#include "Framework/Source/Draw/SG/SGObject.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelInstanceParam.h"

void AppModelBox::Merge(const AppModelBox& /*other*/) {}

AppFlverModelCtrl::AppFlverModelCtrl(ZKKR::ZKAllocator* allocator)
    : ModelCtrl(allocator), m_allocator(allocator), m_matrixAllocator(allocator) {}

AppFlverModelCtrl::~AppFlverModelCtrl() = default;
void AppFlverModelCtrl::Update(zk_float32 /*frameTime*/) {}
void AppFlverModelCtrl::DrawDefault(GXDrawCommandList* pass) { DrawModel(pass, ModelDrawTemplate{}); }
bool AppFlverModelCtrl::SetModelData(AppFlverModelData* /*modelData*/) { return false; }
bool AppFlverModelCtrl::SetModelResource(AppFlverModelResourceObject* /*resource*/) { return false; }
void AppFlverModelCtrl::ReleaseModelData() {}
void AppFlverModelCtrl::SetWorldMatrix(const Matrix44& world) { ModelCtrl::SetWorldMatrix(world); }
void AppFlverModelCtrl::UpdateBounds() {}
void AppFlverModelCtrl::GrowPendingBox(const AppModelBox& /*box*/) {}
AppModelBox AppFlverModelCtrl::GetWorldBox() const { return AppModelBox{}; }
void AppFlverModelCtrl::AllocateBoneMatrices() {}
void AppFlverModelCtrl::CrossFadeTo(const IblCubeRecord* /*environment*/) {}
void AppFlverModelCtrl::SetCubeEnvFadeEnabled(bool /*on*/) {}
zk_float32& AppFlverModelCtrl::FadeSpeed() {
    static zk_float32 speed = 2.0f;
    return speed;
}
zk_uint32 AppFlverModelCtrl::GetCurrentFrame() { return 0; }
void AppFlverModelCtrl::SetCurrentFrame(zk_uint32 /*frame*/) {}
bool AppFlverModelCtrl::IsModelDataSpecial() const { return false; }
AppFlverModelInstanceParam* AppFlverModelCtrl::GetInstanceParam(zk_uint32 /*slot*/) { return nullptr; }
void AppFlverModelCtrl::SetInstanceTransform(InstanceTransform* /*transform*/) {}
void AppFlverModelCtrl::AddToScene(SGLayer* /*layer*/) {}
void AppFlverModelCtrl::RemoveFromScene() {}
void AppFlverModelCtrl::RefreshSceneBox() {}
void AppFlverModelCtrl::StepCrossFade(zk_float32 /*frameTime*/) {}
void AppFlverModelCtrl::WriteEnvironment(const IblCubeRecord*, const IblCubeRecord*, zk_uint8) {}
void AppFlverModelCtrl::FreePreviousBones() {}
void AppFlverModelCtrl::DropRenderItem() {}
void AppFlverModelCtrl::DestroyInstanceParams() {}

AppFlverModelInstanceParam::~AppFlverModelInstanceParam() = default;
void AppFlverModelInstanceParam::ApplyPerDraw(AppFlverModelDC* /*drawData*/) {}
void AppFlverModelInstanceParam::ApplyPerMaterial(AppFlverModelDC* /*drawData*/, zk_int32 /*materialId*/) {}
void AppFlverModelInstanceParam::AddTextureOverride(const TextureOverride& entry) { m_overrides.push_back(entry); }
