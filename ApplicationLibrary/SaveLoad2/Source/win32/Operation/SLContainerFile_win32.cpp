/*
 * Supplies the lower steps of container work: checking a record's room, opening and reading
 * entries through the content mount, finding a path's native form and laying an entry's bytes into
 * an image. WriteContainer and its helpers combine them, reading old entries through the file
 * device but replacing the file by its native path. The functions keep no state between calls; the
 * caller owns the buffers and handles.
 */
#include "ApplicationLibrary/SaveLoad2/Source/win32/Operation/SLContainerFile_win32.h"

#include <cstring>

#include "ApplicationLibrary/SaveLoad2/Source/SLAllocator.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLCipherContext.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLContentFormat.h"
#include "ApplicationLibrary/SaveLoad2/Source/win32/Operation/SLContainerOperations.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/Crypto/ZKCipherSPI.h"
#include "ClassLibrary/IO/Crypto/ZKCipherStream.h"
#include "ClassLibrary/IO/Disk/MicrosoftDiskFileDevice.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"

namespace SaveLoad2 {

namespace SLContainerFile {

// The room is set even when the result is false, so look at the result first.
bool RoomOfRecord(const zk_uint8* record, zk_uint64& room) {
    room = ZKUT::LoadLittleEndian64(record + kRecordStoredSize) + ZKUT::LoadLittleEndian32(record + kRecordPadding);
    // The stored size is a 64-bit field: a sum that wrapped is refused as well.
    return room <= kMaxEntryRoom && room >= ZKUT::LoadLittleEndian64(record + kRecordStoredSize);
}

bool ReadExactly(ZKIO::ZKInputStream& stream, void* buffer, zk_uint32 size) {
    zk_uint8* out = static_cast<zk_uint8*>(buffer);
    zk_uint32 done = 0;
    while (done < size) {
        // One read may deliver less than asked for, so the loop goes on from where it stopped; end
        // of data before size bytes is a failure.
        const zk_int32 got = stream.Read(out + done, size - done);
        if (got <= 0) return false;
        done += static_cast<zk_uint32>(got);
    }
    return true;
}

void MountedEntryPath(zk_int32 entry, ZKTX::ZKWString& path) {
    ZKTX::ZKWString name(GetAllocator());
    GetEntryName(entry, name);
    path.format(u"%s:\\%s", kContentRootMount, name.c_str());
}

zk_int32 OpenMountedEntry(zk_int32 entry, FileHandle& handle, zk_uint64& size) {
    size = 0;
    ZKTX::ZKWString path(GetAllocator());
    MountedEntryPath(entry, path);
    handle.Open(path.c_str());
    if (!handle.IsOpen()) return kContainerMissing;
    // The size is set before the later checks, so it can be nonzero beside kContainerInvalid; an
    // empty entry counts as missing.
    size = handle.GetSize();
    if (size == 0) return kContainerMissing;
    if (!handle.IsFile()) return kContainerInvalid;
    // The device answers whether the entry's digest matched its bytes: a damaged entry is broken.
    if (!handle.Probe()) return kContainerInvalid;
    return kContainerSuccess;
}

bool ToNativePath(const ZKTX::ZKWString& path, std::string& native) {
    native.clear();
    ZKIO::ZKFileDevice* device = ZKIO::FindFileDevice(path);
    if (device == nullptr) device = ZKIO::GetDefaultDiskDevice();
    // The cast also gives null for a null device, so one test covers both no device and one that
    // is not a disk.
    auto* disk = dynamic_cast<ZKIOD::msvc90_windows::MicrosoftDiskFileDevice*>(device);
    if (disk == nullptr) return false;
    ZKTX::ZKWString resolved(GetAllocator());
    if (!disk->ToNativePath(path, resolved)) return false;
    char text[ZKIOD::msvc90_windows::kNativePathCapacity];
    if (!ZKIOD::msvc90_windows::ToSystemPath(resolved.data(), resolved.size(), text)) return false;
    native.assign(text);
    return true;
}

zk_uint64 WriteStoredBytes(const zk_uint8* data, zk_uint32 size, bool asIs, zk_uint8* out, zk_uint32 capacity,
                           const SLCipherContext& cipher, ZKKR::ZKAllocator* heap) {
    // Carried-over bytes are already in stored form; enciphering them again would wrap them twice.
    if (asIs || !cipher.IsEncrypted()) {
        if (size > capacity) return 0;
        if (size != 0) std::memcpy(out, data, size);
        // An empty entry returns 0 just as a failure does; WriteContainer tells them apart by the
        // stored size.
        return size;
    }
    ZKIO::ZKMemoryOutputStream memory;
    if (!memory.Open(out, capacity)) return 0;
    ZKCR::ZKEncryptionStream* encrypter = cipher.CreateEncryptionStream(heap);
    if (encrypter == nullptr) return 0;
    zk_uint8 prefix[4];
    // The data length goes through the cipher ahead of the data: 300 is written as 2C 01 00 00.
    ZKUT::StoreLittleEndian32(prefix, size);
    bool ok = encrypter->Open(&memory) && encrypter->Write(prefix, sizeof prefix) == sizeof prefix;
    if (ok && size != 0) ok = encrypter->Write(data, size) == size;
    encrypter->Close();
    // Taken after Close, so that anything written on closing is counted, and before the stream is
    // deleted.
    const zk_uint64 encrypted = ok ? encrypter->GetProcessedSize() : 0;
    ZKCR::DeleteObject(encrypter);
    return encrypted;
}

}  // namespace SLContainerFile

}  // namespace SaveLoad2
