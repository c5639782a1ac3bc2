/*
 * Presents one binder entry as a read-only file, and lists binder directories for the enumerator.
 * Resolve turns the path into an entry or a directory; Open puts m_window over the entry's stored
 * bytes, in memory or in the data file, and starts m_reader on it. Read and ReadAsync pass
 * m_position to the reader, and ClampPosition stores where a transfer got to. The bits in m_state
 * tie these steps together, from the resolution attempt to the end of the file. Device references
 * are counted by hand, one for the operator's life and one while it is open.
 */
#include "ClassLibrary/IO/Binder/ZKBinder3FileOperator.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKDateTime.h"
#include "ClassLibrary/IO/Binder/ZKBinder3FileEnumeratorSPI.h"
#include "ClassLibrary/IO/Binder/ZKBinder3Header.h"
#include "ClassLibrary/IO/Binder/ZKBinderHeaderCommon.h"
#include "ClassLibrary/IO/Binder/ZKBinderIndex.h"
#include "ClassLibrary/IO/ZKFileDevice.h"
#include "ClassLibrary/IO/ZKFileEnumerator.h"

namespace ZKIO {

namespace ZKBinder3FileOperatorDetail {

// Asynchronous transfers from a data file start on a sector boundary.
constexpr zk_uint64 kFileSector = 512;

}  // namespace ZKBinder3FileOperatorDetail

ZKBinder3FileOperator::ZKBinder3FileOperator(const ZKTX::ZKWString& path, ZKFileDevice* device, FileHandle* owner,
                                             ZKKR::ZKAllocator* heap)
    : ZKReadOnlyEntryOperator(path, device, owner, heap),
      m_state(0),
      m_sourceKind(kSourceNone),
      m_position(0),
      m_openMode(0),
      m_resolved(0),
      m_emptyEntry(false),
      m_header(nullptr),
      m_reader(GetAllocator()),
      m_source(nullptr),
      m_dataHandle(GetSystemHeapAllocator()),
      m_sharedHandle(nullptr),
      m_dataPath(GetAllocator()),
      m_devicePart(GetAllocator()),
      m_entryPath(GetAllocator()),
      m_asyncBase(0),
      m_alignment(0),
      m_granularity(0) {}

ZKBinder3FileOperator::ZKBinder3FileOperator(const ZKTX::ZKWString& path, ZKFileDevice* device, FileHandle* owner,
                                             const ZKBinder3Header* header, ZKMemoryInputStream* memory,
                                             ZKKR::ZKAllocator* heap)
    : ZKBinder3FileOperator(path, device, owner, heap) {
    m_header = header;
    m_sourceKind = kSourceMemory;
    // A stream of its own over the block: operators of one device may read on several threads.
    if (memory != nullptr && memory->GetBuffer() != nullptr) m_memory.Open(memory->GetBuffer(), memory->GetSize());
    // Points into this object, as the file forms do with m_dataStream, so an operator must not be
    // moved in memory.
    m_source = &m_memory;
    m_alignment = 1;
    m_granularity = 1;
}

ZKBinder3FileOperator::ZKBinder3FileOperator(const ZKTX::ZKWString& path, ZKFileDevice* device, FileHandle* owner,
                                             const ZKBinder3Header* header, const ZKTX::ZKWString& dataPath,
                                             ZKKR::ZKAllocator* heap)
    : ZKBinder3FileOperator(path, device, owner, heap) {
    m_header = header;
    m_sourceKind = kSourceFile;
    m_dataPath = dataPath;
    m_dataHandle.Open(m_dataPath.c_str(), static_cast<zk_uint32>(m_dataPath.size()));
    m_source = &m_dataStream;
}

ZKBinder3FileOperator::ZKBinder3FileOperator(const ZKTX::ZKWString& path, ZKFileDevice* device, FileHandle* owner,
                                             const ZKBinder3Header* header, FileHandle* sharedHandle,
                                             ZKKR::ZKAllocator* heap)
    : ZKBinder3FileOperator(path, device, owner, heap) {
    m_header = header;
    m_sourceKind = kSourceFile;
    m_sharedHandle = sharedHandle;
    if (sharedHandle != nullptr) sharedHandle->CloneTo(&m_dataHandle);
    m_source = &m_dataStream;
}

ZKBinder3FileOperator::~ZKBinder3FileOperator() {
    // An operator destroyed open still gives back the reference its Open took.
    if ((m_state & kOpen) != 0) Close();
    // Detach waits for a read still running, and that read goes through the window to the stream
    // and handle, so they close after it. The device is released last, since this may be its final
    // reference.
    m_reader.Detach();
    m_dataStream.Close();
    m_dataHandle.Close();
    ReleaseDevice();
}

void ZKBinder3FileOperator::ReleaseDevice() {
    if (GetDevice() != nullptr) GetDevice()->Release();
}

void ZKBinder3FileOperator::AddDeviceReference() {
    if (GetDevice() != nullptr) GetDevice()->AddRef();
}

// The unit is the one m_position counts in: a compressed entry stored in 300 bytes that inflates
// to 1000 ends at 1000.
zk_uint64 ZKBinder3FileOperator::EndPosition() const {
    return m_entry.IsCompressed() ? m_entry.GetUncompressedSize() : m_entry.GetStoredSize();
}

// The attempted bit is set even when Resolve fails, so a bad path is looked up once and not on
// each query, until Open or a new path starts over.
bool ZKBinder3FileOperator::ResolveIfNeeded() {
    if ((m_state & kResolutionAttempted) == 0) {
        m_state |= kResolutionAttempted;
        Resolve();
    }
    return m_resolved != 0;
}

// Splits "data:/chr/a.bin" into "data" and "chr\a.bin", the leading separator being dropped when
// the header's names are not rooted. A directory resolves without an entry and does not attach the
// reader.
bool ZKBinder3FileOperator::Resolve() {
    if (m_resolved != 0) return true;
    const ZKTX::ZKWString& path = GetPathString();
    const zk_size_t colon = path.find(u':');
    if (colon == ZKTX::ZKWString::npos) return false;
    // A run of colons counts as one, so "data::chr" gives the same entry path as "data:chr".
    zk_size_t rest = colon;
    while (rest < path.size() && path[rest] == u':') ++rest;
    if (rest >= path.size() || m_header == nullptr) return false;
    m_devicePart.assign(path.c_str(), colon);
    m_entryPath.assign(path.c_str() + rest, path.size() - rest);
    for (auto& c : m_entryPath)
        if (c == u'/') c = u'\\';
    if (!m_header->NamesAreRooted() && !m_entryPath.empty() && m_entryPath[0] == u'\\') m_entryPath.erase(0, 1);
    const ZKTX::ZKString narrow = ZKBinderHeaderCommon::ToNarrow(m_entryPath.c_str());
    if (m_header->IsDirectoryName(narrow.c_str())) m_state |= kDirectoryName;
    if (m_header->Exists(narrow.c_str())) m_state |= kPathExists;
    if ((m_state & kDirectoryName) != 0) {
        m_resolved = 1;
        return true;
    }
    if (m_header->GetEntryByName(narrow.c_str(), &m_entry) != 0) return false;
    // A listed entry may be marked not present. Clearing the bit makes Exists answer false, and
    // Open then fails with not found, although the path did resolve.
    if (!m_entry.IsPresent()) m_state &= ~kPathExists;
    m_reader.Attach(&m_entry);
    m_resolved = 1;
    return true;
}

bool ZKBinder3FileOperator::CopyFrom(const ZKFileOperator& other) { return ZKFileOperator::CopyFrom(other); }

bool ZKBinder3FileOperator::Reset() {
    Close();
    return true;
}

ZKFileOperator* ZKBinder3FileOperator::Clone() {
    void* block = ZKKR::HeapNew(sizeof(ZKBinder3FileOperator), 8, GetAllocator());
    if (block == nullptr) return nullptr;
    ZKBinder3FileOperator* clone;
    // The copy is built in the same form as the original and gets a stream of its own over the
    // same block or data file. The shared handle is tested before the path, as both forms have
    // kSourceFile.
    if (m_sourceKind == kSourceMemory)
        clone = ::new (block) ZKBinder3FileOperator(GetPathString(), GetDevice(), GetOwner(), m_header, &m_memory, GetAllocator());
    else if (m_sourceKind == kSourceFile && m_sharedHandle != nullptr)
        clone = ::new (block) ZKBinder3FileOperator(GetPathString(), GetDevice(), GetOwner(), m_header, m_sharedHandle, GetAllocator());
    else if (m_sourceKind == kSourceFile)
        clone = ::new (block) ZKBinder3FileOperator(GetPathString(), GetDevice(), GetOwner(), m_header, m_dataPath, GetAllocator());
    else
        clone = ::new (block) ZKBinder3FileOperator(GetPathString(), GetDevice(), GetOwner(), GetAllocator());
    // The device's reference for the operator it would have created; the destructor gives it back.
    clone->AddDeviceReference();
    clone->ZKFileOperator::CopyFrom(*this);
    if ((m_state & kOpen) != 0) {
        // An open original is reopened, not copied member by member, so the clone's reader and
        // window are its own. Deleting a clone that fails to open also gives back its device
        // reference.
        if (!clone->Open(m_openMode)) {
            ZKKR::DeleteObject(clone, GetAllocator());
            return nullptr;
        }
        clone->m_state |= m_state & kEndOfFile;
    }
    // Comes after Open, which sets the position to 0. For a compressed entry the clone's first
    // read then inflates up to this position.
    clone->m_position = m_position;
    clone->m_openMode = m_openMode;
    return clone;
}

ZKFileEnumerator& ZKBinder3FileOperator::InitEnumerator(ZKFileEnumerator& enumerator) {
    enumerator.Init(GetDevice() != nullptr ? GetDevice()->GetEnumeratorSPI() : nullptr, GetPath());
    return enumerator;
}

bool ZKBinder3FileOperator::IsFile() {
    if (!Exists()) return false;
    ResolveIfNeeded();
    return !IsDirectory();
}

ZKUT::ZKDateTime& ZKBinder3FileOperator::GetLastAccessTime(ZKUT::ZKDateTime& time) {
    SetError(kStreamErrorNotSupported);
    time = ZKUT::ZKDateTime(0, false);
    return time;
}

ZKUT::ZKDateTime& ZKBinder3FileOperator::GetLastWriteTime(ZKUT::ZKDateTime& time) {
    SetError(kStreamErrorNotSupported);
    time = ZKUT::ZKDateTime(0, false);
    return time;
}

zk_uint64 ZKBinder3FileOperator::GetSize() {
    if (!Exists()) return 0;
    ResolveIfNeeded();
    return EndPosition();
}

zk_uint32 ZKBinder3FileOperator::GetRemainingSize() {
    if (!Exists() || IsEndOfFile()) return 0;
    return static_cast<zk_uint32>(GetSize() - GetPosition());
}

bool ZKBinder3FileOperator::IsEndOfFile() { return (m_state & kEndOfFile) != 0; }

bool ZKBinder3FileOperator::IsDirectory() {
    if (!Exists()) return false;
    ResolveIfNeeded();
    return (m_state & kDirectoryName) != 0;
}

bool ZKBinder3FileOperator::IsOpen() {
    if (!Exists()) return false;
    ResolveIfNeeded();
    return (m_state & kOpen) != 0;
}

bool ZKBinder3FileOperator::Open(zk_uint32 mode) {
    // Gives back the previous opening's reference before a new one is taken, so reopening does not
    // raise the count.
    if ((m_state & kOpen) != 0) Close();
    // From here on each failing exit goes through fail, which drops this reference again.
    AddDeviceReference();
    auto fail = [this](zk_int32 error) {
        if (error != kStreamErrorNone) SetError(error);
        ReleaseDevice();
        return false;
    };
    if ((mode & (kFileOpenWrite | kFileOpenAppend)) != 0) return fail(kStreamErrorReadOnlyArchive);
    m_openMode = mode;
    m_position = 0;
    // Cleared because Resolve returns early once it has succeeded. The attempted bit is set by
    // hand, since Resolve is called directly below and Exists must not run it again.
    m_resolved = 0;
    m_state = kResolutionAttempted;
    m_emptyEntry = false;
    Resolve();
    if (!Exists()) return fail(kStreamErrorNotFound);
    if (IsDirectory()) return fail(kStreamErrorFailure);
    if ((mode & kFileOpenAsynchronous) != 0) m_state |= kOpenedAsynchronous;
    if (m_sourceKind == kSourceNone) return fail(kStreamErrorFailure);
    if (m_sourceKind == kSourceFile &&
        !m_dataStream.Open(&m_dataHandle, (mode & kFileOpenAsynchronous) != 0 && !m_entry.IsCompressed()))
        return fail(m_dataStream.GetError() != kStreamErrorNone ? m_dataStream.GetError() : kStreamErrorFailure);
    if (m_entry.GetStoredSize() == 0) {
        // Nothing to window: the entry reads as empty.
        m_emptyEntry = true;
    } else {
        // The window runs from head up to but not including end: offset 4096 with 128 stored bytes
        // gives 4096 to 4224.
        const zk_uint64 head = m_entry.GetDataOffset();
        const zk_uint64 end = head + m_entry.GetStoredSize();
        if (end < head) return fail(kStreamErrorFailure);  // a 64-bit offset from the file that wraps
        m_window.Init(m_source, head, end);
        if (!m_reader.Open(&m_window)) {
            // kOpen is not set yet, so a later Close would return early and leave the stream open.
            if (m_sourceKind == kSourceFile) m_dataStream.Close();
            return fail(m_window.GetError() != kStreamErrorNone ? m_window.GetError() : kStreamErrorFailure);
        }
    }
    m_state |= kOpen;
    SetError(kStreamErrorNone);
    return true;
}

bool ZKBinder3FileOperator::Close() {
    if ((m_state & kOpen) == 0) {
        SetError(kStreamErrorNone);
        return true;
    }
    if (!Exists()) {
        SetError(kStreamErrorNotFound);
        return false;
    }
    // The reader goes before the stream, as it may first have to wait for a read that still uses
    // it. An empty entry did not open the reader.
    if (!m_emptyEntry) m_reader.Close();
    if (m_sourceKind == kSourceFile) m_dataStream.Close();
    // The bits found by Resolve stay, so Exists and IsDirectory still answer after closing.
    m_state &= ~(kOpen | kOpenedAsynchronous);
    m_emptyEntry = false;
    ReleaseDevice();
    return true;
}

// Targets are clamped, not refused: with an end of 100, seeking 20 past the end gives 100, and 50
// back from position 30 gives 0. The inflater is not touched until the next transfer, so seeks in
// between inflate nothing.
bool ZKBinder3FileOperator::Seek(bool, zk_int64 offset, zk_int32 origin) {
    ResolveIfNeeded();
    const zk_int64 end = static_cast<zk_int64>(EndPosition());
    zk_int64 target;
    switch (origin) {
        case kSeekBegin: target = offset; break;
        case kSeekCurrent: target = static_cast<zk_int64>(m_position) + offset; break;
        case kSeekEnd: target = end + offset; break;
        default: return false;
    }
    if (target < 0) target = 0;
    if (target > end) target = end;
    m_position = static_cast<zk_uint64>(target);
    SetError(kStreamErrorNone);
    return true;
}

zk_uint64 ZKBinder3FileOperator::GetPosition() {
    ResolveIfNeeded();
    return m_position;
}

// Landing exactly on the end does not set the bit: with an end of 100, position 100 is stored as
// it is, while 101 sets kEndOfFile and stores 100.
void ZKBinder3FileOperator::ClampPosition(zk_uint64 position) {
    const zk_uint64 end = EndPosition();
    if (position > end) {
        m_state |= kEndOfFile;
        position = end;
    }
    m_position = position;
}

zk_int32 ZKBinder3FileOperator::Read(void* buffer, zk_uint32 size) {
    if ((m_state & kOpen) == 0) {
        SetError(kStreamErrorNotOpen);
        return -1;
    }
    // After the end was passed the answer is -1 without an error, while an empty entry or a zero
    // size answers 0.
    if ((m_state & kEndOfFile) != 0) {
        SetError(kStreamErrorNone);
        return -1;
    }
    if (size == 0 || m_emptyEntry) {
        SetError(kStreamErrorNone);
        return 0;
    }
    m_reader.SetPosition(m_position);
    const zk_int32 count = m_reader.Read(buffer, size, &m_window);
    if (count >= 0) ClampPosition(m_position + static_cast<zk_uint64>(count));
    SetError(m_window.GetError());
    return count;
}

void ZKBinder3FileOperator::FetchFileAlignment() {
    // Zero means not yet known. Values once found are kept; if the file cannot be opened they stay
    // 0 and a later call asks again.
    if (m_sourceKind != kSourceFile || (m_alignment != 0 && m_granularity != 0)) return;
    // Asked of a second handle on the data file, so the operator's own stream stays as it is.
    FileHandle probe(m_dataHandle);
    ZKFileInputStream stream;
    if (stream.Open(&probe, true)) {
        m_alignment = stream.GetAsyncAlignment();
        m_granularity = stream.GetAsyncGranularity();
    }
    stream.Close();
}

zk_uint32 ZKBinder3FileOperator::GetReadAlignment() {
    if ((m_state & kOpen) == 0 || (m_state & kOpenedAsynchronous) == 0) return 0;
    FetchFileAlignment();
    return m_alignment;
}

zk_uint32 ZKBinder3FileOperator::GetWriteAlignment() {
    FetchFileAlignment();
    return m_granularity;
}

// For a plain entry in a data file the place in the file must be a multiple of 512: with the entry
// at 1000, position 24 gives 1024 and passes, while position 0 gives 1000 and is refused.
bool ZKBinder3FileOperator::ReadAsync(void* buffer, zk_uint32 size) {
    if ((m_state & kOpen) == 0) {
        SetError(kStreamErrorNotOpen);
        return false;
    }
    if (m_emptyEntry) return false;
    m_reader.SetPosition(m_position);
    // A compressed entry is inflated on the reader's thread from a synchronous stream, where file
    // offsets do not meet its (inflated) positions.
    if (m_sourceKind == kSourceFile && !m_entry.IsCompressed() &&
        (m_entry.GetDataOffset() + m_position) % ZKBinder3FileOperatorDetail::kFileSector != 0)
        return false;
    // m_position stays here until GetAsyncResult sees the read done. Counting from this base lets
    // the result be asked for repeatedly: base 512 and 256 bytes done give 768 each time.
    m_asyncBase = m_position;
    return m_reader.ReadAsync(buffer, size, &m_window);
}

bool ZKBinder3FileOperator::GetAsyncResult(zk_uint32* pending, zk_uint32* transferred) {
    if ((m_state & kOpen) == 0 || m_emptyEntry) {
        SetError(kStreamErrorNotOpen);
        return false;
    }
    zk_uint32 left = 0;
    zk_uint32 done = 0;
    if (!m_reader.GetAsyncResult(&left, &done, nullptr, &m_window)) return false;
    // The position the transfer reached counts from where it started, for both kinds of entry.
    if (left == 0) ClampPosition(m_asyncBase + done);
    if (pending != nullptr) *pending = left;
    if (transferred != nullptr) *transferred = done;
    return true;
}

zk_uint32 ZKBinder3FileOperator::GetOpenMode() { return m_openMode; }

// Asking also clears the last error, so Open and Close record theirs after this call.
bool ZKBinder3FileOperator::Exists() {
    ResolveIfNeeded();
    SetError(kStreamErrorNone);
    return (m_state & kPathExists) != 0;
}

bool ZKBinder3FileOperator::Probe() {
    SetError(kStreamErrorNotSupported);
    return false;
}

bool ZKBinder3FileOperator::Rename(const char* newName) {
    ZKTX::ZKWString wide(ZKTX::GetStringSystemAllocator());
    if (newName != nullptr) wide.appendConverted(newName, -1, ZKTX::CS_SHIFT_JIS);
    return Rename(wide.c_str());
}

bool ZKBinder3FileOperator::CopyState(const ZKBinder3FileOperator& other) {
    if (!CopyFrom(other)) return true;
    m_state = other.m_state;
    m_sourceKind = other.m_sourceKind;
    m_position = other.m_position;
    m_openMode = other.m_openMode;
    return true;
}

// Forgets the old resolution when the base class reports a change, so the next query resolves the
// new path; otherwise the present state stands. The result is true either way.
bool ZKBinder3FileOperator::Unresolve(bool rebound) {
    if (rebound) {
        m_state = 0;
        m_position = 0;
        m_openMode = 0;
        m_resolved = 0;
    }
    return true;
}

bool ZKBinder3FileOperator::Retarget(const ZKTX::ZKWString& path, bool option) {
    return Unresolve(ZKFileOperator::SetPath(path, option, false));
}

bool ZKBinder3FileOperator::Retarget(const ZKTX::ZKStdWString& path, bool option) {
    return Unresolve(ZKFileOperator::SetPath(path, option, false));
}

bool ZKBinder3FileOperator::Retarget(const std::u16string& path, bool option) {
    return Unresolve(ZKFileOperator::SetPath(path, option, false));
}

bool ZKBinder3FileOperator::RetargetOptions(bool option) { return Unresolve(ZKFileOperator::SetOptions(option, false)); }

}  // namespace ZKIO

