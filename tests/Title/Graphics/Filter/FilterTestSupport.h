// Shared pieces of the filter parameter tests: a heap face that counts live blocks, a counting
// change callback, and a tunable-parameter registry over fields the test owns.
#pragma once

#include <deque>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Framework/Source/Draw/Filter/MetaInfo.h"

namespace FilterTestSupport {

class CountingHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    CountingHeap() : ZKForwardingAllocatorTo(ZKKR::GetDefaultHeap()) {}
    void* Allocate(zk_size_t size) override { return Count(ZKForwardingAllocatorTo::Allocate(size)); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return Count(ZKForwardingAllocatorTo::AllocateAligned(size, alignment));
    }
    void Free(void* block) override {
        if (block != nullptr) ++frees;
        ZKForwardingAllocatorTo::Free(block);
    }
    int Live() const { return allocations - frees; }
    int allocations = 0;
    int frees = 0;

private:
    void* Count(void* block) {
        if (block != nullptr) ++allocations;
        return block;
    }
};

class CountingListener : public MetaInfoCallbackObjectBase {
public:
    void Invoke() override { ++calls; }
    int calls = 0;
};

// A registry whose fields are floats owned here (stable addresses). Each member is registered
// holding its default (its initial value when none is given) and then set to its initial value.
class FloatFields {
public:
    FloatFields() { m_registry.BeginRegistration(nullptr); }

    // Adds a group; returns its index.
    int AddGroup(const std::string& name) {
        zk_int32 index = -1;
        m_registry.AddGroup(&index, name.c_str());
        return index;
    }
    float* AddField(int group, const char* name, float initial, bool withDefault = false, float defaultValue = 0.0f,
                    zk_uint8 timed = 1) {
        values.push_back(withDefault ? defaultValue : initial);
        m_registry.AddParameter(group, name, MetaInfoFloat(&values.back(), 0.0f, 100.0f, 0.1f), 0, timed, 0);
        values.back() = initial;
        return &values.back();
    }
    // The finished registry (registration ends at the first call).
    const MetaInfoRegistry* Registry() {
        m_registry.EndRegistration();
        return &m_registry;
    }

private:
    std::deque<float> values;
    MetaInfoRegistry m_registry{nullptr};
};

}  // namespace FilterTestSupport
