#include "Framework/Source/Resource/FileOperation.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Resource/ResourceName.h"
#include "ClassLibrary/Resource/ZKResourceInfo.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/FileLoadingService.h"

namespace FileOperationDetail {

// What a successful read of no bytes delivers: a pointer that is not null, to nothing. The loader
// has no buffer for such a read, yet its client must see data of size 0, not a failure.
zk_uint8 g_noBytes[1] = {0};

}  // namespace FileOperationDetail

void FileOperation::DeleteSelf() {
    ZKKR::DeleteObject(this, ZKKR::GetAllocatorOf(dynamic_cast<void*>(this)));
}

// The storage of a destroyed operation still holds the marker its destructor cleared; reading it
// is the point, so the sanitizer's check of the object's dynamic type does not apply here.
__attribute__((no_sanitize("vptr"))) bool FileOperation::IsAlive(const FileOperation* operation) {
    return operation != nullptr && operation->m_liveMarker == kLiveMarker;
}

FileReadOperation::FileReadOperation()
    : m_failed(0), m_path(nullptr), m_handle(), m_size(0), m_offset(0), m_data(nullptr) {}

FileReadOperation::~FileReadOperation() {
    m_handle.Cancel();
    m_handle.Release();
    FreePath(m_path);
}

zk_wchar* FileReadOperation::CopyPath(const zk_wchar* path) {
    if (path == nullptr) return nullptr;
    const zk_size_t bytes = (ResourceName::Length(path) + 1) * sizeof(zk_wchar);
    zk_wchar* copy = static_cast<zk_wchar*>(GetHeapAllocator(kAppHeapString)->AllocateAligned(bytes, alignof(zk_wchar)));
    if (copy != nullptr) std::memcpy(copy, path, bytes);
    return copy;
}

void FileReadOperation::FreePath(zk_wchar*& path) {
    if (path == nullptr) return;
    ZKKR::HeapDelete(path, ZKKR::GetAllocatorOf(path));
    path = nullptr;
}

void FileReadOperation::Wait() {
    AddRef();
    FileLoadingService* service = GetFileLoadingService();
    while (!IsFinished() && service != nullptr) {
        service->Tick();
        if (IsFinished() || !service->IsBusy()) break;
        ZKKR::ZKThread::Sleep(100);
    }
    Unref();
}

void FileReadOperation::Cancel() {
    m_data = nullptr;
    m_size = 0;
    m_handle.Cancel();
}

void FileReadOperation::ReleaseRequest() {
    Cancel();
    m_handle.Release();
}

void FileReadOperation::OnLoaded() {
    if (m_handle.IsValid()) {
        m_data = m_handle.GetData(ZKRS::ZKResourceHandle::kDataWait);
        m_size = static_cast<zk_int32>(m_handle.GetDataSize());
        if (m_data == nullptr && m_size == 0 && m_handle.GetInfo()->IsSucceeded())
            m_data = FileOperationDetail::g_noBytes;
        m_failed = 0;
    } else {
        m_failed = 1;
    }
    MarkFinished();
    OnComplete(m_data, static_cast<zk_uint64>(static_cast<zk_uint32>(m_size)));
}

void FileReadOperation::OnCancelled() {
    MarkFinished();
    OnCancel();
}

void FileReadOperation::OnFailed() {
    m_data = nullptr;
    m_size = 0;
    m_failed = 1;
    MarkFinished();
    OnComplete(nullptr, 0);
}

void FileReadOperation::Attach(const zk_wchar* path, zk_int32 offset, const ZKRS::ZKResourceFileHandle& handle) {
    FreePath(m_path);
    m_path = CopyPath(path);
    m_offset = offset;
    m_handle = handle;
}
