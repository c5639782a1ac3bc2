/*
 * Keeps one process-wide pointer to an open binder and answers look-ups by file name from it.
 * LookUp loads the pointer, seeks the name and fills a record that either points into the binder's
 * bytes or owns an inflated copy. The pointer is not an owning one, so whoever installs a binder
 * has to clear the hook before deleting it.
 */
#include "Framework/Source/Resource/RegulationBinderHooks.h"

#include <atomic>

#include "ClassLibrary/Core/Text/ZKPathUtil.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"

namespace RegulationBinderHooks {

namespace RegulationBinderHooksDetail {
// Release on store pairs with acquire on load: a thread that sees the pointer also sees the binder
// as it was opened.
std::atomic<BinderMemoryReader*> g_binder{nullptr};
}  // namespace RegulationBinderHooksDetail

BinderMemoryReader* GetRegulationBinder() {
    return RegulationBinderHooksDetail::g_binder.load(std::memory_order_acquire);
}

void SetRegulationBinder(BinderMemoryReader* binder) {
    RegulationBinderHooksDetail::g_binder.store(binder, std::memory_order_release);
}

RegulationEntryState LookUp(const zk_wchar* path, RegulationEntry& entry) {
    entry.state = kRegulationEntryAbsent;
    entry.data = nullptr;
    entry.size = 0;
    entry.inflated.Free();
    BinderMemoryReader* binder = GetRegulationBinder();
    if (binder == nullptr || path == nullptr) return entry.state;
    const zk_wchar* fileName = ZKTX::FindFileName(path);
    if (fileName == nullptr) fileName = path;
    if (!binder->SeekEntryByName(fileName)) return entry.state;

    // From here the name is known to exist, so every early return says unreadable, and LoadEntry
    // then completes with null instead of sending the caller to its own file.
    entry.state = kRegulationEntryUnreadable;
    const zk_uint64 size = binder->GetEntrySize();
    // Checked before the narrowing below, where 0x100000010 would become 0x10.
    if (size > 0xFFFFFFFFu) return entry.state;
    if (binder->IsEntryCompressed()) {
        // The stored bytes are a deflate stream: handing them on with the inflated size would read
        // past them, so the entry is inflated into a block of its own.
        if (size == 0 || binder->ReadEntry(entry.inflated) != size) {
            entry.inflated.Free();
            return entry.state;
        }
        entry.state = kRegulationEntryInflated;
        entry.data = entry.inflated.GetData();
        entry.size = static_cast<zk_uint32>(size);
        return entry.state;
    }
    const void* data = binder->GetEntryData();
    if (data == nullptr) return entry.state;
    entry.state = kRegulationEntryStored;
    entry.data = data;
    entry.size = static_cast<zk_uint32>(size);
    return entry.state;
}

}  // namespace RegulationBinderHooks
