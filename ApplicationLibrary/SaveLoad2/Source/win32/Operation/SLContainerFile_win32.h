// What the container operations share: the record fields, the entries of a mounted container, and
// the native side of a path.
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

class FileHandle;

namespace ZKIO {
class ZKInputStream;
}

namespace ZKKR {
class ZKAllocator;
}

namespace SaveLoad2 {

class SLCipherContext;

namespace SLContainerFile {

constexpr zk_uint32 kHeaderSize = 0x40;
constexpr zk_uint32 kRecordSize = 32;
constexpr zk_uint8 kRecordFlags = 0x50;  // present 0x40 + digest 0x10
constexpr zk_uint8 kFormatByte = 0x20;   // names, 32-bit offsets, no ids
// Header fields.
constexpr zk_uint32 kCountOffset = 0x0C;
constexpr zk_uint32 kHeaderSizeOffset = 0x10;
constexpr zk_uint32 kChecksumOffset = 0x18;
constexpr zk_uint32 kRecordSizeOffset = 0x20;
constexpr zk_uint32 kDataStartOffset = 0x28;
constexpr zk_uint32 kNameEncodingOffset = 0x30;
constexpr zk_uint32 kFormatOffset = 0x31;
// Record fields.
constexpr zk_uint32 kRecordStoredSize = 0x08;
constexpr zk_uint32 kRecordDataOffset = 0x10;
constexpr zk_uint32 kRecordNameOffset = 0x14;
constexpr zk_uint32 kRecordPadding = 0x18;

// The largest room an entry may have: one allocation and one write of the whole room, sized in
// 32 bits with the sign bit clear as every other size of the container is.
constexpr zk_uint64 kMaxEntryRoom = 0x7FFFFFFFu;

// The source file names the invariant stops report.
inline constexpr const char* kBindSourceFile = "..\\..\\Source\\win32\\Operation\\SLBindOperation_win32.cpp";
inline constexpr const char* kSaveSourceFile = "..\\..\\Source\\win32\\Operation\\SLSaveOperation_win32.cpp";

// The entry's room (stored size plus padding, in 64 bits); false when it is larger than
// kMaxEntryRoom.
bool RoomOfRecord(const zk_uint8* record, zk_uint64& room);

// Reads exactly size bytes; false when the stream delivers fewer.
bool ReadExactly(ZKIO::ZKInputStream& stream, void* buffer, zk_uint32 size);

// "CONTENT_ROOT:\" and the entry's name.
void MountedEntryPath(zk_int32 entry, ZKTX::ZKWString& path);
// Binds the handle to the mounted container's entry: 0 when it is a plain file of non-zero size
// whose digest matches its bytes; 5 missing or empty; 4 refused as a plain file or a digest that
// does not match. size: the bytes the device presents after the digest.
zk_int32 OpenMountedEntry(zk_int32 entry, FileHandle& handle, zk_uint64& size);

// An entry's stored bytes into (out, capacity): the LE32 length and the data enciphered behind an
// IV, or the data itself without a key or when asIs (a carried-over entry). Answers the bytes
// written; 0 on failure.
zk_uint64 WriteStoredBytes(const zk_uint8* data, zk_uint32 size, bool asIs, zk_uint8* out, zk_uint32 capacity,
                           const SLCipherContext& cipher, ZKKR::ZKAllocator* heap);

// The native (UTF-8) path of a path the disk device serves; false for any other path.
bool ToNativePath(const ZKTX::ZKWString& path, std::string& native);

// The most files kept aside beside one path.
constexpr zk_uint32 kMaxKeptAside = 9999;
// Renames the file at the native path to the first free "<path>.unreadable-N" (N from 1) and
// answers that name; false when none of them is free or the rename fails.
bool KeepAside(const std::string& native, std::string& kept);

}  // namespace SLContainerFile
}  // namespace SaveLoad2
