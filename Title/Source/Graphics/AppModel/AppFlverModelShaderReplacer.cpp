#include "Title/Source/Graphics/AppModel/AppFlverModelShaderReplacer.h"

#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"
#include "Title/Source/Graphics/AppModel/AssetConfigData.h"

FlverModelShaderReplacer::~FlverModelShaderReplacer() {}

AppFlverModelShaderReplacer::AppFlverModelShaderReplacer(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

AppFlverModelShaderReplacer::~AppFlverModelShaderReplacer() {
    for (Entry& entry : m_entries) ZKUT::DropRef(entry.group);
}

void AppFlverModelShaderReplacer::Add(const char16_t* name, AppFlverShaderGroup* group) {
    Entry entry{name != nullptr ? std::u16string(name) : std::u16string(), nullptr};
    if (entry.name.size() > kNameLimit) entry.name.resize(kNameLimit);
    // The vector copies the raw pointer, so the reference taken here passes to the stored entry
    // and is dropped once, in the destructor.
    ZKUT::HoldRef(entry.group, group);
    m_entries.push_back(entry);
}

AppFlverShaderGroup* AppFlverModelShaderReplacer::Replace(AppFlverShaderGroup* group) {
    if (group == nullptr) return nullptr;
    for (const Entry& entry : m_entries)
        if (AppModelEqualsNoCase(entry.name, group->GetName())) return entry.group;
    // Reached only when no name matched.
    return m_passThrough ? group : nullptr;
}
