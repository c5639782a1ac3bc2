#include "Title/Source/Graphics/AppModel/AppFlverMaterial.h"

AppMaterialParams::AppMaterialParams(ZKKR::ZKAllocator* a) : allocator(a) {}
AppMaterialParams::~AppMaterialParams() {}
bool AppMaterialParams::ApplyRecord(const zk_uint8*, zk_size_t) { return false; }

AppFlverMaterial::AppFlverMaterial(ZKKR::ZKAllocator* allocator, const ZKTX::ZKWString& name)
    : FlverMaterial(allocator, name), m_params(allocator) {}
AppFlverMaterial::~AppFlverMaterial() {}
AppFlverMaterial* AppFlverMaterial::Create(ZKKR::ZKAllocator*, const ZKTX::ZKWString&) { return nullptr; }
bool AppFlverMaterial::Begin(zk_int32, FlverModelDC*) { return false; }
void AppFlverMaterial::End(FlverModelDC*) {}
bool AppFlverMaterial::NeedsInstanceSetup() const { return false; }
void AppFlverMaterial::SetupInstance(FlverModelDC*) {}
bool AppFlverMaterial::SetExtendedChain(const void*, zk_size_t) { return false; }
zk_int32 AppFlverMaterial::SetExtension(const void*) { return 0; }
zk_int32 AppFlverMaterial::GetShaderPass(FlverModelDC*) { return 0; }
zk_float32 AppFlverMaterial::GetDrawLimit() const { return 0.0f; }
void AppFlverMaterial::OnMaterialData(MaterialData*) {}
void AppFlverMaterial::SetConstants(AppFlverModelDC*) {}

void AppMaterialParamBlendMode::Apply(IDrawContext*, FlverModelDC*, void*) {}
void AppMaterialParamBlendMode::Unapply(IDrawContext*, FlverModelDC*, void*) {}
zk_int32 AppMaterialParamBlendMode::Remap(zk_int32, zk_int32 mode) { return mode; }
void AppMaterialParamAlphaRef::Apply(IDrawContext*, FlverModelDC*, void*) {}
void AppMaterialParamAlphaRef::OnAttached(MaterialData*) {}
void AppMaterialParamAlphaRef::ShaderConstant(const AppFlverModelDC&, zk_float32 out[4]) const {
    out[0] = out[1] = out[2] = out[3] = 0.0f;
}
void AppMaterialParamSpecular::Apply(IDrawContext*, FlverModelDC*, void*) {}
void AppMaterialParamSpecular::OnAttached(MaterialData*) {}
MaterialParam* AppMtdMaterialParamSolver::CreateTexmapParam(const MTD::MTDTexmapAccessorConst&, const MTD::MTDDocument&,
                                                            ZKKR::ZKAllocator*) {
    return nullptr;
}
MaterialParam* AppMtdMaterialParamSolver::CreateParam(const MTD::MTDParamAccessorConst&, const MTD::MTDDocument&,
                                                      ZKKR::ZKAllocator*) {
    return nullptr;
}
