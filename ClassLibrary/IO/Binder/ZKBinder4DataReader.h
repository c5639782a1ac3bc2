// The chain of readers that shows one BND4 entry's bytes: a base reader over the archive's data
// (on disk or in memory), then, as the entry's flags ask, a digest reader, a decipherer and an
// inflater.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/IO/Binder/ZKCompressFileAsyncReadTask.h"
#include "ClassLibrary/IO/Crypto/ZKCipherParameter.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKStreamDomainDecorator.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKCR {
class ZKCipherKey;
class ZKSeekableDecryptionStream;
}  // namespace ZKCR
namespace ZKCM {
class ZKSeekableDecompressionStream;
}

namespace ZKIO {

class ZKBinder4Entry;
class ZKBinder4DataReadTaskManager;
struct ZKBinder4DataReadTask;

// One link of an entry's reader chain. The file operator talks only to the first reader (the base
// reader); each request travels down the chain to the reader that serves it: a reader serves a
// request itself when it was opened terminal, has no next reader, or its next reader does not take
// that kind of request (ChainsOpen, ChainsClose, ChainsRead, ChainsReadAsync). So by default the
// last reader serves reads, and a base reader opened terminal shows the stored bytes as they are.
//
// A reader never copies the entry: each read seeks the serving reader's source to that reader's
// position and reads straight into the caller's buffer. Positions are kept by the reader found by
// walking from the asked one to the first that is terminal or last, and are bounded by the entry's
// stored size. An entry with nothing to show (stored size 0, or only a digest) reads as empty: 0
// bytes, synchronously or not. A chain belongs to one operator and one thread at a time.
class ZKBinder4DataReaderBase {
public:
    enum Flags : zk_uint32 {
        kAtEnd = 1,     // the position reached the size
        kTerminal = 2,  // serves requests itself
    };

    // Panics "Given Allocator is NULL..." when allocator is null.
    explicit ZKBinder4DataReaderBase(ZKKR::ZKAllocator* allocator);
    virtual ~ZKBinder4DataReaderBase();
    ZKBinder4DataReaderBase(const ZKBinder4DataReaderBase&) = delete;
    ZKBinder4DataReaderBase& operator=(const ZKBinder4DataReaderBase&) = delete;

    // Clears the flags and the position; 0.
    virtual zk_int32 Reset();
    // Detaches, keeps the entry (not copied: it must outlive the attachment) and attaches the next
    // reader; the next reader's answer, or true.
    virtual bool Attach(const ZKBinder4Entry* entry);
    // Resets, detaches the next reader and forgets the entry.
    virtual void Detach();
    // The stream the next reader reads from (and the one this reader serves from); null here.
    virtual ZKSeekableInputStream* GetStream();
    // Opens this reader on the bytes [start, end) of its source, then the next one, non-terminal.
    virtual bool Open(zk_uint64 start, zk_uint64 end, zk_uint32 mode, bool terminal);
    virtual void Close();
    // The count read, or -1 (also when the source cannot be moved to the position).
    virtual zk_int32 Read(void* buffer, zk_uint32 size);
    // Queues a read of the source from the position on the manager; false when it cannot.
    virtual bool ReadAsync(ZKBinder4DataReadTaskManager* manager, void* buffer, zk_uint32 size);
    // Progress of the last asynchronous read; on success the position becomes the bytes done.
    // False without a read, or when the read failed.
    virtual bool GetAsyncResult(zk_uint32* pending, zk_uint32* done);
    // True when the entry's stored digest does not match its bytes (or cannot be read).
    virtual bool HasDigestMismatch();
    // Waits until the asynchronous reads this reader and those behind it queued have ended, so
    // that the streams and buffers the worker uses may go. Returns early when the manager running
    // them has stopped (it drops its queue then).
    void FinishAsyncReads();
    virtual bool ChainsOpen() { return false; }
    virtual bool ChainsClose() { return false; }
    virtual bool ChainsRead() { return true; }
    virtual bool ChainsReadAsync() { return true; }
    virtual bool ChecksDigest() { return false; }

    // Links reader behind this one; this one becomes its previous reader.
    void SetNext(ZKBinder4DataReaderBase* reader);
    // Origins 0 (start), 1 (current), 2 (end). False for another origin or when a reader on the walk
    // has no entry, leaving the position unchanged.
    bool SetPosition(zk_int64 offset, zk_int32 origin);
    zk_int64 GetPosition();

