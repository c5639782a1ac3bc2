/*
 * Holds a process-wide list of entry pointers that is searched linearly by id.
 */
#include "Title/Source/Game/Character/Ai/ChrAiGeneratorEntryStandIns.h"

namespace ChrAiGeneratorEntriesDetail {

std::vector<ChrAiGeneratorEntry*>& Table() {
    static std::vector<ChrAiGeneratorEntry*> table;
    return table;
}

}  // namespace ChrAiGeneratorEntriesDetail

// Duplicates are kept and Find returns the earliest match; null is refused here because Find
// dereferences each pointer without a test.
void ChrAiGeneratorEntries::Register(ChrAiGeneratorEntry* entry) {
    if (entry != nullptr) ChrAiGeneratorEntriesDetail::Table().push_back(entry);
}

void ChrAiGeneratorEntries::Clear() { ChrAiGeneratorEntriesDetail::Table().clear(); }

ChrAiGeneratorEntry* ChrAiGeneratorEntries::Find(zk_uint32 id) {
    for (ChrAiGeneratorEntry* entry : ChrAiGeneratorEntriesDetail::Table())
        if (entry->id == id) return entry;
    return nullptr;
}

const std::vector<ChrAiGeneratorEntry*>& ChrAiGeneratorEntries::All() { return ChrAiGeneratorEntriesDetail::Table(); }
