/*
 * Serves the bytes of one archive entry through linked readers, each reading from the stream of
 * the reader before it. Open runs front to back, because each reader needs its predecessor's
 * stream already open, and Close runs back to front. Reads, asynchronous reads and polls enter at
 * the first reader and are handed on until one serves them from its own stream at its own
 * position. A chain is linked with SetNext, given an entry with Attach, then opened, read and
 * closed. While an asynchronous read is queued, a worker thread uses the serving reader's stream,
 * so FinishAsyncReads has to come before Close or Detach.
 */
#include "ClassLibrary/IO/Binder/ZKBinder4DataReader.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/IO/Binder/ZKBinder4DataReadTaskManager.h"
#include "ClassLibrary/IO/Binder/ZKBinder4Entry.h"
#include "ClassLibrary/IO/Compression/ZKCompressor.h"
#include "ClassLibrary/IO/Compression/ZKCompressorRegistry.h"
#include "ClassLibrary/IO/Compression/ZKDecompressionStream.h"
#include "ClassLibrary/IO/Crypto/CipherProviderRegistry.h"
#include "ClassLibrary/IO/Crypto/ZKCipherKey.h"
#include "ClassLibrary/IO/Crypto/ZKCipherStream.h"
#include "ClassLibrary/IO/Crypto/ZKMD5.h"

namespace ZKIO {

namespace ZKBinder4DataReaderDetail {

// Called from the base initialiser list, so a null allocator panics before a derived reader's
// members, such as the disk reader's file handle, are built with it.
ZKKR::ZKAllocator* CheckedAllocator(ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr) ZK_PANIC("Given Allocator is NULL...");
    return allocator;
}

// The bytes of one MD5 digest, and the chunk size the digest check reads in.
constexpr zk_uint32 kDigestSize = 16;
constexpr zk_uint32 kDigestChunkSize = 1024;

}  // namespace ZKBinder4DataReaderDetail

// ---- Base ----------------------------------------------------------------------------------------

ZKBinder4DataReaderBase::ZKBinder4DataReaderBase(ZKKR::ZKAllocator* allocator)
    : m_allocator(ZKBinder4DataReaderDetail::CheckedAllocator(allocator)),
      m_next(nullptr),
      m_previous(nullptr),
      m_entry(nullptr),
      m_flags(0),
      m_position(0),
      m_currentRead(nullptr),
      m_readManager(nullptr),
      m_empty(false) {}

// Neither the linked readers nor the entry is deleted here: the chain holds plain pointers, and
// whoever made those objects keeps ownership.
ZKBinder4DataReaderBase::~ZKBinder4DataReaderBase() {}

zk_int32 ZKBinder4DataReaderBase::Reset() {
    m_flags = 0;
    m_position = 0;
    return 0;
}

// Detach comes first so that no flags, position or stream from an earlier entry carry over. It is
// a virtual call, so the inflating reader also drops its old stream here.
bool ZKBinder4DataReaderBase::Attach(const ZKBinder4Entry* entry) {
    Detach();
    m_entry = entry;
    return m_next != nullptr ? m_next->Attach(entry) : true;
}

void ZKBinder4DataReaderBase::Detach() {
    Reset();
    if (m_next != nullptr) m_next->Detach();
    m_entry = nullptr;
}

ZKSeekableInputStream* ZKBinder4DataReaderBase::GetStream() { return nullptr; }

// Records only the terminal bit. The overrides call this first and ignore its false, because
// OpenNext consults that bit to decide whether to go on down the chain.
bool ZKBinder4DataReaderBase::Open(zk_uint64, zk_uint64, zk_uint32, bool terminal) {
    m_flags = terminal ? (m_flags | kTerminal) : (m_flags & ~kTerminal);
    return false;
}

void ZKBinder4DataReaderBase::Close() {}

// The member pointer calls the virtual question on the next reader, so it is the receiver of a
// request, not its sender, that decides whether the request moves on.
bool ZKBinder4DataReaderBase::PassesDown(bool (ZKBinder4DataReaderBase::*question)()) {
    return !IsTerminal() && m_next != nullptr && (m_next->*question)();
}

