#include "ClassLibrary/IO/ZKFileDeviceManager.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKHashBytes.h"
#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKSingleton.h"
#include "ClassLibrary/IO/ZKFileDevice.h"
#include "ClassLibrary/IO/ZKFileOperator.h"
#include "ClassLibrary/IO/ZKStreamError.h"

NativeFileLocation::NativeFileLocation() : nativePath(ZKTX::GetStringSystemAllocator()), offset(0) {}

namespace ZKIO {

namespace {

typedef ZKFileDeviceManager::AliasTable AliasTable;
typedef ZKFileDeviceManager::MountEntry MountEntry;

constexpr zk_size_t kReservedDevices = 16;
constexpr zk_size_t kReservedMounts = 16;

// Where the mount name of a path lies. A path is a mount path when a name is followed by a colon
// and something other than colons.
struct MountName {
    bool isMountPath = false;
    zk_size_t start = 0;   // after leading colons
    zk_size_t length = 0;
    zk_size_t restStart = 0;  // after the colons that end the name
};

MountName SplitMountName(const zk_wchar* text, zk_size_t size) {
    MountName split;
    zk_size_t i = 0;
    while (i < size && text[i] == u':') ++i;
    split.start = i;
    while (i < size && text[i] != u':') ++i;
    split.length = i - split.start;
    if (i == size || split.length == 0) return split;
    while (i < size && text[i] == u':') ++i;
    split.restStart = i;
    split.isMountPath = i < size;
    return split;
}

MountName SplitMountName(const ZKTX::ZKWString& path) { return SplitMountName(path.data(), path.size()); }

bool NameEquals(const ZKTX::ZKWString& name, const zk_wchar* text, zk_size_t length) {
    return ZKTX::IsEqualCounted(length, text, name);
}

zk_wchar FoldAscii(zk_wchar c) { return (c >= u'A' && c <= u'Z') ? static_cast<zk_wchar>(c + (u'a' - u'A')) : c; }

bool NameEqualsIgnoringCase(const ZKTX::ZKWString& name, const zk_wchar* text, zk_size_t length) {
    if (name.size() != length) return false;
    for (zk_size_t i = 0; i < length; ++i)
        if (FoldAscii(name[i]) != FoldAscii(text[i])) return false;
    return true;
}

zk_size_t TextLength(const zk_wchar* text) {
    zk_size_t n = 0;
    if (text != nullptr)
        while (text[n] != 0) ++n;
    return n;
}

// The names under which the disk device serves the program's and the system's folders: paths
// under them must stay inside.
bool IsContainedRootName(const zk_wchar* name, zk_size_t length) {
    static const zk_wchar* const kNames[] = {u"title", u"install", u"temp"};
    for (const zk_wchar* root : kNames)
        if (TextLength(root) == length && ZKTX::ZKStringTraits<zk_wchar>::compare(root, name, length) == 0) return true;
    return false;
}

// True when the ".." components of the text climb above its start.
bool ClimbsAboveRoot(const zk_wchar* text, zk_size_t size) {
    zk_int32 depth = 0;
    zk_size_t i = 0;
    while (i < size) {
        const zk_size_t begin = i;
        while (i < size && text[i] != u'/' && text[i] != u'\\') ++i;
        const zk_size_t length = i - begin;
        if (length == 2 && text[begin] == u'.' && text[begin + 1] == u'.') {
            if (--depth < 0) return true;
        } else if (length != 0 && !(length == 1 && text[begin] == u'.')) {
            ++depth;
        }
        ++i;  // the separator
    }
    return false;
}

bool IsEscapingPath(const ZKTX::ZKWString& path) {
    const MountName split = SplitMountName(path);
    if (!split.isMountPath || !IsContainedRootName(path.data() + split.start, split.length)) return false;
    return ClimbsAboveRoot(path.data() + split.restStart, path.size() - split.restStart);
}

bool IsDriveLetter(const ZKTX::ZKWString& path, const MountName& split) {
    if (split.length != 1) return false;
    const zk_wchar c = path[split.start];
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

}  // namespace

namespace ZKFileDeviceManagerDetail {

// A table as a change to it would leave it (the entry at changed replaced, or appended when
// changed is the table's size), so that a change is checked before the table is touched; without
// a change, the table itself.
class AliasTableView {
public:
    explicit AliasTableView(const AliasTable& table) : m_table(table), m_changed(AliasTable::kNone), m_entry(nullptr) {}
    AliasTableView(const AliasTable& table, zk_size_t changed, const MountEntry& entry)
        : m_table(table), m_changed(changed), m_entry(&entry) {}

