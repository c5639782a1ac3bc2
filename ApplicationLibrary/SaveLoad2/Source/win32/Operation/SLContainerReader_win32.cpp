#include <zlib.h>

#include <atomic>
#include <cstring>
#include <new>

#include "ApplicationLibrary/SaveLoad2/Source/SLAllocator.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLCipherContext.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLContent.h"
#include "ApplicationLibrary/SaveLoad2/Source/win32/Operation/SLContainerFile_win32.h"
#include "ApplicationLibrary/SaveLoad2/Source/win32/Operation/SLContainerOperations.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/Binder/BinderDeviceOptions.h"
#include "ClassLibrary/IO/Binder/ZKBinder4Entry.h"
#include "ClassLibrary/IO/Binder/ZKBinder4Header.h"
#include "ClassLibrary/IO/Crypto/ZKCipherSPI.h"
#include "ClassLibrary/IO/Crypto/ZKCipherStream.h"
#include "ClassLibrary/IO/Disk/MicrosoftDiskFileDevice.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/IO/ZKFileSystem.h"

namespace SaveLoad2 {


namespace detail {

namespace SLSizeCheckDetail {
std::atomic<SLSizeCheckHook> g_hook{nullptr};
}  // namespace SLSizeCheckDetail

SLSizeCheckHook SetSizeCheckHook(SLSizeCheckHook hook) { return SLSizeCheckDetail::g_hook.exchange(hook); }

void ApplySizeCheckHook(SLSizeCheck check, zk_uint64& value) {
    if (SLSizeCheckHook hook = SLSizeCheckDetail::g_hook.load()) hook(check, value);
}

}  // namespace detail

void ComputeTitleChecksum(const ZKTX::ZKWString& titleId, zk_uint8 (&field)[8]) {
    const ZKTX::ZKString narrow(titleId.c_str(), -1, ZKTX::CS_PLATFORM);
    uLong sum = adler32(0L, Z_NULL, 0);
    sum = adler32(sum, reinterpret_cast<const Bytef*>(narrow.data()), static_cast<uInt>(narrow.size()));
    static const char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < 8; ++i) field[i] = static_cast<zk_uint8>(kDigits[(sum >> (28 - 4 * i)) & 0xF]);
}

void BuildContainerPath(const ZKTX::ZKWString& folder, const ZKTX::ZKWString& fileName,
                        const ZKTX::ZKWString& extension, ZKTX::ZKWString& path) {
    path.format(u"%s\\%s%s", folder.c_str(), fileName.c_str(), extension.c_str());
}

zk_int32 FileExistsCheck(const zk_wchar* path) {
    if (path == nullptr) return kContainerFailed;
    FileHandle handle(path, GetAllocator());
    return handle.IsOpen() && !handle.IsDirectory() ? kContainerSuccess : kContainerFailed;
}

SLContainerReader::SLContainerReader()
    : m_buffer(nullptr), m_bufferSize(0), m_fileSize(0), m_header(nullptr), m_mounted(false) {}

SLContainerReader::~SLContainerReader() { CloseContainer(); }

zk_int32 SLContainerReader::CloseContainer() {
    if (m_mounted) ZKIO::UnmountFileDevice(kContentRootMount);
    m_mounted = false;
    if (m_header != nullptr) {
        m_header->Detach();
        ZKKR::DeleteObject(m_header, ZKKR::GetAllocatorOf(m_header));
        m_header = nullptr;
    }
    FreeSlotData(m_buffer);
    m_bufferSize = 0;
    m_fileSize = 0;
    return kContainerSuccess;
}