// Having nobody further to open counts as success, so the last reader's Open succeeds once its own
// stream is ready.
bool ZKBinder4DataReaderBase::OpenNext(zk_uint64 start, zk_uint64 end, zk_uint32 mode) {
    if (!PassesDown(&ZKBinder4DataReaderBase::ChainsOpen)) return true;
    return m_next->Open(start, end, mode, false);
}

// The terminal bit is consulted again here. Reset clears it, so a Reset or Detach between Open and
// Close would send Close to readers that a terminal Open never opened.
void ZKBinder4DataReaderBase::CloseNext() {
    if (PassesDown(&ZKBinder4DataReaderBase::ChainsClose)) m_next->Close();
}

bool ZKBinder4DataReaderBase::OpenWindow(ZKSeekableInputStream* parent, zk_uint64 head, zk_uint64 end) {
    // A range that ends before it starts comes from a damaged header: refuse it rather than stop.
    if (parent == nullptr || head > end) return false;
    m_window.Init(parent, head, end);
    // An empty range is a valid open, not a failure: the flag makes later reads answer 0 bytes,
    // and the readers behind copy it through IsEmpty.
    m_empty = head == end;
    return true;
}

zk_int32 ZKBinder4DataReaderBase::Read(void* buffer, zk_uint32 size) {
    if (PassesDown(&ZKBinder4DataReaderBase::ChainsRead)) return m_next->Read(buffer, size);
    return ServeRead(buffer, size);
}

// A missing stream gives -1 while an empty entry gives 0, so callers can tell an error from the
// end of data. A failed read leaves the position where it was, and a short one advances it by the
// bytes actually read.
zk_int32 ZKBinder4DataReaderBase::ServeRead(void* buffer, zk_uint32 size) {
    ZKSeekableInputStream* source = GetStream();
    if (source == nullptr) return -1;
    if (m_empty) return 0;
    // Seeks before each read, because m_position, not the source's own cursor, says where the next
    // byte comes from; SetPosition changes only the former.
    if (!source->Seek(m_position, kSeekBegin)) return -1;
    const zk_int32 count = source->Read(buffer, size);
    if (count >= 0) MoveAfterTransfer(count, kSeekCurrent);
    return count;
}

bool ZKBinder4DataReaderBase::ReadAsync(ZKBinder4DataReadTaskManager* manager, void* buffer, zk_uint32 size) {
    if (PassesDown(&ZKBinder4DataReaderBase::ChainsReadAsync)) return m_next->ReadAsync(manager, buffer, size);
    return ServeReadAsync(manager, buffer, size);
}

bool ZKBinder4DataReaderBase::ServeReadAsync(ZKBinder4DataReadTaskManager* manager, void* buffer, zk_uint32 size) {
    ZKSeekableInputStream* source = GetStream();
    if (source == nullptr) return false;
    if (m_empty) {
        // Nothing to queue: the read is complete at once with 0 bytes.
        m_currentRead = nullptr;
        // With m_currentRead null and m_empty set, ServeAsyncResult reports 0 pending and 0 done,
        // so a poller needs no special case for empty entries.
        return true;
    }
    // The source is placed now, on the caller's thread, and not when the worker reaches the task.
    // Nothing else may seek or read this source until the read has ended.
    if (manager == nullptr || !source->Seek(m_position, kSeekBegin)) return false;
    if (!manager->Submit({source, buffer, LimitAsyncSize(size)}, &m_currentRead)) return false;
    m_readManager = manager;
    return true;
}

// Polls and yields instead of blocking. A failed read ends the wait too, since GetProgress then
// answers false. The wait can be long: the worker takes at most 32 KiB per step after a 1000 us
// pause, so a 1 MiB read needs at least 32 steps, or about 32 ms.
void ZKBinder4DataReaderBase::FinishAsyncReads() {
    for (ZKBinder4DataReaderBase* reader = this; reader != nullptr; reader = reader->m_next) {
        ZKBinder4DataReadTask* task = reader->m_currentRead;
        ZKBinder4DataReadTaskManager* manager = reader->m_readManager;
        zk_uint32 pending = 0;
        while (task != nullptr && manager != nullptr && manager->IsRunning() &&
               ZKBinder4DataReadTaskManager::GetProgress(task, &pending, nullptr) && pending != 0)
            ZKKR::ZKThread::Yield();
    }
}

