/*
 * Turns save calls into a binary archive by having the caller make the same sequence of calls
 * twice, first between SetCountingMode(true) and SetCountingMode(false), then again to write. Most
 * methods branch on m_counting: the counting side adds sizes through Count and registers names,
 * the writing side sends bytes to the writer and has Check compare the lengths. BeginDocument
 * belongs between the two runs, because the header needs the finished name list and object-heap
 * total. If the second run differs from the first, the sizes and name indexes no longer match the
 * data.
 */
#include "ClassLibrary/Serialize/Archive/ZKBinArchiveSaver.h"

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Text/ZKTextEncoding.h"
#include "ClassLibrary/IO/ZKWriter.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializer.h"

namespace ZKSZD {

// The writer is borrowed and is not freed here; listHeap backs the name map and the lists, so it
// must outlive the saver.
ZKBinArchiveSaver::ZKBinArchiveSaver(ZKIO::ZKWriter* writer, ZKSZ::ZKSerializer* serializer, bool objectHeap,
                                     ZKKR::ZKAllocator* listHeap)
    : ZKArchiveSaver(serializer),
      m_writer(writer),
      m_counting(false),
      m_skipNextName(false),
      m_nameMap(listHeap),
      m_nameList(listHeap),
      m_objectHeapTotal(0),
      m_objectHeap(objectHeap),
      m_currentSlot(0),
      m_currentCount(0),
      m_sizes(listHeap),
      m_openSlots(listHeap),
      m_slotsEmptied(false),
      m_writeCursor(0),
      m_passState(kBeforeCounting) {}

ZKBinArchiveSaver::~ZKBinArchiveSaver() {}

void ZKBinArchiveSaver::PanicLogic() { ZK_PANIC("Logic Error inside a library"); }

// The result is the map key, so two wide names with the same 8-bit encoding share one index.
ZKBinArchiveSaver::Name ZKBinArchiveSaver::ToNarrow(const zk_wchar* name) {
    // Room for well over 255 characters, so that an overlong name reaches the fixed string whole
    // enough to be refused there.
    char narrow[1024];
    zk_int32 length = 0;
    while (name[length] != 0) ++length;
    const zk_int32 written = ZKTX::EncodeFromWide(ZKTX::CS_PLATFORM, narrow, sizeof narrow, name, length);
    return Name(narrow, static_cast<zk_size_t>(written));
}

void ZKBinArchiveSaver::Count(zk_uint32 size) {
    if (m_passState != kCountingPass) PanicLogic();
    m_currentCount += static_cast<zk_int32>(size);
}

void ZKBinArchiveSaver::Check(zk_uint32 written, zk_uint32 expected) {
    if (written != expected) m_serializer->Fail(ZKSZ::kSerializeWriteFailed);
}

template <class T>
void ZKBinArchiveSaver::SaveValue(const T* value) {
    // A value saved without a Begin uses up a pending skip here, so that it can't swallow a later,
    // unrelated name.
    m_skipNextName = false;
    if (m_counting) {
        // The size counted here is the one Check expects in the writing pass, which keeps the two
        // passes in step.
        Count(sizeof(T));
        return;
    }
    Check(m_writer->Write(*value), sizeof(T));
}

void ZKBinArchiveSaver::Save(const bool* value) { SaveValue(value); }
void ZKBinArchiveSaver::Save(const zk_wchar* value) { SaveValue(value); }
void ZKBinArchiveSaver::Save(const zk_float64* value) { SaveValue(value); }
void ZKBinArchiveSaver::Save(const zk_float32* value) { SaveValue(value); }
void ZKBinArchiveSaver::Save(const char* value) { SaveValue(value); }
void ZKBinArchiveSaver::Save(const zk_uint64* value) { SaveValue(value); }
void ZKBinArchiveSaver::Save(const zk_uint32* value) { SaveValue(value); }
void ZKBinArchiveSaver::Save(const zk_uint16* value) { SaveValue(value); }
void ZKBinArchiveSaver::Save(const zk_uint8* value) { SaveValue(value); }
void ZKBinArchiveSaver::Save(const zk_int64* value) { SaveValue(value); }
void ZKBinArchiveSaver::Save(const zk_int32* value) { SaveValue(value); }
void ZKBinArchiveSaver::Save(const zk_int16* value) { SaveValue(value); }
void ZKBinArchiveSaver::Save(const zk_int8* value) { SaveValue(value); }

void ZKBinArchiveSaver::Begin(const zk_wchar* name) { WriteName(name); }

void ZKBinArchiveSaver::WriteName(const zk_wchar* name) {
    // A skipped name takes no bytes and is not registered. Both passes must skip the same names,
    // or the object sizes come out wrong.
    if (m_skipNextName) {
        m_skipNextName = false;
        return;
    }
    // Fail must not return here: the next line reads through name unchecked.
    if (name == nullptr) m_serializer->Fail(ZKSZ::kSerializeUnregisteredName);
    const Name narrow = ToNarrow(name);
    if (m_counting) {
        if (!m_nameMap.contains(narrow)) {
            // Indexes start at 1, so the name at list position 0 is written as 1.
            const zk_uint16 index = static_cast<zk_uint16>(m_nameList.size() + 1);
            auto inserted = m_nameMap.insert(narrow, index);
            // The list keeps the address of the key inside the map, so map entries must not move
            // or be removed while the list is in use.
            m_nameList.push_back(&inserted.first->first);
        }
        Count(2);
        return;
    }
    auto found = m_nameMap.find(narrow);
    if (found == m_nameMap.end()) m_serializer->Fail(ZKSZ::kSerializeUnregisteredName);
    Check(m_writer->Write(found->second), 2);
}

// Parks the enclosing object's running count in its slot and starts a new one at zero. Slots are
// appended in the order objects begin, which is the order BeginObject reads them back.
void ZKBinArchiveSaver::OpenSizeSlot() {
    if (!m_sizes.empty()) {
        m_sizes[m_currentSlot] = static_cast<zk_uint32>(m_currentCount);
        if (m_slotsEmptied)
            m_slotsEmptied = false;
        else
            m_openSlots.push_back(m_currentSlot);
    }
    m_sizes.push_back(0);
    m_currentSlot = static_cast<zk_int32>(m_sizes.size() - 1);
    m_currentCount = 0;
}

// Adds the finished object's size to its parent and resumes the parent's count. If a parent has
// counted 16 bytes when a child of 14 opens, closing the child leaves 14 in the child's slot and
// 30 as the parent's running count.
void ZKBinArchiveSaver::CloseSizeSlot() {
    m_sizes[m_currentSlot] = static_cast<zk_uint32>(m_currentCount);
    if (m_openSlots.empty()) {
        m_slotsEmptied = true;
        m_currentCount = 0;
        return;
    }
    const zk_int32 parent = m_openSlots.back();
    m_openSlots.pop_back();
    if (!m_slotsEmptied) m_sizes[parent] += static_cast<zk_uint32>(m_currentCount);
    m_currentCount = static_cast<zk_int32>(m_sizes[parent]);
    m_currentSlot = parent;
}

void ZKBinArchiveSaver::BeginObject(const zk_wchar* className, zk_uint32 version) {
    if (m_counting) {
        // The slot opens before the name is written so that the type index counts toward the new
        // object. With the version and the size field, an object starts at 10 bytes, or 8 when its
        // name is skipped.
        OpenSizeSlot();
        WriteName(className);
        Count(8);
        return;
    }
    if (m_passState != kWritingPass) PanicLogic();
    // The writing pass must begin objects as the counting pass did; one more is a broken caller.
    if (m_writeCursor >= m_sizes.size()) PanicLogic();
    WriteName(className);
    Check(m_writer->Write(version), 4);
    Check(m_writer->Write(m_sizes[m_writeCursor++]), 4);
}

void ZKBinArchiveSaver::EndObject(const zk_wchar*, zk_uint32) {
    // The writing pass has nothing to do here, since the size already went out in BeginObject.
    if (m_counting) CloseSizeSlot();
}

void ZKBinArchiveSaver::End(const zk_wchar*) {}

void ZKBinArchiveSaver::BeginSized(const zk_wchar* name, zk_uint32 count) {
    WriteName(name);
    if (m_counting) {
        Count(4);
        return;
    }
    Check(m_writer->Write(count), 4);
}

void ZKBinArchiveSaver::BeginPointerRef(const zk_wchar* typeName, zk_uint32 id) { BeginPointer(typeName, id); }

void ZKBinArchiveSaver::BeginPointer(const zk_wchar* typeName, zk_uint32 id) {
    // A pointer always carries its type index, even between the elements of a container.
    m_skipNextName = false;
    WriteName(typeName);
    if (m_counting) {
        Count(4);
        return;
    }
    Check(m_writer->Write(id), 4);
}

template <class C>
void ZKBinArchiveSaver::SaveString(const zk_wchar* name, const C* text) {
    // Null text is saved just like an empty string, as a count of 0, so the two can't be told
    // apart on loading.
    WriteName(name);
    zk_uint32 length = 0;
    if (text != nullptr) {
        while (text[length] != 0) ++length;
    }
    if (m_counting) {
        // For "abc" this counts 7 bytes as narrow text and 10 as wide, besides the 2 of the name
        // index.
        Count(4 + static_cast<zk_uint32>(sizeof(C)) * length);
        return;
    }
    Check(m_writer->Write(length), 4);
    if (length == 0) return;
    if constexpr (sizeof(C) == 1) {
        Check(m_writer->Write(text, length), length);
    } else {
        for (zk_uint32 i = 0; i < length; ++i) Check(m_writer->Write(text[i]), 2);
    }
}

void ZKBinArchiveSaver::BeginWideString(const zk_wchar* name, const zk_wchar* text) { SaveString(name, text); }

void ZKBinArchiveSaver::BeginNarrowString(const zk_wchar* name, const char* text) { SaveString(name, text); }

// Writes 23 fixed bytes, then each name as a u32 length and its characters without a terminator.
// The names go out in list order, so their position gives the index used in the data. None of this
// counts toward an object's size.
void ZKBinArchiveSaver::BeginDocument(const ZKSZ::ArchiveHeader& header) {
    if (m_counting) PanicLogic();
    Check(m_writer->WriteRaw("ZKsE", 4), 4);
    Check(m_writer->Write(zk_uint8(1)), 1);
    Check(m_writer->Write(zk_uint16(3)), 2);
    Check(m_writer->Write(zk_uint16(0)), 2);
    Check(m_writer->Write(m_objectHeapTotal), 4);
    Check(m_writer->Write(header.deferredCount), 4);
    Check(m_writer->Write(header.idTableSize), 4);
    Check(m_writer->Write(static_cast<zk_uint16>(m_nameList.size())), 2);
    for (const Name* name : m_nameList) {
        const zk_uint32 length = static_cast<zk_uint32>(name->size());
        Check(m_writer->Write(length), 4);
        if (length != 0) Check(m_writer->Write(name->c_str(), length), length);
    }
}

void ZKBinArchiveSaver::EndDocument() {}

// Each switch is accepted once, so a saver produces a single archive. Objects must be closed
// before counting is turned off, because a slot gets its final size only in CloseSizeSlot.
bool ZKBinArchiveSaver::SetCountingMode(bool on) {
    if (on) {
        if (m_passState != kBeforeCounting) PanicLogic();
        m_passState = kCountingPass;
        m_counting = true;
    } else {
        if (m_passState != kCountingPass) PanicLogic();
        m_passState = kWritingPass;
        m_counting = false;
        m_writeCursor = 0;
    }
    return true;
}

// Pads the total up to the alignment, then adds the size: from 10, a request for 12 bytes at
// alignment 8 pads to 16 and ends at 28. An alignment of 0 is taken as 4. Calls repeated in the
// writing pass are ignored, so nothing is added twice.
void ZKBinArchiveSaver::ReserveObject(zk_uint32 size, zk_uint32 alignment) {
    if (!m_counting) return;
    const zk_uint32 align = alignment != 0 ? alignment : 4;
    const zk_uint32 remainder = m_objectHeapTotal % align;
    if (remainder != 0) m_objectHeapTotal += align - remainder;
    m_objectHeapTotal += size;
}

// No length is written with the bytes, so the loading side must learn the size from elsewhere.
void ZKBinArchiveSaver::SaveBuffer(const void* data, zk_uint32 size) {
    // Buffer bytes count toward no object's size.
    if (m_counting || size == 0) return;
    Check(m_writer->WriteRaw(data, size), size);
}

}  // namespace ZKSZD
