// The state of one serialisation run: object identities, deferred pointers and the format backend.
#pragma once

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/Core/Util/ZKMap.h"
#include "ClassLibrary/Serialize/Archive/ZKArchiveLoader.h"
#include "ClassLibrary/Serialize/Archive/ZKArchiveSaver.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializer.h"

namespace ZKSZ {

class ZKArchive;

// One pointer whose target is serialised after the root object (32 bytes): the pointer variable
// and the routine that saves or loads it with the pointer protocol.
struct DeferredPointerRecord {
    void* slot;
    void (*routine)(ZKArchive& archive, void* slot);
    ZKRF::ZKRuntimeClass* declaredClass;
    zk_uint64 reserved;
};
static_assert(sizeof(DeferredPointerRecord) == 32, "deferred-pointer records are 32 bytes");

// Base of the two archive directions. Owns its backend and the deferred-pointer list, both on the
// serializer's heap. One thread at a time.
class ZKArchive {
public:
    virtual ~ZKArchive();
    virtual bool IsSaving() const = 0;

    ZKSerializer* GetSerializer() const { return m_serializer; }
    ZKUT::PODVector<DeferredPointerRecord>& GetDeferredPointers() { return m_deferred; }
    void ClearDeferredPointers() { m_deferred.clear(); }
    // The number of entries in the deferred-pointer list.
    zk_uint32 GetDelayedCount() const { return static_cast<zk_uint32>(m_deferred.size()); }
    // A reading archive's element reader's allocator (where loaded objects and blocks go); null
    // for a writing archive.
    virtual ZKKR::ZKAllocator* GetLoaderAllocator() const { return nullptr; }
    // Appends a record (the list grows as needed; a failure leaves the run with 9).
    void AddDeferredPointer(const DeferredPointerRecord& record);

protected:
    explicit ZKArchive(ZKSerializer* serializer);
    ZKArchive(const ZKArchive&) = delete;
    ZKArchive& operator=(const ZKArchive&) = delete;

    ZKSerializer* m_serializer;
    ZKUT::PODVector<DeferredPointerRecord> m_deferred;
};

// The saving archive: object addresses to ids (1, 2, ... in order of registration; a null
// address asked for its id takes 0 and an entry of its own).
class ZKOArchive : public ZKArchive {
public:
    ZKOArchive(ZKSerializer* serializer, ZKArchiveSaver* saver);
    ~ZKOArchive() override;
    bool IsSaving() const override { return true; }

    ZKRF_DECLARE_RUNTIME_CLASS(ZKOArchive)

    ZKArchiveSaver* GetSaver() const { return m_saver; }
    // True for null (nothing recorded); false when the address is known; else records it with
    // id = entries + 1.
    bool RegisterForSave(const void* object);
    // The address's id; an unknown address is entered with id 0.
    zk_uint32 GetId(const void* object);
    void ResetIds() { m_ids.clear(); }
    zk_uint32 GetIdCount() const { return static_cast<zk_uint32>(m_ids.size()); }

private:
    ZKArchiveSaver* m_saver;
    ZKMap<const void*, zk_uint32> m_ids;
};

// The loading archive: ids to loaded objects, in the id table sized from the header when the
// format gives its size, else in the id map. Each entry keeps the object's runtime class, so a
// later reference can be checked against the pointer it is stored into.
class ZKIArchive : public ZKArchive {
public:
    ZKIArchive(ZKSerializer* serializer, ZKArchiveLoader* loader);
    ~ZKIArchive() override;
    bool IsSaving() const override { return false; }

    ZKRF_DECLARE_RUNTIME_CLASS(ZKIArchive)

    // Reads the header, reserves the deferred pointers and sizes the id table (7 on failure).
    virtual bool Begin();
    virtual bool End();

