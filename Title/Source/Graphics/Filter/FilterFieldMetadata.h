// The value slots' view of the tunable-parameter registry: groups with a name and a list of field
// descriptors, copied from the registry's final groups, and the look-up by group and field name
// (the registry's FindEntry rules). Entries that are not parameters (labels, separators,
// monitors) carry a non-zero skip word.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Draw/Filter/MetaInfo.h"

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

    // Replaces the groups with the registry's final groups: target as address, callback as
    // listener, initial value as default, type code, flag as timed, entry kind as skip word and
    // the extra number as flags. The registry must outlive this view.
    void Assign(const MetaInfoRegistry& registry);
};
