/*
 * Decides whether a file is a BND3 binder and, if so, makes a device over it. CanCreate and
 * CreateDevice both go through Probe, which reads the file's head and leaves the judgement to
 * IsBinder3Head.
 */
#include "ClassLibrary/IO/Binder/ZKBinder3FileDeviceImageSPI.h"

#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/Binder/BinderDeviceOptions.h"
#include "ClassLibrary/IO/Binder/ZKBinder3FileDevice.h"
#include "ClassLibrary/IO/Binder/ZKBinder3Header.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/IO/ZKInputStreamReader.h"

namespace ZKIO {

bool ZKBinder3FileDeviceImageSPI::IsBinder3Head(const zk_uint8* head, zk_size_t size) {
    namespace L = ZKBinder3HeaderLayout;
    if (head == nullptr || size < L::kHeaderSize) return false;
    if (std::memcmp(head, "BND3", 4) != 0 && std::memcmp(head, "BHF3", 4) != 0) return false;
    return head[L::kOrderByteAOffset] == 0 && head[L::kOrderByteBOffset] == 0;
}

bool ZKBinder3FileDeviceImageSPI::Probe(const zk_wchar* imagePath, ZKKR::ZKAllocator* heap) {
    namespace L = ZKBinder3HeaderLayout;
    if (imagePath == nullptr) return false;
    if (heap == nullptr) heap = GetSystemHeapAllocator();
    zk_uint8* head = static_cast<zk_uint8*>(ZKKR::HeapNew(L::kHeaderSize, 16, heap));
    if (head == nullptr) return false;
    FileHandle handle(imagePath, nullptr);
    ZKFileInputStream stream(&handle, false);
    ZKInputStreamReader reader(&stream);
    const zk_int32 count = reader.Read(head, L::kHeaderSize);
    // The stream works on the handle, so it is closed first.
    stream.Close();
    handle.Close();
    // The count is tested first: a 20-byte file fills part of the buffer, and the rest must not be
    // judged as header bytes.
    const bool accepted = count == static_cast<zk_int32>(L::kHeaderSize) && IsBinder3Head(head, L::kHeaderSize);
    ZKKR::HeapDelete(head, heap);
    return accepted;
}

bool ZKBinder3FileDeviceImageSPI::CanCreate() { return Probe(m_imagePath.c_str(), m_heap); }

ZKFileDevice* ZKBinder3FileDeviceImageSPI::CreateDevice(const ZKTX::ZKWString& imagePath,
                                                        const BinderDeviceOptions* options) {
    ZKKR::ZKAllocator* heap = options != nullptr && options->heap != nullptr ? options->heap : GetSystemHeapAllocator();
    if (!Probe(imagePath.c_str(), heap)) return nullptr;
    // Probe has closed the file by now, and the device opens it afresh. With a null index the
    // device may use the ".bnd3fat" beside the binder; the same heap also serves as its cache
    // heap.
    return new (std::align_val_t(alignof(ZKBinder3FileDevice)), heap) ZKBinder3FileDevice(imagePath.c_str(), options, nullptr, heap);
}

}  // namespace ZKIO