    zk_size_t size() const { return m_changed == m_table.size() ? m_table.size() + 1 : m_table.size(); }
    bool empty() const { return size() == 0; }
    const MountEntry& operator[](zk_size_t index) const { return index == m_changed ? *m_entry : m_table[index]; }
    // The changed entry by its new name; its old name (a patch alias renamed in letter case) no
    // longer finds it.
    zk_size_t Find(const zk_wchar* name, zk_size_t length) const {
        if (m_entry != nullptr && NameEquals(m_entry->name, name, length)) return m_changed;
        const zk_size_t found = m_table.Find(name, length);
        return found == m_changed ? AliasTable::kNone : found;
    }

private:
    const AliasTable& m_table;
    zk_size_t m_changed;
    const MountEntry* m_entry;
};

// Applies the entry of the table named like the path's mount name. Answers whether an entry
// applied and sets reported to whether it counts as applied (an alias named "title" does not).
bool ApplyOneAlias(const AliasTableView& table, ZKTX::ZKWString& path, bool& reported) {
    reported = false;
    if (table.empty()) return false;
    const MountName split = SplitMountName(path);
    if (!split.isMountPath || path.size() < split.start + split.length + 2) return false;
    const zk_size_t found = table.Find(path.data() + split.start, split.length);
    if (found == AliasTable::kNone) return false;
    const MountEntry& entry = table[found];
    path.replace(0, split.start + split.length + 2, entry.target.data(), entry.target.size());
    reported = !ZKTX::IsEqualCounted(5, u"title", entry.name);
    return true;
}

enum ResolveOutcome { kResolved, kRefused, kEndless };

// The resolution loop shared by path look-ups and the cycle check of SetAlias: patch aliases
// first in every pass (while one applies), then one alias; passes repeat until one changes
// nothing. Every form the path takes is checked for containment. The step bound ends a
// resolution that does not end by itself: SetAlias refuses what would need it, but removing an
// alias is not checked and can leave such a resolution behind.
ResolveOutcome ResolveWithTables(const AliasTableView& aliases, const AliasTableView& patchAliases,
                                 ZKTX::ZKWString& path, bool usePatch, zk_uint32& result) {
    result = 0;
    zk_size_t steps = 0;
    const zk_size_t maxSteps = 2 * (aliases.size() + patchAliases.size()) + 2;
    if (IsEscapingPath(path)) return kRefused;
    for (;;) {
        bool patched = false;
        bool reported = false;
        if (usePatch) {
            while (ApplyOneAlias(patchAliases, path, reported)) {
                if (++steps > maxSteps) return kEndless;
                if (IsEscapingPath(path)) return kRefused;
                result |= kPatchAliasApplied;
                patched = true;
            }
        }
        if (ApplyOneAlias(aliases, path, reported)) {
            if (++steps > maxSteps) return kEndless;
            if (IsEscapingPath(path)) return kRefused;
            if (reported) {
                result |= kPathAliasApplied;
                continue;
            }
        }
        if (!patched) return kResolved;
    }
}

// Whether "name:/x", for the name of any entry of either table, resolves without end (or beyond
// the step bound) in either mode: the rule SetAlias refuses by. Every endless resolution passes,
// at the start of a pass, through a path whose mount name is an entry's name.
bool ResolvesEndlesslyFromSomeName(const AliasTableView& aliases, const AliasTableView& patchAliases) {
    ZKKR::ZKAllocator* heap = ZKTX::GetStringSystemAllocator();
    for (const AliasTableView* table : {&aliases, &patchAliases}) {
        for (zk_size_t i = 0; i < table->size(); ++i) {
            const MountEntry& entry = (*table)[i];
            for (bool usePatch : {false, true}) {
                ZKTX::ZKWString probe(entry.name.size(), entry.name.data(), ZKTX::CS_UTF16, heap);
                probe.append(u":/x");
                zk_uint32 result = 0;
                if (ResolveWithTables(aliases, patchAliases, probe, usePatch, result) == kEndless) return true;
            }
        }
    }
    return false;
}

// The same answer from one walk over the entries, for tables whose targets are plain: each leaves
// no mount name, or one mount name followed only by text without colons. A resolution from a name
// then goes from entry to entry, each step decided by the entry just applied and by where in the
// pass it stands (the patch loop, or the alias step of a pass that did or did not apply a patch
// alias), never by the rest of the path. A resolution that never repeats a step takes fewer steps
// than the step bound, so it is endless exactly when it comes back to a step it took, and marking
// each step once answers for all names together, in time linear in the tables.
//
// The rest of the path matters only to containment, which stops a resolution at a path that
// climbs out of a contained root: it can cut a walk short, never lengthen it, so a walk without a
// return is an answer. A walk that returns is endless unless containment cuts it, which needs a
// ".." from some target and an entry named like a contained root (a path under a root without an
// entry ends there anyway): with both, the answer is left to resolving from every name. Names
// with colons and targets with colons after their mount name always take that way.
class AliasStepWalk {
public:
    AliasStepWalk(const AliasTableView& aliases, const AliasTableView& patchAliases, ZKKR::ZKAllocator* heap)
        : m_aliases(aliases),
          m_patchAliases(patchAliases),
          m_aliasCount(aliases.size()),
          m_patchCount(patchAliases.size()),
          m_aliasSteps(ZKStdAllocator<EntryStep>(heap)),
          m_patchSteps(ZKStdAllocator<EntryStep>(heap)),
          m_marks(ZKStdAllocator<zk_uint8>(heap)),
          m_walk(ZKStdAllocator<zk_size_t>(heap)),
          m_plain(true),
          m_mayBeContained(false) {
        bool anyDotDot = false;
        bool anyContainedRoot = false;
        Describe(m_aliases, m_aliasSteps, anyDotDot, anyContainedRoot);
        Describe(m_patchAliases, m_patchSteps, anyDotDot, anyContainedRoot);
        m_mayBeContained = anyDotDot && anyContainedRoot;
    }

    bool IsPlain() const { return m_plain; }
    // Whether containment may cut a walk that returns.
    bool MayBeContained() const { return m_mayBeContained; }

    // Whether the resolution from some entry's name, in either mode, comes back to a step.
    bool FindsEndlessWalk() {
        m_marks.assign(m_patchCount + 3 * m_aliasCount, kUnvisited);
        m_walk.reserve(m_marks.size());
        for (zk_size_t i = 0; i < m_aliasCount; ++i) {
            if (m_aliasSteps[i].nameLength == 0) continue;  // ":/x" is not a mount path
            if (WalkReturns(AliasOnlyNode(i))) return true;
            if (WalkReturns(PassStart(m_aliases[i].name.data(), m_aliases[i].name.size()))) return true;
        }
        for (zk_size_t j = 0; j < m_patchCount; ++j) {
            if (m_patchSteps[j].nameLength == 0) continue;
            if (WalkReturns(PatchNode(j))) return true;  // without patch aliases its name is an alias's or nothing
        }
        return false;
    }

private:
    static constexpr zk_size_t kEnd = AliasTable::kNone;
    enum : zk_uint8 { kUnvisited, kOnWalk, kDone };

