// The binary archive saver: version 3.0 archives ("ZKsE") written in two passes.
#pragma once

#include "ClassLibrary/Core/Text/ZKFixedString.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/Core/Util/ZKMap.h"
#include "ClassLibrary/Serialize/Archive/ZKArchiveSaver.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKIO {
class ZKWriter;
}

namespace ZKSZD {

// The counting pass writes nothing: it collects the type names (in order of first use), the
// size of every object (its bytes from its type index to its last item, nested objects included,
// SaveBuffer blocks excluded) and the object-heap total. The writing pass emits the header and
// the data, taking each object's size from the list in the same order. The pass state moves
// 0 -> 1 -> 2 once; any other use panics "Logic Error inside a library". Names hold at most 255
// characters (longer ones panic "Invalid item number."). Writes that fall short leave the run
// with 4; a name the counting pass did not see with 11.
class ZKBinArchiveSaver : public ZKSZ::ZKArchiveSaver {
public:
    // listHeap holds the name map and the size lists.
    ZKBinArchiveSaver(ZKIO::ZKWriter* writer, ZKSZ::ZKSerializer* serializer, bool objectHeap,
                      ZKKR::ZKAllocator* listHeap);
    ~ZKBinArchiveSaver() override;

    ZKSZ_ARCHIVE_PRIMITIVES(ZKSZ_ARCHIVE_SAVE_OVERRIDE)
    void BeginWideString(const zk_wchar* name, const zk_wchar* text) override;
    void BeginNarrowString(const zk_wchar* name, const char* text) override;
    void BeginPointerRef(const zk_wchar* typeName, zk_uint32 id) override;
    void BeginPointer(const zk_wchar* typeName, zk_uint32 id) override;
    void BeginSized(const zk_wchar* name, zk_uint32 count) override;
    void BeginObject(const zk_wchar* className, zk_uint32 version) override;
    void Begin(const zk_wchar* name) override;
    void EndObject(const zk_wchar* className, zk_uint32 version) override;
    void End(const zk_wchar* name) override;
    void BeginDocument(const ZKSZ::ArchiveHeader& header) override;
    void EndDocument() override;
    bool SetCountingMode(bool on) override;
    bool IsCounting() override { return m_counting; }
    void SkipNextName() override { m_skipNextName = true; }
    void ReserveObject(zk_uint32 size, zk_uint32 alignment) override;
    bool PrefersBulkBytes() override { return m_objectHeap; }
    void SaveBuffer(const void* data, zk_uint32 size) override;

    // The object-heap total, as the header will carry it.
    zk_uint32 GetObjectHeapTotal() const { return m_objectHeapTotal; }

private:
    typedef ZKTX::ZKFixedString256 Name;

    enum PassState : zk_int32 { kBeforeCounting = 0, kCountingPass = 1, kWritingPass = 2 };

    [[noreturn]] static void PanicLogic();
    // The wide name as 8-bit text (panics past 255 characters).
    static Name ToNarrow(const zk_wchar* name);
    // Counts size bytes while counting; otherwise checks a write's count.
    void Count(zk_uint32 size);
    void Check(zk_uint32 written, zk_uint32 expected);
    template <class T>
    void SaveValue(const T* value);
    void WriteName(const zk_wchar* name);
    // The name, a u32 count and the characters (UTF-16 units one by one, bytes at once).
    template <class C>
    void SaveString(const zk_wchar* name, const C* text);
    void OpenSizeSlot();
    void CloseSizeSlot();

    ZKIO::ZKWriter* m_writer;
    bool m_counting;
    bool m_skipNextName;
    ZKMap<Name, zk_uint16> m_nameMap;
    ZKUT::PODVector<const Name*> m_nameList;  // keys of the map, in order of insertion
    zk_uint32 m_objectHeapTotal;
    bool m_objectHeap;
    zk_int32 m_currentSlot;
    zk_int32 m_currentCount;
    ZKUT::PODVector<zk_uint32> m_sizes;
    ZKUT::PODVector<zk_int32> m_openSlots;
    bool m_slotsEmptied;
    zk_uint32 m_writeCursor;
    zk_int32 m_passState;
};

}  // namespace ZKSZD
