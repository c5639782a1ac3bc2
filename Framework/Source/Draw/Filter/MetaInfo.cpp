/*
 * Keeps named groups of parameter descriptions, with each member's starting value stored so it can
 * be put back later. Between BeginRegistration and EndRegistration, AddGroup hands out an index
 * and the Add calls append entries to a pending list; SetCallback attaches to those entries
 * through the returned reference. EndRegistration moves the pending groups into the final list,
 * which FindEntry, RestoreInitialValues and Clear work on. The helpers in the detail namespace
 * build and destroy the typed objects an entry points at, using the registry's allocator.
 */
#include "Framework/Source/Draw/Filter/MetaInfo.h"

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"

namespace MetaInfoRegistryDetail {

// Not owned. The registry's destructor resets it when it points at the dying object, so the static
// restore never reaches a destroyed registry.
MetaInfoRegistry* g_applicationRegistry = nullptr;

template <class T>
T* Make(ZKKR::ZKAllocator* allocator, zk_size_t alignment, const T& source) {
    void* block = alignment > 8 ? allocator->AllocateAligned(sizeof(T), alignment) : allocator->Allocate(sizeof(T));
    return block == nullptr ? nullptr : new (block) T(source);
}

// The MetaInfoInit constructor copies from target at once, so target must already point at a live
// T holding the value to restore. The block follows T's alignment with a floor of 8: a 1-byte type
// uses 8 and plain Allocate, a 16-aligned one uses AllocateAligned with 16.
template <class T>
MetaInfoInitBase* MakeInit(ZKKR::ZKAllocator* allocator, void* target) {
    const zk_size_t alignment = alignof(T) > 8 ? alignof(T) : 8;
    void* block = alignment > 8 ? allocator->AllocateAligned(sizeof(MetaInfoInit<T>), alignment)
                                : allocator->Allocate(sizeof(MetaInfoInit<T>));
    return block == nullptr ? nullptr : new (block) MetaInfoInit<T>(static_cast<T*>(target));
}

template <class U>
MetaInfoRangeBase* MakeRange(ZKKR::ZKAllocator* allocator, const MetaInfoRangeBase* range) {
    // Yields null both for a null range and for a range whose component type is not U; MakeFor
    // treats either as failure.
    const auto* typed = dynamic_cast<const MetaInfoParam<U>*>(range);
    if (typed == nullptr) return nullptr;
    return Make<MetaInfoParam<U>>(allocator, 8, *typed);
}

// Accepts null, which lets callers clean up a half-built set without testing each pointer. Through
// a base pointer the virtual destructor runs the derived one, and Free gets the base address, so
// the base must sit at the start of the block.
template <class T>
void Destroy(ZKKR::ZKAllocator* allocator, T* object) {
    if (object == nullptr) return;
    object->~T();
    allocator->Free(object);
}

// The range copy and initial-value object for a type code; ok false when an object the type
// needs could not be made (nothing left allocated then).
struct Made {
    MetaInfoRangeBase* range = nullptr;
    MetaInfoInitBase* initial = nullptr;
    // Stays true with both pointers null for a type code outside 1 to 15; such an entry is
    // registered without range or initial value.
    bool ok = true;
};

// T is the member's type and U the type of its range values; a three-float vector uses one float
// range for its components.
template <class T, class U>
Made MakeFor(ZKKR::ZKAllocator* allocator, const MetaInfoBase& descriptor, bool hasRange) {
    Made made;
    made.initial = MakeInit<T>(allocator, descriptor.GetTarget());
    if (hasRange) made.range = MakeRange<U>(allocator, descriptor.GetRange());
    // A null range counts as failure only when one was asked for; bool has none.
    if (made.initial == nullptr || (hasRange && made.range == nullptr)) {
        Destroy(allocator, made.initial);
        Destroy(allocator, made.range);
        // Drops the pointers just freed so the caller cannot reach them.
        made = Made{};
        made.ok = false;
    }
    return made;
}

// The code picks T, and the untyped target is cast to it unchecked, so a descriptor's code must
// match its real member type. A wrong U is caught by the cast in MakeRange, a wrong T is not.
Made MakeObjects(ZKKR::ZKAllocator* a, const MetaInfoBase& d) {
    switch (d.GetTypeCode()) {
    case 1: return MakeFor<zk_int8, zk_int8>(a, d, true);
    case 2: return MakeFor<zk_int16, zk_int16>(a, d, true);
    case 3: return MakeFor<zk_int32, zk_int32>(a, d, true);
    case 4: return MakeFor<zk_int64, zk_int64>(a, d, true);
    case 5: return MakeFor<zk_uint8, zk_uint8>(a, d, true);
    case 6: return MakeFor<zk_uint16, zk_uint16>(a, d, true);
    case 7: return MakeFor<zk_uint32, zk_uint32>(a, d, true);
    case 8: return MakeFor<zk_uint64, zk_uint64>(a, d, true);
    case 9: return MakeFor<zk_float32, zk_float32>(a, d, true);
    case 10: return MakeFor<zk_float64, zk_float64>(a, d, true);
    case 11: return MakeFor<bool, bool>(a, d, false);
    case 12: return MakeFor<ZKMT::ZK_VECTOR2AL, zk_float32>(a, d, true);
    case 13: return MakeFor<ZKMT::ZK_VECTOR3AL, zk_float32>(a, d, true);
    case 14: return MakeFor<ZKMT::ZK_VECTOR4AL, zk_float32>(a, d, true);
    case 15: return MakeFor<ZKMT::ZK_COLOR_32, zk_uint8>(a, d, true);
    default: return Made{};
    }
}

}  // namespace MetaInfoRegistryDetail