    struct EntryStep {
        zk_size_t nameLength;
        zk_size_t nextStart;  // the mount name the target leaves, when leadsOn
        zk_size_t nextLength;
        bool leadsOn;
        bool unreported;  // named "title": ends a pass that applied no patch alias
    };

    void Describe(const AliasTableView& table, std::vector<EntryStep, ZKStdAllocator<EntryStep>>& steps,
                  bool& anyDotDot, bool& anyContainedRoot) {
        steps.resize(table.size());
        for (zk_size_t i = 0; i < table.size(); ++i) {
            const MountEntry& entry = table[i];
            EntryStep& step = steps[i];
            step.nameLength = entry.name.size();
            step.nextStart = 0;
            step.nextLength = 0;
            step.leadsOn = false;
            step.unreported = ZKTX::IsEqualCounted(5, u"title", entry.name);
            if (Contains(entry.name, u':')) m_plain = false;
            if (IsContainedRootName(entry.name.data(), entry.name.size())) anyContainedRoot = true;
            const ZKTX::ZKWString& target = entry.target;
            for (zk_size_t k = 0; k + 1 < target.size(); ++k)
                if (target[k] == u'.' && target[k + 1] == u'.') anyDotDot = true;
            if (!Contains(target, u':')) continue;  // the path that follows has no colon: the end
            const MountName split = SplitMountName(target);
            const zk_size_t replaced = split.start + split.length + 2;
            if (!split.isMountPath || target.size() < replaced) {
                m_plain = false;
                continue;
            }
            for (zk_size_t k = replaced; k < target.size(); ++k)
                if (target[k] == u':') m_plain = false;
            step.leadsOn = true;
            step.nextStart = split.start;
            step.nextLength = split.length;
        }
    }

    static bool Contains(const ZKTX::ZKWString& text, zk_wchar c) {
        for (zk_size_t k = 0; k < text.size(); ++k)
            if (text[k] == c) return true;
        return false;
    }

    // The steps, each a node: applying patch alias j; applying alias i in a pass that has or has
    // not applied a patch alias (resolving with patch aliases); applying alias i without them.
    zk_size_t PatchNode(zk_size_t j) const { return j; }
    zk_size_t AliasNode(zk_size_t i, bool patched) const { return m_patchCount + (patched ? m_aliasCount : 0) + i; }
    zk_size_t AliasOnlyNode(zk_size_t i) const { return m_patchCount + 2 * m_aliasCount + i; }

    // The first step of a pass, with patch aliases, on a path under this mount name.
    zk_size_t PassStart(const zk_wchar* name, zk_size_t length) const {
        const zk_size_t j = m_patchAliases.Find(name, length);
        if (j != kEnd) return PatchNode(j);
        const zk_size_t i = m_aliases.Find(name, length);
        return i != kEnd ? AliasNode(i, false) : kEnd;
    }

    const zk_wchar* NextName(const AliasTableView& table, const EntryStep& step, zk_size_t index) const {
        return table[index].target.data() + step.nextStart;
    }

    zk_size_t Next(zk_size_t node) const {
        if (node < m_patchCount) {
            // The patch loop goes on; when it finds nothing the pass's alias step follows.
            const EntryStep& step = m_patchSteps[node];
            if (!step.leadsOn) return kEnd;
            const zk_wchar* name = NextName(m_patchAliases, step, node);
            const zk_size_t j = m_patchAliases.Find(name, step.nextLength);
            if (j != kEnd) return PatchNode(j);
            const zk_size_t i = m_aliases.Find(name, step.nextLength);
            return i != kEnd ? AliasNode(i, true) : kEnd;
        }
        if (node < AliasOnlyNode(0)) {
            const bool patched = node >= AliasNode(0, true);
            const zk_size_t i = node - AliasNode(0, patched);
            const EntryStep& step = m_aliasSteps[i];
            if ((step.unreported && !patched) || !step.leadsOn) return kEnd;
            return PassStart(NextName(m_aliases, step, i), step.nextLength);
        }
        const zk_size_t i = node - AliasOnlyNode(0);
        const EntryStep& step = m_aliasSteps[i];
        if (step.unreported || !step.leadsOn) return kEnd;
        const zk_size_t next = m_aliases.Find(NextName(m_aliases, step, i), step.nextLength);
        return next != kEnd ? AliasOnlyNode(next) : kEnd;
    }

    // Follows the steps from the node until the resolution ends, reaches a step already known to
    // end, or comes back to a step of this walk (true).
    bool WalkReturns(zk_size_t node) {
        m_walk.clear();
        while (node != kEnd && m_marks[node] == kUnvisited) {
            m_marks[node] = kOnWalk;
            m_walk.push_back(node);
            node = Next(node);
        }
        if (node != kEnd && m_marks[node] == kOnWalk) return true;
        for (zk_size_t each : m_walk) m_marks[each] = kDone;
        return false;
    }

