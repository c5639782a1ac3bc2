/*
 * Joins the registry's group names, whose order gives each group its number, with the file's sets,
 * each holding one choice byte per group. Build fills this table, and Lookup turns a set id and a
 * group name into a choice and a group number. FilterSetApplier uses the result to replace top
 * keys in the group stacks, while FilterGroupStackAccess pushes and pops keys by group name. Both
 * hand these numbers to the stacks, so the stacks must be ordered like the groups given to Build.
 */
#include "Title/Source/Graphics/Filter/FilterSetGroupIndex.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Framework/Source/Draw/Filter/MetaInfo.h"
#include "Title/Source/Graphics/Filter/RaveloFilterParamReader.h"
#include "Title/Source/Graphics/Filter/ValueAccessorTable.h"

bool FilterSetGroupIndex::Build(const std::vector<MetaInfoGroup>* groups, const RaveloFilterParamReaderImplBase* reader,
                                const zk_uint8* extraIds, zk_int32 extraCount) {
    Clear();
    if (groups == nullptr || reader == nullptr || m_allocator == nullptr) return false;
    const zk_size_t groupCount = groups->size();
    // Keeps the pointer table's byte size within 0x7FFFFFFF, so group numbers also fit zk_int32.
    if (groupCount > 0x7FFFFFFF / sizeof(char*)) return false;
    if (groupCount > 0) {
        m_names = static_cast<char**>(m_allocator->Allocate(groupCount * sizeof(char*)));
        if (m_names == nullptr) return false;
        std::memset(m_names, 0, groupCount * sizeof(char*));
    }
    // The count grows with the table, so a failed copy leaves Clear a consistent table.
    for (zk_size_t g = 0; g < groupCount; ++g) {
        ++m_groupCount;
        m_names[g] = CopyName((*groups)[g].name);
        if (m_names[g] == nullptr) {
            Clear();
            return false;
        }
    }
    // An unloaded reader is no failure: the table then holds the group names and only the extra
    // sets.
    if (reader->IsLoaded()) {
        const zk_int32 fileGroups = reader->GetGroupCount();
        // Each file group's registry group, found once rather than once per set.
        std::vector<zk_int32> registryGroupOf(static_cast<zk_size_t>(fileGroups > 0 ? fileGroups : 0));
        // A file group the registry does not know maps to kNotFound, and its column is skipped
        // below.
        for (zk_int32 k = 0; k < fileGroups; ++k) registryGroupOf[static_cast<zk_size_t>(k)] = FindGroup(reader->GetGroupName(k));
        const zk_int32 setCount = reader->GetSetCount();
        for (zk_int32 j = 0; j < setCount; ++j) {
            const zk_uint8* record = reader->GetSet(j);
            if (record == nullptr) continue;
            // Byte 0 of a record is the set id and byte 1 + k the choice for file group k. With
            // file groups 0 and 1 mapped to registry groups 1 and 0, the record 5, 2, 7 gives set
            // 5 choices[1] = 2 and choices[0] = 7. Registry groups absent from the file keep 0,
            // and a repeated id starts again from zeros, so its last record wins.
            SetNode* node = ResetSet(record[0]);
            if (node == nullptr) {
                Clear();
                return false;
            }
            for (zk_int32 k = 0; k < fileGroups; ++k) {
                const zk_int32 g = registryGroupOf[static_cast<zk_size_t>(k)];
                if (g != kNotFound) node->choices[g] = record[1 + k];
            }
        }
    }
    // Runs after the file's sets, so an id that is also in the file ends with every choice 0.
    for (zk_int32 i = 0; extraIds != nullptr && i < extraCount; ++i) {
        if (ResetSet(extraIds[i]) == nullptr) {
            Clear();
            return false;
        }
    }
    // Stored last, so both pointers stay null after a failed build. The names were copied, but the
    // list and the reader are only pointed to.
    m_groupList = groups;
    m_reader = reader;
    return true;
}

// A null name becomes empty text, so a null result means only that the allocation failed.
char* FilterSetGroupIndex::CopyName(const char* name) {
    const char* text = name != nullptr ? name : "";
    const zk_size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(m_allocator->Allocate(size));
    if (copy != nullptr) std::memcpy(copy, text, size);
    return copy;
}

// Finds or inserts the set and zeroes its choices. The list stays in ascending id order without
// duplicates: adding 5 to 2 and 7 stops at 7 and links the node between them. Null means out of
// memory, with the list unchanged.
FilterSetGroupIndex::SetNode* FilterSetGroupIndex::ResetSet(zk_uint8 id) {
    SetNode* previous = nullptr;
    SetNode* at = m_sets;
    while (at != nullptr && at->id < id) {
        previous = at;
        at = at->next;
    }
    SetNode* node = at;
    if (node == nullptr || node->id != id) {
        node = static_cast<SetNode*>(m_allocator->Allocate(sizeof(SetNode)));
        if (node == nullptr) return nullptr;
        // Stays null when there are no groups; Lookup never reads it then, because FindGroup fails
        // first.
        zk_uint8* choices = nullptr;
        if (m_groupCount > 0) {
            choices = static_cast<zk_uint8*>(m_allocator->Allocate(static_cast<zk_size_t>(m_groupCount)));
            if (choices == nullptr) {
                m_allocator->Free(node);
                return nullptr;
            }
        }
        *node = SetNode{id, previous, at, choices};
        if (previous != nullptr) previous->next = node;
        else m_sets = node;
        if (at != nullptr) at->previous = node;
    }
    if (node->choices != nullptr) std::memset(node->choices, 0, static_cast<zk_size_t>(m_groupCount));
    return node;
}

