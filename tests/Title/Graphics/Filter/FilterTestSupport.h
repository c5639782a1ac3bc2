// Shared pieces of the filter parameter tests: a heap face that counts live blocks, and filter
// field metadata over fields the test owns.
#pragma once

#include <cstring>
#include <deque>
#include <memory>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Title/Source/Graphics/Filter/FilterFieldMetadata.h"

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

// A field's registered value, kept as raw bytes of its type.
class StoredDefault : public MetaInfoInitBase {
public:
    template <class T>
    explicit StoredDefault(const T& value) {
        std::memcpy(bytes, &value, sizeof value);
    }
    const void* GetInitialValue() const override { return bytes; }
    alignas(16) unsigned char bytes[16] = {};
};

// Metadata whose fields are floats owned here (stable addresses), defaults optional.
class FloatFields {
public:
    FilterFieldMetadata metadata;
    CountingListener listener;

    // Adds a group; returns its index.
    int AddGroup(const std::string& name) {
        metadata.groups.push_back({name, {}});
        return static_cast<int>(metadata.groups.size()) - 1;
    }
    float* AddField(int group, const char* name, float initial, bool withDefault = false, float defaultValue = 0.0f,
                    zk_uint8 timed = 1) {
        values.push_back(initial);
        FilterFieldDescriptor field;
        field.name = name;
        field.address = &values.back();
        field.listener = &listener;
        if (withDefault) {
            defaults.push_back(std::make_unique<StoredDefault>(defaultValue));
            field.defaultValue = defaults.back().get();
        }
        field.typeCode = 9;
        field.timed = timed;
        metadata.groups[group].fields.push_back(field);
        return &values.back();
    }

private:
    std::deque<float> values;
    std::deque<std::unique_ptr<StoredDefault>> defaults;
};

}  // namespace FilterTestSupport