namespace ZKIOD {

ZKBinder3FileEnumeratorSPI::~ZKBinder3FileEnumeratorSPI() {}

// Turns "data:/chr/sub" into "chr\sub" for the lookup. A folder without a colon is refused.
bool ZKBinder3FileEnumeratorSPI::FindFirst(const zk_wchar* folder, ZKIO::ZKFileSearch& search, ZKTX::ZKWString& name) {
    if (m_header == nullptr || folder == nullptr || !m_header->HasNames()) return false;
    const zk_wchar* colon = folder;
    while (*colon != 0 && *colon != u':') ++colon;
    if (*colon == 0) return false;
    const zk_wchar* start = colon + 1;
    const zk_wchar* end = start;
    while (*end != 0 && *end != u':') ++end;
    ZKTX::ZKWString path(ZKTX::GetStringSystemAllocator());
    path.assign(start, static_cast<zk_size_t>(end - start));
    for (auto& c : path)
        if (c == u'/') c = u'\\';
    if (!path.empty() && path[0] == u'\\') path.erase(0, 1);
    const zk_uint32 handle = m_header->FindDirectory(path.c_str());
    if (handle == 0 || handle == ZKIO::ZKBinderIndexLayout::kInvalidHandle) {
        name.clear();
        return false;
    }
    void* cell = ZKKR::HeapNew(sizeof(zk_uint32), alignof(zk_uint32), GetSystemHeapAllocator());
    if (cell == nullptr) return false;
    *static_cast<zk_uint32*>(cell) = handle;
    // Set before the first name is fetched, so from here the cell belongs to the search and Close
    // has to free it, whatever FindNext answers.
    search = reinterpret_cast<ZKIO::ZKFileSearch>(cell);
    return FindNext(search, name);
}

bool ZKBinder3FileEnumeratorSPI::FindNext(ZKIO::ZKFileSearch search, ZKTX::ZKWString& name) {
    if (search == 0 || m_header == nullptr) {
        name.clear();
        return false;
    }
    return m_header->GetNextName(*reinterpret_cast<zk_uint32*>(search), name);
}

// The cell is freed on the heap FindFirst took it from. A search of 0 is ignored, and a closed one
// must not be used again.
void ZKBinder3FileEnumeratorSPI::Close(ZKIO::ZKFileSearch search) {
    if (search != 0) ZKKR::HeapDelete(reinterpret_cast<void*>(search), GetSystemHeapAllocator());
}

}  // namespace ZKIOD