    const AliasTableView& m_aliases;
    const AliasTableView& m_patchAliases;
    const zk_size_t m_aliasCount;
    const zk_size_t m_patchCount;
    std::vector<EntryStep, ZKStdAllocator<EntryStep>> m_aliasSteps;
    std::vector<EntryStep, ZKStdAllocator<EntryStep>> m_patchSteps;
    std::vector<zk_uint8, ZKStdAllocator<zk_uint8>> m_marks;
    std::vector<zk_size_t, ZKStdAllocator<zk_size_t>> m_walk;
    bool m_plain;
    bool m_mayBeContained;
};

bool ResolvesEndlessly(const AliasTableView& aliases, const AliasTableView& patchAliases) {
    AliasStepWalk walk(aliases, patchAliases, GetSystemHeapAllocator());
    if (walk.IsPlain()) {
        if (!walk.FindsEndlessWalk()) return false;
        if (!walk.MayBeContained()) return true;
    }
    return ResolvesEndlesslyFromSomeName(aliases, patchAliases);
}

// Slot counts of the name index stay powers of two.
zk_size_t NameIndexSlotsFor(zk_size_t entries) {
    zk_size_t slots = 16;
    while (slots < 2 * entries) slots *= 2;
    return slots;
}

// The name's UTF-16 units as bytes; the low bits pick the slot.
zk_uint32 HashName(const zk_wchar* name, zk_size_t length) {
    return static_cast<zk_uint32>(ZKKR::HashBytes(name, length * sizeof(zk_wchar)));
}

}  // namespace ZKFileDeviceManagerDetail

namespace {

ZKTX::ZKWString CopyOnHeap(const ZKTX::ZKWString& text, ZKKR::ZKAllocator* heap) {
    return ZKTX::ZKWString(text.size(), text.data(), text.GetEncoding(), heap);
}

// What the disk module installed (SetDiskDeviceHooks); read when a manager is built.
struct DiskDeviceHooks {
    ZKIOD::DiskDeviceCreator create;
    ZKIOD::DiskDeviceDestroyer destroy;
};
DiskDeviceHooks s_diskDeviceHooks = {nullptr, nullptr};

// What the binder module installed (SetBinderImageProviderHooks); read when a manager is built.
struct BinderProviderHooks {
    ZKIOD::ImageProviderCreator binder3;
    ZKIOD::ImageProviderCreator binder4;
};
BinderProviderHooks s_binderProviderHooks = {nullptr, nullptr};

}  // namespace

// ---- The alias tables ------------------------------------------------------------------------

ZKFileDeviceManager::AliasTable::AliasTable(ZKKR::ZKAllocator* heap)
    : m_entries(ZKStdAllocator<MountEntry>(heap)), m_slots(ZKStdAllocator<zk_uint32>(heap)) {}

zk_size_t ZKFileDeviceManager::AliasTable::Find(const zk_wchar* name, zk_size_t length) const {
    if (m_entries.empty()) return kNone;
    const zk_size_t mask = m_slots.size() - 1;
    for (zk_size_t slot = ZKFileDeviceManagerDetail::HashName(name, length) & mask;; slot = (slot + 1) & mask) {
        const zk_uint32 held = m_slots[slot];
        if (held == 0) return kNone;
        if (NameEquals(m_entries[held - 1].name, name, length)) return held - 1;
    }
}

void ZKFileDeviceManager::AliasTable::Append(MountEntry entry) {
    const zk_size_t count = m_entries.size() + 1;
    // A larger index is made before the entry is added, so a failed allocation changes nothing.
    std::vector<zk_uint32, ZKStdAllocator<zk_uint32>> grown(m_slots.get_allocator());
    if (2 * count > m_slots.size()) grown.assign(ZKFileDeviceManagerDetail::NameIndexSlotsFor(count), 0);
    m_entries.push_back(std::move(entry));
    if (grown.empty()) {
        Index(count - 1);
    } else {
        m_slots.swap(grown);
        Reindex();
    }
}

void ZKFileDeviceManager::AliasTable::Replace(zk_size_t index, MountEntry entry) {
    const bool renamed = !NameEquals(m_entries[index].name, entry.name.data(), entry.name.size());
    m_entries[index].name = std::move(entry.name);
    m_entries[index].target = std::move(entry.target);
    if (renamed) Reindex();
}

void ZKFileDeviceManager::AliasTable::Erase(zk_size_t index) {
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    Reindex();
}

void ZKFileDeviceManager::AliasTable::Index(zk_size_t index) {
    const zk_size_t mask = m_slots.size() - 1;
    const MountEntry& entry = m_entries[index];
    zk_size_t slot = ZKFileDeviceManagerDetail::HashName(entry.name.data(), entry.name.size()) & mask;
    while (m_slots[slot] != 0) slot = (slot + 1) & mask;
    m_slots[slot] = static_cast<zk_uint32>(index + 1);
}

void ZKFileDeviceManager::AliasTable::Reindex() {
    std::fill(m_slots.begin(), m_slots.end(), 0u);
    for (zk_size_t i = 0; i < m_entries.size(); ++i) Index(i);
}

// ---- The manager ----------------------------------------------------------------------------

ZKFileDeviceManager::ZKFileDeviceManager()
    : m_devices(GetSystemHeapAllocator()),
      m_providers(GetSystemHeapAllocator()),
      m_defaultDisk(nullptr),
      m_aliases(GetSystemHeapAllocator()),
      m_patchAliases(GetSystemHeapAllocator()),
      m_mounts(ZKStdAllocator<DeviceMountEntry>(GetSystemHeapAllocator())),
      m_binder3Provider(nullptr),
      m_binder4Provider(nullptr),
      m_patchDisabled(0),
      m_destroyDisk(nullptr) {
    AdoptDiskDevice(s_diskDeviceHooks.create, s_diskDeviceHooks.destroy);
    // The binder image providers, asked BND3 first.
    const BinderProviderHooks providers = s_binderProviderHooks;
    if (providers.binder3 != nullptr) m_binder3Provider = providers.binder3();
    if (providers.binder4 != nullptr) m_binder4Provider = providers.binder4();
    if (m_binder3Provider != nullptr) m_providers.push_back(m_binder3Provider);
    if (m_binder4Provider != nullptr) m_providers.push_back(m_binder4Provider);
    m_devices.reserve(kReservedDevices);
    m_mounts.reserve(kReservedMounts);
}

void ZKFileDeviceManager::AdoptDiskDevice(ZKIOD::DiskDeviceCreator create, ZKIOD::DiskDeviceDestroyer destroy) {
    ZKKR::ScopedLock lock(m_lock);
    if (m_defaultDisk != nullptr || create == nullptr) return;
    ZKFileDevice* disk = create();
    if (disk == nullptr) return;
    m_defaultDisk = disk;
    m_destroyDisk = destroy;
    m_devices.insert(m_devices.begin(), disk);
}

ZKFileDeviceManager::~ZKFileDeviceManager() {
    // Owned devices go outright, whatever their reference counts.
    for (auto it = m_mounts.rbegin(); it != m_mounts.rend(); ++it) {
        if (it->owned && it->device != nullptr) {
            void* block = dynamic_cast<void*>(it->device);
            ZKKR::ZKAllocator* heap = ZKKR::GetAllocatorOf(block);
            it->device->~ZKFileDevice();
            heap->Free(block);
        }
    }
    ZKKR::DeleteObject(m_binder4Provider, ZKKR::GetDefaultHeap());
    ZKKR::DeleteObject(m_binder3Provider, ZKKR::GetDefaultHeap());
    if (m_destroyDisk != nullptr) m_destroyDisk(m_defaultDisk);
}

ZKTX::ZKWString ZKFileDeviceManager::ResolvedPath(const ZKTX::ZKWString& written, bool usePatch, zk_uint32* result,
                                                  bool* refused) const {
    ZKTX::ZKWString resolved = CopyOnHeap(written, ZKKR::GetDefaultHeap());
    zk_uint32 bits = 0;
    using namespace ZKFileDeviceManagerDetail;
    const ResolveOutcome outcome = ResolveWithTables(AliasTableView(m_aliases), AliasTableView(m_patchAliases),
                                                     resolved, usePatch && m_patchDisabled == 0, bits);
    if (result != nullptr) *result = bits;
    if (refused != nullptr) *refused = outcome == kRefused;
    return resolved;
}

zk_uint32 ZKFileDeviceManager::ResolvePathAlias(ZKTX::ZKWString& path, bool usePatch, bool* refused) const {
    zk_uint32 result = 0;
    const ZKTX::ZKWString resolved = ResolvedPath(path, usePatch, &result, refused);
    path.assignFrom(resolved);
    return result;
}

bool ZKFileDeviceManager::SetAlias(bool patch, const zk_wchar* name, const zk_wchar* target) {
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    const zk_size_t nameLength = TextLength(name);
    ZKTX::ZKWString entryName(nameLength, name, ZKTX::CS_UTF16, heap);
    ZKTX::ZKWString entryTarget(TextLength(target), target, ZKTX::CS_UTF16, heap);
    if (!entryTarget.empty() && entryTarget.back() != u'/' && entryTarget.back() != u'\\') entryTarget.push_back(u'/');

    AliasTable& table = patch ? m_patchAliases : m_aliases;
    zk_size_t existing = AliasTable::kNone;
    if (!patch) {
        existing = table.Find(name, nameLength);
    } else {
        for (zk_size_t i = 0; i < table.size() && existing == AliasTable::kNone; ++i)
            if (NameEqualsIgnoringCase(table[i].name, name, nameLength)) existing = i;
    }

    // "name:/" as the target removes the alias.
    if (entryTarget.size() == nameLength + 2 && entryTarget.compare(0, nameLength, name, nameLength) == 0 &&
        entryTarget[nameLength] == u':' && entryTarget[nameLength + 1] == u'/') {
        if (existing != AliasTable::kNone) table.Erase(existing);
        return true;
    }

    // Refuse the change when any path would then resolve without end (a chain back to the name,
    // also across the two tables); it is checked on the tables as it would leave them.
    using namespace ZKFileDeviceManagerDetail;
    MountEntry entry{std::move(entryName), std::move(entryTarget)};
    const AliasTableView changed(table, existing != AliasTable::kNone ? existing : table.size(), entry);
    const bool endless = patch ? ResolvesEndlessly(AliasTableView(m_aliases), changed)
                               : ResolvesEndlessly(changed, AliasTableView(m_patchAliases));
    if (endless) return false;
    if (existing != AliasTable::kNone)
        table.Replace(existing, std::move(entry));
    else
        table.Append(std::move(entry));
    return true;
}

ZKFileDevice* ZKFileDeviceManager::FindDevice(const ZKTX::ZKWString& path) {
    ZKKR::ScopedLock lock(m_lock);
    const MountName split = SplitMountName(path);
    if (!split.isMountPath) return nullptr;
    for (const DeviceMountEntry& entry : m_mounts)
        if (NameEquals(entry.name, path.data() + split.start, split.length)) return entry.device;
    return nullptr;
}

bool ZKFileDeviceManager::IsMountedDevice(const ZKFileDevice* device) const {
    for (const DeviceMountEntry& entry : m_mounts)
        if (entry.device == device) return true;
    return false;
}

ZKFileOperator* ZKFileDeviceManager::AskUnmountedDevices(const ZKTX::ZKWString& resolved, const zk_wchar* written,
                                                         FileHandle* owner, ZKKR::ZKAllocator* heap) {
    for (ZKFileDevice* device : m_devices) {
        if (device == nullptr || IsMountedDevice(device)) continue;
        ZKFileOperator* made = device->CreateOperator(resolved, written, owner, heap, false);
        if (made != nullptr) return made;
    }
    return nullptr;
}

ZKFileOperator* ZKFileDeviceManager::CreateOperator(const ZKTX::ZKWString& written, FileHandle* owner,
                                                    ZKKR::ZKAllocator* heap, bool usePatch, zk_int32* error) {
    zk_int32 unused = 0;
    zk_int32& code = error != nullptr ? *error : unused;
    if (usePatch && m_patchDisabled) {
        code = kStreamErrorNotFound;
        return nullptr;
    }
    // Before the resolved copy, which a long enough path would not get.
    if (written.size() > kMaxPathLength) {
        code = kStreamErrorNameTooLong;
        return nullptr;
    }
    zk_uint32 result = 0;
    bool refused = false;
    const ZKTX::ZKWString resolved = ResolvedPath(written, usePatch, &result, &refused);
    if (refused) {
        code = kStreamErrorAccessDenied;
        return nullptr;
    }
    if (usePatch && (result & kPatchAliasApplied) == 0) {
        code = kStreamErrorNotFound;
        return nullptr;
    }

    ZKKR::ScopedLock lock(m_lock);
    ZKFileDevice* device = FindDevice(resolved);
    ZKFileOperator* made = nullptr;
    if (device != nullptr) {
        made = device->CreateOperator(resolved, written.c_str(), owner, heap, false);
    } else {
        const MountName split = SplitMountName(resolved);
        if (split.isMountPath && IsDriveLetter(resolved, split)) {
            // Drive letters name nothing here; a path from data must not reach the disk by one.
            code = kStreamErrorAccessDenied;
            return nullptr;
        }
        made = AskUnmountedDevices(resolved, written.c_str(), owner, heap);
    }
    code = made != nullptr ? kStreamErrorNone : kStreamErrorNotFound;
    return made;
}

bool ZKFileDeviceManager::Mount(const zk_wchar* name, ZKFileDevice* device, bool owned) {
    ZKKR::ScopedLock lock(m_lock);
    bool registered = false;
    for (ZKFileDevice* each : m_devices)
        if (each == device) registered = true;
    if (!registered) m_devices.push_back(device);
    if (owned && device != nullptr) {
        device->EnableReferenceCount();
        device->AddRef();
    }
    const zk_size_t nameLength = TextLength(name);
    for (DeviceMountEntry& entry : m_mounts) {
        if (NameEquals(entry.name, name, nameLength)) {
            entry.device = device;
            entry.owned = owned ? 1 : 0;
            return true;
        }
    }
    m_mounts.push_back(DeviceMountEntry{ZKTX::ZKWString(nameLength, name, ZKTX::CS_UTF16, GetSystemHeapAllocator()),
                                        device, owned ? 1u : 0u});
    return true;
}

bool ZKFileDeviceManager::MountImage(const zk_wchar* name, const zk_wchar* imagePath, bool owned,
                                     const BinderDeviceOptions* options) {
    ZKKR::ScopedLock lock(m_lock);
    for (ZKFileDeviceImageSPI* provider : m_providers) {
        if (provider == nullptr) continue;
        const ZKTX::ZKWString copy(TextLength(imagePath), imagePath, ZKTX::CS_UTF16, ZKKR::GetDefaultHeap());
        ZKFileDevice* device = provider->CreateDevice(copy, options);
        if (device != nullptr) return Mount(name, device, owned);
    }
    return false;
}

ZKFileDevice* ZKFileDeviceManager::Unmount(const zk_wchar* name) {
    ZKKR::ScopedLock lock(m_lock);
    const zk_size_t nameLength = TextLength(name);
    for (auto entry = m_mounts.begin(); entry != m_mounts.end(); ++entry) {
        if (!NameEquals(entry->name, name, nameLength)) continue;
        ZKFileDevice* device = entry->device;
        const bool owned = entry->owned != 0;
        for (ZKFileDevice*& each : m_devices) {
            if (each == device) {
                m_devices.erase(&each);
                break;
            }
        }
        m_mounts.erase(entry);
        if (owned) {
            if (device != nullptr) device->Release();
            return nullptr;
        }
        return device;
    }
    return nullptr;
}

zk_int32 ZKFileDeviceManager::GetMediaType(const zk_wchar* path, bool usePatch) {
    const ZKTX::ZKWString written(TextLength(path), path, ZKTX::CS_UTF16, ZKKR::GetDefaultHeap());
    bool refused = false;
    const ZKTX::ZKWString resolved = ResolvedPath(written, usePatch, nullptr, &refused);
    if (refused) return kFileMediaUnknown;
    ZKKR::ScopedLock lock(m_lock);
    ZKFileDevice* device = FindDevice(resolved);
    if (device != nullptr) return device->GetMediaType(resolved, usePatch);
    const MountName split = SplitMountName(resolved);
    if (split.isMountPath && IsDriveLetter(resolved, split)) return kFileMediaUnknown;
    for (ZKFileDevice* each : m_devices) {
        if (each == nullptr || IsMountedDevice(each)) continue;
        const zk_int32 type = each->GetMediaType(resolved, usePatch);
        if (type != kFileMediaUnknown) return type;
    }
    return kFileMediaUnknown;
}

bool ZKFileDeviceManager::GetNativeLocation(const zk_wchar* path, NativeFileLocation* location) {
    if (location == nullptr) return false;
    const zk_size_t length = TextLength(path);
    location->offset = 0;
    location->nativePath.assign(path, length);
    location->nativePath.SetEncoding(ZKTX::CS_UTF16);

    const ZKTX::ZKWString written(length, path, ZKTX::CS_UTF16, ZKKR::GetDefaultHeap());
    for (bool usePatch : {false, true}) {
        zk_uint32 result = 0;
        bool refused = false;
        const ZKTX::ZKWString resolved = ResolvedPath(written, usePatch, &result, &refused);
        if (refused) return false;
        if (usePatch && (result & kPatchAliasApplied) == 0) return false;
        // Held across the device's answer, so no other thread's unmount releases it meanwhile.
        ZKKR::ScopedLock lock(m_lock);
        ZKFileDevice* device = FindDevice(resolved);
        if (device == nullptr) continue;
        if (device->GetNativeLocation(resolved, location->nativePath, location->offset)) return true;
        if (usePatch) return false;
    }
    return false;
}

zk_int32 ZKFileDeviceManager::IndexOfMountedDevice(const zk_wchar* name) {
    ZKKR::ScopedLock lock(m_lock);
    const zk_size_t nameLength = TextLength(name);
    for (const DeviceMountEntry& entry : m_mounts) {
        if (!NameEquals(entry.name, name, nameLength)) continue;
        if (entry.device == nullptr) return -1;
        for (zk_size_t i = 0; i < m_devices.size(); ++i)
            if (m_devices[i] == entry.device) return static_cast<zk_int32>(i);
        return -1;
    }
    return -1;
}

// ---- The process's manager ------------------------------------------------------------------

namespace {

alignas(ZKFileDeviceManager) unsigned char s_managerStorage[sizeof(ZKFileDeviceManager)];
ZKFileDeviceManager* s_manager = nullptr;
bool s_managerDestroyed = false;
ZKUT::ZKSingletonExitEntry s_managerExitEntry = {&ZKIOD::DestroyFileDeviceManager, nullptr, false};

alignas(ZKFileSystem) unsigned char s_fileSystemStorage[sizeof(ZKFileSystem)];
ZKFileSystem* s_fileSystem = nullptr;
void DestroyFileSystem() { __atomic_store_n(&s_fileSystem, static_cast<ZKFileSystem*>(nullptr), __ATOMIC_RELEASE); }
ZKUT::ZKSingletonExitEntry s_fileSystemExitEntry = {&DestroyFileSystem, nullptr, false};

ZKFileDeviceManager* Manager() { return GetFileDeviceManager(); }

}  // namespace

ZKFileDeviceManager* GetFileDeviceManager() {
    ZKFileDeviceManager* manager = __atomic_load_n(&s_manager, __ATOMIC_ACQUIRE);
    if (manager != nullptr) return manager;
    ZKKR::ScopedLock lock(ZKKR::GetStaticInitMutex());
    if (__atomic_load_n(&s_manager, __ATOMIC_RELAXED) == nullptr) {
        s_managerDestroyed = false;
        ZKFileDeviceManager* made = ::new (static_cast<void*>(s_managerStorage)) ZKFileDeviceManager();
        __atomic_store_n(&s_manager, made, __ATOMIC_RELEASE);
        ZKUT::AddSingletonExitEntry(&s_managerExitEntry);
    }
    return __atomic_load_n(&s_manager, __ATOMIC_RELAXED);
}

ZKFileSystem* GetFileSystem() {
    ZKFileSystem* system = __atomic_load_n(&s_fileSystem, __ATOMIC_ACQUIRE);
    if (system != nullptr) return system;
    ZKKR::ScopedLock lock(ZKKR::GetStaticInitMutex());
    if (__atomic_load_n(&s_fileSystem, __ATOMIC_RELAXED) == nullptr) {
        ZKFileSystem* made = ::new (static_cast<void*>(s_fileSystemStorage)) ZKFileSystem();
        __atomic_store_n(&s_fileSystem, made, __ATOMIC_RELEASE);
        ZKUT::AddSingletonExitEntry(&s_fileSystemExitEntry);
    }
    return __atomic_load_n(&s_fileSystem, __ATOMIC_RELAXED);
}

// ---- The facade -----------------------------------------------------------------------------

ZKFileOperator* CreateFileOperator(ZKTX::ZKWString& path, FileHandle* owner, ZKKR::ZKAllocator* heap,
                                   zk_int32* error) {
    ZKFileOperator* made = Manager()->CreateOperator(path, owner, heap, false, error);
    if (made != nullptr) path.assignFrom(made->GetPathString());
    return made;
}

ZKFileOperator* CreatePatchFileOperator(ZKTX::ZKWString& path, FileHandle* owner, ZKKR::ZKAllocator* heap,
                                        zk_int32* error) {
    ZKFileOperator* made = Manager()->CreateOperator(path, owner, heap, true, error);
    if (made != nullptr) path.assignFrom(made->GetPathString());
    return made;
}

bool IsPatchedPath(const zk_wchar* path) {
    ZKFileDeviceManager* manager = Manager();
    if (!manager->IsPatchSystemEnabled()) return false;
    const ZKTX::ZKWString written(TextLength(path), path, ZKTX::CS_UTF16, ZKKR::GetDefaultHeap());
    zk_uint32 result = 0;
    manager->ResolvedPath(written, true, &result);
    return (result & kPatchAliasApplied) != 0;
}

zk_uint32 ResolvePathAlias(ZKTX::ZKWString& path, bool usePatch) { return Manager()->ResolvePathAlias(path, usePatch); }

ZKFileDevice* FindFileDevice(const ZKTX::ZKWString& path) { return Manager()->FindDevice(path); }

bool MountFileDevice(const zk_wchar* name, ZKFileDevice* device, bool owned) {
    return Manager()->Mount(name, device, owned);
}

bool MountFileDeviceImage(const zk_wchar* name, const zk_wchar* imagePath, bool owned,
                          const BinderDeviceOptions* options) {
    return Manager()->MountImage(name, imagePath, owned, options);
}

ZKFileDevice* UnmountFileDevice(const zk_wchar* name) { return Manager()->Unmount(name); }

bool SetPathAlias(const zk_wchar* name, const zk_wchar* target) { return Manager()->SetAlias(false, name, target); }

bool SetPatchPathAlias(const zk_wchar* name, const zk_wchar* target) { return Manager()->SetAlias(true, name, target); }

void SetPatchSystemEnabled(bool enabled) { Manager()->SetPatchSystemEnabled(enabled); }

bool IsPatchSystemEnabled() { return Manager()->IsPatchSystemEnabled(); }

zk_int32 GetFileMediaType(const zk_wchar* path, bool usePatch) { return Manager()->GetMediaType(path, usePatch); }

bool GetNativeFileLocation(const zk_wchar* path, NativeFileLocation* location) {
    return Manager()->GetNativeLocation(path, location);
}

ZKFileDevice* GetDefaultDiskDevice() { return Manager()->GetDefaultDiskDevice(); }

void SetDefaultDiskDevice(ZKFileDevice* device) { Manager()->SetDefaultDiskDevice(device); }

zk_int32 GetFileDeviceCount() { return static_cast<zk_int32>(Manager()->GetDevices().size()); }

ZKFileDevice* GetFileDevice(zk_int32 index) { return Manager()->GetDevices()[static_cast<zk_size_t>(index)]; }

bool HasFileDevice(ZKFileDevice* device) { return IndexOfFileDevice(device) >= 0; }

zk_int32 IndexOfFileDevice(ZKFileDevice* device) {
    ZKUT::PODVector<ZKFileDevice*>& devices = Manager()->GetDevices();
    for (zk_size_t i = 0; i < devices.size(); ++i)
        if (devices[i] == device) return static_cast<zk_int32>(i);
    return -1;
}

zk_int32 IndexOfMountedFileDevice(const zk_wchar* name) { return Manager()->IndexOfMountedDevice(name); }

void InsertFileDevice(ZKFileDevice* device, zk_int32 index) {
    ZKUT::PODVector<ZKFileDevice*>& devices = Manager()->GetDevices();
    if (index == -1 || static_cast<zk_size_t>(index) >= devices.size()) {
        if (index >= -1) devices.push_back(device);
        return;
    }
    if (index < 0) return;
    devices.insert(devices.begin() + index, device);
}

bool RemoveFileDevice(ZKFileDevice* device) {
    ZKUT::PODVector<ZKFileDevice*>& devices = Manager()->GetDevices();
    for (ZKFileDevice*& each : devices) {
        if (each == device) {
            devices.erase(&each);
            return true;
        }
    }
    return false;
}

bool MoveFileDevice(ZKFileDevice* device, zk_int32 index) {
    ZKUT::PODVector<ZKFileDevice*>& devices = Manager()->GetDevices();
    if (index < 0 || static_cast<zk_size_t>(index) >= devices.size()) return false;
    const zk_int32 from = IndexOfFileDevice(device);
    if (from < 0) return false;
    std::swap(devices[static_cast<zk_size_t>(from)], devices[static_cast<zk_size_t>(index)]);
    return true;
}

bool AddFileDeviceImageSPI(ZKFileDeviceImageSPI* provider, zk_int32 index) {
    ZKUT::PODVector<ZKFileDeviceImageSPI*>& providers = Manager()->GetImageProviders();
    if (index == -1) {
        providers.push_back(provider);
        return false;
    }
    if (index < 0) return false;
    if (static_cast<zk_size_t>(index) < providers.size() && providers[static_cast<zk_size_t>(index)] != nullptr)
        return true;
    const zk_size_t at = static_cast<zk_size_t>(index) < providers.size() ? static_cast<zk_size_t>(index) : providers.size();
    providers.insert(providers.begin() + at, provider);
    return false;
}

}  // namespace ZKIO

namespace ZKIOD {

void SetDiskDeviceHooks(DiskDeviceCreator create, DiskDeviceDestroyer destroy) {
    ZKIO::s_diskDeviceHooks.create = create;
    ZKIO::s_diskDeviceHooks.destroy = destroy;
    // Whatever touched a file before the module was registered has already built the manager;
    // without this it would serve no plain path for the rest of the process.
    ZKIO::ZKFileDeviceManager* manager = __atomic_load_n(&ZKIO::s_manager, __ATOMIC_ACQUIRE);
    if (manager != nullptr) manager->AdoptDiskDevice(create, destroy);
}

void SetBinderImageProviderHooks(ImageProviderCreator binder3, ImageProviderCreator binder4) {
    ZKIO::s_binderProviderHooks.binder3 = binder3;
    ZKIO::s_binderProviderHooks.binder4 = binder4;
}

void DestroyFileDeviceManager() {
    ZKIO::ZKFileDeviceManager* manager = __atomic_load_n(&ZKIO::s_manager, __ATOMIC_ACQUIRE);
    if (ZKIO::s_managerDestroyed || manager == nullptr) return;
    manager->~ZKFileDeviceManager();
    __atomic_store_n(&ZKIO::s_manager, static_cast<ZKIO::ZKFileDeviceManager*>(nullptr), __ATOMIC_RELEASE);
    ZKIO::s_managerDestroyed = true;
}

}  // namespace ZKIOD
