/*
 * Turns registry groups into arrays of slots and drives them from per-group key stacks. Build
 * makes the slots, lets the file's values replace what they hold, and pushes a first key; pushes
 * and pops afterwards only edit a KeyState and raise its changed flag. Update is where that flag
 * reaches the slots, so several moves between two updates collapse into the final stack tops and
 * the last move's time. Key states are indexed by registry group, while m_groups can be shorter,
 * and metadataGroup links the two. Lookups by name compare strings and take the first match.
 */
#include "Title/Source/Graphics/Filter/ValueAccessorTable.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Framework/Source/Draw/Filter/MetaInfo.h"
#include "Title/Source/Graphics/Filter/RaveloFilterParamReader.h"
#include "Title/Source/Graphics/Filter/ValueAccessorSlot.h"

namespace ValueAccessorTableDetail {

// One value as a slot reads it: the file's bytes (at most 16) in an aligned, zero-filled buffer, so
// a field whose file type is narrower than the slot's never makes the slot read past the file.
struct alignas(16) ValueBuffer {
    // Callers create it with empty braces, so bytes beyond the copied width are zero: a 4-byte
    // value leaves bytes 4 to 15 at zero.
    zk_uint8 bytes[16];
};

// A null name matches nothing, not even another null, and strcmp is never handed a null pointer.
bool SameName(const char* a, const char* b) { return a != nullptr && b != nullptr && std::strcmp(a, b) == 0; }

// A registry group's entries (none when the group has no list).
const std::vector<MetaInfoEntry>& EntriesOf(const MetaInfoGroup& group) {
    // The function returns a reference, so the empty list has to outlive the call; a local vector
    // would leave the caller with a dangling reference.
    static const std::vector<MetaInfoEntry> kNone;
    return group.entries != nullptr ? *group.entries : kNone;
}

// Stacks A and B move alike: four keys at most, and every move restarts the group's transition.
void PushKey(ValueAccessorTable::KeyState* state, zk_int32* stack, zk_int8& depth, zk_int32 key, zk_float32 time) {
    // Depth is the index of the top key, so 3 means four keys are held. A fifth push is dropped
    // whole: neither the time nor the changed flag is touched.
    if (depth >= 3) return;
    // Depth is raised before the write, so the first push onto an empty stack goes from -1 to cell
    // 0.
    stack[++depth] = key;
    // Stacks A and B share this one time, and a later move before the next Update overwrites it.
    // ReplaceTopKeyA relies on that.
    state->transitionTime = time;
    state->changed = 1;
}

// Takes the top key off and flags the group, so the next Update moves the slots toward whatever
// key is then on top.
void PopKey(ValueAccessorTable::KeyState* state, zk_int32* stack, zk_int8& depth, zk_float32 time) {
    // Popping an empty stack changes nothing, which also keeps the index below from becoming
    // negative.
    if (depth < 0) return;
    stack[depth--] = 0;
    state->transitionTime = time;
    state->changed = 1;
}

}  // namespace ValueAccessorTableDetail

