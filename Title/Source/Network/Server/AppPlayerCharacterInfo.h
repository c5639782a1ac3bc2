// The player's character data: the description of the character that other players' games use to
// show the player's ghost or sign preview, and its little-endian blob (404 bytes, version 7).
//
// Contract: any thread; O(size of the record). Reading accepts versions 4 to 7; fields a version
// lacks keep the value the destination had. A blob shorter than its version's layout, or of any
// other version, is refused with a code and leaves the destination as it was.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct App_PlayerCharacterInfo {
    static constexpr zk_size_t kAppearanceBytes = 160;
    static constexpr zk_size_t kEquipmentBytes = 208;
    static constexpr zk_size_t kAttributeCount = 11;

    zk_uint8 appearance[kAppearanceBytes] = {};
    zk_uint16 appearanceCount = 0;
    zk_uint8 equipment[kEquipmentBytes] = {};
    zk_uint16 attributes[kAttributeCount] = {};
    zk_uint16 soulLevel = 0;
    zk_uint16 gameValue = 0;
    zk_uint8 covenant = 0;
    zk_uint8 playerByte = 0;
};

namespace AppPlayerCharacterBlob {
inline constexpr zk_uint32 kVersion = 7;
inline constexpr zk_uint32 kOldestVersion = 4;
inline constexpr zk_size_t kSize = 404;
// How many bytes each readable version's layout covers.
inline constexpr zk_size_t kVersion4Size = 376;
inline constexpr zk_size_t kVersion5Size = 403;
inline constexpr zk_size_t kVersion6Size = 404;

enum ReadResult : zk_int32 {
    kReadOk = 0,
    // Fewer bytes than the version word, or than the version's layout.
    kReadTooShort = 1,
    // A version outside 4-7.
    kReadUnknownVersion = 2,
};

// The layout size of a readable version; 0 for any other.
zk_size_t LayoutSize(zk_uint32 version);
// Writes the 404-byte version-7 blob.
void Write(const App_PlayerCharacterInfo& info, zk_uint8 (&out)[kSize]);
// Reads a blob of any length; on a refusal out is untouched.
ReadResult Read(const zk_uint8* data, zk_size_t size, App_PlayerCharacterInfo& out);
const char* DescribeReadResult(ReadResult result);
}  // namespace AppPlayerCharacterBlob
