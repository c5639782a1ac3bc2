// UpdateEntry: one entry of an existing container rewritten in its own room.
#include <cstring>

#include "ApplicationLibrary/SaveLoad2/Source/SLAllocator.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLCipherContext.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLContent.h"
#include "ApplicationLibrary/SaveLoad2/Source/win32/Operation/SLContainerFile_win32.h"
#include "ApplicationLibrary/SaveLoad2/Source/win32/Operation/SLContainerOperations.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/Crypto/ZKMD5.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileOutputStream.h"

namespace SaveLoad2 {

zk_int32 UpdateEntry(const zk_wchar* path, const SLSaveSlot& slot, const SLContainerReader& reader,
                     const SLCipherContext& cipher) {
    namespace F = SLContainerFile;
    if (slot.entry >= 0 && slot.entry < kFirstContainerEntry) return kContainerSuccess;
    // Nothing is written in the clear for a title that enciphers its saves.
    if (cipher.IsKeyMissing()) {
        ZKKR::Trace("SLSaveOperation: entry %d is not written: the title enciphers its saves and has no valid key\n",
                    static_cast<int>(slot.entry));
        return kContainerFailed;
    }
    ZKKR::ZKAllocator* heap = GetAllocator();
    ZKTX::ZKWString name(heap);
    if (path == nullptr || !GetEntryName(slot.entry, name)) return kContainerNoMemory;
    const zk_uint8* record = reader.FindRecord(name);
    if (record == nullptr) return kContainerNoMemory;
    // The room was checked when the container opened; it is checked once more right before the
    // write, which fills it whole and must never reach another entry, the table or past the end.
    if (!reader.IsRoomSound(record)) {
        ZKKR::Trace("SLSaveOperation: entry %d is not written: its room is not its own\n", static_cast<int>(slot.entry));
        return kContainerFailed;
    }
    const zk_uint64 oldStored = ZKUT::LoadLittleEndian64(record + F::kRecordStoredSize);
    if (oldStored >= 0x80000000u) return kContainerFailed;
    const zk_uint64 stored = cipher.StoredSizeOf(slot.size);
    // The room comes from the file: one larger than a single write, or one that cannot hold the
    // new bytes, is a failed rewrite (the sessions ask EntriesFit first), never a write past the
    // entry or a short one.
    zk_uint64 room = 0;
    if (!F::RoomOfRecord(record, room) || room < stored) return kContainerFailed;
    zk_uint64 checkedRoom = room;
    detail::ApplySizeCheckHook(detail::SLSizeCheck::kUpdateRoom, checkedRoom);
    if (checkedRoom < stored)
        ZKKR::Panic(F::kSaveSourceFile, __LINE__, "internal error: allocSize should be larger than newFileSize");

    zk_uint8* buffer = static_cast<zk_uint8*>(ZKKR::HeapNew(static_cast<zk_size_t>(room), 16, heap));
    if (buffer == nullptr) return kContainerFailed;
    std::memset(buffer, 0, static_cast<zk_size_t>(room));
    zk_uint64 encrypted =
        F::WriteStoredBytes(slot.data, slot.size, false, buffer + kEntryDigestSize,
                            static_cast<zk_uint32>(stored - kEntryDigestSize), cipher, heap);
    if (encrypted == 0) {
        FreeSlotData(buffer);
        return kContainerFailed;
    }
    detail::ApplySizeCheckHook(detail::SLSizeCheck::kUpdateEncryptedSize, encrypted);
    if (encrypted != stored - kEntryDigestSize) {
        FreeSlotData(buffer);
        ZKKR::Panic(F::kSaveSourceFile, __LINE__, "encryptedSize must be same value as bufferSize");
    }
    ZKCR::MD5Context md5;
    ZKCR::MD5Init(&md5);
    ZKCR::MD5Update(&md5, buffer + kEntryDigestSize, static_cast<zk_int32>(stored - kEntryDigestSize));
    ZKCR::MD5Final(&md5, buffer);

    // Opened for writing without truncation, and closed without cutting the file at the position.
    // A file whose size changed since the table was read is no longer the one checked.
    FileHandle handle(path, heap);
    if (!handle.IsOpen() || handle.GetSize() != reader.GetFileSize()) {
        FreeSlotData(buffer);
        ZKKR::Trace("SLSaveOperation: entry %d is not written: the file changed since it was opened\n",
                    static_cast<int>(slot.entry));
        return kContainerFailed;
    }
    ZKIO::ZKFileOutputStream out;
    bool ok = out.Open(&handle, false, false, false);
    out.SetTruncateOnClose(false);
    ok = ok && out.Seek(static_cast<zk_int64>(ZKUT::LoadLittleEndian32(record + F::kRecordDataOffset)), 0) &&
         out.Write(buffer, static_cast<zk_uint32>(room)) == room;
    if (ok && stored != oldStored) {
        zk_uint8 rewritten[F::kRecordSize];
        std::memcpy(rewritten, record, sizeof rewritten);
        ZKUT::StoreLittleEndian64(rewritten + F::kRecordStoredSize, stored);
        ZKUT::StoreLittleEndian32(rewritten + F::kRecordPadding, static_cast<zk_uint32>(room - stored));
        ok = out.Seek(static_cast<zk_int64>(reader.GetRecordOffset(record)), 0) &&
             out.Write(rewritten, sizeof rewritten) == sizeof rewritten;
    }
    out.Close();
    FreeSlotData(buffer);
    return ok ? kContainerSuccess : kContainerFailed;
}

}  // namespace SaveLoad2
