#include "Title/Source/Graphics/Filter/FilterFieldMetadata.h"

#include <cstring>

bool FilterFieldMetadata::FindDescriptor(const char* groupName, const char* fieldName, FilterFieldDescriptor* out) const {
    if (groupName == nullptr || fieldName == nullptr) return false;
    for (const FilterFieldGroup& group : groups) {
        if (group.name != groupName) continue;
        for (const FilterFieldDescriptor& field : group.fields) {
            if (field.name == nullptr || std::strcmp(field.name, fieldName) != 0) continue;
            if (out != nullptr) *out = field;
            return true;
        }
    }
    return false;
}
