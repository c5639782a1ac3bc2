#pragma once
// Shader replacers: a name-to-shader-group map the renderer asks for the group to draw a material
// with in a special pass. Replace is O(entries).
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class AppFlverShaderGroup;

class FlverModelShaderReplacer {
public:
    virtual ~FlverModelShaderReplacer();
    virtual AppFlverShaderGroup* Replace(AppFlverShaderGroup* group) = 0;
};

class AppFlverModelShaderReplacer : public FlverModelShaderReplacer {
public:
    static constexpr zk_size_t kNameLimit = 39;

    explicit AppFlverModelShaderReplacer(ZKKR::ZKAllocator* allocator);
    ~AppFlverModelShaderReplacer() override;
    AppFlverModelShaderReplacer(const AppFlverModelShaderReplacer&) = delete;
    AppFlverModelShaderReplacer& operator=(const AppFlverModelShaderReplacer&) = delete;

    // Holds a counted reference to the group; the name keeps its first 39 characters.
    void Add(const char16_t* name, AppFlverShaderGroup* group);
    // The first entry whose name equals the group's ignoring case; else the group itself with
    // pass-through on, null with it off. Null for a null group.
    AppFlverShaderGroup* Replace(AppFlverShaderGroup* group) override;
    void SetPassThrough(bool on) { m_passThrough = on; }
    bool GetPassThrough() const { return m_passThrough; }

private:
    struct Entry {
        std::u16string name;
        AppFlverShaderGroup* group;
    };

    ZKKR::ZKAllocator* m_allocator;
    std::vector<Entry> m_entries;
    bool m_passThrough = true;
};
