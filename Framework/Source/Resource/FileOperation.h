// File operations: the small counted objects through which the file loading service reports a
// read to its client on the main thread.
//
// Contract: an operation starts with reference count 0; whoever keeps it takes a reference (the
// resource that waits for it, the service while the read is queued), and the last Unref destroys
// it and frees it to the heap that owns its address. The live marker reads 0xFEDCBA98 from
// construction to destruction; the service checks it before every call. All calls other than
// AddRef/Unref happen on the main thread.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Resource/ZKResourceHandle.h"

class FileOperation : public ZKUT::ZKReferenceCountObject {
public:
    static constexpr zk_uint32 kLiveMarker = 0xFEDCBA98u;

    FileOperation() : m_liveMarker(kLiveMarker), m_finished(0), m_result(0) {}
    ~FileOperation() override { m_liveMarker = 0; }

    // Destroys the operation and frees it to the heap that owns its address.
    void DeleteSelf() override;
    virtual void Wait() {}
    virtual void Cancel() {}
    virtual void OnLoaded() { m_finished = 1; }
    virtual void OnCancelled() { m_finished = 1; }
    virtual void OnFailed() { m_finished = 1; }
    virtual void SetPriority(zk_int32 priority) { (void)priority; }
    virtual zk_int32 Query() { return 0; }

    // Whether the operation at the address has been constructed and not yet destroyed. Asked of
    // operations that an event names, which a client may have destroyed already: the marker is
    // read without a call through the object, whose dynamic type is gone by then.
    static bool IsAlive(const FileOperation* operation);
    bool IsFinished() const { return m_finished != 0; }
    // The final result code of the class library's request (1 complete, 5 no data, or a negative
    // code); 0 until the service has reported it. Set by the service just before it calls
    // OnLoaded, OnCancelled or OnFailed.
    zk_int32 GetResult() const { return m_result; }
    void SetResult(zk_int32 result) { m_result = result; }

protected:
    void MarkFinished() { m_finished = 1; }

private:
    volatile zk_uint32 m_liveMarker;
    zk_uint8 m_finished;
    zk_int32 m_result;
};

// A read of one file (or a byte range of it). The data belongs to the class library's request and
// stays valid while the operation holds the request's handle.
class FileReadOperation : public FileOperation {
public:
    FileReadOperation();
    // Cancels and releases the handle, frees the path.
    ~FileReadOperation() override;

    // Runs the file loading service's tick on the calling (main) thread until this read has
    // finished or the service has nothing outstanding.
    void Wait() override;
    // Forgets the data and asks the request to stop.
    void Cancel() override;
    // Cancel, then lets the request's handle go: the shutdown's end for a read given up.
    void ReleaseRequest();
    // Takes the request's data (waiting for its transfer to end), then OnComplete.
    void OnLoaded() override;
    void OnCancelled() override;
    // No data: failed, then OnComplete with none.
    void OnFailed() override;

    virtual void OnComplete(void* data, zk_uint64 size) {
        (void)data;
        (void)size;
    }
    virtual void OnCancel() {}

    // The data once finished, else null.
    void* GetData() const { return IsFinished() ? m_data : nullptr; }
    // The size once finished, else 0.
    zk_int32 GetSize() const { return IsFinished() ? m_size : 0; }
    bool Succeeded() const { return IsFinished() && !m_failed; }
    bool HasFailed() const { return m_failed != 0; }
    const zk_wchar* GetPath() const { return m_path; }
    zk_int32 GetOffset() const { return m_offset; }
    const ZKRS::ZKResourceFileHandle& GetHandle() const { return m_handle; }

    // The service, after posting: keeps a copy of the path (on the string heap), the offset and
    // the request's handle.
    void Attach(const zk_wchar* path, zk_int32 offset, const ZKRS::ZKResourceFileHandle& handle);

    // A copy of the path on the string heap; null for no path or when the heap is exhausted.
    static zk_wchar* CopyPath(const zk_wchar* path);
    // Frees a CopyPath copy to the heap that owns it and nulls the pointer; nothing for null.
    static void FreePath(zk_wchar*& path);

private:

    zk_uint8 m_failed;
    zk_wchar* m_path;
    ZKRS::ZKResourceFileHandle m_handle;
    zk_int32 m_size;
    zk_int32 m_offset;
    void* m_data;
};

// A read whose completion calls a member function of an owner: (data, size, user value). The
// callback runs at most once; Cancel forgets the owner first, so a late completion reaches no one.
template <class Owner, class User>
class TFileReadOperationCb : public FileReadOperation {
public:
    typedef void (Owner::*Callback)(void* data, zk_uint64 size, User user);

    TFileReadOperationCb(Owner* owner, User user, Callback callback)
        : m_owner(owner), m_user(user), m_callback(callback) {}

    void Cancel() override {
        m_owner = nullptr;
        FileReadOperation::Cancel();
    }
    void OnComplete(void* data, zk_uint64 size) override {
        Owner* owner = m_owner;
        if (owner == nullptr || m_callback == nullptr) return;
        m_owner = nullptr;
        (owner->*m_callback)(data, size, m_user);
    }

    Owner* GetOwner() const { return m_owner; }

private:
    Owner* m_owner;
    User m_user;
    Callback m_callback;
};
