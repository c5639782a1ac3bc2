// The value accessor table: one value slot per tunable filter field, built from the tunable-parameter
// registry's groups and filled from a map's filter parameter file, with two small key stacks per filter
// group. The map's filter manager pushes and pops keys and runs Update each frame; Update applies a
// changed group's top keys to its slots and steps every slot (O(fields × keys)). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class MetaInfoRegistry;
class RaveloFilterParamReaderImplBase;
class ValueAccessorSlotBase;

class ValueAccessorTable {
public:
    // A group's key stacks: at most four keys each; depth -1 is empty.
    struct KeyState {
        zk_float32 transitionTime;
        zk_int32 stackA[4];
        zk_int32 stackB[4];
        zk_int8 depthA;
        zk_int8 depthB;
        zk_uint8 changed;
    };

    explicit ValueAccessorTable(ZKKR::ZKAllocator* allocator);
    ~ValueAccessorTable() { Destroy(); }
    ValueAccessorTable(const ValueAccessorTable&) = delete;
    ValueAccessorTable& operator=(const ValueAccessorTable&) = delete;

    // A set record selects a group's key with one byte, so a group never needs more keys.
    static constexpr zk_int32 kMaxKeysPerGroup = 256;

    // Rebuilds every slot from the registry's parameters (labels, separators and monitors get none;
    // defaults are the registered initial values, found as FindEntry finds them) and fills their
    // values from reader when it holds a loaded file; then key 0 is pushed on every group's stack A
    // with time 0. Null arguments or a registry without groups leave the table empty. The registry
    // must outlive the table's contents. A file that would give any group more than
    // kMaxKeysPerGroup distinct keys is refused (traced once): the slots get no file values, as
    // for a file the reader refused.
    void Build(const MetaInfoRegistry* registry, const RaveloFilterParamReaderImplBase* reader);
    void Update(zk_float32 frameTime);

    void PushKeyA(zk_int32 group, zk_int32 key, zk_float32 time);
    void PopKeyA(zk_int32 group, zk_float32 time);
    void ReplaceTopKeyA(zk_int32 group, zk_int32 key, zk_float32 time);
    void PushKeyB(zk_int32 group, zk_int32 key, zk_float32 time);
    void PopKeyB(zk_int32 group, zk_float32 time);
    zk_int32 DepthB(zk_int32 group) const;
    bool TopKeyA(zk_int32 group, zk_int32* key) const;

    // Writes a field at once through its slot; nothing when the group or field is unknown.
    void SetFieldValue(const char* groupName, const char* fieldName, const void* value);
    // The float at a field's address; 0 when not found. For float fields: a narrower field is read
    // only to its own width, with the rest of the word zero.
    zk_float32 GetFieldValue(const char* groupName, const char* fieldName) const;

    void Clear();
    void Destroy() { Clear(); }

    // Inspection: the slot of a field (null when none was made), a group's key state, and whether
    // a group object declares a key.
    ValueAccessorSlotBase* FindSlot(const char* groupName, const char* fieldName) const;
    const KeyState* GetKeyState(zk_int32 group) const;
    bool HasDeclaredKey(const char* groupName, zk_int32 key) const;
    zk_int32 GetGroupCount() const { return m_groupCount; }

private:
    struct DeclaredKey {
        DeclaredKey* next;
        zk_int32 key;
    };
    struct Group {
        const char* name;
        ValueAccessorSlotBase** slots;
        zk_int32 fieldCount;
        DeclaredKey* declaredKeys;
        zk_uint8 slotCount;
        zk_int32 metadataGroup;
    };

    KeyState* State(zk_int32 group) const;
    const Group* FindGroup(const char* name) const;
    // declaredEntryOf: per file group, the index of its first declared-key entry, or -1.
    void FillGroup(Group& group, const RaveloFilterParamReaderImplBase& reader, const zk_int32* declaredEntryOf);
    // The distinct keys the group would hold once the file's values are in (its slots' keys and
    // the file's); stops counting past the cap.
    zk_int32 CountFileKeys(const Group& group, const RaveloFilterParamReaderImplBase& reader) const;
    void AddKeyToGroups(const char* name, zk_int32 key);

    ZKKR::ZKAllocator* m_allocator;
    const MetaInfoRegistry* m_registry = nullptr;
    KeyState* m_keyStates = nullptr;
    zk_int32 m_keyStateCount = 0;
    Group* m_groups = nullptr;
    zk_int32 m_groupCount = 0;
};
