/*
 * Recognises BND4 binder files by their first 64 bytes and builds devices over them. CanCreate and
 * CreateDevice both go through Probe, which reads the head into temporary memory and leaves the
 * decision to IsBinder4Head. No result is kept between calls, so each one looks at the file
 * afresh.
 */
#include "ClassLibrary/IO/Binder/ZKBinder4FileDeviceImageSPI.h"

#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/Binder/BinderDeviceOptions.h"
#include "ClassLibrary/IO/Binder/ZKBinder4Entry.h"
#include "ClassLibrary/IO/Binder/ZKBinder4FileDevice.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/IO/ZKInputStreamReader.h"

namespace ZKIO {

bool ZKBinder4FileDeviceImageSPI::IsBinder4Head(const zk_uint8* head, zk_size_t size) {
    namespace L = ZKBinder4Layout;
    if (head == nullptr || size < L::kHeaderSize) return false;
    if (std::memcmp(head, "BND4", 4) != 0 && std::memcmp(head, "BHF4", 4) != 0) return false;
    if (head[L::kFlagByteAOffset] != 0 || head[L::kFlagByteBOffset] != 0) return false;
    const zk_uint64 count = ZKUT::LoadLittleEndian32(head + L::kEntryCountOffset);
    const zk_uint64 entrySize = ZKUT::LoadLittleEndian32(head + L::kEntrySizeOffset);
    const zk_uint64 headerSize = ZKUT::LoadLittleEndian32(head + L::kHeaderSizeOffset);
    // An empty table may state any entry size. Otherwise a record must hold every field its format
    // selects, such as 24 + 4 = 28 bytes for uncompressed sizes with short offsets and neither ids
    // nor names.
    if (count != 0 && entrySize < L::RecordFieldBytes(head[L::kFormatOffset])) return false;
    // The operands are 64 bits wide, so even the largest 32-bit count and entry size cannot wrap
    // the sum. Three records of 36 bytes need a stated header size of at least 64 + 108 = 172.
    return L::kHeaderSize + count * entrySize <= headerSize;
}

bool ZKBinder4FileDeviceImageSPI::Probe(const zk_wchar* imagePath) {
    if (imagePath == nullptr) return false;
    FileHandle handle(imagePath, nullptr);
    ZKFileInputStream stream(&handle, false);
    ZKKR::ZKTemporaryHeap scope;
    zk_uint8* head = static_cast<zk_uint8*>(ZKKR::TemporaryHeapAllocate(ZKBinder4Layout::kHeaderSize));
    if (head == nullptr) return false;
    ZKInputStreamReader reader(&stream);
    const zk_int32 count = reader.Read(head, ZKBinder4Layout::kHeaderSize);
    stream.Close();
    handle.Close();
    // The count is tested first, so a short or failed read is refused before unfilled bytes are
    // examined.
    return count == static_cast<zk_int32>(ZKBinder4Layout::kHeaderSize) &&
           IsBinder4Head(head, ZKBinder4Layout::kHeaderSize);
}

bool ZKBinder4FileDeviceImageSPI::CanCreate() { return Probe(m_imagePath.c_str()); }

ZKFileDevice* ZKBinder4FileDeviceImageSPI::CreateDevice(const ZKTX::ZKWString& imagePath,
                                                        const BinderDeviceOptions* options) {
    // A constructor cannot answer null, so a wrong file is refused here. CanCreate is no
    // substitute: it probes the stored path, which may differ from this one.
    if (!Probe(imagePath.c_str())) return nullptr;
    ZKKR::ZKAllocator* heap = options != nullptr && options->heap != nullptr ? options->heap : GetSystemHeapAllocator();
    return new (std::align_val_t(8), heap) ZKBinder4FileDevice(imagePath.c_str(), options);
}

}  // namespace ZKIO