// The allocator must outlive the registry, because the destructor frees through it.
MetaInfoRegistry::MetaInfoRegistry(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator != nullptr ? allocator : GetSystemHeapAllocator()) {}

MetaInfoRegistry::~MetaInfoRegistry() {
    // Clear walks only the final list, so pending groups must be moved there first or they would
    // leak.
    if (m_registering) EndRegistration();
    Clear();
    if (MetaInfoRegistryDetail::g_applicationRegistry == this) MetaInfoRegistryDetail::g_applicationRegistry = nullptr;
}

// A second call while registration is open changes nothing and keeps the pending groups.
// m_pendingGroups is non-null only while m_registering is true, which is why the Add methods test
// just the flag.
void MetaInfoRegistry::BeginRegistration(ZKKR::ZKAllocator* temporaryAllocator) {
    if (m_registering) return;
    m_registering = true;
    m_temporaryAllocator = temporaryAllocator;
    m_pendingGroups = new std::vector<MetaInfoGroup>();
}

// Null text becomes an empty name, so null is returned only when allocation fails. "abc" takes 4
// bytes; the memset supplies the terminator that the memcpy leaves out.
char* MetaInfoRegistry::CopyName(const char* text) {
    if (text == nullptr) text = "";
    const zk_size_t length = std::strlen(text);
    char* copy = static_cast<char*>(m_allocator->Allocate(length + 1));
    if (copy == nullptr) return nullptr;
    std::memset(copy, 0, length + 1);
    std::memcpy(copy, text, length);
    return copy;
}

// The index counts pending groups only and restarts at 0 in each registration. With two groups
// already final, the next one added gets index 0 but ends up at position 2 of GetGroups. Duplicate
// names are accepted, and outIndex is written only on success.
bool MetaInfoRegistry::AddGroup(zk_int32* outIndex, const char* name) {
    if (!m_registering) return false;
    char* copy = CopyName(name);
    if (copy == nullptr) return false;
    MetaInfoGroup group;
    group.entries = new std::vector<MetaInfoEntry>();
    group.name = copy;
    m_pendingGroups->push_back(group);
    if (outIndex != nullptr) *outIndex = static_cast<zk_int32>(m_pendingGroups->size() - 1);
    return true;
}

// Does no checking; callers must have validated the group. The result holds indices, not a
// pointer, because a later push_back may move the entries.
MetaInfoEntryRef MetaInfoRegistry::Append(zk_int32 group, const MetaInfoEntry& entry) {
    std::vector<MetaInfoEntry>& entries = *(*m_pendingGroups)[static_cast<zk_size_t>(group)].entries;
    entries.push_back(entry);
    return MetaInfoEntryRef{group, static_cast<zk_int32>(entries.size() - 1), true};
}

// The value to restore is whatever the member holds during this call, so set defaults before
// registering.
MetaInfoEntryRef MetaInfoRegistry::AddParameter(zk_int32 group, const char* label, const MetaInfoBase& descriptor,
                                                zk_int32 mask, zk_uint8 flag, zk_int32 extra) {
    // The flag is tested first because m_pendingGroups is null outside registration.
    if (!m_registering || group < 0 || static_cast<zk_size_t>(group) >= m_pendingGroups->size() ||
        descriptor.GetTypeCode() == 0)
        return {};
    char* name = CopyName(label);
    if (name == nullptr) return {};
    MetaInfoRegistryDetail::Made made = MetaInfoRegistryDetail::MakeObjects(m_allocator, descriptor);
    if (!made.ok) {
        // MakeObjects has already released its own objects on failure, so only the name is left to
        // free.
        m_allocator->Free(name);
        return {};
    }
    MetaInfoEntry entry;
    entry.name = name;
    entry.target = descriptor.GetTarget();
    entry.range = made.range;
    entry.initial = made.initial;
    entry.type = descriptor.GetTypeCode();
    entry.display = descriptor.GetDisplayKind();
    entry.mask = mask;
    entry.flag = flag;
    entry.count = descriptor.GetCount();
    entry.kind = kMetaInfoEntryParameter;
    entry.extra = extra;
    return Append(group, entry);
}

