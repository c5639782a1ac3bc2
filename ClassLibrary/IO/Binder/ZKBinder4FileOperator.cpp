#include "ClassLibrary/IO/Binder/ZKBinder4FileOperator.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/Core/Util/ZKDateTime.h"
#include "ClassLibrary/IO/Binder/ZKBinder4DataReader.h"
#include "ClassLibrary/IO/Binder/ZKBinder4FileDevice.h"
#include "ClassLibrary/IO/Binder/ZKBinder4Header.h"
#include "ClassLibrary/IO/Binder/ZKBinderDeviceSupport.h"
#include "ClassLibrary/IO/Disk/VirtualDiskFileOperator.h"
#include "ClassLibrary/IO/ZKFileDevice.h"

namespace ZKIO {

namespace ZKBinder4FileOperatorDetail {

constexpr zk_uint32 kWriteModes = kFileOpenWrite | kFileOpenAppend;
// Open-mode bit 0x20 shows the stored bytes as they are (no digest, cipher or inflater).
constexpr zk_uint32 kRawMode = kFileOpenFirstOption;
// The IV in front of an enciphered entry's stored bytes, and the digest in front of that.
constexpr zk_uint64 kIvSize = 16;
constexpr zk_uint64 kDigestSize = 16;

template <class Reader, class... Args>
ZKBinder4DataReaderBase* MakeReader(ZKKR::ZKAllocator* heap, Args... args) {
    return new (std::align_val_t(8), heap) Reader(args..., heap);
}

void DestroyReader(ZKBinder4DataReaderBase*& reader) {
    if (reader == nullptr) return;
    ZKKR::DeleteObject(reader, reader->GetAllocator());
    reader = nullptr;
}

}  // namespace ZKBinder4FileOperatorDetail

ZKBinder4FileOperator::ZKBinder4FileOperator(const ZKTX::ZKWString& path, ZKFileDevice* device, FileHandle* owner,
                                             ZKKR::ZKAllocator* heap)
    : ZKBinder4FileOperator(path, device, owner, heap, nullptr, nullptr, 0) {}

ZKBinder4FileOperator::ZKBinder4FileOperator(const ZKTX::ZKWString& path, ZKFileDevice* device, FileHandle* owner,
                                             ZKKR::ZKAllocator* heap, const ZKBinder4Header* header, const void* key,
                                             zk_uint32 keySize)
    : ZKReadOnlyEntryOperator(path, device, owner, heap),
      m_devicePart(ZKTX::GetStringSystemAllocator()),
      m_entryPath(ZKTX::GetStringSystemAllocator()) {
    InitFields(header, key, keySize);
}

ZKBinder4FileOperator::ZKBinder4FileOperator(const ZKTX::ZKWString& path, ZKFileDevice* device, FileHandle* owner,
                                             ZKKR::ZKAllocator* heap, const ZKBinder4Header* header, const void* key,
                                             zk_uint32 keySize, const void* block, zk_uint32 blockSize)
    : ZKBinder4FileOperator(path, device, owner, heap, header, key, keySize) {
    m_baseReader = ZKBinder4FileOperatorDetail::MakeReader<ZKBinder4MemoryDataReader>(GetAllocator(), block, blockSize);
}

ZKBinder4FileOperator::ZKBinder4FileOperator(const ZKTX::ZKWString& path, ZKFileDevice* device, FileHandle* owner,
                                             ZKKR::ZKAllocator* heap, const ZKBinder4Header* header, const void* key,
                                             zk_uint32 keySize, const zk_wchar* dataPath)
    : ZKBinder4FileOperator(path, device, owner, heap, header, key, keySize) {
    m_baseReader = ZKBinder4FileOperatorDetail::MakeReader<ZKBinder4DiskDataReader>(GetAllocator(), dataPath);
}

ZKBinder4FileOperator::ZKBinder4FileOperator(const ZKTX::ZKWString& path, ZKFileDevice* device, FileHandle* owner,
                                             ZKKR::ZKAllocator* heap, const ZKBinder4Header* header, const void* key,
                                             zk_uint32 keySize, const FileHandle* data)
    : ZKBinder4FileOperator(path, device, owner, heap, header, key, keySize) {
    m_baseReader = ZKBinder4FileOperatorDetail::MakeReader<ZKBinder4DiskDataReader>(GetAllocator(), data);
}

void ZKBinder4FileOperator::InitFields(const ZKBinder4Header* header, const void* key, zk_uint32 keySize) {
    m_state = 0;
    m_openMode = 0;
    m_baseReader = nullptr;
    m_digestReader = nullptr;
    m_cipherReader = nullptr;
    m_decompressionReader = nullptr;
    m_header = header;
    m_entry = ZKBinder4Entry();
    m_chainReady = false;
    m_key = keySize != 0 ? key : nullptr;
    m_keySize = m_key != nullptr ? keySize : 0;
    if (GetDevice() != nullptr) GetDevice()->AddRef();
}

ZKBinder4FileOperator::~ZKBinder4FileOperator() {
    // A read still queued on the device's worker uses the readers' streams and the caller's buffer.
    if (m_baseReader != nullptr) m_baseReader->FinishAsyncReads();
    CloseReaders();
    DestroyBaseReader();
    // Last: the device may go with this reference, and with it the header and key bytes.
    if (GetDevice() != nullptr) GetDevice()->Release();
}

void ZKBinder4FileOperator::DestroyBaseReader() { ZKBinder4FileOperatorDetail::DestroyReader(m_baseReader); }

// ---- Resolution ------------------------------------------------------------------------------

void ZKBinder4FileOperator::Resolve() {
    using namespace ZKBinder4FileOperatorDetail;
    if (m_state & kResolved) return;
    m_state |= kResolved;
    if (m_chainReady) return;
    CloseReaders();
    if (!ZKBinderDeviceSupport::Split(GetPathString(), &m_devicePart, m_entryPath, true)) return;
    if (m_header == nullptr) return;
    const bool directory = m_header->IsDirectory(m_entryPath.c_str());
    if (directory) m_state |= kIsDirectory;
    if (directory || m_header->Exists(m_entryPath.c_str())) m_state |= kExists;
    if (m_header->GetEntryByName(m_entryPath.c_str(), &m_entry) != ZKBinder4Header::kSuccess) return;
    if (!m_entry.IsPresent()) m_state &= ~kExists;
    if (m_baseReader == nullptr) return;

    ZKKR::ZKAllocator* heap = GetAllocator();
    if (m_entry.HasDigest()) m_digestReader = MakeReader<ZKBinder4MD5DataReader>(heap);
    if (m_entry.IsEnciphered()) m_cipherReader = MakeReader<ZKBinder4CipherDataReader>(heap, m_key, m_keySize);
    if (m_entry.IsCompressed()) m_decompressionReader = MakeReader<ZKBinder4DecompressionDataReader>(heap);
    if (m_cipherReader != nullptr) m_cipherReader->SetNext(m_decompressionReader);
    if (m_digestReader != nullptr)
        m_digestReader->SetNext(m_cipherReader != nullptr ? m_cipherReader : m_decompressionReader);
    m_baseReader->SetNext(m_digestReader != nullptr  ? m_digestReader
                          : m_cipherReader != nullptr ? m_cipherReader
                                                      : m_decompressionReader);
    // The chain is counted ready while attaching so that a failure unlinks and frees the extras.
    m_chainReady = true;
    if (!m_baseReader->Attach(&m_entry)) {
        CloseReaders();
        return;
    }
    // The reader answers whether the digest failed; the state bit says whether it matched.
    if (m_entry.HasDigest() && !m_baseReader->HasDigestMismatch()) m_state |= kDigestMatched;
}

void ZKBinder4FileOperator::CloseReaders() {
    using ZKBinder4FileOperatorDetail::DestroyReader;
    if (!m_chainReady) return;
    if (m_baseReader != nullptr) {
        m_baseReader->FinishAsyncReads();
        m_baseReader->Detach();
        m_baseReader->SetNext(nullptr);
    }
    DestroyReader(m_decompressionReader);
    DestroyReader(m_cipherReader);
    DestroyReader(m_digestReader);
    m_chainReady = false;
}

// Enciphered entries carry an IV and PKCS#5 padding that cannot be told from data; the writer
// stores the plain size in the uncompressed-size field, so that field is the answer when the
// format has one, and the stored size less the IV (and digest) when it has not.
zk_uint64 ZKBinder4FileOperator::GetLogicalSize() const {
    using namespace ZKBinder4FileOperatorDetail;
    if (m_entry.IsCompressed()) return m_entry.GetUncompressedSize();
    const zk_uint64 stored = m_entry.GetStoredSize();
    const zk_uint64 digest = m_entry.HasDigest() ? kDigestSize : 0;
    if (m_entry.IsEnciphered()) {
        if ((m_entry.GetLayout() & ZKBinderEntryLayout::kUncompressedSizes) && m_entry.GetRecord() != nullptr)
            return ZKUT::LoadLittleEndian64(m_entry.GetRecord() + ZKBinder4Layout::kRecordUncompressedSizeOffset);
        return stored > digest + kIvSize ? stored - digest - kIvSize : 0;
    }
    return stored > digest ? stored - digest : 0;
}

ZKBinder4DataReaderBase* ZKBinder4FileOperator::ServingReader() const {
    ZKBinder4DataReaderBase* reader = m_baseReader;
    if (reader == nullptr) return nullptr;
    while (!reader->IsTerminal() && reader->GetNext() != nullptr) reader = reader->GetNext();
    return reader;
}

zk_uint64 ZKBinder4FileOperator::VisibleSize() const {
    return (m_openMode & ZKBinder4FileOperatorDetail::kRawMode) ? m_entry.GetStoredSize() : GetLogicalSize();
}

// ---- Queries ---------------------------------------------------------------------------------

bool ZKBinder4FileOperator::Exists() {
    Resolve();
    SetError(0);
    return (m_state & kExists) != 0;
}

bool ZKBinder4FileOperator::Probe() {
    Resolve();
    SetError(0);
    return (m_state & kDigestMatched) != 0;
}

bool ZKBinder4FileOperator::IsDirectory() { return Exists() && (m_state & kIsDirectory) != 0; }

bool ZKBinder4FileOperator::IsFile() { return Exists() && !IsDirectory(); }

bool ZKBinder4FileOperator::IsOpen() { return Exists() && (m_state & kOpen) != 0; }

// The flag of the reader that keeps the chain's position: the base reader's own only when it
// serves the bytes itself. That reader bounds positions by the stored size, which also counts a
// digest (and an IV and padding), so an entry also ends where its visible bytes do.
bool ZKBinder4FileOperator::IsEndOfFile() {
    const ZKBinder4DataReaderBase* reader = ServingReader();
    if (reader == nullptr || reader->IsAtEnd()) return true;
    return m_chainReady && GetPosition() >= VisibleSize();
}

// The decipherer delivers the PKCS#5 padding of an uncompressed entry as data; the operator ends
// such an entry at its logical size instead, so reads and GetSize agree.
bool ZKBinder4FileOperator::HidesPadding() const {
    return (m_openMode & ZKBinder4FileOperatorDetail::kRawMode) == 0 && m_entry.IsEnciphered() &&
           !m_entry.IsCompressed();
}

bool ZKBinder4FileOperator::InflatesToItsSize() const {
    return (m_openMode & ZKBinder4FileOperatorDetail::kRawMode) == 0 && m_entry.IsCompressed();
}

zk_uint64 ZKBinder4FileOperator::GetSize() { return Exists() ? VisibleSize() : 0; }

zk_uint32 ZKBinder4FileOperator::GetRemainingSize() {
    if (!Exists() || IsEndOfFile()) return 0;
    const zk_uint64 size = VisibleSize();
    const zk_uint64 position = GetPosition();
    return position < size ? static_cast<zk_uint32>(size - position) : 0;
}

zk_uint64 ZKBinder4FileOperator::GetPosition() {
    Resolve();
    if (m_baseReader == nullptr) return 0;
    const zk_int64 position = m_baseReader->GetPosition();
    return position > 0 ? static_cast<zk_uint64>(position) : 0;
}

zk_uint32 ZKBinder4FileOperator::GetOpenMode() { return m_openMode; }

zk_uint32 ZKBinder4FileOperator::GetReadAlignment() { return 1; }

zk_uint32 ZKBinder4FileOperator::GetWriteAlignment() { return 1; }

ZKUT::ZKDateTime& ZKBinder4FileOperator::GetLastAccessTime(ZKUT::ZKDateTime& time) {
    Unsupported();
    return time = ZKUT::ZKDateTime();
}

ZKUT::ZKDateTime& ZKBinder4FileOperator::GetLastWriteTime(ZKUT::ZKDateTime& time) {
    Unsupported();
    return time = ZKUT::ZKDateTime();
}

// ---- Open, close, transfers ------------------------------------------------------------------

bool ZKBinder4FileOperator::Open(zk_uint32 mode) {
    using namespace ZKBinder4FileOperatorDetail;
    if (mode & kWriteModes) {
        SetError(kStreamErrorReadOnlyArchive);
        return false;
    }
    // Opening again starts over: the base reader lets go of the stored bytes it was open on, once
    // the read it queued no longer uses them.
    if ((m_state & kOpen) && m_baseReader != nullptr) {
        m_baseReader->FinishAsyncReads();
        m_baseReader->Close();
    }
    CloseReaders();
    m_state = 0;
    m_chainReady = false;
    m_openMode = mode;
    if (!Exists()) {
        SetError(kStreamErrorNotFound);
        return false;
    }
    if (IsDirectory()) {
        SetError(kStreamErrorFailure);
        return false;
    }
    if (mode & kFileOpenAsynchronous) m_state |= kAsynchronous;
    // An entry that exists but whose readers could not be made or attached cannot be read.
    if (!m_chainReady || m_baseReader == nullptr) {
        SetError(kStreamErrorFailure);
        return false;
    }
    const zk_uint64 start = m_entry.GetDataOffset();
    if (!m_baseReader->Open(start, start + m_entry.GetStoredSize(), mode & kFileOpenAsynchronous,
                            (mode & kRawMode) != 0))
        return false;
    m_state |= kOpen;
    return true;
}

bool ZKBinder4FileOperator::Close() {
    if (!IsOpen()) {
        SetError(0);
        return true;
    }
    if (!Exists()) {
        SetError(kStreamErrorNotFound);
        return false;
    }
    m_baseReader->FinishAsyncReads();
    m_baseReader->Close();
    m_state &= ~(kAsynchronous | kOpen);
    return true;
}

bool ZKBinder4FileOperator::Seek(bool, zk_int64 offset, zk_int32 origin) {
    Resolve();
    if (m_baseReader != nullptr) m_baseReader->SetPosition(offset, origin);
    SetError(0);
    return true;
}

zk_int32 ZKBinder4FileOperator::Read(void* buffer, zk_uint32 size) {
    if (!IsOpen()) {
        SetError(kStreamErrorNotOpen);
        return -1;
    }
    if (IsEndOfFile()) {
        SetError(0);
        return -1;
    }
    if (size == 0) {
        SetError(0);
        return 0;
    }
    // Reads end at the size the operator answers: past it lie a decipherer's padding, or bytes a
    // damaged compressed entry inflates to beyond its uncompressed size.
    if (HidesPadding() || InflatesToItsSize()) {
        const zk_uint64 position = GetPosition();
        const zk_uint64 left = position < GetLogicalSize() ? GetLogicalSize() - position : 0;
        if (size > left) size = static_cast<zk_uint32>(left);
        if (size == 0) {
            SetError(0);
            return -1;
        }
    }
    const zk_int32 count = m_baseReader->Read(buffer, size);
    SetError(count < 0 ? kStreamErrorFailure : 0);
    return count;
}

bool ZKBinder4FileOperator::ReadAsync(void* buffer, zk_uint32 size) {
    if (m_baseReader == nullptr) return false;
    ZKBinder4FileDevice* device = dynamic_cast<ZKBinder4FileDevice*>(GetDevice());
    return m_baseReader->ReadAsync(device != nullptr ? device->GetDataReadTaskManager() : nullptr, buffer, size);
}

bool ZKBinder4FileOperator::GetAsyncResult(zk_uint32* pending, zk_uint32* transferred) {
    if (pending != nullptr) *pending = 0;
    if (transferred != nullptr) *transferred = 0;
    if (m_baseReader == nullptr) return false;
    return m_baseReader->GetAsyncResult(pending, transferred);
}

// ---- Refused operations ----------------------------------------------------------------------

bool ZKBinder4FileOperator::Unsupported() {
    SetError(kStreamErrorNotSupported);
    return false;
}

bool ZKBinder4FileOperator::Rename(const char* newName) {
    ZKTX::ZKWString wide(ZKTX::GetStringSystemAllocator());
    if (newName != nullptr) wide.appendConverted(newName, -1, ZKTX::CS_PLATFORM);
    return Rename(wide.c_str());
}

// ---- Binding ---------------------------------------------------------------------------------

bool ZKBinder4FileOperator::CopyFrom(const ZKFileOperator& other) { return ZKFileOperator::CopyFrom(other); }

bool ZKBinder4FileOperator::Reset() {
    Close();
    return true;
}

ZKFileOperator* ZKBinder4FileOperator::Clone() {
    ZKKR::ZKAllocator* heap = GetAllocator();
    return new (std::align_val_t(alignof(ZKIOD::VirtualDiskFileOperator)), heap)
        ZKIOD::VirtualDiskFileOperator(this, GetPathString(), GetDevice(), GetOwner(), heap);
}

ZKFileEnumerator& ZKBinder4FileOperator::InitEnumerator(ZKFileEnumerator& enumerator) {
    ZKFileDevice* device = GetDevice();
    enumerator.Init(device != nullptr ? device->GetEnumeratorSPI() : nullptr, GetPath());
    return enumerator;
}

bool ZKBinder4FileOperator::CopyState(const ZKBinder4FileOperator& other) {
    if (CopyFrom(other)) {
        m_state = other.m_state;
        m_openMode = other.m_openMode;
    }
    return true;
}

bool ZKBinder4FileOperator::Retarget(const ZKTX::ZKWString& path, bool, bool cache) {
    return Unresolve(ZKFileOperator::SetPath(path, false, cache));
}

bool ZKBinder4FileOperator::Retarget(const ZKTX::ZKStdWString& path, bool, bool cache) {
    return Unresolve(ZKFileOperator::SetPath(path, false, cache));
}

bool ZKBinder4FileOperator::Retarget(const std::u16string& path, bool, bool cache) {
    return Unresolve(ZKFileOperator::SetPath(path, false, cache));
}

bool ZKBinder4FileOperator::RetargetOptions(bool, bool cache) {
    return Unresolve(ZKFileOperator::SetOptions(false, cache));
}

bool ZKBinder4FileOperator::Unresolve(bool rebound) {
    if (rebound) {
        m_state = 0;
        m_openMode = 0;
    }
    return true;
}

}  // namespace ZKIO

