#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightFileDevice.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightCrypto.h"
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightFileOperator.h"
#include "ClassLibrary/IO/ZKFileSystem.h"

namespace ZKEBL {

ZKEncryptedBinderLightFileDevice::ZKEncryptedBinderLightFileDevice(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator != nullptr ? allocator : GetSystemHeapAllocator()),
      m_dataHandle(m_allocator),
      m_header(nullptr),
      m_lastCheck(kBhd5HeaderTooShort) {}

ZKEncryptedBinderLightFileDevice::~ZKEncryptedBinderLightFileDevice() {
    m_dataStream.Close();
    if (m_header != nullptr) m_allocator->Free(m_header);
    m_dataHandle.Close();
}

ZKIO::ZKFileOperator* ZKEncryptedBinderLightFileDevice::CreateOperator(const ZKTX::ZKWString& path, const zk_wchar*,
                                                                      FileHandle* owner, ZKKR::ZKAllocator* heap,
                                                                      bool) {
    const zk_uint8* entry = FindEntry(path.c_str());
    ZKKR::ZKAllocator* where = heap != nullptr ? heap : m_allocator;
    void* block = ZKKR::HeapNew(sizeof(ZKEncryptedBinderLightFileOperator), 8, where);
    if (block == nullptr) return nullptr;
    const zk_uint64 offset =
        entry != nullptr ? Bhd5HeaderView::GetEntryDataOffset(entry) : ZKEncryptedBinderLightFileOperator::kMissing;
    const zk_uint32 size = entry != nullptr ? Bhd5HeaderView::GetEntrySize(entry) : 0;
    return ::new (block) ZKEncryptedBinderLightFileOperator(path, this, owner, where, offset, size);
}

ZKIO::ZKFileEnumeratorSPI* ZKEncryptedBinderLightFileDevice::GetEnumeratorSPI() { return nullptr; }

zk_int32 ZKEncryptedBinderLightFileDevice::GetMediaType(const ZKTX::ZKWString&, bool usePatch) {
    return ZKIO::GetFileMediaType(m_dataHandle.GetName().c_str(), usePatch);
}

bool ZKEncryptedBinderLightFileDevice::IsEncryptedArchive() { return true; }

bool ZKEncryptedBinderLightFileDevice::OpenData(const zk_wchar* dataPath) {
    if (dataPath == nullptr || !m_dataHandle.Open(dataPath)) return false;
    return m_dataStream.Open(&m_dataHandle, false);
}

bool ZKEncryptedBinderLightFileDevice::LoadHeader(ZKIO::ZKSeekableInputStream& header, const char* keyPath) {
    m_headerFailure = MountResult::HeaderUnreadable;
    if (!header.Seek(0, 2)) return false;
    const zk_uint64 fileSize = header.GetPosition();
    if (fileSize == 0 || fileSize > 0x7FFFFFFFu) return false;
    const zk_uint32 n = static_cast<zk_uint32>(fileSize);
    zk_uint8* buffer = static_cast<zk_uint8*>(m_allocator->Allocate(n));
    if (buffer == nullptr) {
        m_headerFailure = MountResult::NoMemory;
        return false;
    }
    zk_uint32 got = 0;
    if (header.Seek(0, 0)) {
        while (got < n) {
            const zk_int32 r = header.Read(buffer + got, n - got);
            if (r <= 0) break;
            got += static_cast<zk_uint32>(r);
        }
    }
    // A header that could not be read in full, or not deciphered, is refused at once: checking
    // bytes that were never deciphered could only pass by accident.
    zk_uint32 plain = 0;
    if (got != n) {
        m_allocator->Free(buffer);
        return false;
    }
    if (!DecryptHeaderBlocks(keyPath, buffer, n, buffer, n, &plain)) {
        m_headerFailure = MountResult::HeaderNotDeciphered;
        m_allocator->Free(buffer);
        return false;
    }
    m_headerFailure = MountResult::HeaderMalformed;
    if (!TakeHeader(buffer, plain)) return false;
    // With the data file open, every entry must lie inside it: reading one that does not could
    // only give bytes from another place or fall short.
    if (m_dataHandle.IsOpen()) {
        m_lastCheck = m_view.CheckEntryData(m_dataHandle.GetSize());
        if (m_lastCheck != kBhd5HeaderSound) {
            m_headerFailure = MountResult::EntryOutsideData;
            m_allocator->Free(m_header);
            m_header = nullptr;
            m_view = Bhd5HeaderView();
            return false;
        }
    }
    m_headerFailure = MountResult::Mounted;
    return true;
}

bool ZKEncryptedBinderLightFileDevice::LoadDecipheredHeader(const void* bytes, zk_uint32 size) {
    if (bytes == nullptr || size == 0) {
        m_lastCheck = kBhd5HeaderTooShort;
        return false;
    }
    zk_uint8* buffer = static_cast<zk_uint8*>(m_allocator->Allocate(size));
    if (buffer == nullptr) return false;
    std::memcpy(buffer, bytes, size);
    return TakeHeader(buffer, size);
}

bool ZKEncryptedBinderLightFileDevice::TakeHeader(zk_uint8* buffer, zk_uint32 size) {
    const Bhd5HeaderView view(buffer, size);
    m_lastCheck = view.Check();
    if (m_lastCheck != kBhd5HeaderSound) {
        m_allocator->Free(buffer);
        return false;
    }
    if (m_header != nullptr) m_allocator->Free(m_header);
    m_header = buffer;
    m_view = view;
    return true;
}

zk_int32 ZKEncryptedBinderLightFileDevice::ReadAt(zk_uint64 offset, void* buffer, zk_uint32 size, zk_int32& error) {
    // An offset the stream's signed seek cannot take would be clamped to another place.
    if (offset > static_cast<zk_uint64>(INT64_MAX)) {
        error = ZKIO::kStreamErrorFailure;
        return -1;
    }
    ZKKR::ScopedLock lock(GetLock());
    if (m_dataStream.GetPosition() != offset && !m_dataStream.Seek(static_cast<zk_int64>(offset), 0)) {
        error = m_dataStream.GetError();
        return -1;
    }
    const zk_int32 read = m_dataStream.Read(buffer, size);
    error = m_dataStream.GetError();
    return read;
}

const zk_uint8* ZKEncryptedBinderLightFileDevice::FindEntry(const zk_wchar* path) const {
    if (m_header == nullptr) return nullptr;
    return m_view.FindEntry(path);
}

const char* MountResultText(MountResult result) {
    switch (result) {
        case MountResult::Mounted: return "mounted";
        case MountResult::BadArguments: return "a name or path is missing";
        case MountResult::NoHeaderFile: return "the header file cannot be opened";
        case MountResult::NoMemory: return "no memory for the archive";
        case MountResult::NoDataFile: return "the data file cannot be opened";
        case MountResult::HeaderUnreadable: return "the header file is empty or cannot be read in full";
        case MountResult::HeaderNotDeciphered: return "the header cannot be deciphered with the key file";
        case MountResult::HeaderMalformed:
            return "the header deciphered with the key file fails its checks (a wrong key or a damaged header)";
        case MountResult::EntryOutsideData: return "an entry of the header lies outside the data file";
        case MountResult::MountRefused: return "the file system refused the mount";
    }
    return "unknown failure";
}

bool MountEncryptedBinderLight(const zk_wchar* mountName, const zk_wchar* headerPath, const zk_wchar* dataPath,
                               ZKKR::ZKAllocator* allocator, const char* keyPath, MountResult* result) {
    auto fail = [&](MountResult why) {
        if (result != nullptr) *result = why;
        return false;
    };
    if (mountName == nullptr || headerPath == nullptr || dataPath == nullptr || keyPath == nullptr)
        return fail(MountResult::BadArguments);
    if (allocator == nullptr) allocator = GetSystemHeapAllocator();
    FileHandle headerHandle(headerPath, allocator);
    ZKIO::ZKFileInputStream headerStream(&headerHandle, false);
    if (!headerStream.IsOpen()) return fail(MountResult::NoHeaderFile);
    void* block = ZKKR::HeapNew(sizeof(ZKEncryptedBinderLightFileDevice), alignof(ZKEncryptedBinderLightFileDevice),
                                allocator);
    if (block == nullptr) return fail(MountResult::NoMemory);
    auto* device = ::new (block) ZKEncryptedBinderLightFileDevice(allocator);
    MountResult outcome = MountResult::Mounted;
    if (!device->OpenData(dataPath))
        outcome = MountResult::NoDataFile;
    else if (!device->LoadHeader(headerStream, keyPath))
        outcome = device->GetLastHeaderFailure();
    else if (!ZKIO::MountFileDevice(mountName, device, true))
        outcome = MountResult::MountRefused;
    headerStream.Close();
    headerHandle.Close();
    if (outcome != MountResult::Mounted) {
        device->~ZKEncryptedBinderLightFileDevice();
        allocator->Free(block);
        return fail(outcome);
    }
    if (result != nullptr) *result = MountResult::Mounted;
    return true;
}

ZKIO::ZKFileDevice* UnmountEncryptedBinderLight(const zk_wchar* mountName) {
    return ZKIO::UnmountFileDevice(mountName);
}

}  // namespace ZKEBL