    ZKArchiveLoader* GetLoader() const { return m_loader; }
    ZKKR::ZKAllocator* GetLoaderAllocator() const override { return m_loader->GetObjectHeap(); }
    // True for a null object. With an id table: the entry must be inside the table and empty;
    // otherwise the id must be new to the map. False changes nothing.
    bool RegisterLoaded(zk_uint32 id, void* object, ZKRF::ZKRuntimeClass* runtimeClass = nullptr);
    // The object registered under id, or null.
    void* FindLoaded(zk_uint32 id) const { return FindLoadedInstance(id).object; }
    ZKRF::ZKInstancePair FindLoadedInstance(zk_uint32 id) const;
    // False when the id table is in use and id lies outside it.
    bool IsUsableId(zk_uint32 id) const;
    zk_uint32 GetIdTableSize() const {
        return static_cast<zk_uint32>(m_idTable.size());
    }
    // Frees the block buffer holds (through its owning heap), then reads a "buffer" element into
    // a new block of the object heap (of the loader's overflow heap when it has no room).
    void LoadBuffer(void*& buffer, zk_uint32& size);
    // Room for count deferred-pointer records; a failure leaves the run with 9.
    void ReserveDeferred(zk_uint32 count);
    // Records that a member owning what it points to took the object; false when another owner
    // took it already (an archive naming one id under two owners would have it freed twice).
    bool ClaimOwned(const void* object);
    // The id of the pointer element read last (0 for an empty one); a caller that destroys the
    // object it read hands this id to ForgetLoaded.
    zk_uint32 GetLastPointerId() const { return m_lastPointerId; }
    void SetLastPointerId(zk_uint32 id) { m_lastPointerId = id; }
    // Drops the id entry of an object the reader destroyed (when id still names it) and its claim,
    // so that a later reference to its id cannot reach freed memory.
    void ForgetLoaded(zk_uint32 id, const void* object);
    // A check the root object's reader may ask for at the end of its read: it runs once, after
    // the delayed pass, or on a failed read before the archive goes. It is handed every object
    // this read made that no owning member claimed (and still knows), frees those it can, and
    // answers false when a finished read left any (the read then fails with 7).
    typedef bool (*EndOfReadCheck)(ZKIArchive& archive, void* context);
    void SetEndOfReadCheck(EndOfReadCheck check, void* context) {
        m_endCheck = check;
        m_endCheckContext = context;
    }
    // True when no check is set; otherwise runs and clears it and answers its result.
    bool RunEndOfReadCheck();
    // Calls visit(instance) for every loaded object no owning member claimed.
    template <class F>
    void ForEachUnclaimed(F&& visit) const {
        for (const ZKRF::ZKInstancePair& entry : m_idTable)
            if (entry.object != nullptr && !IsClaimed(entry.object)) visit(entry);
        for (const LoadedEntry& entry : m_ids)
            if (entry.instance.object != nullptr && !IsClaimed(entry.instance.object)) visit(entry.instance);
    }
    bool IsClaimed(const void* object) const;
    // Objects read inside one another's bodies nest at most this deep: an archive can chain objects
    // through pointers without end, and each level takes stack.
    static constexpr zk_uint32 kMaxObjectNesting = 1024;
    // False when one more level would pass the limit; otherwise counts it. LeaveObject undoes one.
    bool EnterObject() {
        if (m_nesting >= kMaxObjectNesting) return false;
        ++m_nesting;
        return true;
    }
    void LeaveObject() { --m_nesting; }

private:
    ZKArchiveLoader* m_loader;
    // Objects claimed by an owning member, in address order.
    ZKUT::PODVector<const void*> m_owned;
    // The first claimed object whose address is not below object.
    const void** FindOwnedPosition(const void* object) const;
    zk_uint32 m_nesting = 0;
    zk_uint32 m_lastPointerId = 0;
    EndOfReadCheck m_endCheck = nullptr;
    void* m_endCheckContext = nullptr;
    // Without an id table: the loaded objects in id order. A sorted vector, not a map: a map node
    // that the heap cannot give stops the program, while a vector that cannot grow ends the read.
    struct LoadedEntry {
        zk_uint32 id;
        ZKRF::ZKInstancePair instance;
    };
    ZKUT::PODVector<LoadedEntry> m_ids;
    // The first entry whose id is not below id.
    LoadedEntry* FindIdPosition(zk_uint32 id) const;
    ZKUT::PODVector<ZKRF::ZKInstancePair> m_idTable;
};

}  // namespace ZKSZ