zk_int32 SLContainerReader::OpenContainer(const zk_wchar* path, const SLContentFormat& format, bool mount) {
    namespace F = SLContainerFile;
    CloseContainer();
    if (path == nullptr) return kContainerMissing;
    ZKKR::ZKAllocator* heap = GetAllocator();
    FileHandle handle(path, heap);
    if (!handle.IsOpen() || handle.IsDirectory()) return kContainerMissing;
    const zk_uint64 fileSize = handle.GetSize();
    ZKIO::ZKFileInputStream stream(&handle, false);
    zk_uint8 head[F::kHeaderSize];
    if (!stream.IsOpen() || !F::ReadExactly(stream, head, sizeof head)) return kContainerInvalid;
    if (ZKIO::ZKBinder4Header::CheckSignature(head, sizeof head, false) != ZKIO::ZKBinder4Header::kSuccess)
        return kContainerInvalid;
    // Only this format's record layout is read: the in-place update rewrites records by its offsets.
    if (ZKUT::LoadLittleEndian64(head + F::kRecordSizeOffset) != F::kRecordSize || head[F::kNameEncodingOffset] != 1 ||
        head[F::kFormatOffset] != F::kFormatByte)
        return kContainerInvalid;
    if (head[F::kChecksumOffset] != 0) {
        zk_uint8 expected[8];
        ComputeTitleChecksum(format.GetTitleId(), expected);
        if (std::memcmp(head + F::kChecksumOffset, expected, sizeof expected) != 0) return kContainerInvalid;
    }
    const zk_uint64 count = ZKUT::LoadLittleEndian32(head + F::kCountOffset);
    const zk_uint64 dataStart = ZKUT::LoadLittleEndian64(head + F::kDataStartOffset);
    // The data start sizes the table buffer: it must cover the records and lie inside the file.
    if (dataStart < F::kHeaderSize + F::kRecordSize * count || dataStart > fileSize || dataStart > 0x7FFFFFFFu)
        return kContainerFailed;
    zk_uint8* buffer = static_cast<zk_uint8*>(ZKKR::HeapNew(static_cast<zk_size_t>(dataStart), 16, heap));
    if (buffer == nullptr) return kContainerFailed;
    std::memcpy(buffer, head, sizeof head);
    if (!F::ReadExactly(stream, buffer + sizeof head, static_cast<zk_uint32>(dataStart - sizeof head))) {
        FreeSlotData(buffer);
        return kContainerFailed;
    }
    stream.Close();
    ZKIO::ZKBinder4Header* header = new (heap) ZKIO::ZKBinder4Header();
    if (header == nullptr || header->Open(buffer, static_cast<zk_size_t>(dataStart), false, nullptr) != 0) {
        if (header != nullptr) ZKKR::DeleteObject(header, heap);
        FreeSlotData(buffer);
        return kContainerFailed;
    }
    m_buffer = buffer;
    m_bufferSize = dataStart;
    m_fileSize = fileSize;
    m_header = header;
    // Every record's entry, with its room, lies inside the file, present or not: a record is
    // trusted nowhere else, and an in-place rewrite writes its whole room at its offset.
    for (zk_uint64 i = 0; i < count; ++i) {
        const zk_uint8* record = buffer + F::kHeaderSize + F::kRecordSize * i;
        const zk_uint64 offset = ZKUT::LoadLittleEndian32(record + F::kRecordDataOffset);
        const zk_uint64 stored = ZKUT::LoadLittleEndian64(record + F::kRecordStoredSize);
        const zk_uint64 padding = ZKUT::LoadLittleEndian32(record + F::kRecordPadding);
        if (stored > fileSize || offset > fileSize - stored || padding > fileSize - stored - offset) {
            CloseContainer();
            return kContainerInvalid;
        }
    }
    if (mount) {
        BinderDeviceOptions options;
        options.heap = heap;
        if (!ZKIO::MountFileDeviceImage(kContentRootMount, path, true, &options)) {
            CloseContainer();
            return kContainerFailed;
        }
        m_mounted = true;
    }
    return kContainerSuccess;
}

const zk_uint8* SLContainerReader::FindRecord(const ZKTX::ZKWString& name) const {
    if (m_header == nullptr || name.empty()) return nullptr;
    ZKIO::ZKBinder4Entry entry;
    if (m_header->GetEntryByName(name.c_str(), &entry) != ZKIO::ZKBinder4Header::kSuccess) return nullptr;
    // The mounted device presents only present entries; a record without the bit is no entry.
    if (!entry.IsPresent()) return nullptr;
    return entry.GetRecord();
}

zk_int32 ReadEntry(SLLoadSlot& slot, const SLCipherContext& cipher) {
    namespace F = SLContainerFile;
    FreeSlotData(slot.data);
    slot.size = 0;
    ZKKR::ZKAllocator* heap = GetAllocator();
    FileHandle handle(heap);
    zk_uint64 size = 0;
    const zk_int32 opened = F::OpenMountedEntry(slot.entry, handle, size);
    if (opened != kContainerSuccess) return opened;
    if (size > 0x7FFFFFFFu) return kContainerInvalid;
    ZKIO::ZKFileInputStream stream(&handle, false);
    if (!stream.IsOpen()) return kContainerNoMemory;
    zk_uint8* buffer = static_cast<zk_uint8*>(ZKKR::HeapNew(static_cast<zk_size_t>(size), 16, heap));
    if (buffer == nullptr) return kContainerNoMemory;
    zk_uint32 length = static_cast<zk_uint32>(size);
    bool read = false;
    if (cipher.IsEncrypted()) {
        ZKCR::ZKDecryptionStream* decrypter = cipher.CreateDecryptionStream(heap);
        if (decrypter == nullptr || !decrypter->Open(&stream)) {
            ZKCR::DeleteObject(decrypter);
            FreeSlotData(buffer);
            return kContainerNoMemory;
        }
        zk_uint8 prefix[4];
        read = F::ReadExactly(*decrypter, prefix, sizeof prefix);
        if (read) {
            length = ZKUT::LoadLittleEndian32(prefix);
            read = length <= size && F::ReadExactly(*decrypter, buffer, length);
        }
        ZKCR::DeleteObject(decrypter);
    } else {
        read = F::ReadExactly(stream, buffer, length);
    }
    if (!read) {
        const bool streamFailed = stream.GetError() < 0;
        FreeSlotData(buffer);
        return streamFailed ? kContainerNoMemory : kContainerInvalid;
    }
    slot.data = buffer;
    slot.size = length;
    return kContainerSuccess;
}

}  // namespace SaveLoad2
