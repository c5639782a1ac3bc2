/*
 * Ties a resource's load state to one asynchronous file read. DoLoad starts a read operation bound
 * to OnReadComplete and keeps a reference to it; the loader's tick later calls back, OnFileRead
 * judges the bytes, and the state becomes loaded or failed. ReleaseReadOperation breaks that tie
 * early, for unloading, destruction or a newer read.
 */
#include "Framework/Source/Resource/FileResourceObject.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Resource/ZKResourceLoadEvent.h"
#include "Framework/Source/Resource/FileLoadingService.h"

FileResourceObject::FileResourceObject(const zk_wchar* path, const zk_wchar* name, ZKKR::ZKAllocator* dataAllocator)
    : m_path(FileReadOperation::CopyPath(path)),
      m_dataAllocator(dataAllocator),
      m_readOperation(nullptr),
      m_readFlags(0),
      m_spare(0),
      m_readFinished(0) {
    SetName(name != nullptr ? name : path);
}

FileResourceObject::~FileResourceObject() {
    ReleaseReadOperation();
    FileReadOperation::FreePath(m_path);
}

void FileResourceObject::DoLoad() {
    FileLoadingService* service = GetFileLoadingService();
    // These early returns leave the load state as it was and no read pending.
    if (service == nullptr || service->GetAllocator() == nullptr || m_path == nullptr) return;
    ReadOperation* operation =
        new (service->GetAllocator()) ReadOperation(this, nullptr, &FileResourceObject::OnReadComplete);
    if (operation == nullptr) return;
    if (service->StartRead(operation, m_path, m_readFlags, 0, -1) == nullptr) return;
    // The new operation is referenced before the old one is let go. ReleaseReadOperation also
    // resets m_readFinished, so WaitForLoad will wait for the new read.
    operation->AddRef();
    ReleaseReadOperation();
    m_readOperation = operation;
    m_readOperation->SetPriority(static_cast<zk_int32>(GetCurrentPriority()));
}

void FileResourceObject::ApplyPriority() {
    if (m_readOperation != nullptr) m_readOperation->SetPriority(static_cast<zk_int32>(GetCurrentPriority()));
}

void FileResourceObject::WaitForLoad() {
    if (IsIssued() && !m_readFinished && m_readOperation != nullptr) m_readOperation->Wait();
}

void FileResourceObject::ReleaseReadOperation() {
    if (m_readOperation != nullptr) {
        ReadOperation* operation = m_readOperation;
        // The member is cleared first, and Cancel makes the operation forget its owner, so a late
        // completion cannot reach this resource.
        m_readOperation = nullptr;
        operation->Cancel();
        operation->Unref();
    }
    m_spare = 0;
    m_readFinished = 0;
}

void FileResourceObject::OnReadComplete(void* data, zk_uint64 size, void* user) {
    (void)user;
    m_failureCause = nullptr;
    if (data == nullptr) {
        // A derived class may complete without a read; the result then counts as 0 and the cause
        // becomes "no data".
        const zk_int32 result = m_readOperation != nullptr ? m_readOperation->GetResult() : 0;
        m_failureCause = result < 0 ? ZKRS::GetLoadResultText(result) : "no data";
        // The loader reports data its decompression cannot decode as that stream error.
        if (result == ZKRS::kLoadResultReadStreamError && (m_readFlags & 0x01) != 0)
            m_failureCause = "its compressed data is damaged or cut short";
    }
    if (data != nullptr && OnFileRead(data, static_cast<zk_uint32>(size))) {
        SetLoadState(kResourceLoadLoaded);
    } else {
        // A cause that OnFileRead set itself is kept; this general text only fills the gap.
        if (data != nullptr && m_failureCause == nullptr) m_failureCause = "its contents were refused";
        SetDependenciesReleased(true);
        SetLoadState(kResourceLoadFailed);
        ReleaseDependencies();
    }
    UpdateUsage();
    // Let go only after the result has been read above. No Cancel is needed, as the operation
    // forgot its owner before calling back.
    if (m_readOperation != nullptr) {
        ReadOperation* operation = m_readOperation;
        m_readOperation = nullptr;
        operation->Unref();
    }
    m_readFinished = 1;
}