    ZKBinder4DataReaderBase* GetNext() const { return m_next; }
    ZKBinder4DataReaderBase* GetPrevious() const { return m_previous; }
    ZKSeekableInputStream* GetNextStream() const { return m_next != nullptr ? m_next->GetStream() : nullptr; }
    ZKSeekableInputStream* GetPreviousStream() const {
        return m_previous != nullptr ? m_previous->GetStream() : nullptr;
    }
    const ZKBinder4Entry* GetEntry() const { return m_entry; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    zk_uint32 GetFlags() const { return m_flags; }
    bool IsAtEnd() const { return (m_flags & kAtEnd) != 0; }
    bool IsTerminal() const { return (m_flags & kTerminal) != 0; }
    ZKBinder4DataReadTask* GetCurrentRead() const { return m_currentRead; }
    // Opened on an entry with nothing to show.
    bool IsEmpty() const { return m_empty; }

protected:
    // Whether a request goes on to the next reader, as its answer to question says.
    bool PassesDown(bool (ZKBinder4DataReaderBase::*question)());
    // Sets the terminal bit; the next reader is opened (non-terminal) with start and end when it
    // takes Open requests.
    bool OpenNext(zk_uint64 start, zk_uint64 end, zk_uint32 mode);
    void CloseNext();
    // The window of a reader that shows a byte range of the stream before it; records whether the
    // range is empty.
    bool OpenWindow(ZKSeekableInputStream* parent, zk_uint64 head, zk_uint64 end);
    // Read and ReadAsync on the serving reader's own source.
    zk_int32 ServeRead(void* buffer, zk_uint32 size);
    bool ServeReadAsync(ZKBinder4DataReadTaskManager* manager, void* buffer, zk_uint32 size);
    bool ServeAsyncResult(zk_uint32* pending, zk_uint32* done);
    // Moves the position after a transfer of the serving reader (SetPosition's origins 0 and 1).
    virtual void MoveAfterTransfer(zk_int64 offset, zk_int32 origin);
    // The cipher reader lowers an asynchronous read to what its stream still holds.
    virtual zk_uint32 LimitAsyncSize(zk_uint32 size) { return size; }
    // The reader that keeps the chain's position, or null when a reader on the walk has no entry.
    ZKBinder4DataReaderBase* PositionKeeper();
    // The position rule of SetPosition, on this reader with size as the bound.
    void MoveTo(zk_int64 position, zk_uint64 size);

    ZKKR::ZKAllocator* m_allocator;
    ZKBinder4DataReaderBase* m_next;
    ZKBinder4DataReaderBase* m_previous;
    const ZKBinder4Entry* m_entry;
    zk_uint32 m_flags;
    zk_int64 m_position;
    ZKStreamDomainDecorator m_window;
    ZKBinder4DataReadTask* m_currentRead;
    // The manager m_currentRead was queued on.
    ZKBinder4DataReadTaskManager* m_readManager;
    // Opened on an entry with nothing to show: reads answer 0 without touching a source.
    bool m_empty;
};

// The base reader of an archive on disk: its own file handle and file stream over the archive.
class ZKBinder4DiskDataReader : public ZKBinder4DataReaderBase {
public:
    // Opens a handle on the path with the allocator.
    ZKBinder4DiskDataReader(const zk_wchar* path, ZKKR::ZKAllocator* allocator);
    // A handle of its own (on the system heap) that the given open handle clones its operators into.
    ZKBinder4DiskDataReader(const FileHandle* handle, ZKKR::ZKAllocator* allocator);
    ~ZKBinder4DiskDataReader() override;

    ZKSeekableInputStream* GetStream() override { return &m_window; }
    bool Open(zk_uint64 start, zk_uint64 end, zk_uint32 mode, bool terminal) override;
    void Close() override;
    bool ChainsOpen() override { return m_next != nullptr && m_next->ChainsOpen(); }
    bool ChainsClose() override { return m_next != nullptr && m_next->ChainsClose(); }
    bool ChainsRead() override { return m_next != nullptr && m_next->ChainsRead(); }
    bool ChainsReadAsync() override { return m_next != nullptr && m_next->ChainsReadAsync(); }

    FileHandle& GetFileHandle() { return m_handle; }

private:
    FileHandle m_handle;
    ZKFileInputStream m_stream;
};

// The base reader of an archive in memory: a block it reads in place, or a seekable stream it
// does not own.
class ZKBinder4MemoryDataReader : public ZKBinder4DataReaderBase {
public:
    ZKBinder4MemoryDataReader(const void* block, zk_uint32 size, ZKKR::ZKAllocator* allocator);
    ZKBinder4MemoryDataReader(ZKSeekableInputStream* stream, ZKKR::ZKAllocator* allocator);

