// STAND-IN for the filter system's tunable-field metadata (the registry the draw scene fills when
// it sets up its filters). It holds only what the value slots read: groups with a name and a list
// of field descriptors, and the look-up by group and field name. Delete this file when the real
// registry lands and point ValueAccessorTable at it.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// Told after a value slot has written its field (the filter re-derives what depends on it).
class MetaInfoCallbackObjectBase {
public:
    virtual ~MetaInfoCallbackObjectBase() = default;
    virtual void Invoke() = 0;
};

// Keeps a field's registered value; GetInitialValue answers its address (of the field's type).
class MetaInfoInitBase {
public:
    virtual ~MetaInfoInitBase() = default;
    virtual void Restore() {}
    virtual const void* GetInitialValue() const = 0;
};

// One tunable field. A non-zero skip word means no value slot is made for it.
struct FilterFieldDescriptor {
    const char* name = nullptr;
    void* address = nullptr;
    MetaInfoCallbackObjectBase* listener = nullptr;
    const MetaInfoInitBase* defaultValue = nullptr;
    zk_int32 typeCode = 0;
    zk_uint8 timed = 0;
    zk_int32 skip = 0;
    zk_int32 flags = 0;
};

struct FilterFieldGroup {
    std::string name;
    std::vector<FilterFieldDescriptor> fields;
};

class FilterFieldMetadata {
public:
    std::vector<FilterFieldGroup> groups;

    // Copies the first descriptor whose group name and field name equal the given texts (exact,
    // byte-wise; groups and fields in order). False when there is none.
    bool FindDescriptor(const char* groupName, const char* fieldName, FilterFieldDescriptor* out) const;
};
