/*
 * Flattens the registry's groups into descriptors that are then searched linearly by group and
 * field name. Group names are copied as strings, while field names, targets, callbacks and initial
 * values stay borrowed pointers.
 */
#include "Title/Source/Graphics/Filter/FilterFieldMetadata.h"

#include <cstring>

bool FilterFieldMetadata::FindDescriptor(const char* groupName, const char* fieldName, FilterFieldDescriptor* out) const {
    if (groupName == nullptr || fieldName == nullptr) return false;
    // Groups may share a name: when the first one lacks the field, the scan goes on to the next.
    // out is written only on a match.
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

void FilterFieldMetadata::Assign(const MetaInfoRegistry& registry) {
    groups.clear();
    for (const MetaInfoGroup& source : registry.GetGroups()) {
        FilterFieldGroup group;
        // std::string cannot be built from null, so a nameless group is stored, and found, under
        // empty text.
        group.name = source.name != nullptr ? source.name : "";
        if (source.entries != nullptr) {
            for (const MetaInfoEntry& entry : *source.entries) {
                FilterFieldDescriptor field;
                field.name = entry.name;
                field.address = entry.target;
                field.listener = entry.callback;
                field.defaultValue = entry.initial;
                field.typeCode = entry.type;
                field.timed = entry.flag;
                field.skip = entry.kind;
                field.flags = entry.extra;
                group.fields.push_back(field);
            }
        }
        groups.push_back(std::move(group));
    }
}
