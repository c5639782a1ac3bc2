// The application's regulation binder as the typed resources see it: the BND4 image of the
// regulation file, opened in memory, which the regulation resource installs once it has read the
// file. Parameter tables, event-maker files and messages look their file name up in it before
// they read a file of their own. A settable hook (null before the regulation is loaded), so the
// resources work before the application exists and tests install a binder of their own.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Memory/Memory.h"

class BinderMemoryReader;

namespace RegulationBinderHooks {

// The installed binder, or null. Default: none.
BinderMemoryReader* GetRegulationBinder();
// Installs the binder (null removes it). The binder and its bytes must outlive every load that
// refers to them: resources that took their bytes from it keep pointing into it until unloaded.
void SetRegulationBinder(BinderMemoryReader* binder);

// What a look-up found for one file.
enum RegulationEntryState : zk_int32 {
    kRegulationEntryAbsent = 0,      // no binder installed, or no entry of that file name
    kRegulationEntryStored = 1,      // data refers to the binder's own bytes
    kRegulationEntryInflated = 2,    // data is a copy this record owns (the entry was compressed)
    kRegulationEntryUnreadable = 3,  // the entry exists but its bytes cannot be delivered
};

// One look-up's answer. The inflated copy lives as long as the record.
struct RegulationEntry {
    explicit RegulationEntry(ZKKR::ZKAllocator* allocator) : inflated(allocator) {}
    RegulationEntryState state = kRegulationEntryAbsent;
    const void* data = nullptr;
    zk_uint32 size = 0;
    Memory inflated;
};

// Looks the file-name part of path (the text after the last '/' or '\\'; the whole path without
// one) up in the installed binder. A stored entry is referred to as it lies in the binder; a
// compressed one is inflated into the record's block on its allocator (null: the system heap).
// An entry whose bytes pass the binder's data, or whose size passes 32 bits, is unreadable.
RegulationEntryState LookUp(const zk_wchar* path, RegulationEntry& entry);

// The regulation-first load the typed resources share. When the binder holds the file of path,
// complete(data, size, stored) runs while the look-up's bytes live (stored: they are the binder's
// own and outlive the call; an unreadable entry gives null, which fails the load as a failed read
// does) and the answer is true. False, having called nothing, when the binder lacks the file: the
// caller reads its own.
template <class Complete>
bool LoadEntry(const zk_wchar* path, ZKKR::ZKAllocator* allocator, Complete complete) {
    RegulationEntry entry(allocator);
    const RegulationEntryState state = LookUp(path, entry);
    if (state == kRegulationEntryAbsent) return false;
    complete(const_cast<void*>(entry.data), entry.size, state == kRegulationEntryStored);
    return true;
}

}  // namespace RegulationBinderHooks
