/*
 * Converts the character record to and from a little-endian blob that begins with its version
 * number. Write emits the newest layout at fixed offsets, while Read walks the same fields in
 * order and stops early for older versions. The two must stay in step with each other and with the
 * sizes LayoutSize answers.
 */
#include "Title/Source/Network/Server/AppPlayerCharacterInfo.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/Core/Util/ZKSpanReader.h"

namespace AppPlayerCharacterBlob {

// The sizes follow from the fields: 4 + 160 + 2 + 2 + 208 = 376 for version 4, 27 bytes more for
// version 5, and the player byte makes 404.
zk_size_t LayoutSize(zk_uint32 version) {
    switch (version) {
        case 4:
            return kVersion4Size;
        case 5:
            return kVersion5Size;
        case 6:
        case 7:
            return kVersion6Size;
        default:
            return 0;
    }
}

void Write(const App_PlayerCharacterInfo& info, zk_uint8 (&out)[kSize]) {
    // Clearing first gives the two gap bytes a fixed value, so equal records give equal blobs.
    std::memset(out, 0, kSize);
    ZKUT::StoreLittleEndian32(out, kVersion);
    std::memcpy(out + 4, info.appearance, App_PlayerCharacterInfo::kAppearanceBytes);
    ZKUT::StoreLittleEndian16(out + 164, info.appearanceCount);
    // Bytes 166 and 167 stay zero.
    std::memcpy(out + 168, info.equipment, App_PlayerCharacterInfo::kEquipmentBytes);
    // Eleven values from offset 376 fill up to 398, where soulLevel starts.
    for (zk_size_t i = 0; i < App_PlayerCharacterInfo::kAttributeCount; ++i)
        ZKUT::StoreLittleEndian16(out + 376 + 2 * i, info.attributes[i]);
    ZKUT::StoreLittleEndian16(out + 398, info.soulLevel);
    ZKUT::StoreLittleEndian16(out + 400, info.gameValue);
    out[402] = info.covenant;
    out[403] = info.playerByte;
}

ReadResult Read(const zk_uint8* data, zk_size_t size, App_PlayerCharacterInfo& out) {
    ZKUT::ZKSpanReader reader(data, size);
    const zk_uint32 version = reader.ReadU32LE();
    if (reader.HasFailed()) return kReadTooShort;
    const zk_size_t layout = LayoutSize(version);
    if (layout == 0) return kReadUnknownVersion;
    // Only a shorter blob is refused; bytes beyond the layout are ignored.
    if (size < layout) return kReadTooShort;

    // Read into a copy so that a refusal leaves the destination whole.
    App_PlayerCharacterInfo info = out;
    reader.ReadBytes(info.appearance, App_PlayerCharacterInfo::kAppearanceBytes);
    info.appearanceCount = reader.ReadU16LE();
    // Steps over the two gap bytes that Write leaves zero, so that equipment starts at 168.
    reader.Skip(2);
    reader.ReadBytes(info.equipment, App_PlayerCharacterInfo::kEquipmentBytes);
    if (version >= 5) {
        for (zk_uint16& attribute : info.attributes) attribute = reader.ReadU16LE();
        info.soulLevel = reader.ReadU16LE();
        info.gameValue = reader.ReadU16LE();
        info.covenant = reader.ReadU8();
    }
    if (version >= 6) info.playerByte = reader.ReadU8();
    if (reader.HasFailed()) return kReadTooShort;
    out = info;
    return kReadOk;
}

const char* DescribeReadResult(ReadResult result) {
    switch (result) {
        case kReadOk:
            return "read";
        case kReadTooShort:
            return "shorter than its version's layout";
        case kReadUnknownVersion:
            return "of a version other than 4 to 7";
    }
    return "refused";
}

}  // namespace AppPlayerCharacterBlob
