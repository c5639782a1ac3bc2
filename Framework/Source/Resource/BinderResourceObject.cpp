#include "Framework/Source/Resource/BinderResourceObject.h"

#include <climits>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/Compression/DeflateLimits.h"
#include "ClassLibrary/IO/Compression/ZKCompressor.h"
#include "ClassLibrary/IO/Compression/ZKCompressorRegistry.h"
#include "ClassLibrary/IO/Compression/ZKDecompressionStream.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/Resource/ZKResourceLoadEvent.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/FileLoadingService.h"

namespace BinderResourceObjectDetail {

constexpr zk_size_t kBlockAlignment = 16;

// Failing a load, alike for headers and entries: the state becomes failed and whoever waits on the
// object is told so.
void FailLoad(ResourceObject& object) {
    object.SetDependenciesReleased(true);
    object.SetLoadState(kResourceLoadFailed);
    object.ReleaseDependencies();
}

// Drops the caller's reference of a held operation, cancelling it first when asked.
template <class Operation>
void DropOperation(Operation*& operation, bool cancel) {
    if (operation == nullptr) return;
    Operation* held = operation;
    operation = nullptr;
    if (cancel) held->Cancel();
    held->Unref();
}

// Posts a ranged read of path whose completion calls back the owner, and holds it in place of the
// read held before, at the owner's current priority. A read the service does not take (no service,
// no path, or refused) fails the owner's load, so that nobody waits on it for ever.
template <class Owner>
void StartHeldRead(Owner& owner, typename Owner::ReadOperation*& held,
                   typename Owner::ReadOperation::Callback callback, const zk_wchar* path, zk_uint32 flags,
                   zk_int32 offset, zk_int32 length) {
    typedef typename Owner::ReadOperation Operation;
    FileLoadingService* service = GetFileLoadingService();
    Operation* operation = nullptr;
    if (service != nullptr && service->GetAllocator() != nullptr && path != nullptr) {
        operation = new (service->GetAllocator()) Operation(&owner, nullptr, callback);
        if (operation != nullptr && service->StartRead(operation, path, flags, offset, length) != nullptr)
            operation->AddRef();
        else
            operation = nullptr;  // the service has destroyed it
    }
    DropOperation(held, true);
    if (operation == nullptr) {
        FailLoad(owner);
        return;
    }
    held = operation;
    held->SetPriority(static_cast<zk_int32>(owner.GetCurrentPriority()));
}

// "<header>##<entry>" or "<header>##<index>".
void MakeEntryResourceName(ZKTX::ZKWString& name, const zk_wchar* headerName, const zk_wchar* entryName,
                           zk_int32 entryIndex) {
    if (headerName == nullptr) headerName = u"";
    if (entryIndex == -1)
        name.format(u"%s##%s", headerName, entryName != nullptr ? entryName : u"");
    else
        name.format(u"%s##%d", headerName, entryIndex);
}

}  // namespace BinderResourceObjectDetail

namespace BRD = BinderResourceObjectDetail;

// ---- BinderHeaderResourceObject -------------------------------------------------------------

BinderHeaderResourceObject::BinderHeaderResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* allocator)
    : m_readSize(kInitialReadSize),
      m_readOperation(nullptr),
      m_path(FileReadOperation::CopyPath(path)),
      m_allocator(allocator),
      m_headerBlock(allocator),
      m_parsed(false),
      m_readFlags(0),
      m_readWhole(false) {
    SetName(path);
}

BinderHeaderResourceObject::~BinderHeaderResourceObject() {
    // The last release has cleared the header already; an object destroyed otherwise still lets
    // go of its read and block.
    CancelReadOperation();
    m_parsed = false;
    m_index.Detach();
    m_headerBlock.Free();
    FileReadOperation::FreePath(m_path);
}

zk_uint32 BinderHeaderResourceObject::GetMemorySize(zk_int32 kind) const {
    return kind == kResourceMemoryMain ? static_cast<zk_uint32>(m_headerBlock.GetSize()) : 0;
}

void BinderHeaderResourceObject::OnUnregistered() {
    AddReference();
    Unload();
    Release();
}

void BinderHeaderResourceObject::ApplyPriority() {
    if (m_readOperation != nullptr) m_readOperation->SetPriority(static_cast<zk_int32>(GetCurrentPriority()));
}

