// WriteContainer: a whole new container image in memory, then one new file in its place.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ApplicationLibrary/SaveLoad2/Source/SLAllocator.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLCipherContext.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLContent.h"
#include "ApplicationLibrary/SaveLoad2/Source/win32/Operation/SLContainerFile_win32.h"
#include "ApplicationLibrary/SaveLoad2/Source/win32/Operation/SLContainerOperations.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/Crypto/ZKCipherSPI.h"
#include "ClassLibrary/IO/Crypto/ZKCipherStream.h"
#include "ClassLibrary/IO/Crypto/ZKMD5.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"

namespace SaveLoad2 {

namespace SLBindOperationDetail {

namespace F = SLContainerFile;

// One position of the work table.
struct WorkRow {
    zk_uint8* data = nullptr;   // the content's bytes, or a block this operation owns
    bool owned = false;         // data was allocated here (a carried-over entry or zeros)
    bool storedAsIs = false;    // carried over: the stored bytes, written without the cipher
    zk_uint32 size = 0;         // data bytes
    zk_uint64 stored = 0;       // stored size, digest included
    ZKTX::ZKWString name;
    bool written = false;

    explicit WorkRow(ZKKR::ZKAllocator* heap) : name(heap) {}
};

void FreeRows(std::vector<WorkRow, ZKStdAllocator<WorkRow>>& rows) {
    for (WorkRow& row : rows) {
        if (row.owned) FreeSlotData(row.data);
    }
}

// The stored bytes of the old container's entry (what the device presents after the digest),
// in a new block; false when the entry is missing, empty, not a plain file or damaged.
bool ReadOldEntry(zk_int32 entry, WorkRow& row, ZKKR::ZKAllocator* heap) {
    FileHandle handle(heap);
    zk_uint64 size = 0;
    if (F::OpenMountedEntry(entry, handle, size) != kContainerSuccess || size > 0x7FFFFFFFu) return false;
    ZKIO::ZKFileInputStream stream(&handle, false);
    if (!stream.IsOpen()) return false;
    zk_uint8* block = static_cast<zk_uint8*>(ZKKR::HeapNew(static_cast<zk_size_t>(size), 16, heap));
    if (block == nullptr) return false;
    if (!F::ReadExactly(stream, block, static_cast<zk_uint32>(size))) {
        FreeSlotData(block);
        return false;
    }
    row.data = block;
    row.owned = true;
    row.storedAsIs = true;
    row.size = static_cast<zk_uint32>(size);
    return true;
}

// The image as a new file beside the path, flushed to the disk, then renamed over the path, and
// the folder's entry flushed too: a crash or a full disk leaves the old file whole. With keepOld
// the old file is kept aside (its name to kept) once the new one is complete and before it takes
// the old one's place; it is put back when that fails, so the path never ends up empty.
bool ReplaceFile(const zk_wchar* path, const zk_uint8* image, zk_uint64 size, bool keepOld, std::string& kept) {
    kept.clear();
    std::string native;
    if (!F::ToNativePath(ZKTX::ZKWString(path), native)) return false;
    static std::atomic<zk_uint32> s_serial{0};
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%d.%u.tmp", static_cast<int>(getpid()), s_serial.fetch_add(1) + 1);
    const std::string temporary = native + suffix;
    const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0) return false;
    bool ok = true;
    zk_uint64 done = 0;
    while (ok && done < size) {
        const ssize_t wrote = write(file, image + done, static_cast<size_t>(size - done));
        if (wrote < 0 && errno == EINTR) continue;
        ok = wrote > 0;
        if (ok) done += static_cast<zk_uint64>(wrote);
    }
    ok = ok && fsync(file) == 0;
    ok = close(file) == 0 && ok;
    const bool keptAside = ok && keepOld && F::KeepAside(native, kept);
    ok = ok && (!keepOld || keptAside) && rename(temporary.c_str(), native.c_str()) == 0;
    if (!ok) {
        unlink(temporary.c_str());
        if (keptAside && rename(kept.c_str(), native.c_str()) == 0) kept.clear();
        return false;
    }
    const std::string::size_type slash = native.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : native.substr(0, slash + 1);
    const int directory = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        fsync(directory);
        close(directory);
    }
    return true;
}

}  // namespace SLBindOperationDetail

namespace SLContainerFile {

bool KeepAside(const std::string& native, std::string& kept) {
    kept.clear();
    for (zk_uint32 n = 1; n <= kMaxKeptAside; ++n) {
        const std::string candidate = native + ".unreadable-" + std::to_string(n);
        struct stat info;
        if (lstat(candidate.c_str(), &info) == 0) continue;
        if (errno != ENOENT) return false;
        if (rename(native.c_str(), candidate.c_str()) != 0) return false;
        kept = candidate;
        return true;
    }
    return false;
}

}  // namespace SLContainerFile