// Asks the same question as ReadAsync, so the poll reaches the reader that submitted the read and
// holds its task.
bool ZKBinder4DataReaderBase::GetAsyncResult(zk_uint32* pending, zk_uint32* done) {
    if (PassesDown(&ZKBinder4DataReaderBase::ChainsReadAsync)) return m_next->GetAsyncResult(pending, done);
    return ServeAsyncResult(pending, done);
}

bool ZKBinder4DataReaderBase::ServeAsyncResult(zk_uint32* pending, zk_uint32* done) {
    if (m_currentRead == nullptr) {
        if (!m_empty || GetStream() == nullptr) return false;
        if (pending != nullptr) *pending = 0;
        if (done != nullptr) *done = 0;
        return true;
    }
    // A local count is needed because done may be null, while the position still has to be
    // updated.
    zk_uint32 count = 0;
    if (!ZKBinder4DataReadTaskManager::GetProgress(m_currentRead, pending, &count)) return false;
    if (done != nullptr) *done = count;
    // The count is the running total of this read, so it is set from the beginning and not added:
    // polls that see 32768 and then 65536 leave the position at 65536, not 98304.
    MoveAfterTransfer(count, kSeekBegin);
    return true;
}

void ZKBinder4DataReaderBase::MoveAfterTransfer(zk_int64 offset, zk_int32 origin) { SetPosition(offset, origin); }

// Without a digest reader directly behind this one there is nothing to compare, and the answer is
// false.
bool ZKBinder4DataReaderBase::HasDigestMismatch() {
    if (m_next == nullptr || !m_next->ChecksDigest()) return false;
    const zk_uint64 start = m_entry != nullptr ? m_entry->GetDataOffset() : 0;
    const zk_uint64 size = m_entry != nullptr ? m_entry->GetStoredSize() : 0;
    // Opens the chain over the whole stored range just for the check and closes it afterwards.
    // This also clears the terminal bit, so a caller has to Open again, with its own choice of
    // terminal, before reading.
    Open(start, start + size, 0, false);
    const bool mismatch = m_next->HasDigestMismatch();
    Close();
    return mismatch;
}

// The back link matters as much as the forward one: the digest, cipher and inflating readers find
// their source through GetPreviousStream.
void ZKBinder4DataReaderBase::SetNext(ZKBinder4DataReaderBase* reader) {
    m_next = reader;
    if (reader != nullptr) reader->m_previous = this;
}

// The walk stops at the first terminal or last reader, the same place where reads normally end up,
// so seeks and reads share one position. A reader without an entry on the way gives null, as there
// would be no size to bound the position with.
ZKBinder4DataReaderBase* ZKBinder4DataReaderBase::PositionKeeper() {
    ZKBinder4DataReaderBase* reader = this;
    while (reader->m_entry != nullptr) {
        if (reader->IsTerminal() || reader->m_next == nullptr) return reader;
        reader = reader->m_next;
    }
    return nullptr;
}

// Clamps to 0..size. With size 100, a position of 110 becomes 100 and sets kAtEnd, exactly 100
// sets it as well, and -5 becomes 0 with the flag clear.
void ZKBinder4DataReaderBase::MoveTo(zk_int64 position, zk_uint64 size) {
    m_flags &= ~kAtEnd;
    if (position >= 0 && static_cast<zk_uint64>(position) >= size) {
        position = static_cast<zk_int64>(size);
        m_flags |= kAtEnd;
    }
    if (position < 0) position = 0;
    m_position = position;
}

bool ZKBinder4DataReaderBase::SetPosition(zk_int64 offset, zk_int32 origin) {
    ZKBinder4DataReaderBase* keeper = PositionKeeper();
    if (keeper == nullptr) return false;
    const zk_uint64 size = keeper->m_entry->GetStoredSize();
    zk_int64 position;
    switch (origin) {
        case kSeekBegin: position = offset; break;
        // Relative moves start from the keeper's position, not from that of the reader asked,
        // which may be a reader further up the chain.
        case kSeekCurrent: position = keeper->m_position + offset; break;
        // The offset is added to the size, so moving back from the end takes a negative one: size
        // 100 and offset -10 give 90.
        case kSeekEnd: position = static_cast<zk_int64>(size) + offset; break;
        default: return false;
    }
    keeper->MoveTo(position, size);
    return true;
}

