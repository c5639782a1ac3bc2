// The checks that choose between rewriting a container in place and writing a new one, and the
// space a new one needs.
#include <sys/statvfs.h>

#include <atomic>
#include <string>

#include "ApplicationLibrary/SaveLoad2/Source/SLAllocator.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLCipherContext.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLContent.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLStorage.h"
#include "ApplicationLibrary/SaveLoad2/Source/win32/Operation/SLContainerFile_win32.h"
#include "ApplicationLibrary/SaveLoad2/Source/win32/Operation/SLContainerOperations.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace SaveLoad2 {

namespace SLSpaceCheckDetail {

namespace F = SLContainerFile;

// The room of the named entry in the open container (stored size plus padding); false when the
// container has no such entry, or its room is larger than an in-place rewrite writes.
bool RoomOf(const SLContainerReader& reader, zk_int32 entry, zk_uint64& room) {
    room = 0;
    ZKTX::ZKWString name(GetAllocator());
    if (!GetEntryName(entry, name)) return false;
    const zk_uint8* record = reader.FindRecord(name);
    return record != nullptr && F::RoomOfRecord(record, room);
}

bool StatvfsFreeSpace(const ZKTX::ZKWString& folder, zk_uint64* freeBytes) {
    std::string native;
    if (freeBytes == nullptr || !F::ToNativePath(folder, native)) return false;
    struct statvfs info;
    if (statvfs(native.c_str(), &info) != 0) return false;
    *freeBytes = static_cast<zk_uint64>(info.f_bavail) * static_cast<zk_uint64>(info.f_frsize);
    return true;
}

std::atomic<SLFreeSpaceQuery> g_freeSpaceQuery{&StatvfsFreeSpace};

}  // namespace SLSpaceCheckDetail

SLFreeSpaceQuery SetFreeSpaceQuery(SLFreeSpaceQuery query) {
    return SLSpaceCheckDetail::g_freeSpaceQuery.exchange(query != nullptr ? query : &SLSpaceCheckDetail::StatvfsFreeSpace);
}

bool EntriesFit(const SLSaveContent& content, const zk_wchar* path, const SLCipherContext& cipher) {
    SLContainerReader reader;
    if (reader.OpenContainer(path, content.GetFormat(), false) != kContainerSuccess) return false;
    return RoomsFit(reader, content, cipher);
}

bool RoomsFit(const SLContainerReader& reader, const SLSaveContent& content, const SLCipherContext& cipher) {
    const zk_int32 positions = content.GetFormat().GetEntryCount();
    ZKTX::ZKWString name(GetAllocator());
    for (zk_int32 i = kFirstContainerEntry; i < positions; ++i) {
        const SLSaveSlot* slot = content.GetEntry(i);
        if (slot == nullptr) continue;
        zk_uint64 room = 0;
        if (!SLSpaceCheckDetail::RoomOf(reader, i, room) || room < cipher.StoredSizeOf(slot->size)) return false;
        GetEntryName(i, name);
        if (!reader.IsRoomSound(reader.FindRecord(name))) return false;
    }
    return true;
}

zk_uint64 NeededSize(const SLContainerReader& reader, const SLSaveContent& content, const SLCipherContext& cipher) {
    namespace F = SLContainerFile;
    const SLContentFormat& format = content.GetFormat();
    zk_uint64 names = 0, sum = 0, records = 0;
    ZKTX::ZKWString name(GetAllocator());
    for (zk_int32 i = kFirstContainerEntry; i < format.GetEntryCount(); ++i) {
        if (!format.HasEntry(i)) continue;
        GetEntryName(i, name);
        names += 2 * zk_uint64(name.size()) + 2;
        zk_uint64 size = 0, room = 0;
        if (const SLSaveSlot* slot = content.GetEntry(i))
            size = cipher.StoredSizeOf(slot->size);
        else if (reader.IsOpen() && SLSpaceCheckDetail::RoomOf(reader, i, room))
            size = room;
        else if (format.GetEntrySize(i) > 0)
            size = cipher.StoredSizeOf(static_cast<zk_uint64>(format.GetEntrySize(i)));
        // Every entry that is written takes a 32-byte record as well.
        if (size != 0) ++records;
        sum += size;
    }
    return RoundUp(names, 16) + sum + F::kHeaderSize + F::kRecordSize * records;
}

zk_int32 FreeSpaceCheck(const SLSaveContent& content, const SLStorage* storage, const zk_wchar* path,
                        const SLCipherContext& cipher) {
    SLContainerReader reader;
    reader.OpenContainer(path, content.GetFormat(), false);
    // The whole new file is written beside the old one and renamed over it only once it is
    // complete, so the old file's space is not free while it is written: all of it is needed.
    const zk_uint64 needed = NeededSize(reader, content, cipher);
    reader.CloseContainer();
    const zk_int32 state = GetStorageState(storage);
    if (state != kStorageReady) return state;
    zk_uint64 freeBytes = 0;
    const SLFreeSpaceQuery query = SLSpaceCheckDetail::g_freeSpaceQuery.load();
    if (!query(storage->GetFolder(), &freeBytes) || freeBytes < needed) return kContainerFreeSpaceShort;
    return kContainerSuccess;
}

}  // namespace SaveLoad2