BinderHeaderProbeResult BinderHeaderResourceObject::ProbeHeader(const void* data, zk_size_t size,
                                                                zk_int32 requested, zk_int32* headerSize) {
    if (data == nullptr || size < static_cast<zk_size_t>(kMinimumProbeSize)) return kBinderHeaderInvalid;
    if (ZKIO::ZKBinder4Header::CheckSignature(data, size, false) != ZKIO::ZKBinder4Header::kSuccess)
        return kBinderHeaderInvalid;
    const zk_uint8* bytes = static_cast<const zk_uint8*>(data);
    const zk_uint64 stated = ZKUT::LoadLittleEndian64(bytes + ZKIO::ZKBinder4Layout::kHeaderSizeOffset);
    if (stated == 0 || stated > static_cast<zk_uint64>(INT32_MAX)) return kBinderHeaderInvalid;
    if (headerSize != nullptr) *headerSize = static_cast<zk_int32>(stated);
    if (stated <= size) return kBinderHeaderComplete;
    // A read that asked for the whole header and still came back short met the end of the file:
    // reading again would only bring the same bytes.
    if (requested >= 0 && stated <= static_cast<zk_uint64>(requested)) return kBinderHeaderInvalid;
    return kBinderHeaderNeedsMore;
}

void BinderHeaderResourceObject::StartHeaderRead() {
    BRD::StartHeldRead(*this, m_readOperation, &BinderHeaderResourceObject::OnHeaderRead, m_path, m_readFlags, 0,
                       m_readWhole ? -1 : m_readSize);
}

void BinderHeaderResourceObject::OnHeaderRead(void* data, zk_uint64 size, void* user) {
    (void)user;
    const bool guarded = GetReferenceCount() >= 1;
    if (guarded) AddReference();
    const zk_int32 result = m_readOperation != nullptr ? m_readOperation->GetResult() : 0;
    BRD::DropOperation(m_readOperation, false);
    if (data != nullptr) {
        ParseHeader(data, static_cast<zk_size_t>(size));
    } else if (!m_readWhole && m_readSize == kInitialReadSize && result == ZKRS::kLoadResultReadFailed) {
        // The loader delivers a range only when the file holds all of it and fails a shorter file
        // as a failed read, so a binder shorter than the first read is read whole instead. A read
        // error ends with the same code and gets the second read too, which fails as well; a
        // missing file, a refused request or a failed check does not.
        m_readWhole = true;
        StartHeaderRead();
    } else {
        FailLoad();
    }
    if (guarded) Release();
}

void BinderHeaderResourceObject::ParseHeader(const void* data, zk_size_t size) {
    zk_int32 headerSize = 0;
    const BinderHeaderProbeResult probe =
        ProbeHeader(data, size, m_readWhole ? INT32_MAX : m_readSize, &headerSize);
    m_readWhole = false;
    if (probe == kBinderHeaderInvalid) {
        FailLoad();
        return;
    }
    m_readSize = headerSize;
    if (probe == kBinderHeaderNeedsMore) {
        StartHeaderRead();
        return;
    }
    m_parsed = false;
    m_index.Detach();
    void* block = m_headerBlock.AllocateAligned(static_cast<zk_size_t>(headerSize), BRD::kBlockAlignment);
    if (block == nullptr) {
        FailLoad();
        return;
    }
    std::memcpy(block, data, static_cast<zk_size_t>(headerSize));
    if (m_index.Open(block, static_cast<zk_size_t>(headerSize), false, nullptr) !=
        ZKIO::ZKBinder4Header::kSuccess) {
        m_headerBlock.Free();
        FailLoad();
        return;
    }
    m_parsed = true;
    SetLoadState(kResourceLoadLoaded);
    UpdateUsage();
    ReleaseDependenciesForReload();
}

void BinderHeaderResourceObject::ClearHeader() {
    ReleaseDependencies();
    m_readWhole = false;
    m_parsed = false;
    // The index looks into the block: it lets go first, so GetIndex never shows freed memory.
    m_index.Detach();
    m_headerBlock.Free();
    CancelReadOperation();
}

void BinderHeaderResourceObject::FailLoad() {
    BRD::FailLoad(*this);
}

void BinderHeaderResourceObject::CancelReadOperation() {
    BRD::DropOperation(m_readOperation, true);
}

// ---- BinderResourceObject -------------------------------------------------------------------