// Unlike PositionKeeper this needs no entry: on a detached chain it gives 0, the value Reset left.
zk_int64 ZKBinder4DataReaderBase::GetPosition() {
    ZKBinder4DataReaderBase* reader = this;
    while (!reader->IsTerminal() && reader->m_next != nullptr) reader = reader->m_next;
    return reader->m_position;
}

// ---- Disk ----------------------------------------------------------------------------------------

ZKBinder4DiskDataReader::ZKBinder4DiskDataReader(const zk_wchar* path, ZKKR::ZKAllocator* allocator)
    : ZKBinder4DataReaderBase(allocator), m_handle(path, allocator, false, false) {}

ZKBinder4DiskDataReader::ZKBinder4DiskDataReader(const FileHandle* handle, ZKKR::ZKAllocator* allocator)
    : ZKBinder4DataReaderBase(allocator), m_handle(GetSystemHeapAllocator()) {
    // A null handle is accepted: nothing is cloned and m_handle stays as it was constructed.
    if (handle != nullptr) handle->CloneTo(&m_handle);
}

ZKBinder4DiskDataReader::~ZKBinder4DiskDataReader() {
    // The stream was opened on m_handle, so it is closed before the handle.
    m_stream.Close();
    m_handle.Close();
}

bool ZKBinder4DiskDataReader::Open(zk_uint64 start, zk_uint64 end, zk_uint32 mode, bool terminal) {
    ZKBinder4DataReaderBase::Open(start, end, mode, terminal);
    if (!m_stream.Open(&m_handle, false)) return false;
    if (!OpenWindow(&m_stream, start, end)) return false;
    // The window starts at the entry, so the next reader gets a range relative to it. For an entry
    // at 4096 to 4196 the window covers those bytes and the next reader is opened on 0 to 100.
    return OpenNext(0, end - start, mode);
}

void ZKBinder4DiskDataReader::Close() {
    CloseNext();
    m_window.Close();
    m_stream.Close();
}

// ---- Memory --------------------------------------------------------------------------------------

ZKBinder4MemoryDataReader::ZKBinder4MemoryDataReader(const void* block, zk_uint32 size, ZKKR::ZKAllocator* allocator)
    : ZKBinder4DataReaderBase(allocator), m_source(&m_memory), m_block(block), m_size(size) {}

ZKBinder4MemoryDataReader::ZKBinder4MemoryDataReader(ZKSeekableInputStream* stream, ZKKR::ZKAllocator* allocator)
    : ZKBinder4DataReaderBase(allocator), m_source(stream), m_block(nullptr), m_size(0) {}

bool ZKBinder4MemoryDataReader::Open(zk_uint64 start, zk_uint64 end, zk_uint32 mode, bool terminal) {
    ZKBinder4DataReaderBase::Open(start, end, mode, terminal);
    if (m_source == nullptr) return false;
    // Only a non-empty block goes through the embedded memory stream. For a stream passed in by
    // the caller m_block is null, so it is neither opened here nor closed in Close, which tests
    // the same condition.
    if (m_block != nullptr && m_size != 0 && !m_memory.Open(m_block, m_size)) return false;
    if (!OpenWindow(m_source, start, end)) return false;
    return OpenNext(0, end - start, mode);
}

void ZKBinder4MemoryDataReader::Close() {
    CloseNext();
    m_window.Close();
    if (m_block != nullptr && m_size != 0) m_memory.Close();
}

// ---- MD5 -----------------------------------------------------------------------------------------

ZKBinder4MD5DataReader::ZKBinder4MD5DataReader(ZKKR::ZKAllocator* allocator) : ZKBinder4DataReaderBase(allocator) {}

// With a range of 0 to 100 the window shows bytes 16 to 100, which is 84 bytes. With 0 to 16 the
// head equals the end and the reader opens as empty.
bool ZKBinder4MD5DataReader::Open(zk_uint64 start, zk_uint64 end, zk_uint32 mode, bool terminal) {
    ZKBinder4DataReaderBase::Open(start, end, mode, terminal);
    ZKSeekableInputStream* parent = GetPreviousStream();
    if (parent == nullptr || start > end) return false;
    // The stored digest is skipped; an entry of the digest alone (or less) shows nothing.
    const zk_uint64 head = end - start > ZKBinder4DataReaderDetail::kDigestSize
                               ? start + ZKBinder4DataReaderDetail::kDigestSize
                               : end;
    if (!OpenWindow(parent, head, end)) return false;
    // The range goes on without the digest taken off. The cipher and inflating readers do not use
    // it to find their bytes; they read from this reader's window, where the digest is already
    // skipped.
    return OpenNext(start, end, mode);
}

