// The reader a BND3 file operator embeds to show one entry's bytes, inflating compressed entries.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/IO/Binder/ZKCompressFileAsyncReadTask.h"
#include "ClassLibrary/IO/Compression/ZKSimpleDecompressionUtility.h"

namespace ZKKR {
class ZKAllocator;
class ZKThread;
}  // namespace ZKKR
namespace ZKCM {
class ZKDecompressionStream;
}

namespace ZKIO {

class ZKBinder3Entry;
class ZKSeekableInputStream;

// Works on the operator's window over the entry's stored bytes, passed to every call. A plain
// entry is read straight from the window at the position the operator set. A compressed entry is
// inflated, either as a DCX file (when its stored bytes start with one) or as a deflate stream,
// and its position counts inflated bytes: reads continue where the last one ended, a position
// further on is reached by inflating and dropping the bytes in between, and an earlier one
// restarts the inflation from the entry's start. Asynchronous inflation of a deflate entry runs
// one read on a "Bnd3KWAsync" thread of its own; the window, the buffer and the reader must not be
// used until GetAsyncResult has seen it done. One thread at a time.
class ZKBinder3EntryReader {
public:
    enum Mode : zk_uint32 {
        kModeDeflate = 0,
        kModeDcx = 1,
    };
    static constexpr zk_uint32 kDefaultWorkBufferSize = 512;

    // A null allocator means the system heap.
    explicit ZKBinder3EntryReader(ZKKR::ZKAllocator* allocator = nullptr);
    virtual ~ZKBinder3EntryReader();
    ZKBinder3EntryReader(const ZKBinder3EntryReader&) = delete;
    ZKBinder3EntryReader& operator=(const ZKBinder3EntryReader&) = delete;

    // Detaches, then keeps the entry (not copied). For a compressed entry it also allocates the
    // work buffer ("Core.IO.BinderFS.DecompWorkBufferSize" bytes, 512 when unset) and makes the
    // deflate stream. True.
    bool Attach(const ZKBinder3Entry* entry);
    // Waits for an asynchronous read still running, frees the work buffer and the deflate stream
    // and forgets the entry.
    void Detach();
    // Where the next transfer starts: a stored offset for a plain entry, an inflated one for a
    // compressed entry. True.
    bool SetPosition(zk_uint64 position);
    // Plain entry: true. Compressed: opens the inflation on the window from its start, as DCX when
    // the stored bytes are a DCX file, else as deflate; false when it cannot.
    bool Open(ZKSeekableInputStream* source);
    // The count read, or -1.
    zk_int32 Read(void* buffer, zk_uint32 size, ZKSeekableInputStream* source);
    // Plain entry: the window's ReadExact at the position. Deflate: the read starts on its thread.
    // DCX: the read is done at once and its count kept for GetAsyncResult.
    bool ReadAsync(void* buffer, zk_uint32 size, ZKSeekableInputStream* source);
    // Each output may be null. Plain entry: the window's last result, with position = the entry
    // position the transfer reached (where it started plus the bytes done). Compressed: pending
    // and done of the last asynchronous read; false when that read failed.
    bool GetAsyncResult(zk_uint32* pending, zk_uint32* done, zk_uint64* position, ZKSeekableInputStream* source);
    // False for a plain entry; closes the inflation otherwise.
    bool Close();

    const ZKBinder3Entry* GetEntry() const { return m_entry; }
    zk_uint64 GetPosition() const { return m_position; }
    zk_uint32 GetMode() const { return m_mode; }
    zk_uint32 GetWorkBufferSize() const { return m_workSize; }
    const zk_uint8* GetWorkBuffer() const { return m_workBuffer; }
    bool HasThread() const { return m_thread != nullptr; }

private:
    bool IsCompressed() const;
    ZKCM::ZKDecompressionStream* Inflater();
    // Opens the inflation of the current mode on the source from its start.
    bool OpenInflater(ZKSeekableInputStream* source);
    // Brings the inflation to the position: restarts it for an earlier position, then inflates and
    // drops the bytes up to it.
    bool MoveInflaterTo(ZKSeekableInputStream* source);
    // Waits for the asynchronous read's thread, if any, and destroys it.
    void ReapThread();

    const ZKBinder3Entry* m_entry;
    zk_uint64 m_position;
    zk_uint32 m_mode;
    zk_uint8* m_workBuffer;
    zk_uint32 m_workSize;
    ZKCM::ZKSimpleDecompressionUtility::AutoProfileDecStream m_dcx;
    ZKCM::ZKDecompressionStream* m_deflate;
    ZKKR::ZKThread* m_thread;
    ZKKR::ZKAllocator* m_threadHeap;
    ZKCompressFileAsyncReadTask m_task;
    ZKKR::ZKAllocator* m_allocator;
    zk_uint64 m_produced;  // inflated bytes delivered since the inflation was opened
    zk_int32 m_lastCount;  // DCX mode: the count of the last asynchronous read
};

}  // namespace ZKIO