BinderResourceObject::BinderResourceObject(BinderHeaderResourceObject* header, const zk_wchar* entryName,
                                           zk_int32 entryIndex, ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator),
      m_header(header),
      m_readOperation(nullptr),
      m_entryIndex(entryIndex),
      m_entryName(FileReadOperation::CopyPath(entryName)),
      m_readFlags(0),
      m_readFinished(false) {
    ZKTX::ZKWString name(GetHeapAllocator(kAppHeapString));
    BRD::MakeEntryResourceName(name, header != nullptr ? header->GetName() : nullptr, entryName, entryIndex);
    SetName(name.c_str());
    if (m_header != nullptr) m_header->AddReference();
}

BinderResourceObject::~BinderResourceObject() {
    // The last release has aborted and let the header go already; an object destroyed otherwise
    // still does both.
    Abort();
    ReleaseHeader();
    FileReadOperation::FreePath(m_entryName);
}

void BinderResourceObject::ReleaseData() {
    Abort();
    ReleaseHeader();
}

void BinderResourceObject::ReleaseHeader() {
    if (m_header == nullptr) return;
    BinderHeaderResourceObject* header = m_header;
    m_header = nullptr;
    header->Release();
}

void BinderResourceObject::DoLoad() {
    if (m_header == nullptr) {
        FailLoad();
        return;
    }
    if (m_location.dataOffset > 0) {
        StartEntryRead();
        return;
    }
    if (FollowFinishedHeader(m_header->GetLoadState(), false)) return;
    m_headerHolder.Assign(m_header);
    // Requesting the header's load can end it at once (a read the service refuses fails it); the
    // entry then has nothing to wait for.
    if (!FollowFinishedHeader(m_header->GetLoadState(), true)) m_header->AddDependency(this);
}

bool BinderResourceObject::FollowFinishedHeader(ResourceLoadState state, bool letGo) {
    if (state != kResourceLoadLoaded && state != kResourceLoadFailed) return false;
    if (letGo) m_headerHolder.Assign(nullptr);
    if (state == kResourceLoadLoaded)
        ReadLocatedEntry();
    else
        FailLoad();
    return true;
}

void BinderResourceObject::ReadLocatedEntry() {
    if (LocateEntry())
        StartEntryRead();
    else
        FailLoad();
}

void BinderResourceObject::OnDependencyReleased(ResourceObject* owner, bool reloading) {
    (void)owner;
    m_headerHolder.Assign(nullptr);
    if (!reloading) {
        FailLoad();
        return;
    }
    if (GetLoadState() != kResourceLoadLoaded) ReadLocatedEntry();
}

bool BinderResourceObject::LocateEntry() {
    if (m_header == nullptr || !m_header->IsParsed()) return false;
    BinderEntryLocation location;
    if (FindEntry(m_header->GetIndex(), m_entryName, m_entryIndex, location) != kBinderEntryFound)
        return false;
    m_location = location;
    return true;
}

BinderEntryLookup BinderResourceObject::FindEntry(const ZKIO::ZKBinder4Header& index,
                                                  const zk_wchar* entryName, zk_int32 entryIndex,
                                                  BinderEntryLocation& location) {
    ZKIO::ZKBinder4Entry entry;
    zk_int32 result;
    if (entryIndex == -1) {
        if (entryName == nullptr) return kBinderEntryMissing;
        result = index.GetEntryByName(entryName, &entry);
    } else {
        if (entryIndex < 0) return kBinderEntryMissing;
        result = index.GetEntryByIndex(static_cast<zk_uint32>(entryIndex), &entry);
    }
    if (result != ZKIO::ZKBinder4Header::kSuccess || !entry.IsValid()) return kBinderEntryMissing;
    const zk_uint64 offset = entry.GetDataOffset();
    const zk_uint64 stored = entry.GetStoredSize();
    const bool compressed = entry.IsCompressed();
    const zk_uint64 uncompressed = compressed ? entry.GetUncompressedSize() : 0;
    // The read request carries offset and length as signed 32-bit values.
    constexpr zk_uint64 kLimit = static_cast<zk_uint64>(INT32_MAX);
    if (offset > kLimit || stored > kLimit || uncompressed > kLimit) return kBinderEntryOutOfRange;
    location.dataOffset = static_cast<zk_uint32>(offset);
    location.storedSize = static_cast<zk_uint32>(stored);
    location.compressed = compressed;
    location.uncompressedSize = static_cast<zk_uint32>(uncompressed);
    return kBinderEntryFound;
}