    ZKSeekableInputStream* GetStream() override { return &m_window; }
    bool Open(zk_uint64 start, zk_uint64 end, zk_uint32 mode, bool terminal) override;
    void Close() override;
    bool ChainsOpen() override { return true; }
    bool ChainsClose() override { return true; }

private:
    ZKSeekableInputStream* m_source;  // not owned; the embedded stream for a block
    const void* m_block;
    zk_uint32 m_size;
    ZKMemoryInputStream m_memory;
};

// Skips the 16-byte MD5 digest that starts the stored bytes, and checks it.
class ZKBinder4MD5DataReader : public ZKBinder4DataReaderBase {
public:
    explicit ZKBinder4MD5DataReader(ZKKR::ZKAllocator* allocator);

    ZKSeekableInputStream* GetStream() override { return &m_window; }
    bool Open(zk_uint64 start, zk_uint64 end, zk_uint32 mode, bool terminal) override;
    void Close() override;
    // Reads the digest and the bytes behind it through the previous reader's stream. A digest or
    // bytes that cannot be read count as a mismatch, so an unreadable entry never passes.
    // Panics "Parent InputStream is NULL..." without a previous reader's stream.
    bool HasDigestMismatch() override;
    bool ChainsOpen() override { return true; }
    bool ChainsClose() override { return true; }
    bool ChecksDigest() override { return true; }
};

// AES deciphering of the stored bytes under the archive's key.
class ZKBinder4CipherDataReader : public ZKBinder4DataReaderBase {
public:
    // The key record: "CKP", generator 0 (Serial). The cipher record: "CIP", AES, CBC, PKCS5, MWC.
    // Both are constant byte images.
    static const ZKCR::ZKCipherKeyParameter kKeyParameter;
    static const ZKCR::ZKCipherParameter kCipherParameter;

    // The key and the decryption stream are made at once; either is null when no AES provider is
    // registered or the key is refused, and Open then fails.
    ZKBinder4CipherDataReader(const void* key, zk_uint32 keySize, ZKKR::ZKAllocator* allocator);
    ~ZKBinder4CipherDataReader() override;

    ZKSeekableInputStream* GetStream() override;
    bool Open(zk_uint64 start, zk_uint64 end, zk_uint32 mode, bool terminal) override;
    void Close() override;
    bool ChainsOpen() override { return true; }
    bool ChainsClose() override { return true; }

    const ZKCR::ZKCipherKey* GetKey() const { return m_key; }

protected:
    zk_uint32 LimitAsyncSize(zk_uint32 size) override;

private:
    ZKCR::ZKCipherKey* m_key;
    ZKCR::ZKSeekableDecryptionStream* m_stream;
};

// Inflates a deflate-compressed entry. Serves every read itself (it is the chain's last reader),
// with a position bounded by the entry's uncompressed size.
class ZKBinder4DecompressionDataReader : public ZKBinder4DataReaderBase {
public:
    explicit ZKBinder4DecompressionDataReader(ZKKR::ZKAllocator* allocator);
    ~ZKBinder4DecompressionDataReader() override;

    // Makes the inflating stream when the entry is compressed.
    bool Attach(const ZKBinder4Entry* entry) override;
    // Also destroys the inflating stream.
    void Detach() override;
    ZKSeekableInputStream* GetStream() override;
    bool Open(zk_uint64 start, zk_uint64 end, zk_uint32 mode, bool terminal) override;
    void Close() override;
    zk_int32 Read(void* buffer, zk_uint32 size) override;
    bool ReadAsync(ZKBinder4DataReadTaskManager* manager, void* buffer, zk_uint32 size) override;
    bool GetAsyncResult(zk_uint32* pending, zk_uint32* done) override;
    bool ChainsOpen() override { return true; }
    bool ChainsClose() override { return true; }

protected:
    // Its own position, bounded by the uncompressed size; the next reader's instead when there is
    // one and this one is not terminal.
    void MoveAfterTransfer(zk_int64 offset, zk_int32 origin) override;

private:

    ZKCM::ZKSeekableDecompressionStream* m_stream;
    // Idle: asynchronous reads of BND4 entries go through the device's task manager, so no thread
    // of the reader's own ever runs it.
    ZKBinder4CompressFileAsyncReadTask m_task;
};

}  // namespace ZKIO