bool KeepFileAside(const zk_wchar* path, ZKTX::ZKWString& kept) {
    kept.clear();
    std::string native, keptNative;
    if (path == nullptr || !SLContainerFile::ToNativePath(ZKTX::ZKWString(path), native) ||
        !SLContainerFile::KeepAside(native, keptNative))
        return false;
    // The suffix is ASCII: the kept path is the path and the same suffix.
    kept.assign(path);
    for (zk_size_t i = native.size(); i < keptNative.size(); ++i) kept.push_back(static_cast<zk_wchar>(keptNative[i]));
    return true;
}

zk_int32 WriteContainer(const SLSaveContent& content, const zk_wchar* path, const SLCipherContext& cipher) {
    namespace D = SLBindOperationDetail;
    namespace F = SLContainerFile;
    if (path == nullptr) return kContainerFailed;
    // Nothing is written in the clear for a title that enciphers its saves.
    if (cipher.IsKeyMissing()) {
        ZKKR::Trace("SLBindOperation: no container is written: the title enciphers its saves and has no valid key\n");
        return kContainerFailed;
    }
    ZKKR::ZKAllocator* heap = GetAllocator();
    const SLContentFormat& format = content.GetFormat();
    const zk_int32 positions = format.GetEntryCount();

    // 1. The work table: one row per position from 6 to the end of the description.
    std::vector<D::WorkRow, ZKStdAllocator<D::WorkRow>> rows{ZKStdAllocator<D::WorkRow>(heap)};
    const bool tableMade = ZKKR::TransactionPoint([&] {
        for (zk_int32 i = kFirstContainerEntry; i < positions; ++i) rows.emplace_back(heap);
    });
    if (!tableMade) return kContainerNoMemory;

    // 2. The old container, for the entries the content does not carry; failing to open is no error,
    // but a file that is there and is no container the new one may replace is kept aside below.
    SLContainerReader old;
    const zk_int32 oldOpened = old.OpenContainer(path, format, true);
    bool keepOld = oldOpened == kContainerInvalid || oldOpened == kContainerFailed;
    const zk_uint64 oldEntries = old.IsMounted() ? old.CountPresentRecords() : 0;
    zk_uint64 oldEntriesSeen = 0;

    // 3. Each described entry's bytes: the content's, the old container's, zeros, or none.
    zk_uint64 count = 0, names = 0, data = 0;
    bool failed = false;
    for (zk_int32 i = kFirstContainerEntry; i < positions && !failed; ++i) {
        D::WorkRow& row = rows[static_cast<zk_size_t>(i - kFirstContainerEntry)];
        if (!format.HasEntry(i)) continue;
        GetEntryName(i, row.name);
        const bool inOld = old.IsMounted() && old.FindRecord(row.name) != nullptr;
        if (inOld) ++oldEntriesSeen;
        if (const SLSaveSlot* slot = content.GetEntry(i)) {
            row.data = slot->data;
            row.size = slot->size;
        } else if (!(inOld && D::ReadOldEntry(i, row, heap))) {
            // An old entry that cannot be carried over would be lost to zeros.
            if (inOld) keepOld = true;
            const zk_int32 declared = format.GetEntrySize(i);
            if (declared <= 0) continue;
            row.data = static_cast<zk_uint8*>(ZKKR::HeapNew(static_cast<zk_size_t>(declared), 16, heap));
            if (row.data == nullptr) {
                failed = true;
                break;
            }
            std::memset(row.data, 0, static_cast<zk_size_t>(declared));
            row.owned = true;
            row.size = static_cast<zk_uint32>(declared);
        }
        row.stored = row.storedAsIs ? zk_uint64(row.size) + kEntryDigestSize : cipher.StoredSizeOf(row.size);
        row.written = true;
        ++count;
        names += 2 * zk_uint64(row.name.size()) + 2;
        data += RoundUp(row.stored, 16);
    }

    // 4. The old container is no longer needed; the image is allocated zero-filled. Entries the
    // description does not name are not carried either.
    if (oldEntriesSeen < oldEntries) keepOld = true;
    old.CloseContainer();
    const zk_uint64 namesBlock = RoundUp(names, 16);
    const zk_uint64 tableEnd = F::kHeaderSize + F::kRecordSize * count;
    const zk_uint64 imageSize = RoundUp(tableEnd + namesBlock + data, 16);
    zk_uint8* image = nullptr;
    if (!failed && imageSize <= 0x7FFFFFFFu)
        image = static_cast<zk_uint8*>(ZKKR::HeapNew(static_cast<zk_size_t>(imageSize), 16, heap));
    if (image == nullptr) {
        D::FreeRows(rows);
        return kContainerFailed;
    }
    std::memset(image, 0, static_cast<zk_size_t>(imageSize));

    // 5. The header, then each entry's record, name, stored bytes, padding and digest.
    std::memcpy(image, "BND4", 4);
    image[0x0A] = 1;
    ZKUT::StoreLittleEndian32(image + F::kCountOffset, static_cast<zk_uint32>(count));
    ZKUT::StoreLittleEndian64(image + F::kHeaderSizeOffset, F::kHeaderSize);
    if (format.IsTitleChecksumOn()) {
        zk_uint8 checksum[8];
        ComputeTitleChecksum(format.GetTitleId(), checksum);
        std::memcpy(image + F::kChecksumOffset, checksum, sizeof checksum);
    }
    ZKUT::StoreLittleEndian64(image + F::kRecordSizeOffset, F::kRecordSize);
    ZKUT::StoreLittleEndian64(image + F::kDataStartOffset, tableEnd + namesBlock);
    image[F::kNameEncodingOffset] = 1;
    image[F::kFormatOffset] = F::kFormatByte;

    // A broken invariant stops the program; what this operation holds is freed first.
    auto stop = [&](const char* text) {
        FreeSlotData(image);
        D::FreeRows(rows);
        ZKKR::Panic(F::kBindSourceFile, __LINE__, "%s", text);
    };
    zk_uint64 record = F::kHeaderSize, nameAt = tableEnd, position = tableEnd + namesBlock;
    for (D::WorkRow& row : rows) {
        if (!row.written) continue;
        const zk_uint64 room = RoundUp(row.stored, 16);
        const zk_uint64 padding = room - row.stored;
        zk_uint8* at = image + record;
        at[0] = F::kRecordFlags;
        ZKUT::StoreLittleEndian32(at + 4, 0xFFFFFFFFu);
        ZKUT::StoreLittleEndian64(at + F::kRecordStoredSize, row.stored);
        ZKUT::StoreLittleEndian32(at + F::kRecordDataOffset, static_cast<zk_uint32>(position));
        ZKUT::StoreLittleEndian32(at + F::kRecordNameOffset, static_cast<zk_uint32>(nameAt));
        ZKUT::StoreLittleEndian32(at + F::kRecordPadding, static_cast<zk_uint32>(padding));
        for (zk_wchar c : row.name) {
            ZKUT::StoreLittleEndian16(image + nameAt, c);
            nameAt += 2;
        }
        nameAt += 2;
        record += F::kRecordSize;

        zk_uint8* entry = image + position;
        const zk_uint64 bufferSize = room - kEntryDigestSize;
        const zk_uint64 encrypted =
            F::WriteStoredBytes(row.data, row.size, row.storedAsIs, entry + kEntryDigestSize,
                                static_cast<zk_uint32>(bufferSize), cipher, heap);
        if (encrypted == 0 && row.stored > kEntryDigestSize) {
            std::memset(image, 0, static_cast<zk_size_t>(imageSize));
            FreeSlotData(image);
            D::FreeRows(rows);
            return kContainerFailed;
        }
        zk_uint64 checked = encrypted + padding;
        detail::ApplySizeCheckHook(detail::SLSizeCheck::kBindBufferSize, checked);
        if (checked != bufferSize) stop("encryptedSize+paddingSize must be same value as bufferSize");
        ZKCR::MD5Context md5;
        ZKCR::MD5Init(&md5);
        ZKCR::MD5Update(&md5, entry + kEntryDigestSize, static_cast<zk_int32>(row.stored - kEntryDigestSize));
        ZKCR::MD5Final(&md5, entry);
        position += room;
    }

    // 6. The image ends where the last entry's padding does, on a 16-byte boundary.
    zk_uint64 end = position;
    detail::ApplySizeCheckHook(detail::SLSizeCheck::kBindFileSize, end);
    if (end != imageSize) stop("wrong file size");
    zk_uint64 alignment = position;
    detail::ApplySizeCheckHook(detail::SLSizeCheck::kBindAlignment, alignment);
    if (alignment % 16 != 0) stop("wrong file alignment.");
    D::FreeRows(rows);

    // 7. One new file in the old one's place; the old one kept aside when it holds what the new
    // one does not.
    std::string kept;
    const bool written = D::ReplaceFile(path, image, imageSize, keepOld, kept);
    FreeSlotData(image);
    if (keepOld) {
        const ZKTX::ZKString narrow{ZKTX::ZKWString(path)};
        if (!kept.empty())
            ZKKR::Trace("SLBindOperation: the old %s, which holds entries the new container does not, is kept as %s\n",
                        narrow.c_str(), kept.c_str());
        else
            ZKKR::Trace("SLBindOperation: %s holds entries a new container would lose and is left as it was\n",
                        narrow.c_str());
    }
    return written ? kContainerSuccess : kContainerFailed;
}

}  // namespace SaveLoad2
