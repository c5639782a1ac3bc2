#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <vector>

#include "ApplicationLibrary/SaveLoad2/Source/SLAllocator.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLCipherContext.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLContent.h"
#include "ApplicationLibrary/SaveLoad2/Source/win32/Operation/SLContainerFile_win32.h"
#include "ApplicationLibrary/SaveLoad2/Source/win32/Operation/SLContainerOperations.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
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

namespace SLContainerReaderDetail {

// The record flag of an entry the mounted device presents.
constexpr zk_uint8 kPresentBit = 0x40;

// One record's room in the file, for the overlap check.
struct Room {
    zk_uint64 start;
    zk_uint64 end;
    zk_uint64 record;
};

// The bytes of the terminated UTF-16 name at offset in the table, terminator included; 0 when no
// terminator comes before end.
zk_uint64 NameBytes(const zk_uint8* table, zk_uint64 offset, zk_uint64 end) {
    for (zk_uint64 at = offset; at + 2 <= end; at += 2)
        if (table[at] == 0 && table[at + 1] == 0) return at + 2 - offset;
    return 0;
}

}  // namespace SLContainerReaderDetail

const char* CheckRecordTable(const zk_uint8* table, zk_uint64 count, zk_uint64 dataStart, zk_uint64 fileSize,
                             zk_uint64& badRecord) {
    namespace D = SLContainerReaderDetail;
    namespace F = SLContainerFile;
    badRecord = 0;
    const zk_uint64 tableEnd = F::kHeaderSize + F::kRecordSize * count;
    std::vector<D::Room, ZKStdAllocator<D::Room>> rooms{ZKStdAllocator<D::Room>(GetAllocator())};
    if (!ZKKR::TransactionPoint([&] { rooms.reserve(static_cast<zk_size_t>(count)); }))
        return "there is no memory to check the records";
    zk_uint64 names = 0;
    zk_uint64 firstName = dataStart;
    for (zk_uint64 i = 0; i < count; ++i) {
        badRecord = i;
        const zk_uint8* record = table + F::kHeaderSize + F::kRecordSize * i;
        const zk_uint64 offset = ZKUT::LoadLittleEndian32(record + F::kRecordDataOffset);
        // A present entry is stored as this format stores it: with its digest, nothing else. An
        // entry the binder device would inflate or present undigested is not one a save wrote,
        // and an in-place rewrite would leave it unreadable.
        if ((record[0] & D::kPresentBit) != 0 && record[0] != F::kRecordFlags) return "its flags are not this format's";
        zk_uint64 room = 0;
        if (!F::RoomOfRecord(record, room)) return "its room is larger than one write";
        if (offset < dataStart) return "its data starts before the data start";
        if (offset % 16 != 0) return "its data is not 16-aligned";
        if (room > fileSize || offset > fileSize - room) return "its room reaches past the file's end";
        if (room != 0) rooms.push_back({offset, offset + room, i});
        // The names block lies between the records and the data, one name per record.
        const zk_uint64 nameAt = ZKUT::LoadLittleEndian32(record + F::kRecordNameOffset);
        const zk_uint64 name = nameAt >= tableEnd && nameAt < dataStart ? D::NameBytes(table, nameAt, dataStart) : 0;
        if (name == 0) return "its name lies outside the names block";
        names += name;
        if (nameAt < firstName) firstName = nameAt;
    }
    // The names start right after the last record and the data right after the names: records
    // the count leaves out, or a count past the records, show as a gap or an overlap here.
    badRecord = count;
    if (count != 0 && firstName != tableEnd) return "the names do not follow the last counted record";
    if (RoundUp(tableEnd + names, 16) != dataStart) return "the data start does not follow the counted records' names";
    std::sort(rooms.begin(), rooms.end(), [](const D::Room& a, const D::Room& b) { return a.start < b.start; });
    for (zk_size_t i = 1; i < rooms.size(); ++i) {
        if (rooms[i].start < rooms[i - 1].end) {
            badRecord = rooms[i].record;
            return "its room overlaps another record's";
        }
    }
    return nullptr;
}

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
    : m_buffer(nullptr), m_bufferSize(0), m_fileSize(0), m_count(0), m_header(nullptr), m_mounted(false) {}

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
    m_count = 0;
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
    m_count = count;
    // Every record, present or not, is checked here and trusted nowhere else: an in-place rewrite
    // writes its whole room at its offset, and a read takes the bytes there as the entry's.
    zk_uint64 bad = 0;
    if (const char* why = CheckRecordTable(buffer, count, dataStart, fileSize, bad)) {
        const ZKTX::ZKString narrow{ZKTX::ZKWString(path)};
        if (bad < count)
            ZKKR::Trace("SLContainerReader: %s is refused: entry record %llu: %s\n", narrow.c_str(),
                        static_cast<unsigned long long>(bad), why);
        else
            ZKKR::Trace("SLContainerReader: %s is refused: %s (count %llu)\n", narrow.c_str(), why,
                        static_cast<unsigned long long>(count));
        CloseContainer();
        return kContainerInvalid;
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

bool SLContainerReader::IsRoomSound(const zk_uint8* record) const {
    namespace F = SLContainerFile;
    if (m_buffer == nullptr || record == nullptr || record < m_buffer + F::kHeaderSize ||
        record >= m_buffer + F::kHeaderSize + F::kRecordSize * m_count ||
        (record - m_buffer - F::kHeaderSize) % F::kRecordSize != 0)
        return false;
    const zk_uint64 offset = ZKUT::LoadLittleEndian32(record + F::kRecordDataOffset);
    zk_uint64 room = 0;
    if (!F::RoomOfRecord(record, room) || offset < m_bufferSize || offset % 16 != 0 || room > m_fileSize ||
        offset > m_fileSize - room)
        return false;
    for (zk_uint64 i = 0; i < m_count && room != 0; ++i) {
        const zk_uint8* other = m_buffer + F::kHeaderSize + F::kRecordSize * i;
        zk_uint64 otherRoom = 0;
        if (other == record || !F::RoomOfRecord(other, otherRoom) || otherRoom == 0) continue;
        const zk_uint64 otherAt = ZKUT::LoadLittleEndian32(other + F::kRecordDataOffset);
        if (otherAt < offset + room && offset < otherAt + otherRoom) return false;
    }
    return true;
}

zk_uint64 SLContainerReader::CountPresentRecords() const {
    zk_uint64 present = 0;
    for (zk_uint64 i = 0; m_header != nullptr && i < m_count; ++i) {
        ZKIO::ZKBinder4Entry entry;
        if (m_header->GetEntryByIndex(static_cast<zk_uint32>(i), &entry) == ZKIO::ZKBinder4Header::kSuccess &&
            entry.IsPresent())
            ++present;
    }
    return present;
}

const zk_uint8* SLContainerReader::FindRecord(const ZKTX::ZKWString& name) const {
    if (m_header == nullptr || name.empty()) return nullptr;
    ZKIO::ZKBinder4Entry entry;
    if (m_header->GetEntryByName(name.c_str(), &entry) != ZKIO::ZKBinder4Header::kSuccess) return nullptr;
    // The mounted device presents only present entries; a record without the bit is no entry.
    if (!entry.IsPresent()) return nullptr;
    return entry.GetRecord();
}

namespace SLContainerReaderDetail {

// A broken entry's trace line; kContainerInvalid.
zk_int32 Broken(zk_int32 entry, const char* why) {
    ZKKR::Trace("SLContainerReader: entry %d is broken: %s\n", static_cast<int>(entry), why);
    return kContainerInvalid;
}

}  // namespace SLContainerReaderDetail

zk_int32 ReadEntry(SLLoadSlot& slot, const SLCipherContext& cipher, zk_uint32 declaredSize) {
    namespace D = SLContainerReaderDetail;
    namespace F = SLContainerFile;
    FreeSlotData(slot.data);
    slot.size = 0;
    // Without the key a title's enciphered entries are ciphertext: never handed out as data.
    if (cipher.IsKeyMissing()) {
        ZKKR::Trace("SLContainerReader: entry %d is not read: the title enciphers its saves and has no valid key\n",
                    static_cast<int>(slot.entry));
        return kContainerFailed;
    }
    ZKKR::ZKAllocator* heap = GetAllocator();
    FileHandle handle(heap);
    zk_uint64 size = 0;
    const zk_int32 opened = F::OpenMountedEntry(slot.entry, handle, size);
    if (opened != kContainerSuccess) return opened;
    if (size > 0x7FFFFFFFu) return D::Broken(slot.entry, "it is larger than one read");
    // With a key the bytes are the IV and whole cipher blocks: the plaintext is the length, the
    // data and the pad bytes (as many as fill the last block, each holding their count).
    const zk_uint64 plainBytes = cipher.IsEncrypted() && size >= 32 ? size - 16 : 0;
    if (cipher.IsEncrypted() && (plainBytes == 0 || plainBytes % 16 != 0))
        return D::Broken(slot.entry, "its ciphertext is not whole blocks behind an IV");
    ZKIO::ZKFileInputStream stream(&handle, false);
    if (!stream.IsOpen()) return kContainerNoMemory;
    zk_uint8* buffer = static_cast<zk_uint8*>(ZKKR::HeapNew(static_cast<zk_size_t>(size), 16, heap));
    if (buffer == nullptr) return kContainerNoMemory;
    zk_uint32 length = static_cast<zk_uint32>(size);
    const char* broken = nullptr;
    bool streamRead = true;
    if (cipher.IsEncrypted()) {
        ZKCR::ZKDecryptionStream* decrypter = cipher.CreateDecryptionStream(heap);
        if (decrypter == nullptr || !decrypter->Open(&stream)) {
            ZKCR::DeleteObject(decrypter);
            FreeSlotData(buffer);
            return kContainerNoMemory;
        }
        zk_uint8 prefix[4];
        if (!F::ReadExactly(*decrypter, prefix, sizeof prefix)) {
            broken = "its length cannot be deciphered";
        } else {
            length = ZKUT::LoadLittleEndian32(prefix);
            // The length and the data fill the plaintext up to its last block, no further.
            if (RoundUp(zk_uint64(length) + 4, 16) != plainBytes) {
                broken = "its length does not match its ciphertext";
            } else if (!F::ReadExactly(*decrypter, buffer, length)) {
                broken = "its data cannot be deciphered";
            } else {
                const zk_uint32 pad = static_cast<zk_uint32>(plainBytes - 4 - length);
                zk_uint8 padding[16];
                if (!F::ReadExactly(*decrypter, padding, pad)) {
                    broken = "its last block cannot be deciphered";
                } else {
                    for (zk_uint32 i = 0; i < pad && broken == nullptr; ++i)
                        if (padding[i] != pad) broken = "its pad bytes do not match its length";
                }
            }
        }
        streamRead = stream.GetError() >= 0;
        ZKCR::DeleteObject(decrypter);
    } else if (!F::ReadExactly(stream, buffer, length)) {
        broken = "it cannot be read";
        streamRead = stream.GetError() >= 0;
    }
    // The description declares the size of every entry the title writes at a fixed size.
    if (broken == nullptr && declaredSize != 0 && length != declaredSize)
        broken = "its length is not the size its description declares";
    if (broken != nullptr) {
        FreeSlotData(buffer);
        return streamRead ? D::Broken(slot.entry, broken) : kContainerNoMemory;
    }
    slot.data = buffer;
    slot.size = length;
    return kContainerSuccess;
}

}  // namespace SaveLoad2