void ZKBinder4MD5DataReader::Close() {
    CloseNext();
    m_window.Close();
}

bool ZKBinder4MD5DataReader::HasDigestMismatch() {
    using ZKBinder4DataReaderDetail::kDigestChunkSize;
    using ZKBinder4DataReaderDetail::kDigestSize;
    // An entry that carries no digest cannot mismatch.
    if (m_entry == nullptr || !m_entry->HasDigest()) return false;
    // Reads from the previous reader, because this reader's own window hides the digest. The sum
    // is therefore taken over the stored bytes, before any deciphering or inflating behind this
    // reader.
    ZKSeekableInputStream* source = GetPreviousStream();
    if (source == nullptr) ZK_PANIC("Parent InputStream is NULL...");
    // Whatever cannot be read counts as a mismatch: an unreadable digest must never pass.
    zk_uint8 stored[kDigestSize];
    if (!source->Seek(0, kSeekBegin)) return true;
    if (source->Read(stored, kDigestSize) != static_cast<zk_int32>(kDigestSize)) return true;
    const zk_uint64 storedSize = m_entry->GetStoredSize();
    zk_uint64 left = storedSize - kDigestSize;
    ZKCR::ZKMD5 md5;
    zk_uint8 chunk[kDigestChunkSize];
    // A stored size of 1516 leaves 1500 bytes after the digest, read as 1024 and then 476. A short
    // read ends the check as a mismatch, so a partial sum is never compared.
    while (left > 0) {
        const zk_uint32 want = left < kDigestChunkSize ? static_cast<zk_uint32>(left) : kDigestChunkSize;
        if (source->Read(chunk, want) != static_cast<zk_int32>(want)) return true;
        md5.Update(chunk, static_cast<zk_int32>(want));
        left -= want;
    }
    zk_uint8 computed[kDigestSize];
    md5.GetDigest(computed);
    return std::memcmp(computed, stored, kDigestSize) != 0;
}

// ---- Cipher --------------------------------------------------------------------------------------

const ZKCR::ZKCipherKeyParameter ZKBinder4CipherDataReader::kKeyParameter = {
    {'C', 'K', 'P', 0, 0, 0, 0, 16, 0, 1, 1, 0, 0, 0, 0, 0}};