// Keeps the allocator for later use and allocates nothing; the table stays empty until Build.
// Since Clear returns memory through this pointer, the allocator must outlive the table.
ValueAccessorTable::ValueAccessorTable(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

// Expects a registry group index, not a position in m_groups; the two differ once a group has been
// dropped. Out of range gives null, which the push, pop and depth methods treat as nothing to do.
ValueAccessorTable::KeyState* ValueAccessorTable::State(zk_int32 group) const {
    return group >= 0 && group < m_keyStateCount ? &m_keyStates[group] : nullptr;
}

// The pointer goes into an array that Clear frees, so it must not be kept across Clear or Build.
const ValueAccessorTable::KeyState* ValueAccessorTable::GetKeyState(zk_int32 group) const { return State(group); }

// Frees from the inside out: a group's slots, then its pointer array and declared keys, and the
// group and state arrays last, because the earlier steps still read them. Counts and pointers are
// reset, so a second call finds nothing to free.
void ValueAccessorTable::Clear() {
    for (zk_int32 g = 0; g < m_groupCount; ++g) {
        Group& group = m_groups[g];
        for (zk_int32 i = 0; i < group.fieldCount; ++i) DestroyValueAccessorSlot(group.slots[i], m_allocator);
        ZKKR::HeapDelete(group.slots, m_allocator);
        for (DeclaredKey* key = group.declaredKeys; key != nullptr;) {
            // The link is read before its node is freed.
            DeclaredKey* next = key->next;
            ZKKR::HeapDelete(key, m_allocator);
            key = next;
        }
    }
    if (m_groups != nullptr) ZKKR::HeapDelete(m_groups, m_allocator);
    if (m_keyStates != nullptr) ZKKR::HeapDelete(m_keyStates, m_allocator);
    m_groups = nullptr;
    m_groupCount = 0;
    m_keyStates = nullptr;
    m_keyStateCount = 0;
    // The other methods reach m_registry only after finding a group, so with m_groupCount at 0
    // this null is not dereferenced.
    m_registry = nullptr;
}

void ValueAccessorTable::Build(const MetaInfoRegistry* registry, const RaveloFilterParamReaderImplBase* reader) {
    // The old contents go first, so a call that returns early on the next line still leaves the
    // table empty.
    Clear();
    if (registry == nullptr || reader == nullptr || registry->GetGroups().empty() || m_allocator == nullptr) return;
    const std::vector<MetaInfoGroup>& groups = registry->GetGroups();
    const zk_int32 groupCount = static_cast<zk_int32>(groups.size());
    m_keyStates = static_cast<KeyState*>(m_allocator->Allocate(sizeof(KeyState) * groupCount));
    m_groups = static_cast<Group*>(m_allocator->Allocate(sizeof(Group) * groupCount));
    // If just one array was allocated, Clear frees that one. m_groupCount is still 0 here, so
    // Clear does not walk the unfilled groups.
    if (m_keyStates == nullptr || m_groups == nullptr) {
        Clear();
        return;
    }
    // Must be set before FillGroup, which reads the registry's entries and defaults through it.
    m_registry = registry;
    m_keyStateCount = groupCount;
    for (zk_int32 g = 0; g < groupCount; ++g) {
        // Plain zeroing would set both depths to 0, meaning one key on each stack, hence the
        // explicit -1. This runs for the full registry count, so a dropped group still has a valid
        // state.
        m_keyStates[g] = KeyState{};
        m_keyStates[g].depthA = -1;
        m_keyStates[g].depthB = -1;
    }
    for (zk_int32 g = 0; g < groupCount; ++g) {
        const MetaInfoGroup& source = groups[g];
        const std::vector<MetaInfoEntry>& entries = ValueAccessorTableDetail::EntriesOf(source);
        const zk_int32 fieldCount = static_cast<zk_int32>(entries.size());
        // At least one element is requested even for a group without entries, so null here means a
        // failed allocation and not an empty group.
        auto** slots = static_cast<ValueAccessorSlotBase**>(
            m_allocator->Allocate(sizeof(ValueAccessorSlotBase*) * (fieldCount > 0 ? fieldCount : 1)));
        if (slots == nullptr) continue;  // the group is dropped
        // The count grows only for groups that are kept. If group 1 of 3 is dropped, m_groups[1]
        // describes registry group 2 and stores 2 as its metadataGroup.
        Group& group = m_groups[m_groupCount++];
        group = Group{source.name != nullptr ? source.name : "", slots, fieldCount, nullptr, 0, g};
        for (zk_int32 i = 0; i < fieldCount; ++i) {
            // Labels, separators and monitors (kinds other than 0) get no slot.
            const MetaInfoEntry& field = entries[i];
            // Skipped entries and failed creations leave null in place instead of closing the gap.
            // Slot i therefore stays paired with registry entry i, which later code uses to look
            // up its type.
            slots[i] = nullptr;
            if (field.kind != kMetaInfoEntryParameter || field.type < 1 || field.type > 15) continue;
            slots[i] = CreateValueAccessorSlot(field.type, m_allocator, field.target, field.name, field.flag,
                                               field.callback, field.extra);
            if (slots[i] != nullptr) ++group.slotCount;
        }
    }
    // Without a loaded file the slots keep the values they were created with.
    if (reader->IsLoaded()) {
        bool withinCap = true;
        // Groups are checked before the first one is filled, so a refused file leaves no group
        // half filled.
        for (zk_int32 g = 0; g < m_groupCount && withinCap; ++g)
            withinCap = CountFileKeys(m_groups[g], *reader) <= kMaxKeysPerGroup;
        if (withinCap) {
            // Each file group's declared keys are found through one pass over the table, not a
            // search per group.
            std::vector<zk_int32> declaredEntryOf(static_cast<size_t>(reader->GetGroupCount()), -1);
            // The first entry for a file group wins; later ones, and entries naming a group
            // outside the file's range, are ignored.
            for (zk_int32 e = 0; e < reader->GetDeclaredEntryCount(); ++e) {
                zk_int32 fileGroup = -1;
                if (reader->GetDeclaredEntry(e, &fileGroup, nullptr, nullptr) && fileGroup >= 0 &&
                    fileGroup < static_cast<zk_int32>(declaredEntryOf.size()) && declaredEntryOf[fileGroup] < 0)
                    declaredEntryOf[fileGroup] = e;
            }
            for (zk_int32 g = 0; g < m_groupCount; ++g) FillGroup(m_groups[g], *reader, declaredEntryOf.data());
        } else {
            ZKKR::Trace("ValueAccessorTable: filter parameter file refused: a group gathers more than %d keys\n",
                        kMaxKeysPerGroup);
        }
    }
    // Raises the changed flag with a zero time, so the first Update puts the slots on key 0. It
    // comes after filling, when the file's values are in place.
    for (zk_int32 g = 0; g < m_keyStateCount; ++g) PushKeyA(g, 0, 0.0f);
}

// Mirrors FillGroup's matching of groups, fields and keys without changing any slot. A change to
// how FillGroup picks keys has to be made here too, or the cap would be checked against a
// different set.
zk_int32 ValueAccessorTable::CountFileKeys(const Group& group, const RaveloFilterParamReaderImplBase& reader) const {
    using ValueAccessorTableDetail::SameName;
    std::vector<zk_int32> keys;
    for (zk_int32 i = 0; i < group.fieldCount; ++i)
        if (group.slots[i] != nullptr)
            for (zk_int32 k = 0; k < group.slots[i]->KeyCount(); ++k) keys.push_back(group.slots[i]->KeyAt(k));
    for (zk_int32 fileGroup = 0; fileGroup < reader.GetGroupCount(); ++fileGroup) {
        if (!SameName(reader.GetGroupName(fileGroup), group.name)) continue;
        for (zk_int32 f = 0; f < reader.GetFieldCount(fileGroup); ++f) {
            const void* values = nullptr;
            const char* name = nullptr;
            zk_int32 count = 0;
            reader.GetField(&values, &name, &count, fileGroup, f);
            bool known = false;
            for (zk_int32 i = 0; i < group.fieldCount && !known; ++i)
                known = group.slots[i] != nullptr && SameName(group.slots[i]->GetName(), name);
            // FillGroup skips the same fields, so their keys do not count.
            if (!known || values == nullptr) continue;
            const void* fieldKeys = nullptr;
            zk_int32 keyCount = 0;
            // A field with its own key list uses one 32-bit word per value; otherwise the value's
            // position is its key.
            const bool hasKeys = reader.GetFieldKeys(&fieldKeys, &keyCount, fileGroup, f) && fieldKeys != nullptr;
            for (zk_int32 v = 0; v < count; ++v)
                keys.push_back(hasKeys ? static_cast<zk_int32>(ZKUT::LoadLittleEndian32(
                                             static_cast<const zk_uint8*>(fieldKeys) + 4 * v))
                                       : v);
            // Sorting as we go keeps the list at most one field's values past the distinct keys.
            std::sort(keys.begin(), keys.end());
            // Example: slots holding keys 0 to 15 and a field of 20 values without keys give 0 to
            // 19, so 20 keys. A field of 300 such values gives 300, above the cap of 256, and the
            // count ends there.
            keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
            if (static_cast<zk_int32>(keys.size()) > kMaxKeysPerGroup) return static_cast<zk_int32>(keys.size());
        }
    }
    return static_cast<zk_int32>(keys.size());
}

// Gives a new key to the slots of all groups with this name, not just to the field that brought
// it, so sibling fields can follow the same key. A slot that already has the key refuses the
// insert and keeps its value; the others start it at zero.
void ValueAccessorTable::AddKeyToGroups(const char* name, zk_int32 key) {
    const ValueAccessorTableDetail::ValueBuffer zero{};
    for (zk_int32 g = 0; g < m_groupCount; ++g) {
        Group& group = m_groups[g];
        if (!ValueAccessorTableDetail::SameName(group.name, name)) continue;
        for (zk_int32 i = 0; i < group.fieldCount; ++i)
            if (group.slots[i] != nullptr) group.slots[i]->InsertKey(key, zero.bytes);
    }
}

// Goes through the file groups with this group's name in file order, so a later one overwrites a
// key set by an earlier one. It records declared keys, stores values per key, then gives defaults
// to fields left over. SetValue changes stored values only; the fields themselves are written when
// the slots are updated.
void ValueAccessorTable::FillGroup(Group& group, const RaveloFilterParamReaderImplBase& reader,
                                   const zk_int32* declaredEntryOf) {
    using ValueAccessorTableDetail::SameName;
    const std::vector<MetaInfoEntry>& fields =
        ValueAccessorTableDetail::EntriesOf(m_registry->GetGroups()[static_cast<size_t>(group.metadataGroup)]);
    std::vector<zk_uint8> mentioned(static_cast<size_t>(group.fieldCount), 0);
    const bool version2 = reader.GetVersion() == 2;
    // The group object's declared keys, kept for the whole fill: a file may hold many groups of
    // one name, each declaring keys.
    std::set<zk_int32> listed;
    for (DeclaredKey* k = group.declaredKeys; k != nullptr; k = k->next) listed.insert(k->key);
    for (zk_int32 fileGroup = 0; fileGroup < reader.GetGroupCount(); ++fileGroup) {
        if (!SameName(reader.GetGroupName(fileGroup), group.name)) continue;
        // The file group's declared keys, read once and sorted: every value of every field is
        // checked against them, and a file may declare many.
        const void* declaredWords = nullptr;
        zk_int32 declaredCount = 0;
        // Declared keys are read for version 2 files alone. With other versions the list stays
        // empty and values are taken from the file without a check.
        if (version2 && declaredEntryOf[fileGroup] >= 0)
            reader.GetDeclaredEntry(declaredEntryOf[fileGroup], nullptr, &declaredWords, &declaredCount);
        std::vector<zk_int32> fileDeclared;
        fileDeclared.reserve(static_cast<size_t>(declaredCount));
        for (zk_int32 d = 0; d < declaredCount; ++d)
            fileDeclared.push_back(static_cast<zk_int32>(
                ZKUT::LoadLittleEndian32(static_cast<const zk_uint8*>(declaredWords) + 4 * static_cast<zk_size_t>(d))));
        // The binary search further down needs this order, and unique only removes neighbouring
        // duplicates.
        std::sort(fileDeclared.begin(), fileDeclared.end());
        fileDeclared.erase(std::unique(fileDeclared.begin(), fileDeclared.end()), fileDeclared.end());
        for (const zk_int32 key : fileDeclared) {
            // A key already listed by an earlier file group of the same name gets no second node.
            if (!listed.insert(key).second) continue;
            auto* entry = static_cast<DeclaredKey*>(m_allocator->Allocate(sizeof(DeclaredKey)));
            if (entry == nullptr) {
                // Taking the key out again lets a later file group that declares it retry the
                // allocation.
                listed.erase(key);
                continue;
            }
            *entry = DeclaredKey{group.declaredKeys, key};
            group.declaredKeys = entry;
        }
        for (zk_int32 f = 0; f < reader.GetFieldCount(fileGroup); ++f) {
            const void* values = nullptr;
            const char* name = nullptr;
            zk_int32 count = 0;
            const zk_int32 code = reader.GetField(&values, &name, &count, fileGroup, f);
            zk_int32 index = -1;
            for (zk_int32 i = 0; i < group.fieldCount && index < 0; ++i)
                if (group.slots[i] != nullptr && SameName(group.slots[i]->GetName(), name)) index = i;
            // File fields without a slot are skipped. One that has a slot but no values is also
            // skipped before being marked, so it still receives its default below.
            if (index < 0 || values == nullptr) continue;
            mentioned[index] = 1;
            ValueAccessorSlotBase* slot = group.slots[index];
            const void* keys = nullptr;
            zk_int32 keyCount = 0;
            const bool hasKeys = reader.GetFieldKeys(&keys, &keyCount, fileGroup, f) && keys != nullptr;
            // The step through the file follows the file's own type code, not the slot's: with a
            // width of 4, value 3 starts at byte 12. Bytes are copied as they are, with no
            // conversion between types.
            const zk_uint32 width = ValueAccessorTypeWidth(code);
            for (zk_int32 v = 0; v < count; ++v) {
                const zk_int32 key = hasKeys ? static_cast<zk_int32>(ZKUT::LoadLittleEndian32(
                                                   static_cast<const zk_uint8*>(keys) + 4 * v))
                                             : v;
                // The key must exist before SetValue, which stores only for existing keys.
                if (!slot->HasKey(key)) AddKeyToGroups(group.name, key);
                ValueAccessorTableDetail::ValueBuffer value{};
                const void* from = static_cast<const zk_uint8*>(values) + static_cast<zk_size_t>(v) * width;
                zk_uint32 size = width;
                if (version2) {
                    // Example: if the file declares keys 0 and 2 and a field has three values
                    // without keys, values 0 and 2 come from the file and key 1 takes the
                    // registered default.
                    if (!std::binary_search(fileDeclared.begin(), fileDeclared.end(), key)) {
                        // Keys the file does not declare for the group keep the field's default.
                        MetaInfoEntry descriptor;
                        // The lookup goes by name and could return an entry of another type, whose
                        // initial value would be misread as this slot's. In that case the key
                        // keeps what the slot already holds.
                        if (!m_registry->FindEntry(&descriptor, group.name, name) || descriptor.initial == nullptr ||
                            descriptor.type != fields[static_cast<size_t>(index)].type)
                            continue;
                        from = descriptor.initial->GetInitialValue();
                        size = ValueAccessorTypeWidth(descriptor.type);
                        if (from == nullptr) continue;
                    }
                }
                // The copy is capped at the 16-byte buffer, whatever width the type code gives.
                std::memcpy(value.bytes, from, size < sizeof value.bytes ? size : sizeof value.bytes);
                slot->SetValue(key, value.bytes);
            }
        }
    }
    // Fields the file did not mention take their defaults for every key.
    for (zk_int32 i = 0; i < group.fieldCount; ++i) {
        ValueAccessorSlotBase* slot = group.slots[i];
        if (slot == nullptr || mentioned[i] != 0) continue;
        MetaInfoEntry descriptor;
        // Same name and type test as for undeclared keys; a field without a usable default keeps
        // its present values.
        if (!m_registry->FindEntry(&descriptor, group.name, slot->GetName()) || descriptor.initial == nullptr ||
            descriptor.type != fields[static_cast<size_t>(i)].type)
            continue;
        const void* value = descriptor.initial->GetInitialValue();
        if (value == nullptr) continue;
        const zk_int32 keyCount = slot->KeyCount();
        for (zk_int32 k = 0; k < keyCount; ++k) slot->SetValue(slot->KeyAt(k), value);
    }
}

// Applies changed stacks first, then steps the slots, so a new key takes effect in the same frame
// it is noticed.
void ValueAccessorTable::Update(zk_float32 frameTime) {
    for (zk_int32 g = 0; g < m_groupCount; ++g) {
        Group& group = m_groups[g];
        KeyState* state = State(group.metadataGroup);
        if (state == nullptr) continue;
        const std::vector<MetaInfoEntry>& fields =
            ValueAccessorTableDetail::EntriesOf(m_registry->GetGroups()[static_cast<size_t>(group.metadataGroup)]);
        // The smaller of the two counts keeps the index valid in both the slot array and the
        // registry's list.
        const zk_int32 fieldCount = std::min<zk_int32>(group.fieldCount, static_cast<zk_int32>(fields.size()));
        for (zk_int32 i = 0; i < fieldCount; ++i) {
            ValueAccessorSlotBase* slot = group.slots[i];
            if (fields[static_cast<size_t>(i)].kind != kMetaInfoEntryParameter || slot == nullptr) continue;
            // A slot without stack A's top key stays on the keys it had but is still stepped
            // below. The same holds when stack A is empty, even if stack B has a key.
            if (state->changed != 0 && state->depthA >= 0 && slot->HasKey(state->stackA[state->depthA])) {
                const zk_float32 time = state->transitionTime;
                slot->SetKeyA(state->stackA[state->depthA], time);
                // A key on stack B takes precedence over stack A. Once B is empty, the slot is
                // switched back to A's top key.
                if (state->depthB < 0) {
                    slot->SetKeyB(0, time);
                    slot->Select(false);
                } else {
                    slot->SetKeyB(state->stackB[state->depthB], time);
                    slot->Select(true);
                }
            }
            slot->Update(frameTime);
        }
        // Cleared only after the group's last slot, so that all its slots see the change.
        state->changed = 0;
    }
}

void ValueAccessorTable::PushKeyA(zk_int32 group, zk_int32 key, zk_float32 time) {
    if (KeyState* state = State(group)) ValueAccessorTableDetail::PushKey(state, state->stackA, state->depthA, key, time);
}

void ValueAccessorTable::PopKeyA(zk_int32 group, zk_float32 time) {
    if (KeyState* state = State(group)) ValueAccessorTableDetail::PopKey(state, state->stackA, state->depthA, time);
}

// The pop's zero time never shows, because the push overwrites it before an Update can run.
// Popping first also makes room on a full stack, so the push is not dropped; on an empty stack
// this is a plain push.
void ValueAccessorTable::ReplaceTopKeyA(zk_int32 group, zk_int32 key, zk_float32 time) {
    PopKeyA(group, 0.0f);
    PushKeyA(group, key, time);
}

void ValueAccessorTable::PushKeyB(zk_int32 group, zk_int32 key, zk_float32 time) {
    if (KeyState* state = State(group)) ValueAccessorTableDetail::PushKey(state, state->stackB, state->depthB, key, time);
}

void ValueAccessorTable::PopKeyB(zk_int32 group, zk_float32 time) {
    if (KeyState* state = State(group)) ValueAccessorTableDetail::PopKey(state, state->stackB, state->depthB, time);
}

// An unknown group gives -1, the same answer as an empty stack. One key gives 0, since this is the
// top index and not a count.
zk_int32 ValueAccessorTable::DepthB(zk_int32 group) const {
    const KeyState* state = State(group);
    return state != nullptr ? state->depthB : -1;
}

// On false, *key is left untouched. Pass null to ask only whether a key is present.
bool ValueAccessorTable::TopKeyA(zk_int32 group, zk_int32* key) const {
    const KeyState* state = State(group);
    if (state == nullptr || state->depthA < 0) return false;
    if (key != nullptr) *key = state->stackA[state->depthA];
    return true;
}

const ValueAccessorTable::Group* ValueAccessorTable::FindGroup(const char* name) const {
    for (zk_int32 g = 0; g < m_groupCount; ++g)
        if (ValueAccessorTableDetail::SameName(m_groups[g].name, name)) return &m_groups[g];
    return nullptr;
}

// Entries without a slot are passed over, so null can mean an unknown group, an unknown field or a
// field for which no slot was made.
ValueAccessorSlotBase* ValueAccessorTable::FindSlot(const char* groupName, const char* fieldName) const {
    const Group* group = FindGroup(groupName);
    if (group == nullptr) return nullptr;
    for (zk_int32 i = 0; i < group->fieldCount; ++i)
        if (group->slots[i] != nullptr && ValueAccessorTableDetail::SameName(group->slots[i]->GetName(), fieldName))
            return group->slots[i];
    return nullptr;
}

// An unknown group starts the walk at null and so answers false.
bool ValueAccessorTable::HasDeclaredKey(const char* groupName, zk_int32 key) const {
    const Group* group = FindGroup(groupName);
    for (DeclaredKey* k = group != nullptr ? group->declaredKeys : nullptr; k != nullptr; k = k->next)
        if (k->key == key) return true;
    return false;
}

// The pointer carries no type or size, so the caller must pass a value of the field's own type.
void ValueAccessorTable::SetFieldValue(const char* groupName, const char* fieldName, const void* value) {
    if (ValueAccessorSlotBase* slot = FindSlot(groupName, fieldName)) slot->Set(value);
}

// Reads the live field through the slot's target, so during a transition it returns the blended
// value, not one stored for a key.
zk_float32 ValueAccessorTable::GetFieldValue(const char* groupName, const char* fieldName) const {
    const Group* group = FindGroup(groupName);
    if (group == nullptr) return 0.0f;
    const std::vector<MetaInfoEntry>& fields =
        ValueAccessorTableDetail::EntriesOf(m_registry->GetGroups()[static_cast<size_t>(group->metadataGroup)]);
    const zk_int32 fieldCount = std::min<zk_int32>(group->fieldCount, static_cast<zk_int32>(fields.size()));
    for (zk_int32 i = 0; i < fieldCount; ++i) {
        const ValueAccessorSlotBase* slot = group->slots[i];
        if (slot == nullptr || !ValueAccessorTableDetail::SameName(slot->GetName(), fieldName)) continue;
        // Meant for float fields; a narrower field is read only to its own width (the rest of the
        // word stays zero), never past its end.
        zk_uint8 bytes[sizeof(zk_float32)] = {};
        const zk_uint32 width = ValueAccessorTypeWidth(fields[static_cast<size_t>(i)].type);
        // Bits are copied, not converted: a 32-bit integer field holding 1 comes back as a tiny
        // float of about 1.4e-45. From a field wider than 4 bytes, the first 4 are taken.
        std::memcpy(bytes, slot->Target(), width < sizeof bytes ? width : sizeof bytes);
        zk_float32 value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    return 0.0f;
}
