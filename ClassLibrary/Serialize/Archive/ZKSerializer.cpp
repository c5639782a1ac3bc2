/*
 * Picks the archive format and builds the objects that one serialisation run needs. The factories
 * turn a kind number into a serializer on the caller's heap; each run then asks it for an archive,
 * which wraps a loader or saver made by the format's own overrides. Whether an input is set
 * decides between loading and saving. Failures inside a run leave by exception, with the code kept
 * in the serializer.
 */
#include "ClassLibrary/Serialize/Archive/ZKSerializer.h"

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/IO/ZKInputStreamReader.h"
#include "ClassLibrary/Serialize/Archive/ZKArchive.h"
#include "ClassLibrary/Serialize/Archive/ZKBinArchiveLoader.h"
#include "ClassLibrary/Serialize/Archive/ZKBinArchiveSaver.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeHeap.h"
#include "ClassLibrary/Serialize/Archive/ZKXMLSerializer.h"

namespace ZKSZ {

ZKSerializer::ZKSerializer(ZKIO::ZKReader* input, ZKIO::ZKReader* secondInput, ZKKR::ZKAllocator* heap)
    : m_input(input),
      m_secondInput(secondInput),
      m_output(nullptr),
      m_heap(heap),
      m_completionCallback(nullptr),
      m_errorCallback(nullptr),
      m_errorCode(0) {}

ZKSerializer::~ZKSerializer() {}

ZKArchive* ZKSerializer::CreateArchive() {
    if (m_input != nullptr) {
        ZKArchiveLoader* loader = CreateLoader();
        if (loader == nullptr) return nullptr;
        ZKIArchive* archive = ZKSZD::NewOnHeap<ZKIArchive>(m_heap, this, loader);
        // Nothing else holds the loader when the archive could not be made, so it is freed here;
        // the saving branch does the same with its saver.
        if (archive == nullptr) ZKSZD::DeleteFromOwningHeap(loader);
        return archive;
    }
    ZKArchiveSaver* saver = CreateSaver();
    if (saver == nullptr) return nullptr;
    ZKOArchive* archive = ZKSZD::NewOnHeap<ZKOArchive>(m_heap, this, saver);
    if (archive == nullptr) ZKSZD::DeleteFromOwningHeap(saver);
    return archive;
}

void ZKSerializer::ReleaseArchive(ZKArchive* archive) { ZKSZD::DeleteFromOwningHeap(archive); }

void ZKSerializer::Fail(zk_int32 code) {
    // Stored before the throw, because Serialize reads the code after catching: Fail(8) reaches
    // the error callback as 8 and is then returned.
    m_errorCode = code;
    throw ZKSZD::ZKSerializeAbort();
}

}  // namespace ZKSZ

namespace ZKSZD {

void ZKBinSerializer::Fail(zk_int32 code, const zk_wchar* message) {
    (void)message;
    ZKSerializer::Fail(code);
}

}  // namespace ZKSZD

namespace ZKSZ {

ZKSerializer* CreateSerializer(zk_int32 kind, ZKIO::ZKReader* input, ZKKR::ZKAllocator* heap) {
    switch (kind) {
        case 0:
        case 2:
            // Kinds 0 and 2 share one class; the flag tells them apart and lets GetKind answer 2
            // again.
            return ZKSZD::NewOnHeap<ZKSZD::ZKBinSerializer>(heap, input, heap, kind == 2);
        case 1:
            return ZKSZD::NewOnHeap<ZKSZD::ZKXMLSerializer>(heap, input, heap);
        default:
            return nullptr;
    }
}

ZKSerializer* CreateSavingSerializer(zk_int32 kind, ZKIO::ZKWriter* output, ZKKR::ZKAllocator* heap) {
    // The null input sends a later Serialize down the saving path.
    ZKSerializer* serializer = CreateSerializer(kind, nullptr, heap);
    if (serializer != nullptr) serializer->SetOutput(output);
    return serializer;
}

void DestroySerializer(ZKSerializer* serializer) { ZKSZD::DeleteFromOwningHeap(serializer); }

}  // namespace ZKSZ

namespace ZKSZD {

ZKSZ::ZKArchiveLoader* ZKBinSerializer::CreateLoader() {
    // The constructor passes one reader as both inputs, so either choice gives the same one.
    ZKIO::ZKReader* input = GetSecondInput() != nullptr ? GetSecondInput() : GetInput();
    // The reader is kept for a change of byte order whenever it is a stream reader.
    return NewOnHeap<ZKBinArchiveLoader>(GetHeap(), input, this, m_objectHeap,
                                         dynamic_cast<ZKIO::ZKInputStreamReader*>(input));
}

ZKSZ::ZKArchiveSaver* ZKBinSerializer::CreateSaver() {
    return NewOnHeap<ZKBinArchiveSaver>(GetHeap(), GetOutput(), this, m_objectHeap, GetSystemHeapAllocator());
}

}  // namespace ZKSZD
