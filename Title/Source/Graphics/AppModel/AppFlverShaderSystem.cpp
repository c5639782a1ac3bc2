#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"

#include "Framework/Source/Resource/BinderMemoryReader.h"

AppFlverProgramFactory::~AppFlverProgramFactory() {}
AppFlverShaderNameResolver::~AppFlverShaderNameResolver() {}
AppFlverShaderReloadListener::~AppFlverShaderReloadListener() {}
AppFlverPixelProgram AppFlverDeviceProgramFactory::CreatePixelProgram(const void*, zk_uint32) { return {}; }
AppFlverVertexProgram AppFlverDeviceProgramFactory::CreateVertexProgram(const void*, zk_uint32) { return {}; }

AppFlverShaderGroup::AppFlverShaderGroup(AppFlverShaderSystem* system) : m_system(system) {}
AppFlverShaderGroup::~AppFlverShaderGroup() {}
void AppFlverShaderGroup::SetName(const std::u16string& name) { m_name = m_baseName = name; }
void AppFlverShaderGroup::GetShaders(ShaderPair& out, zk_int32, zk_int32, zk_int32) { out = ShaderPair{}; }
bool AppFlverShaderGroup::PixelSlotFailed(zk_int32, zk_int32) const { return false; }
bool AppFlverShaderGroup::VertexSlotFailed(zk_int32, zk_int32) const { return false; }
const char16_t* AppFlverShaderGroup::KindFolder(zk_int32) { return u""; }
const char16_t* AppFlverShaderGroup::VertexSuffix(zk_int32) { return u""; }
const char16_t* AppFlverShaderGroup::PixelSuffix(zk_int32) { return u""; }
zk_int32 AppFlverShaderGroup::PixelFallback(zk_int32) { return -1; }
void AppFlverShaderGroup::ReleasePrograms() {}

AppFlverShaderSystem::AppFlverShaderSystem() {}
AppFlverShaderSystem::~AppFlverShaderSystem() {}
bool AppFlverShaderSystem::Initialize(ZKKR::ZKAllocator*, const void*, zk_uint32, AppFlverProgramFactory*) { return false; }
void AppFlverShaderSystem::Finalize() {}
AppFlverPixelProgram AppFlverShaderSystem::GetPixelShader(const std::u16string&, const std::u16string&) { return {}; }
AppFlverVertexProgram AppFlverShaderSystem::GetVertexShader(const std::u16string&, const std::u16string&) { return {}; }
std::u16string AppFlverShaderSystem::ResolvePixelShaderName(const std::u16string& n) const { return n; }
std::u16string AppFlverShaderSystem::ResolveVertexShaderName(const std::u16string& n) const { return n; }
void AppFlverShaderSystem::AddReloadListener(AppFlverShaderReloadListener*) {}
void AppFlverShaderSystem::RemoveReloadListener(AppFlverShaderReloadListener*) {}
bool AppFlverShaderSystem::PurgeIfLow() { return false; }
void AppFlverShaderSystem::Purge() {}
zk_float32 AppFlverShaderSystem::GetMaterialDistance(zk_int32) const { return 0.0f; }
void AppFlverShaderSystem::BuildDiffuseLut(zk_uint8*, bool) {}
zk_size_t AppFlverShaderSystem::GetPixelCacheSize() const { return 0; }
zk_size_t AppFlverShaderSystem::GetVertexCacheSize() const { return 0; }
bool AppFlverShaderSystem::IsSafeEntryName(const std::u16string&) { return false; }
AppFlverShaderSystem* AppFlverShaderSystem::Current() { return nullptr; }
void AppFlverShaderSystem::SetCurrent(AppFlverShaderSystem*) {}
std::vector<zk_uint8> AppFlverShaderSystem::ReadEntry(const std::u16string&, bool& found) { found = false; return {}; }