// ---- Listing ---------------------------------------------------------------------------------

namespace ZKIOD {

// The search handle is a cell on the system heap holding the index's listing cursor, so that
// FindNext (which gets the handle by value) can advance it; Close frees the cell.
bool ZKBinder4FileEnumeratorSPI::FindFirst(const zk_wchar* folder, ZKIO::ZKFileSearch& search,
                                           ZKTX::ZKWString& name) {
    name.clear();
    if (m_header == nullptr || !m_header->HasNames() || folder == nullptr) return false;
    const ZKTX::ZKWString path(folder);
    const zk_size_t colon = path.find(u':');
    if (colon == ZKTX::ZKWString::npos) return false;
    const zk_size_t next = path.find(u':', colon + 1);
    ZKTX::ZKWString directory(path.substr(colon + 1, next == ZKTX::ZKWString::npos ? ZKTX::ZKWString::npos
                                                                                  : next - colon - 1));
    if (directory.empty()) return false;
    ZKIO::ZKBinder4Header::NormalizePath(directory);
    void* cell = ZKKR::HeapNew(sizeof(zk_uint32), alignof(zk_uint32), GetSystemHeapAllocator());
    if (cell == nullptr) return false;
    zk_uint32* handle = static_cast<zk_uint32*>(cell);
    *handle = m_header->FindDirectory(directory.c_str());
    search = reinterpret_cast<ZKIO::ZKFileSearch>(handle);
    return FindNext(search, name);
}

void ZKBinder4FileEnumeratorSPI::Close(ZKIO::ZKFileSearch search) {
    if (search != 0) ZKKR::HeapDelete(reinterpret_cast<void*>(search), GetSystemHeapAllocator());
}

bool ZKBinder4FileEnumeratorSPI::FindNext(ZKIO::ZKFileSearch search, ZKTX::ZKWString& name) {
    zk_uint32* handle = reinterpret_cast<zk_uint32*>(search);
    if (handle == nullptr || *handle == 0) {
        name.clear();
        return false;
    }
    return m_header->GetNextName(*handle, name);
}

}  // namespace ZKIOD
