#include "Framework/Source/Resource/RaveloBinder4FileDevice.h"

#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/Binder/BinderDeviceOptions.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"

namespace RaveloBinder4FileDeviceDetail {

// The header copy's alignment: the BND4 view reads 64-bit fields in place.
constexpr zk_size_t kHeaderAlignment = 16;

// The settings record of every mount device: the heap, index and kept-open data, no key.
BinderDeviceOptions MountOptions(ZKKR::ZKAllocator* heap) {
    BinderDeviceOptions options;
    options.heap = heap;
    options.flags = RaveloBinder4FileDevice::kOptionFlags;
    options.key = nullptr;
    options.keySize = 0;
    return options;
}

// Lets a temporary stand where the BND4 constructor takes a pointer; it lives to the end of the
// member initialiser, and the device reads the options only while it is built.
const BinderDeviceOptions* Pointer(const BinderDeviceOptions& options) { return &options; }

}  // namespace RaveloBinder4FileDeviceDetail

// ---- RaveloBinder4FileDeviceParts --------------------------------------------------------------

RaveloBinder4FileDeviceParts::RaveloBinder4FileDeviceParts(void* headerBlock, zk_size_t headerSize,
                                                           FileHandle* dataHandle, ZKIO::ZKFileInputStream* dataStream)
    : m_headerBlock(headerBlock), m_headerSize(headerSize), m_dataHandle(dataHandle), m_dataStream(dataStream) {}

RaveloBinder4FileDeviceParts::~RaveloBinder4FileDeviceParts() {
    RaveloBinder4FileDevice::CloseFile(m_dataHandle, m_dataStream);
    m_dataHandle = nullptr;
    m_dataStream = nullptr;
    if (m_headerBlock != nullptr) ZKKR::HeapDelete(m_headerBlock, ZKKR::GetAllocatorOf(m_headerBlock));
    m_headerBlock = nullptr;
}

// ---- RaveloBinder4FileDevice -------------------------------------------------------------------

RaveloBinder4FileDevice::RaveloBinder4FileDevice(void* headerBlock, zk_size_t headerSize, const zk_wchar* dataPath,
                                                 FileHandle* dataHandle, ZKIO::ZKFileInputStream* dataStream,
                                                 ZKKR::ZKAllocator* heap)
    : RaveloBinder4FileDeviceParts(headerBlock, headerSize, dataHandle, dataStream),
      ZKIO::ZKBinder4FileDevice(headerBlock, headerSize, dataPath, m_dataHandle,
                                RaveloBinder4FileDeviceDetail::Pointer(RaveloBinder4FileDeviceDetail::MountOptions(heap))) {
}

// The parts base goes after the BND4 device: nothing of the device can reach them by then.
RaveloBinder4FileDevice::~RaveloBinder4FileDevice() {}

RaveloBinder4FileDevice* RaveloBinder4FileDevice::Create(const void* header, zk_size_t headerSize,
                                                         const zk_wchar* dataPath, FileHandle* dataHandle,
                                                         ZKIO::ZKFileInputStream* dataStream,
                                                         ZKKR::ZKAllocator* heap) {
    if (heap == nullptr) heap = GetSystemHeapAllocator();
    // Only a pair is handed over; a lone handle or stream is closed like a pair the device refused.
    if (dataHandle == nullptr || dataStream == nullptr) {
        CloseFile(dataHandle, dataStream);
        dataHandle = nullptr;
        dataStream = nullptr;
    }
    void* copy = header != nullptr && headerSize != 0
                     ? ZKKR::HeapNew(headerSize, RaveloBinder4FileDeviceDetail::kHeaderAlignment, heap)
                     : nullptr;
    if (copy == nullptr) {
        CloseFile(dataHandle, dataStream);
        return nullptr;
    }
    std::memcpy(copy, header, headerSize);
    RaveloBinder4FileDevice* device = new (std::align_val_t(alignof(RaveloBinder4FileDevice)), heap)
        RaveloBinder4FileDevice(copy, headerSize, dataPath, dataHandle, dataStream, heap);
    if (device == nullptr) {
        ZKKR::HeapDelete(copy, heap);
        CloseFile(dataHandle, dataStream);
    }
    return device;
}

bool RaveloBinder4FileDevice::OpenFile(const zk_wchar* path, ZKKR::ZKAllocator* heap, FileHandle*& handle,
                                       ZKIO::ZKFileInputStream*& stream) {
    handle = nullptr;
    stream = nullptr;
    if (path == nullptr) return false;
    if (heap == nullptr) heap = GetSystemHeapAllocator();
    handle = new (std::align_val_t(alignof(FileHandle)), heap) FileHandle(heap);
    if (handle == nullptr) return false;
    handle->Open(path);
    stream = new (std::align_val_t(alignof(ZKIO::ZKFileInputStream)), heap) ZKIO::ZKFileInputStream(handle, false);
    if (stream != nullptr && stream->IsOpen()) return true;
    CloseFile(handle, stream);
    handle = nullptr;
    stream = nullptr;
    return false;
}

void RaveloBinder4FileDevice::CloseFile(FileHandle* handle, ZKIO::ZKFileInputStream* stream) {
    if (stream != nullptr) {
        stream->Close();
        ZKKR::DeleteObject(stream, ZKKR::GetAllocatorOf(dynamic_cast<void*>(stream)));
    }
    if (handle != nullptr) {
        handle->Close();
        ZKKR::DeleteObject(handle, ZKKR::GetAllocatorOf(handle));
    }
}