const ZKCR::ZKCipherParameter ZKBinder4CipherDataReader::kCipherParameter = {
    {'C', 'I', 'P', 0, 0, 0, 0, 32, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};

ZKBinder4CipherDataReader::ZKBinder4CipherDataReader(const void* key, zk_uint32 keySize, ZKKR::ZKAllocator* allocator)
    : ZKBinder4DataReaderBase(allocator), m_key(nullptr), m_stream(nullptr) {
    // The constructor reports no failure itself. A refused key leaves both pointers null, and that
    // shows up later as Open answering false.
    m_key = ZKCR::GenerateKey(&kKeyParameter, key, keySize, allocator);
    if (m_key != nullptr) m_stream = ZKCR::CreateSeekableDecryptionStream(&kCipherParameter, m_key, allocator);
}

ZKBinder4CipherDataReader::~ZKBinder4CipherDataReader() {
    // The stream keeps a pointer to the key, so it goes first.
    ZKCR::DeleteObject(m_stream);
    ZKCR::DeleteObject(m_key);
}

ZKSeekableInputStream* ZKBinder4CipherDataReader::GetStream() { return m_stream; }

bool ZKBinder4CipherDataReader::Open(zk_uint64 start, zk_uint64 end, zk_uint32 mode, bool terminal) {
    ZKBinder4DataReaderBase::Open(start, end, mode, terminal);
    if (m_stream == nullptr) return false;
    // Emptiness is taken over from the reader before, and the decryption stream is then left
    // unopened: ServeRead and ServeReadAsync answer for an empty entry before they touch it.
    m_empty = m_previous != nullptr && m_previous->IsEmpty();
    if (!m_empty) {
        ZKSeekableInputStream* source = GetPreviousStream();
        if (source == nullptr || !m_stream->Open(source)) return false;
    }
    return OpenNext(start, end, mode);
}

void ZKBinder4CipherDataReader::Close() {
    CloseNext();
    if (m_stream != nullptr) m_stream->Close();
}

// Called after ServeReadAsync has found the stream non-null and moved it to the position, so
// m_stream needs no test here and the remainder counts from that position. With 40 bytes
// remaining, a request for 100 is queued as 40.
zk_uint32 ZKBinder4CipherDataReader::LimitAsyncSize(zk_uint32 size) {
    const zk_uint32 remaining = m_stream->GetRemainingSize();
    return remaining < size ? remaining : size;
}

// ---- Decompression -------------------------------------------------------------------------------

ZKBinder4DecompressionDataReader::ZKBinder4DecompressionDataReader(ZKKR::ZKAllocator* allocator)
    : ZKBinder4DataReaderBase(allocator), m_stream(nullptr) {}

ZKBinder4DecompressionDataReader::~ZKBinder4DecompressionDataReader() { ZKCM::DeleteObject(m_stream); }

bool ZKBinder4DecompressionDataReader::Attach(const ZKBinder4Entry* entry) {
    Detach();
    m_entry = entry;
    // For an uncompressed entry m_stream stays null, and Open then answers false. A stream that
    // could not be made also surfaces only there, not in the result of Attach.
    if (entry != nullptr && entry->IsCompressed())
        m_stream = ZKCM::CreateSeekableDecompressionStream("algorithm=deflate;level=1", m_allocator);
    return m_next != nullptr ? m_next->Attach(entry) : true;
}

void ZKBinder4DecompressionDataReader::Detach() {
    ZKBinder4DataReaderBase::Detach();
    ZKCM::DeleteObject(m_stream);
    // Open, Close and GetStream test this pointer, and the destructor deletes it again, so it must
    // not keep the old address.
    m_stream = nullptr;
}

ZKSeekableInputStream* ZKBinder4DecompressionDataReader::GetStream() { return m_stream; }

bool ZKBinder4DecompressionDataReader::Open(zk_uint64 start, zk_uint64 end, zk_uint32 mode, bool terminal) {
    ZKBinder4DataReaderBase::Open(start, end, mode, terminal);
    if (m_stream == nullptr) return false;
    // Set on each Open, so that an empty entry does not leave the next one reading as empty. The
    // inflating stream is opened only when there are bytes to feed it.
    m_empty = m_previous != nullptr && m_previous->IsEmpty();
    if (!m_empty) {
        ZKSeekableInputStream* source = GetPreviousStream();
        if (source == nullptr || !m_stream->Open(source, nullptr)) return false;
    }
    return OpenNext(start, end, mode);
}

void ZKBinder4DecompressionDataReader::Close() {
    CloseNext();
    if (m_stream != nullptr) m_stream->Close();
}

// As the last reader it bypasses SetPosition, whose bound is the stored size. For an entry of 100
// stored and 400 inflated bytes, a first read of 300 moves the position to 300, where SetPosition
// would stop at 100.
void ZKBinder4DecompressionDataReader::MoveAfterTransfer(zk_int64 offset, zk_int32 origin) {
    if (!IsTerminal() && m_next != nullptr) {
        m_next->SetPosition(offset, origin);
        return;
    }
    const zk_int64 position = origin == kSeekBegin ? offset : m_position + offset;
    // Without an entry the bound is 0, so the position falls back to 0.
    MoveTo(position, m_entry != nullptr ? m_entry->GetUncompressedSize() : 0);
}

// Goes straight to ServeRead without asking PassesDown, so a reader linked behind this one would
// get no reads.
zk_int32 ZKBinder4DecompressionDataReader::Read(void* buffer, zk_uint32 size) { return ServeRead(buffer, size); }

bool ZKBinder4DecompressionDataReader::ReadAsync(ZKBinder4DataReadTaskManager* manager, void* buffer,
                                                 zk_uint32 size) {
    return ServeReadAsync(manager, buffer, size);
}

// Has to stay paired with ReadAsync above: that one stores the task in this reader, so the poll
// must not be passed down either.
bool ZKBinder4DecompressionDataReader::GetAsyncResult(zk_uint32* pending, zk_uint32* done) {
    return ServeAsyncResult(pending, done);
}

}  // namespace ZKIO