void BinderResourceObject::StartEntryRead() {
    BRD::StartHeldRead(*this, m_readOperation, &BinderResourceObject::OnEntryRead,
                       m_header != nullptr ? m_header->GetName() : nullptr, m_readFlags,
                       static_cast<zk_int32>(m_location.dataOffset), static_cast<zk_int32>(m_location.storedSize));
}

void BinderResourceObject::OnEntryRead(void* data, zk_uint64 size, void* user) {
    (void)user;
    BRD::DropOperation(m_readOperation, false);
    // A range past the end of the file comes back short: only the whole range is the entry.
    if (data == nullptr || size < m_location.storedSize) {
        FailLoad();
    } else if (!m_location.compressed) {
        OnFileRead(data, m_location.storedSize);
    } else if (!InflateAndDeliver(data, m_location.storedSize)) {
        FailLoad();
    }
    m_readFinished = true;
}

bool BinderResourceObject::InflateAndDeliver(const void* data, zk_uint32 size) {
    const zk_uint32 expected = m_location.uncompressedSize;
    // A recorded size the stored bytes cannot inflate to fails before a buffer of it is taken.
    if (!ZKCM::IsReachableInflatedSize(size, expected)) return false;
    ZKKR::ZKAllocator* temp = GetHeapAllocator(kAppHeapTemp);
    // One byte at least, so that an empty entry still has a buffer to read into.
    void* buffer = ZKKR::HeapNew(expected != 0 ? expected : 1, BRD::kBlockAlignment, temp);
    if (buffer == nullptr) return false;
    bool inflated = false;
    ZKCM::ZKDecompressionStream* stream = ZKCM::CreateDecompressionStream(kInflateParameter, m_allocator);
    if (stream != nullptr) {
        ZKIO::ZKMemoryInputStream input(data, size);
        if (stream->Open(&input, nullptr)) {
            const zk_int32 count = expected != 0 ? stream->Read(buffer, expected) : 0;
            // A stream that still has bytes after the recorded size is another length as well.
            zk_uint8 extra = 0;
            inflated =
                count >= 0 && static_cast<zk_uint32>(count) == expected && stream->Read(&extra, 1) <= 0;
            stream->Close();
        }
        ZKCM::DeleteObject(stream);
    }
    if (inflated) OnFileRead(buffer, expected);
    ZKKR::HeapDelete(buffer, temp);
    return inflated;
}

void BinderResourceObject::OnFileRead(void* data, zk_uint32 size) {
    if (AcceptData(data, size))
        SetLoadState(kResourceLoadLoaded);
    else
        FailLoad();
    UpdateUsage();
}

void BinderResourceObject::ApplyPriority() {
    m_headerHolder.SetPriority(GetCurrentPriority());
    ResourceObject* header = m_headerHolder.Get();
    if (header != nullptr && header->GetCurrentPriority() < GetCurrentPriority()) {
        header->SetCurrentPriority(GetCurrentPriority());
        header->ApplyPriority();
    }
    if (m_readOperation != nullptr) m_readOperation->SetPriority(static_cast<zk_int32>(GetCurrentPriority()));
}

void BinderResourceObject::Abort() {
    ResourceObject* header = m_headerHolder.Get();
    if (header != nullptr) header->RemoveDependency(this);
    m_headerHolder.Assign(nullptr);
    CancelReadOperation();
    m_readFinished = false;
}

void BinderResourceObject::FailLoad() {
    BRD::FailLoad(*this);
}

void BinderResourceObject::CancelReadOperation() {
    BRD::DropOperation(m_readOperation, true);
}

// ---- BinderMemoryResourceObject -------------------------------------------------------------

BinderMemoryResourceObject::BinderMemoryResourceObject(BinderHeaderResourceObject* header,
                                                       const zk_wchar* entryName, zk_int32 entryIndex,
                                                       ZKKR::ZKAllocator* allocator)
    : BinderResourceObject(header, entryName, entryIndex, allocator), m_memory(allocator) {}

void BinderMemoryResourceObject::ReleaseData() {
    m_memory.Free();
    BinderResourceObject::ReleaseData();
}

void BinderMemoryResourceObject::DoUnload() {
    m_memory.Free();
    Abort();
}

void BinderMemoryResourceObject::OnFileRead(void* data, zk_uint32 size) {
    m_memory.Free();
    if (size != 0) {
        void* block = m_memory.AllocateAligned(size, BRD::kBlockAlignment);
        if (block == nullptr) {
            FailLoad();
            UpdateUsage();
            return;
        }
        std::memcpy(block, data, size);
    }
    BinderResourceObject::OnFileRead(data, size);
}