void FilterSetGroupIndex::Clear() {
    while (m_sets != nullptr) {
        SetNode* next = m_sets->next;
        if (m_sets->choices != nullptr) m_allocator->Free(m_sets->choices);
        m_allocator->Free(m_sets);
        m_sets = next;
    }
    if (m_names != nullptr) {
        // The count bounds this loop, so it is reset only after the names are freed.
        for (zk_int32 g = 0; g < m_groupCount; ++g)
            if (m_names[g] != nullptr) m_allocator->Free(m_names[g]);
        m_allocator->Free(m_names);
        m_names = nullptr;
    }
    m_groupCount = 0;
    m_groupList = nullptr;
    m_reader = nullptr;
}

zk_int32 FilterSetGroupIndex::FindGroup(const char* name) const {
    if (name == nullptr) return kNotFound;
    // The first of several equal names wins, so later duplicates are reachable by number only.
    for (zk_int32 g = 0; g < m_groupCount; ++g)
        if (std::strcmp(m_names[g], name) == 0) return g;
    return kNotFound;
}

const char* FilterSetGroupIndex::GetGroupName(zk_int32 group) const {
    return group >= 0 && group < m_groupCount ? m_names[group] : nullptr;
}

bool FilterSetGroupIndex::Lookup(zk_int32 setId, const char* groupName, zk_uint8* choice, zk_int32* group) const {
    const zk_int32 g = FindGroup(groupName);
    if (g == kNotFound) return false;
    // The ascending order lets the walk stop at the first larger id. setId is wider than the
    // stored byte, so -1 or 300 simply matches nothing, and the outputs are left untouched.
    for (const SetNode* node = m_sets; node != nullptr && node->id <= setId; node = node->next) {
        if (node->id != setId) continue;
        if (choice != nullptr) *choice = node->choices[g];
        if (group != nullptr) *group = g;
        return true;
    }
    return false;
}

// A result of 0 may be a stored choice or mean that the index, set or group was not found.
zk_uint8 FilterSetApplier::GetChoice(const char* groupName) const {
    zk_uint8 choice = 0;
    if (m_index == nullptr || !m_index->Lookup(m_currentSet, groupName, &choice, nullptr)) return 0;
    return choice;
}

void FilterSetApplier::ApplySet(zk_int32 setId, const std::vector<MetaInfoGroup>& groups, zk_float32 blendTime) {
    // Recorded before the checks, so the set becomes current even when no stack changes.
    m_currentSet = setId;
    if (m_index == nullptr || m_stacks == nullptr) return;
    for (const MetaInfoGroup& record : groups) {
        zk_uint8 choice = 0;
        zk_int32 group = FilterSetGroupIndex::kNotFound;
        // A choice of 0 is applied like any other; only groups missing from the index, or an
        // unknown set, are passed over.
        if (m_index->Lookup(setId, record.name, &choice, &group)) m_stacks->ReplaceTopKeyA(group, choice, blendTime);
    }
}

// Also gives kNotFound when the index or the stacks are missing, so callers need one test before
// using m_stacks.
zk_int32 FilterGroupStackAccess::Group(const char* groupName) const {
    return m_index != nullptr && m_stacks != nullptr ? m_index->FindGroup(groupName) : FilterSetGroupIndex::kNotFound;
}

void FilterGroupStackAccess::Push(const char* groupName, zk_int32 value, zk_float32 blendTime) {
    const zk_int32 g = Group(groupName);
    if (g != FilterSetGroupIndex::kNotFound) m_stacks->PushKeyA(g, value, blendTime);
}

void FilterGroupStackAccess::Pop(const char* groupName, zk_float32 blendTime) {
    const zk_int32 g = Group(groupName);
    if (g != FilterSetGroupIndex::kNotFound) m_stacks->PopKeyA(g, blendTime);
}

void FilterGroupStackAccess::PushSecondary(const char* groupName, zk_int32 value, zk_float32 blendTime) {
    const zk_int32 g = Group(groupName);
    if (g != FilterSetGroupIndex::kNotFound) m_stacks->PushKeyB(g, value, blendTime);
}

void FilterGroupStackAccess::PopSecondary(const char* groupName, zk_float32 blendTime) {
    const zk_int32 g = Group(groupName);
    if (g != FilterSetGroupIndex::kNotFound) m_stacks->PopKeyB(g, blendTime);
}

// Reports the B side, which PushSecondary and PopSecondary work on, not the A keys of Push and
// Pop.
zk_uint8 FilterGroupStackAccess::GetDepth(const char* groupName) const {
    const zk_int32 g = Group(groupName);
    if (g == FilterSetGroupIndex::kNotFound) return kNoDepth;
    // -1 (empty) becomes 255 as a byte.
    return static_cast<zk_uint8>(m_stacks->DepthB(g));
}

// Repeats each group's top A key: keys 3, 8 become 3, 8, 8. A later ApplySet then replaces only
// the repeated key, and PopAll uncovers the earlier 8.
void FilterGroupStackAccess::PushTopAll(zk_float32 blendTime) {
    if (m_index == nullptr || m_stacks == nullptr) return;
    for (zk_int32 g = 0; g < m_index->GetGroupCount(); ++g) {
        zk_int32 top = 0;
        if (m_stacks->TopKeyA(g, &top)) m_stacks->PushKeyA(g, top, blendTime);
    }
}

// Pops every group without first testing for a top key, unlike PushTopAll.
void FilterGroupStackAccess::PopAll(zk_float32 blendTime) {
    if (m_index == nullptr || m_stacks == nullptr) return;
    for (zk_int32 g = 0; g < m_index->GetGroupCount(); ++g) m_stacks->PopKeyA(g, blendTime);
}
