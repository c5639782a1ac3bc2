// The map's filter sets by tunable group: a map's filter parameter file numbers its filter sets and
// gives each of its groups a one-byte choice per set; the tunable registry names the groups the
// filters have. FilterSetGroupIndex joins the two by group name (byte-wise, case-sensitive) and
// keeps, per set id, the byte chosen for every registry group. FilterSetApplier and
// FilterGroupStackAccess then drive the value accessor table's per-group key stacks by group name.
// Main thread only. Build is O(sets × (set ids + file groups × registry groups)).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
struct MetaInfoGroup;
class RaveloFilterParamReaderImplBase;
class ValueAccessorTable;

class FilterSetGroupIndex {
public:
    static constexpr zk_int32 kNotFound = -1;

    struct SetNode {
        zk_uint8 id;
        SetNode* previous;
        SetNode* next;
        // One byte per registry group; 0 where the file gives nothing.
        zk_uint8* choices;
    };

    explicit FilterSetGroupIndex(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~FilterSetGroupIndex() { Clear(); }
    FilterSetGroupIndex(const FilterSetGroupIndex&) = delete;
    FilterSetGroupIndex& operator=(const FilterSetGroupIndex&) = delete;

    // Copies the registry's group names and, when the reader holds a loaded file, each set's byte
    // for every registry group the file names; a file group no registry group matches is ignored,
    // and a repeated set id keeps the later set's bytes. Then each extra id gets a node (zeroed
    // when new). False, and the index left empty, without a group list or reader, without an
    // allocator or when an allocation fails. Both sources must outlive the index's use of them.
    bool Build(const std::vector<MetaInfoGroup>* groups, const RaveloFilterParamReaderImplBase* reader,
               const zk_uint8* extraIds = nullptr, zk_int32 extraCount = 0);
    void Clear();

    // The first registry group named exactly name, or kNotFound.
    zk_int32 FindGroup(const char* name) const;
    // The set's byte for the named group and the group's index; false when the name is not a
    // registry group or the set id has no node.
    bool Lookup(zk_int32 setId, const char* groupName, zk_uint8* choice, zk_int32* group) const;

    zk_int32 GetGroupCount() const { return m_groupCount; }
    const char* GetGroupName(zk_int32 group) const;
    // The sets in ascending id order.
    const SetNode* GetFirstSet() const { return m_sets; }
    const std::vector<MetaInfoGroup>* GetGroupList() const { return m_groupList; }
    const RaveloFilterParamReaderImplBase* GetReader() const { return m_reader; }

private:
    // The node of the id, linked in before the first larger id; its choices zeroed. Null when
    // memory fails.
    SetNode* ResetSet(zk_uint8 id);
    char* CopyName(const char* name);

    ZKKR::ZKAllocator* m_allocator;
    const std::vector<MetaInfoGroup>* m_groupList = nullptr;
    const RaveloFilterParamReaderImplBase* m_reader = nullptr;
    char** m_names = nullptr;
    zk_int32 m_groupCount = 0;
    SetNode* m_sets = nullptr;
};

// Whole-set changes: each named group's key stack A gets the set's byte as its new top.
class FilterSetApplier {
public:
    FilterSetApplier(const FilterSetGroupIndex* index, ValueAccessorTable* stacks) : m_index(index), m_stacks(stacks) {}

    // The current set's byte for the group; 0 when the group or the set is not known.
    zk_uint8 GetChoice(const char* groupName) const;
    // Remembers the set id; for every group record that the index finds in that set, replaces the
    // top of the group's stack A with the set's byte and the blend time.
    void ApplySet(zk_int32 setId, const std::vector<MetaInfoGroup>& groups, zk_float32 blendTime);
    zk_int32 GetCurrentSet() const { return m_currentSet; }

private:
    const FilterSetGroupIndex* m_index;
    ValueAccessorTable* m_stacks;
    zk_int32 m_currentSet = 0;
};

// Single-group changes by name; every operation does nothing for a name that is not a registry
// group.
class FilterGroupStackAccess {
public:
    static constexpr zk_uint8 kNoDepth = 255;

    FilterGroupStackAccess(const FilterSetGroupIndex* index, ValueAccessorTable* stacks)
        : m_index(index), m_stacks(stacks) {}

    void Push(const char* groupName, zk_int32 value, zk_float32 blendTime);
    void Pop(const char* groupName, zk_float32 blendTime);
    // The second kind of stack (B).
    void PushSecondary(const char* groupName, zk_int32 value, zk_float32 blendTime);
    void PopSecondary(const char* groupName, zk_float32 blendTime);
    // The index of stack B's top entry (0 for one entry); kNoDepth for an empty stack or a name
    // that is not a group.
    zk_uint8 GetDepth(const char* groupName) const;
    // Every group whose stack A has a top pushes it again with the new blend time.
    void PushTopAll(zk_float32 blendTime);
    // Pops every group's stack A.
    void PopAll(zk_float32 blendTime);

private:
    zk_int32 Group(const char* groupName) const;

    const FilterSetGroupIndex* m_index;
    ValueAccessorTable* m_stacks;
};
