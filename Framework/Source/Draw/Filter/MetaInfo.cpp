#include "Framework/Source/Draw/Filter/MetaInfo.h"

MetaInfoRegistry::MetaInfoRegistry(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
MetaInfoRegistry::~MetaInfoRegistry() {}
void MetaInfoRegistry::BeginRegistration(ZKKR::ZKAllocator*) {}
bool MetaInfoRegistry::AddGroup(zk_int32*, const char*) { return false; }
MetaInfoEntryRef MetaInfoRegistry::AddParameter(zk_int32, const char*, const MetaInfoBase&, zk_int32, zk_uint8,
                                                zk_int32) { return {}; }
MetaInfoEntryRef MetaInfoRegistry::AddComboParameter(zk_int32, const char*, zk_int32*, zk_int32, const MetaInfoChoice*,
                                                     zk_int32) { return {}; }
void MetaInfoRegistry::AddLabel(zk_int32, const char*, zk_int32, bool) {}
void MetaInfoRegistry::AddSeparator(zk_int32, zk_int32) {}
void MetaInfoRegistry::AddMonitor(zk_int32, const char*, const zk_float32*, zk_int32, zk_int32) {}
void MetaInfoRegistry::SetGroupFlag(zk_int32) {}
void MetaInfoRegistry::EndRegistration() {}
bool MetaInfoRegistry::FindEntry(MetaInfoEntry*, const char*, const char*) const { return false; }
void MetaInfoRegistry::RestoreInitialValues() {}
void MetaInfoRegistry::RestoreAllInitialValues() {}
void MetaInfoRegistry::SetApplicationRegistry(MetaInfoRegistry*) {}
MetaInfoRegistry* MetaInfoRegistry::GetApplicationRegistry() { return nullptr; }
void MetaInfoRegistry::Clear() {}
MetaInfoEntry* MetaInfoRegistry::PendingEntry(const MetaInfoEntryRef&) { return nullptr; }
void MetaInfoRegistry::StoreCallback(MetaInfoEntry*, MetaInfoCallbackObjectBase*) {}
char* MetaInfoRegistry::CopyName(const char*) { return nullptr; }
MetaInfoEntryRef MetaInfoRegistry::Append(zk_int32, const MetaInfoEntry&) { return {}; }
void MetaInfoRegistry::DestroyEntry(MetaInfoEntry&) {}