// A count of 0 with null choices is valid and gives an empty list. Labels are copied, so the
// caller's array need not outlive the call.
MetaInfoEntryRef MetaInfoRegistry::AddComboParameter(zk_int32 group, const char* label, zk_int32* target,
                                                     zk_int32 choiceCount, const MetaInfoChoice* choices,
                                                     zk_int32 mask) {
    if (!m_registering || group < 0 || static_cast<zk_size_t>(group) >= m_pendingGroups->size() ||
        target == nullptr || choiceCount < 0 || (choiceCount > 0 && choices == nullptr))
        return {};
    char* name = CopyName(label);
    if (name == nullptr) return {};
    MetaInfoCombo<zk_int32> source;
    for (zk_int32 i = 0; i < choiceCount; ++i) {
        const zk_wchar* text = choices[i].label != nullptr ? choices[i].label : u"";
        source.choices.push_back({std::basic_string<zk_wchar>(text), choices[i].value});
    }
    source.count = choiceCount;
    source.number = 3;
    // Only the combo object itself comes from m_allocator; its vector and strings use the standard
    // heap, so its destructor must run before the block is freed.
    MetaInfoCombo<zk_int32>* combo = MetaInfoRegistryDetail::Make(m_allocator, 8, source);
    MetaInfoInitBase* initial = MetaInfoRegistryDetail::MakeInit<zk_int32>(m_allocator, target);
    if (combo == nullptr || initial == nullptr) {
        MetaInfoRegistryDetail::Destroy(m_allocator, combo);
        MetaInfoRegistryDetail::Destroy(m_allocator, initial);
        m_allocator->Free(name);
        return {};
    }
    MetaInfoEntry entry;
    entry.name = name;
    entry.target = target;
    entry.choices = combo;
    entry.initial = initial;
    entry.type = kMetaInfoInt32;
    entry.display = kMetaInfoDisplayChoice;
    entry.mask = mask;
    entry.count = 1;
    entry.kind = kMetaInfoEntryParameter;
    entry.extra = 1;
    return Append(group, entry);
}

// Labels carry no target or initial value, so restoring skips them.
void MetaInfoRegistry::AddLabel(zk_int32 group, const char* text, zk_int32 mask, bool labelFlag) {
    if (!m_registering || group < 0 || static_cast<zk_size_t>(group) >= m_pendingGroups->size()) return;
    char* name = CopyName(text);
    if (name == nullptr) return;
    MetaInfoEntry entry;
    entry.name = name;
    entry.display = labelFlag ? 1 : 0;
    entry.mask = mask;
    entry.kind = kMetaInfoEntryLabel;
    entry.extra = 1;
    Append(group, entry);
}

// The name stays null, so FindEntry never returns a separator.
void MetaInfoRegistry::AddSeparator(zk_int32 group, zk_int32 mask) {
    if (!m_registering || group < 0 || static_cast<zk_size_t>(group) >= m_pendingGroups->size()) return;
    MetaInfoEntry entry;
    entry.mask = mask;
    entry.kind = kMetaInfoEntrySeparator;
    entry.extra = 1;
    Append(group, entry);
}

void MetaInfoRegistry::AddMonitor(zk_int32 group, const char* text, const zk_float32* value, zk_int32 mask,
                                  zk_int32 form) {
    if (!m_registering || group < 0 || static_cast<zk_size_t>(group) >= m_pendingGroups->size()) return;
    char* name = CopyName(text);
    if (name == nullptr) return;
    MetaInfoEntry entry;
    entry.name = name;
    // The const is dropped only to fit the untyped field; with no initial object, restoring never
    // writes to a monitored value.
    entry.target = const_cast<zk_float32*>(value);
    entry.type = kMetaInfoFloat;
    entry.mask = mask;
    entry.kind = form == 1 ? kMetaInfoEntryMonitor2 : kMetaInfoEntryMonitor;
    entry.extra = 1;
    Append(group, entry);
}

