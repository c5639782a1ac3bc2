// A resource whose data comes from one file, read asynchronously through the application's file
// loading service. Derived classes build their data in OnFileRead; the bytes handed to it belong
// to the loader and stay valid only during the call.
//
// Contract: main thread only. At most one read is pending; it holds one reference of its
// operation, which outlives the resource when the resource goes first (its completion then
// reaches no one). A read that never starts (no service, no memory) leaves load state 1 and
// nothing outstanding.
#pragma once

#include "Framework/Source/Resource/FileOperation.h"
#include "Framework/Source/Resource/ResourceObject.h"

class FileResourceObject : public ResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(FileResourceObject)
    typedef TFileReadOperationCb<FileResourceObject, void*> ReadOperation;

    // The path is copied onto the string heap; the object's name is name, or the path when null.
    FileResourceObject(const zk_wchar* path, const zk_wchar* name, ZKKR::ZKAllocator* dataAllocator);
    ~FileResourceObject() override;

    const zk_wchar* GetPath() const override { return m_path; }
    void ReleaseData() override { ReleaseReadOperation(); }
    void DoUnload() override { ReleaseReadOperation(); }
    void DoLoad() override;
    void ApplyPriority() override;

    // Takes the file's bytes; true when they were accepted (this class accepts any).
    virtual bool OnFileRead(void* data, zk_uint32 size) {
        (void)data;
        (void)size;
        return true;
    }
    virtual void ExtraHook() {}

    // Runs the service until the issued read's completion has been handled; at once when no read
    // is outstanding.
    void WaitForLoad();
    // Cancels and lets go of the pending read, if any.
    void ReleaseReadOperation();

    ZKKR::ZKAllocator* GetFileDataAllocator() const { return m_dataAllocator; }
    zk_uint32 GetReadFlags() const { return m_readFlags; }
    void SetReadFlags(zk_uint32 flags) { m_readFlags = flags; }
    ReadOperation* GetReadOperation() const { return m_readOperation; }
    bool IsReadFinished() const { return m_readFinished != 0; }
    // The read's own failure ("open failed" for a missing file, "its compressed data is damaged or
    // cut short" for a DCX file that does not decode...), or "its contents were refused" when
    // OnFileRead refused the bytes; derived classes may say more.
    const char* GetFailureCause() const override { return m_failureCause; }

protected:
    // The read's completion: OnFileRead decides loaded (2) or failed (3; no data fails too), the
    // usage is updated and the read is let go. Derived classes that find their bytes elsewhere
    // complete through it as a read would.
    void OnReadComplete(void* data, zk_uint64 size, void* user);
    // Set by an OnFileRead that refuses the bytes, to name why (a constant text).
    void SetFailureCause(const char* cause) { m_failureCause = cause; }

private:
    zk_wchar* m_path;
    ZKKR::ZKAllocator* m_dataAllocator;
    ReadOperation* m_readOperation;
    zk_uint32 m_readFlags;
    zk_uint8 m_spare;
    zk_uint8 m_readFinished;
    const char* m_failureCause = nullptr;
};
