/*
 * Keeps the identity tables of one run: the saving side maps object addresses to ids, the loading
 * side maps ids back to objects and records which of them an owning member took. Loaded objects
 * sit in a table indexed by id when the header gave a size, otherwise in a vector sorted by id;
 * the id lookups test m_idTable.empty() to choose, so Begin must run before the first
 * registration. Lack of memory ends the run through Fail, while a duplicate id or a second owner
 * comes back as false.
 */
#include "ClassLibrary/Serialize/Archive/ZKArchive.h"

#include <algorithm>
#include <functional>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeHeap.h"

namespace ZKSZ {

ZKArchive::ZKArchive(ZKSerializer* serializer) : m_serializer(serializer), m_deferred(serializer->GetHeap()) {}

ZKArchive::~ZKArchive() {}

void ZKArchive::AddDeferredPointer(const DeferredPointerRecord& record) {
    bool added = ZKKR::TransactionPoint([&] { m_deferred.push_back(record); });
    if (!added) m_serializer->Fail(kSerializeResourceFailed);
}

ZKOArchive::ZKOArchive(ZKSerializer* serializer, ZKArchiveSaver* saver)
    : ZKArchive(serializer), m_saver(saver), m_ids(serializer->GetHeap()) {}

ZKOArchive::~ZKOArchive() { ZKSZD::DeleteFromOwningHeap(m_saver); }

bool ZKOArchive::RegisterForSave(const void* object) {
    if (object == nullptr) return true;
    if (m_ids.contains(object)) return false;
    // Ids count entries, so they start at 1 and 0 stays for null. With two objects recorded the
    // next gets 3; if GetId was asked for null in between, that entry counts too and the next gets
    // 4.
    const zk_uint32 id = static_cast<zk_uint32>(m_ids.size()) + 1;
    m_ids[object] = id;
    return true;
}

zk_uint32 ZKOArchive::GetId(const void* object) {
    // operator[] enters an unknown address (a null pointer) with 0.
    return m_ids[object];
}

ZKIArchive::ZKIArchive(ZKSerializer* serializer, ZKArchiveLoader* loader)
    : ZKArchive(serializer),
      m_loader(loader),
      m_owned(serializer->GetHeap()),
      m_ids(serializer->GetHeap()),
      m_idTable(serializer->GetHeap()) {}

ZKIArchive::~ZKIArchive() { ZKSZD::DeleteFromOwningHeap(m_loader); }

bool ZKIArchive::Begin() {
    ArchiveHeader header = {0, 0};
    // A header that gives no sizes leaves the zeros set above; the id table then stays empty and
    // ids go to m_ids.
    const bool ok = m_loader->ReadHeader(header);
    ReserveDeferred(header.deferredCount);
    const zk_size_t bytes = static_cast<zk_size_t>(header.idTableSize) * sizeof(ZKRF::ZKInstancePair);
    if (!m_idTable.TryResizeZeroed(bytes)) m_serializer->Fail(kSerializeCreateFailed);
    return ok;
}

bool ZKIArchive::End() {
    const bool ok = m_loader->EndDocument();
    ClearDeferredPointers();
    return ok;
}

bool ZKIArchive::RegisterLoaded(zk_uint32 id, void* object, ZKRF::ZKRuntimeClass* runtimeClass) {
    if (object == nullptr) return true;
    const ZKRF::ZKInstancePair entry = {runtimeClass, object};
    if (!m_idTable.empty()) {
        // A null object marks a free entry. A table of 4 entries takes ids 0 to 3, each once until
        // ForgetLoaded empties it.
        if (id >= m_idTable.size() || m_idTable[id].object != nullptr) return false;
        m_idTable[id] = entry;
        return true;
    }
    LoadedEntry* at = FindIdPosition(id);
    if (at != m_ids.end() && at->id == id) return false;
    const LoadedEntry added = {id, entry};
    if (m_ids.TryInsert(at, &added, &added + 1) == nullptr) m_serializer->Fail(kSerializeResourceFailed);
    return true;
}

// Binary search by id: over ids 2, 5, 9, asking for 6 gives the entry of 9 and asking for 10 gives
// the end, so callers compare the id before they use the entry.
ZKIArchive::LoadedEntry* ZKIArchive::FindIdPosition(zk_uint32 id) const {
    LoadedEntry* first = const_cast<LoadedEntry*>(m_ids.begin());
    LoadedEntry* last = const_cast<LoadedEntry*>(m_ids.end());
    return std::lower_bound(first, last, id, [](const LoadedEntry& entry, zk_uint32 key) { return entry.id < key; });
}

ZKRF::ZKInstancePair ZKIArchive::FindLoadedInstance(zk_uint32 id) const {
    const ZKRF::ZKInstancePair none = {nullptr, nullptr};
    if (!m_idTable.empty()) return id < m_idTable.size() ? m_idTable[id] : none;
    const LoadedEntry* found = FindIdPosition(id);
    return found != m_ids.end() && found->id == id ? found->instance : none;
}

bool ZKIArchive::ClaimOwned(const void* object) {
    if (object == nullptr) return true;
    // A sorted vector, not a map: a map node that the heap cannot give stops the program, while a
    // vector that cannot grow ends only this read.
    const void** at = FindOwnedPosition(object);
    if (at != m_owned.end() && *at == object) return false;
    if (m_owned.TryInsert(at, &object, &object + 1) == nullptr) m_serializer->Fail(kSerializeResourceFailed);
    return true;
}

void ZKIArchive::ForgetLoaded(zk_uint32 id, const void* object) {
    if (object == nullptr) return;
    // An object is registered under the one id that made it, so forgetting looks at that id only.
    if (!m_idTable.empty()) {
        // The entry is emptied only if it still holds this object; the id may by now name another
        // one.
        if (id < m_idTable.size() && m_idTable[id].object == object) m_idTable[id] = ZKRF::ZKInstancePair{nullptr, nullptr};
    } else {
        LoadedEntry* at = FindIdPosition(id);
        if (at != m_ids.end() && at->id == id && at->instance.object == object) m_ids.erase(at);
    }
    const void** at = FindOwnedPosition(object);
    if (at != m_owned.end() && *at == object) m_owned.erase(at);
}

// std::less gives a total order over unrelated addresses, which a plain < does not promise.
const void** ZKIArchive::FindOwnedPosition(const void* object) const {
    const void** first = const_cast<const void**>(m_owned.begin());
    const void** last = const_cast<const void**>(m_owned.end());
    return std::lower_bound(first, last, object, std::less<const void*>());
}

bool ZKIArchive::IsClaimed(const void* object) const {
    const void** at = FindOwnedPosition(object);
    return at != m_owned.end() && *at == object;
}

bool ZKIArchive::RunEndOfReadCheck() {
    const EndOfReadCheck check = m_endCheck;
    // Cleared before the call, so the check cannot run twice, even if it comes back here.
    m_endCheck = nullptr;
    return check == nullptr || check(*this, m_endCheckContext);
}

bool ZKIArchive::IsUsableId(zk_uint32 id) const { return m_idTable.empty() || id < m_idTable.size(); }

void ZKIArchive::LoadBuffer(void*& buffer, zk_uint32& size) {
    if (buffer != nullptr) {
        ZKKR::GetAllocatorOf(buffer)->Free(buffer);
        // Cleared before the read: a failure below leaves the run, and the caller's variable must
        // not keep pointing at the freed block.
        buffer = nullptr;
    }
    m_loader->BeginSized(u"buffer", size);
    // An empty buffer gets its block too (the caller frees whatever the variable holds).
    m_loader->LoadBufferBlock(m_loader->GetObjectHeap(), size, buffer);
    m_loader->End(u"buffer");
}

void ZKIArchive::ReserveDeferred(zk_uint32 count) {
    // A failed reserve leaves the list as it was.
    if (!m_deferred.TryReserveElements(count)) m_serializer->Fail(kSerializeResourceFailed);
}

}  // namespace ZKSZ