void MetaInfoRegistry::SetGroupFlag(zk_int32 group) {
    if (!m_registering || group < 0 || static_cast<zk_size_t>(group) >= m_pendingGroups->size()) return;
    (*m_pendingGroups)[static_cast<zk_size_t>(group)].flag = 1;
}

// The pointer holds only until the next entry is appended to that group. Use a reference only
// within the registration that produced it: indices restart, so an old {0, 2} could name another
// entry in a later one.
MetaInfoEntry* MetaInfoRegistry::PendingEntry(const MetaInfoEntryRef& ref) {
    if (!m_registering || !ref.valid || ref.group < 0 || static_cast<zk_size_t>(ref.group) >= m_pendingGroups->size())
        return nullptr;
    std::vector<MetaInfoEntry>& entries = *(*m_pendingGroups)[static_cast<zk_size_t>(ref.group)].entries;
    if (ref.entry < 0 || static_cast<zk_size_t>(ref.entry) >= entries.size()) return nullptr;
    return &entries[static_cast<zk_size_t>(ref.entry)];
}

// Takes ownership of callback, which must come from m_allocator because Destroy frees it there.
void MetaInfoRegistry::StoreCallback(MetaInfoEntry* entry, MetaInfoCallbackObjectBase* callback) {
    // A second callback replaces the first; the first goes back to the allocator.
    MetaInfoRegistryDetail::Destroy(m_allocator, entry->callback);
    entry->callback = callback;
}

void MetaInfoRegistry::EndRegistration() {
    if (!m_registering) return;
    // Copies just the pointers, so ownership of entries and names passes to m_groups; deleting the
    // pending vector afterwards frees none of them.
    for (MetaInfoGroup& group : *m_pendingGroups) m_groups.push_back(group);
    delete m_pendingGroups;
    m_pendingGroups = nullptr;
    m_registering = false;
    m_temporaryAllocator = nullptr;
}

// Pending groups are not searched. The copy in out shares the registry's pointers, which dangle
// after Clear; a null out makes this a plain existence test.
bool MetaInfoRegistry::FindEntry(MetaInfoEntry* out, const char* groupName, const char* entryName) const {
    if (groupName == nullptr || entryName == nullptr) return false;
    for (const MetaInfoGroup& group : m_groups) {
        // A group with the right name but no matching entry does not end the search, as a later
        // group may share the name.
        if (group.name == nullptr || std::strcmp(group.name, groupName) != 0) continue;
        for (const MetaInfoEntry& entry : *group.entries) {
            if (entry.name != nullptr && std::strcmp(entry.name, entryName) == 0) {
                if (out != nullptr) *out = entry;
                return true;
            }
        }
    }
    return false;
}

// Targets must still be alive, and callbacks are not invoked. If a member was registered twice,
// first holding 5 and later 7, the later entry is written last and leaves 7.
void MetaInfoRegistry::RestoreInitialValues() {
    for (const MetaInfoGroup& group : m_groups)
        for (const MetaInfoEntry& entry : *group.entries)
            if (entry.initial != nullptr) entry.initial->Restore();
}

void MetaInfoRegistry::RestoreAllInitialValues() {
    if (MetaInfoRegistryDetail::g_applicationRegistry != nullptr)
        MetaInfoRegistryDetail::g_applicationRegistry->RestoreInitialValues();
}

void MetaInfoRegistry::SetApplicationRegistry(MetaInfoRegistry* registry) {
    MetaInfoRegistryDetail::g_applicationRegistry = registry;
}

MetaInfoRegistry* MetaInfoRegistry::GetApplicationRegistry() { return MetaInfoRegistryDetail::g_applicationRegistry; }

// The target belongs to the registering code and is left alone. Resetting the entry makes a
// repeated call harmless.
void MetaInfoRegistry::DestroyEntry(MetaInfoEntry& entry) {
    MetaInfoRegistryDetail::Destroy(m_allocator, entry.callback);
    MetaInfoRegistryDetail::Destroy(m_allocator, entry.range);
    MetaInfoRegistryDetail::Destroy(m_allocator, entry.choices);
    MetaInfoRegistryDetail::Destroy(m_allocator, entry.initial);
    if (entry.name != nullptr) m_allocator->Free(const_cast<char*>(entry.name));
    entry = MetaInfoEntry{};
}

// Leaves pending groups untouched. The entry vectors came from new and the names from m_allocator,
// so each is released its own way.
void MetaInfoRegistry::Clear() {
    for (MetaInfoGroup& group : m_groups) {
        for (MetaInfoEntry& entry : *group.entries) DestroyEntry(entry);
        delete group.entries;
        m_allocator->Free(const_cast<char*>(group.name));
    }
    m_groups.clear();
}
