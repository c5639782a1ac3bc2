#include "Framework/Source/Draw/Filter/FilterManager.h"

#include "Framework/Source/Resource/Texture.h"

FilterManager::FilterManager(ZKKR::ZKAllocator* allocator) : m_allocator(allocator), m_pool(allocator) {}
FilterManager::~FilterManager() { Finalize(); }
const zk_wchar* FilterManager::SlotName(zk_int32) { return nullptr; }
zk_int32 FilterManager::ParseTextureId(const Name&) { return 0; }
void FilterManager::ComputeBlurTaps(zk_float32, zk_float32[13][4]) {}
bool FilterManager::Initialize() { return true; }
void FilterManager::Finalize() {}
void FilterManager::Update(zk_float32) {}
void FilterManager::OnScreenSizeChanged(zk_int32, zk_int32) {}
bool FilterManager::LoadShaderPrograms() { return false; }
bool FilterManager::LoadFilterTextures() { return false; }
void FilterManager::CreateWorkTextures() {}
void FilterManager::AddUpdateObject(UpdateObject* object) { m_updateObjects.push_back(object); }
ZKGR::ZKShader* FilterManager::FindShader(const zk_wchar*) const { return nullptr; }
Texture2D* FilterManager::FindFilterTexture(zk_int32) const { return nullptr; }
ZKGR::ZKShader* FilterManager::GetSlotShader(zk_int32) const { return nullptr; }
Texture2D* FilterManager::GetWorkTexture(zk_int32) const { return nullptr; }
void FilterManager::DrawFullScreenQuad(IDrawContext*, zk_float32, zk_float32, zk_float32, zk_float32) const {}
void FilterManager::DrawFullScreenQuadAtDepth(IDrawContext*, zk_float32, zk_float32, zk_float32, zk_float32,
                                              zk_float32) const {}
void FilterManager::DrawScreenRect(IDrawContext*, const RECT&, zk_float32, zk_float32, zk_float32, zk_float32) const {}
void FilterManager::MakeRectVertices(zk_float32, zk_float32, zk_float32, zk_float32, zk_float32, zk_float32,
                                     zk_float32, zk_float32, zk_float32, zk_float32, zk_float32, FilterQuadVertex[4]) {}
void FilterManager::CopyTexture(IDrawContext*, ZKGR::ZKSurface*, const RECT*, ZKGR::ZKTexture2D*, const RECT*,
                                bool) const {}
void FilterManager::GaussianBlur(IDrawContext*, ZKGR::ZKTexture2D*, zk_float32, const RECT*, ZKGR::ZKSurface*) const {}
void FilterManager::BlurScreenRegion(IDrawContext*, zk_float32, const RECT*) const {}
bool FilterManager::ReadWholeFile(Memory&, const zk_wchar*) { return false; }
void FilterManager::GetScreenSize(zk_int32* width, zk_int32* height) const { *width = *height = 0; }
ZKGR::ZKSurface* FilterManager::GetBackBufferSurface() const { return nullptr; }
ZKGR::ZKTexture2D* FilterManager::GetBackBufferCopyTexture() const { return nullptr; }
void FilterManager::ReleaseTemporaryTextures() {}
void FilterManager::ReleaseWorkTextures() {}
void FilterManager::CreateNoiseTextures() {}
void FilterManager::DrawQuadVertices(IDrawContext*, const FilterQuadVertex*) const {}
void FilterManager::DrawQuadVerticesAtDepth(IDrawContext*, const FilterQuadVertex*) const {}
