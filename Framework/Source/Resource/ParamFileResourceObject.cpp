/*
 * Holds a checked parameter table either as its own copy or as a view of the regulation binder's
 * bytes. Tables that view the binder are tracked in a process-wide list, which lets RepointAll
 * move them to another binder and lets patches be checked and announced. Each change of bytes
 * gives the table a new generation number. RepointAll has to run while the old binder's bytes are
 * still alive, because a table without a usable new entry copies them.
 */
#include "Framework/Source/Resource/ParamFileResourceObject.h"

#include <algorithm>
#include <vector>

#include "ClassLibrary/Core/Text/ZKPathUtil.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Framework/Source/Resource/RegulationBinderHooks.h"

ParamFileResourceObject::ParamFileResourceObject(const zk_wchar* path, const zk_wchar* name,
                                                 ZKKR::ZKAllocator* allocator)
    : FileResourceObject(path, name, allocator), m_block(allocator), m_copy(true) {}

ParamFileResourceObject::~ParamFileResourceObject() { m_block.Free(); }

bool ParamFileResourceObject::OnFileRead(void* data, zk_uint32 size) {
    NoteBytesChanged();
    // The old table goes before the new bytes are checked, so a failed read leaves the object
    // empty.
    m_block.Free();
    // Game code searches tables without checking them, so a table that the search could leave is
    // never kept.
    if (data == nullptr || !ParamTable::CheckImage(data, size)) {
        SetFailureCause("the table fails its checks");
        return false;
    }
    if (!m_copy) {
        // The block only points at the caller's bytes here, so they must outlive this object's use
        // of them.
        m_block.Set(data, size, false);
        return true;
    }
    return m_block.CopyFrom(data, size);
}

void ParamFileResourceObject::NoteBytesChanged() {
    // Main thread only, like every resource.
    static zk_uint64 last = 0;
    // One counter serves all tables, so a number is not shared by two of them: if one table takes
    // 7, the next change anywhere takes 8.
    m_generation = ++last;
}

zk_uint32 ParamFileResourceObject::GetMainMemorySize() const { return static_cast<zk_uint32>(m_block.GetSize()); }

void ParamFileResourceObject::DoUnload() {
    NoteBytesChanged();
    m_block.Free();
    ReleaseReadOperation();
}

void ParamFileResourceObject_ForRegulation::DoLoad() {
    // Only the binder's own bytes outlive the look-up: a file read or an inflated copy is copied.
    SetCopy(true);
    // The copy mode has to be set before the read completes, since OnFileRead chooses between view
    // and copy by it.
    auto complete = [this](void* data, zk_uint32 size, bool stored) {
        SetCopy(!stored);
        OnReadComplete(data, size, nullptr);
    };
    if (!RegulationBinderHooks::LoadEntry(GetPath(), GetFileDataAllocator(), complete))
        FileResourceObject::DoLoad();
}

namespace ParamFileResourceObjectDetail {
// The tables that view a regulation's bytes; main thread only, like the resources.
std::vector<ParamFileResourceObject_ForRegulation*>& Backed() {
    static std::vector<ParamFileResourceObject_ForRegulation*> backed;
    return backed;
}
}  // namespace ParamFileResourceObjectDetail

ParamFileResourceObject_ForRegulation::~ParamFileResourceObject_ForRegulation() { Track(false); }

// Safe to repeat: a table is listed at most once, and removing an unlisted one does nothing.
void ParamFileResourceObject_ForRegulation::Track(bool backed) {
    std::vector<ParamFileResourceObject_ForRegulation*>& list = ParamFileResourceObjectDetail::Backed();
    const auto it = std::find(list.begin(), list.end(), this);
    if (backed && it == list.end()) list.push_back(this);
    if (!backed && it != list.end()) list.erase(it);
}

bool ParamFileResourceObject_ForRegulation::OnFileRead(void* data, zk_uint32 size) {
    const bool ok = ParamFileResourceObject::OnFileRead(data, size);
    // Judged after the read, so a table that now holds its own copy, or nothing, leaves the list.
    Track(IsRegulationBacked());
    return ok;
}

void ParamFileResourceObject_ForRegulation::DoUnload() {
    Track(false);
    ParamFileResourceObject::DoUnload();
}

bool ParamFileResourceObject_ForRegulation::ReloadFromRegulation(BinderMemoryReader* binder) {
    if (binder == nullptr || !IsRegulationBacked()) return false;
    const zk_wchar* fileName = ZKTX::FindFileName(GetPath());
    if (fileName == nullptr) fileName = GetPath();
    // A compressed entry has no plain bytes in the binder that a table could view.
    if (!binder->SeekEntryByName(fileName) || binder->IsEntryCompressed()) return false;
    const void* data = binder->GetEntryData();
    const zk_uint64 size = binder->GetEntrySize();
    // Checked here as well because OnFileRead drops the current bytes first; a bad entry must
    // leave the old view in place for RepointAll to copy.
    if (data == nullptr || size > 0xFFFFFFFFu || !ParamTable::CheckImage(data, static_cast<zk_uint32>(size))) return false;
    return OnFileRead(const_cast<void*>(data), static_cast<zk_uint32>(size));
}

void ParamFileResourceObject_ForRegulation::RepointAll(BinderMemoryReader* binder) {
    // Works on a copy of the list, because the reads below can remove tables from the tracked one.
    const std::vector<ParamFileResourceObject_ForRegulation*> tables = ParamFileResourceObjectDetail::Backed();
    for (ParamFileResourceObject_ForRegulation* table : tables) {
        if (table->ReloadFromRegulation(binder)) continue;
        // The old bytes are still alive here: the table keeps them as its own copy.
        void* old = table->GetMemory().GetData();
        // Taken before OnFileRead, which frees the block and with it the recorded size.
        const zk_uint32 size = static_cast<zk_uint32>(table->GetMemory().GetSize());
        table->SetCopy(true);
        table->OnFileRead(old, size);
    }
}

bool ParamFileResourceObject_ForRegulation::AcceptsPatch(const void* data, const void* bytes, zk_uint32 size) {
    for (const ParamFileResourceObject_ForRegulation* table : ParamFileResourceObjectDetail::Backed()) {
        // Game code searches a loaded table without bounds, so patched bytes are checked as loaded ones.
        if (table->GetMemory().GetData() == data) return ParamTable::CheckImage(bytes, size);
    }
    // Bytes that no tracked table starts at are accepted without a table check.
    return true;
}

// A patch in place leaves pointer and size as they were, so the new generation is what shows that
// the contents changed.
void ParamFileResourceObject_ForRegulation::NotePatched(const void* data) {
    for (ParamFileResourceObject_ForRegulation* table : ParamFileResourceObjectDetail::Backed())
        if (table->GetMemory().GetData() == data) table->NoteBytesChanged();
}
