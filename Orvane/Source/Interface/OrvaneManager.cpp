#include "Orvane/Source/Interface/OrvaneManager.h"

#include "Orvane/Source/Interface/OrvaneScriptHandle.h"

namespace Orvane {
namespace detail {

OrvaneManagerImpl::OrvaneManagerImpl()
    : m_allocator(nullptr), m_loaded(nullptr), m_codeGenerated(nullptr), m_loader(nullptr) {}
OrvaneManagerImpl::~OrvaneManagerImpl() {}
OrvaneScriptHandle* OrvaneManagerImpl::LoadScript(ZKKR::ZKAllocator*, ZKIO::ZKInputStream*, bool) { return nullptr; }
void OrvaneManagerImpl::ReleaseScript(OrvaneScriptHandle*) {}
OrvaneScriptHandle* OrvaneManagerImpl::FindScriptWithMap(zk_int32) { return nullptr; }
void OrvaneManagerImpl::RegisterScriptLayouts(ZKSL::ZKSerializeLightArchiver&) {}
bool OrvaneManagerImpl::AddCodeGeneratedScript(void*, OrvaneScriptHandle*, ReleaseCallback) { return false; }
zk_uint32 OrvaneManagerImpl::GetLoadedCount() { return 0; }
bool OrvaneManagerImpl::PrepareLoader() { return false; }

}  // namespace detail

detail::OrvaneManagerImpl* GetManager() { return nullptr; }
OrvaneScriptHandle* LoadScript(ZKKR::ZKAllocator*, ZKIO::ZKInputStream*) { return nullptr; }
void ReleaseScript(OrvaneScriptHandle*) {}
OrvaneScriptHandle* FindScriptWithMap(zk_int32) { return nullptr; }
void ShutdownManager() {}

}  // namespace Orvane
