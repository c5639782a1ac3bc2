/*
 * Hands out one entry's bytes by position, straight from the caller's window or through an
 * inflater. Attach binds the entry, Open settles between DCX and deflate, and SetPosition names
 * the byte at which the next Read or ReadAsync starts. The inflating paths compare that position
 * with m_produced, the inflater's own place, and move the inflater when the two differ. Before the
 * deflate stream is used again or freed, ReapThread joins a thread still working on it and adds
 * its bytes to m_produced.
 */
#include "ClassLibrary/IO/Binder/ZKBinder3EntryReader.h"

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "ClassLibrary/Core/System/ZKSystemProperties.h"
#include "ClassLibrary/IO/Binder/ZKBinder3Entry.h"
#include "ClassLibrary/IO/Compression/ZKCompressorRegistry.h"
#include "ClassLibrary/IO/ZKInputStream.h"

namespace ZKIO {

ZKBinder3EntryReader::ZKBinder3EntryReader(ZKKR::ZKAllocator* allocator)
    : m_entry(nullptr),
      m_position(0),
      m_mode(kModeDeflate),
      m_workBuffer(nullptr),
      m_workSize(kDefaultWorkBufferSize),
      m_deflate(nullptr),
      m_thread(nullptr),
      m_threadHeap(nullptr),
      m_allocator(allocator != nullptr ? allocator : GetSystemHeapAllocator()),
      m_produced(0),
      m_lastCount(0) {
    m_dcx.Initialize(m_allocator);
}

ZKBinder3EntryReader::~ZKBinder3EntryReader() {
    Detach();
    m_dcx.Finish();
}

// With no entry attached the answer is false, so such a reader follows the plain path.
bool ZKBinder3EntryReader::IsCompressed() const { return m_entry != nullptr && m_entry->IsCompressed(); }

bool ZKBinder3EntryReader::Attach(const ZKBinder3Entry* entry) {
    Detach();
    m_entry = entry;
    if (IsCompressed()) {
        const zk_int32 size = ZKSY::GetSystemProperty(*ZKSY::GetSystemProperties(),
                                                      ZKSY::SystemProperty::IOBinderFSDecompWorkBufferSize);
        m_workSize = static_cast<zk_uint32>(size);
        m_workBuffer = static_cast<zk_uint8*>(ZKKR::HeapNew(m_workSize, 8, m_allocator));
        // The result is not checked here: Attach still answers true, and a null stream shows
        // later, when OpenInflater returns false for deflate.
        m_deflate = ZKCM::CreateDecompressionStream("algorithm=deflate;level=1", m_allocator);
    }
    return true;
}

// The join comes before the frees because a running read works on m_deflate. m_position keeps its
// old value, so it has to be set again for the next entry.
void ZKBinder3EntryReader::Detach() {
    ReapThread();
    if (m_workBuffer != nullptr) ZKKR::HeapDelete(m_workBuffer, m_allocator);
    m_workBuffer = nullptr;
    ZKCM::DeleteObject(m_deflate);
    m_deflate = nullptr;
    m_entry = nullptr;
    m_mode = kModeDeflate;
    m_produced = 0;
}

bool ZKBinder3EntryReader::SetPosition(zk_uint64 position) {
    m_position = position;
    return true;
}

ZKCM::ZKDecompressionStream* ZKBinder3EntryReader::Inflater() {
    return m_mode == kModeDcx ? static_cast<ZKCM::ZKDecompressionStream*>(&m_dcx) : m_deflate;
}

// Both the first opening and a restart come through here. m_mode must already be chosen, and the
// seek to 0 is needed because an earlier attempt may have consumed part of the window.
bool ZKBinder3EntryReader::OpenInflater(ZKSeekableInputStream* source) {
    m_produced = 0;
    if (!source->Seek(0, kSeekBegin)) return false;
    if (m_mode == kModeDcx) return m_dcx.Open(source, nullptr);
    return m_deflate != nullptr && m_deflate->Open(source, nullptr);
}

bool ZKBinder3EntryReader::Open(ZKSeekableInputStream* source) {
    if (!IsCompressed()) return true;
    if (source == nullptr) return false;
    // m_mode is set before each attempt because OpenInflater picks the stream by it. When both
    // attempts fail it stays at deflate.
    m_mode = kModeDcx;
    if (OpenInflater(source)) return true;
    m_mode = kModeDeflate;
    return OpenInflater(source);
}

// The inflation runs forwards. With m_produced at 300, position 100 closes it, reopens it at 0 and
// skips 100 bytes; position 500 skips 200; position 300 does neither and reading simply goes on.
bool ZKBinder3EntryReader::MoveInflaterTo(ZKSeekableInputStream* source) {
    if (m_position < m_produced) {
        Inflater()->Close();
        if (!OpenInflater(source)) return false;
    }
    if (m_position > m_produced) m_produced += SkipByReading(*Inflater(), m_position - m_produced);
    return true;
}

// m_position is not advanced here. After 100 bytes inflated from position 0, m_produced is 100; a
// caller that does not set position 100 before the next call gets a restart and the same bytes
// again.
zk_int32 ZKBinder3EntryReader::Read(void* buffer, zk_uint32 size, ZKSeekableInputStream* source) {
    if (source == nullptr) return -1;
    if (!IsCompressed()) {
        if (!source->Seek(static_cast<zk_int64>(m_position), kSeekBegin)) return -1;
        return source->Read(buffer, size);
    }
    // An asynchronous inflation still in hand owns the deflate stream, and its bytes count towards
    // the inflated position: it ends and is counted before this read moves the inflation.
    ReapThread();
    if (Inflater() == nullptr || !MoveInflaterTo(source)) return -1;
    const zk_int32 count = Inflater()->Read(buffer, size);
    // A failed read gives a negative count, which would wrap to a huge value in the unsigned sum.
    if (count > 0) m_produced += static_cast<zk_uint64>(count);
    return count;
}

bool ZKBinder3EntryReader::ReadAsync(void* buffer, zk_uint32 size, ZKSeekableInputStream* source) {
    if (source == nullptr) return false;
    if (!IsCompressed()) {
        if (!source->Seek(static_cast<zk_int64>(m_position), kSeekBegin)) return false;
        return source->ReadExact(buffer, size);
    }
    if (m_mode == kModeDcx) {
        m_lastCount = Read(buffer, size, source);
        return m_lastCount >= 0;
    }
    ReapThread();
    if (m_deflate == nullptr || !MoveInflaterTo(source)) return false;
    m_task.Set(m_deflate, buffer, size);
    // Remembered because ReapThread has to delete the thread on the heap it was made on.
    m_threadHeap = ZKRF::GetReflectionHeap();
    m_thread = new (m_threadHeap) ZKKR::ZKThread(&m_task, 0x4000u, 0, "Bnd3KWAsync", 0);
    if (m_thread == nullptr) return false;
    m_thread->Start();
    return true;
}

bool ZKBinder3EntryReader::GetAsyncResult(zk_uint32* pending, zk_uint32* done, zk_uint64* position,
                                          ZKSeekableInputStream* source) {
    if (!IsCompressed()) {
        if (source == nullptr) return false;
        zk_uint32 left = 0, count = 0;
        if (!source->GetLastResult(&left, &count)) return false;
        if (pending != nullptr) *pending = left;
        if (done != nullptr) *done = count;
        // The window counts from the entry's first byte and an asynchronous transfer leaves its
        // position where the read began, so the position reached is the start plus the bytes done.
        if (position != nullptr) *position = m_position + count;
        return true;
    }
    // The read was finished inside ReadAsync. A failed one shows here as 0 bytes done, its failure
    // having been returned by ReadAsync.
    if (m_mode == kModeDcx) {
        if (pending != nullptr) *pending = 0;
        if (done != nullptr) *done = m_lastCount > 0 ? static_cast<zk_uint32>(m_lastCount) : 0;
        return true;
    }
    // One look at the task: it may finish at any moment, and a second look could answer nothing
    // pending and nothing done for a read that has not been counted yet.
    const zk_uint32 left = m_task.GetPending();
    if (left != 0) {
        if (pending != nullptr) *pending = left;
        if (done != nullptr) *done = 0;
        return true;
    }
    ReapThread();
    const zk_int32 result = m_task.GetResult();
    if (pending != nullptr) *pending = m_task.GetPending();
    if (done != nullptr) *done = result > 0 ? static_cast<zk_uint32>(result) : 0;
    return result >= 0;
}

bool ZKBinder3EntryReader::Close() {
    if (!IsCompressed()) return false;
    ReapThread();
    if (m_mode == kModeDcx) {
        m_dcx.End();
    } else if (m_deflate != nullptr) {
        m_deflate->Close();
    }
    return true;
}

void ZKBinder3EntryReader::ReapThread() {
    if (m_thread == nullptr) return;
    // The thread works on the deflate stream and the caller's buffer: it must end before either
    // can be touched or freed.
    m_thread->Wait(-1);
    ZKKR::DeleteObject(m_thread, m_threadHeap);
    m_thread = nullptr;
    // Counted after the wait, when the result is settled, and once per thread, since the next call
    // returns at the null m_thread.
    if (m_task.GetResult() > 0) m_produced += static_cast<zk_uint64>(m_task.GetResult());
}

}  // namespace ZKIO
