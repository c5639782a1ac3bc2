/*
 * Converts the application data record to and from its little-endian bytes and reads platform user
 * ids from text. Parse takes the version from the first four bytes, derives the only acceptable
 * length from it, pads the shorter form with zeros and lets Decode read both forms with one
 * layout. SerializeAppData writes that same layout, so a changed offset or field has to be changed
 * in both.
 */
#include "Title/Source/Network/Server/NetSvrPlayerAppData.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace NetSvrPlayerAppDataDetail {

// The offsets follow from the field sizes: 16 + 17 * 2 = 50, 50 + 32 * 2 = 114, and 114 + 6 = 120,
// which is kSize.
constexpr zk_size_t kPlatformIdAt = 16;
constexpr zk_size_t kNameAt = 50;
constexpr zk_size_t kTailAt = 114;

// The record from exactly kSize bytes (a shorter form is zero-padded by the caller).
void Decode(const zk_uint8 (&bytes)[NetSvrPlayerAppData::kSize], NetSvrPlayerAppData& record) {
    record.version = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(bytes + 0));
    record.reserved = ZKUT::LoadLittleEndian32(bytes + 4);
    record.value1 = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(bytes + 8));
    record.value2 = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(bytes + 12));
    for (zk_uint32 i = 0; i < NetSvrPlayerAppData::kPlatformIdUnits; ++i)
        record.platformUserId[i] = static_cast<zk_wchar>(ZKUT::LoadLittleEndian16(bytes + kPlatformIdAt + 2 * i));
    // Index 17 lies past the stored units; this is the extra element that ends the text even when
    // all 17 are used.
    record.platformUserId[NetSvrPlayerAppData::kPlatformIdUnits] = 0;
    for (zk_uint32 i = 0; i < NetSvrPlayerAppData::kNameUnits; ++i)
        record.characterName[i] = static_cast<zk_wchar>(ZKUT::LoadLittleEndian16(bytes + kNameAt + 2 * i));
    record.characterName[NetSvrPlayerAppData::kNameUnits] = 0;
    std::memcpy(record.tail, bytes + kTailAt, sizeof record.tail);
}

zk_int32 HexDigitValue(zk_wchar c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

}  // namespace NetSvrPlayerAppDataDetail

void NetSvrPlayerAppData::Reset() {
    version = 0;
    reserved = 0;
    value1 = 0;
    value2 = 0;
    std::memset(platformUserId, 0, sizeof platformUserId);
    std::memset(characterName, 0, sizeof characterName);
    std::memset(tail, 0, sizeof tail);
}

zk_uint32 AppDataLengthOfVersion(zk_int32 version) {
    if (version == NetSvrPlayerAppData::kVersion) return NetSvrPlayerAppData::kSize;
    if (version == NetSvrPlayerAppData::kOldVersion) return NetSvrPlayerAppData::kOldSize;
    return 0;
}

zk_int32 NetSvrPlayerAppData::Parse(const zk_uint8* data, zk_size_t size) {
    *this = NetSvrPlayerAppData();
    // Four bytes are needed to read the version, before the expected length is known.
    if (data == nullptr || size < 4) return 1;
    const zk_uint32 length = AppDataLengthOfVersion(static_cast<zk_int32>(ZKUT::LoadLittleEndian32(data)));
    // The length must match exactly, so a longer input is refused too: version 100 in 120 bytes
    // gives 1.
    if (length == 0 || size != length) return 1;
    // The zeros stand in for what the older form lacks. Its 56 bytes reach only three units into
    // the name (bytes 50 to 55); the rest of the name and the tail decode as 0.
    zk_uint8 bytes[kSize] = {};
    std::memcpy(bytes, data, length);
    NetSvrPlayerAppDataDetail::Decode(bytes, *this);
    return 0;
}

NetSvrPlayerAppData ParseAppData(const std::vector<zk_uint8>& bytes) {
    NetSvrPlayerAppData record;
    // The result can be dropped because a failed Parse leaves the default record, which is what
    // this function promises.
    record.Parse(bytes);
    return record;
}

void SerializeAppData(const NetSvrPlayerAppData& record, std::vector<zk_uint8>* bytes) {
    using namespace NetSvrPlayerAppDataDetail;
    if (bytes == nullptr) return;
    bytes->assign(NetSvrPlayerAppData::kSize, 0);
    zk_uint8* out = bytes->data();
    ZKUT::StoreLittleEndian32(out + 0, static_cast<zk_uint32>(record.version));
    ZKUT::StoreLittleEndian32(out + 4, record.reserved);
    ZKUT::StoreLittleEndian32(out + 8, static_cast<zk_uint32>(record.value1));
    ZKUT::StoreLittleEndian32(out + 12, static_cast<zk_uint32>(record.value2));
    // Only the 17 stored units are written; the extra terminator exists in memory alone.
    for (zk_uint32 i = 0; i < NetSvrPlayerAppData::kPlatformIdUnits; ++i)
        ZKUT::StoreLittleEndian16(out + kPlatformIdAt + 2 * i, record.platformUserId[i]);
    for (zk_uint32 i = 0; i < NetSvrPlayerAppData::kNameUnits; ++i)
        ZKUT::StoreLittleEndian16(out + kNameAt + 2 * i, record.characterName[i]);
    std::memcpy(out + kTailAt, record.tail, sizeof record.tail);
}

bool ParsePlatformUserId(const zk_wchar* text, zk_size_t maxUnits, zk_uint64* id) {
    if (text == nullptr || maxUnits < 16) return false;
    zk_uint64 value = 0;
    for (zk_size_t i = 0; i < 16; ++i) {
        const zk_int32 digit = NetSvrPlayerAppDataDetail::HexDigitValue(text[i]);
        if (digit < 0) return false;
        // The first digit ends up highest: "1" then "A" gives 1, then 0x1A. Sixteen digits of four
        // bits fill the 64 bits exactly, so nothing overflows.
        value = (value << 4) | static_cast<zk_uint64>(digit);
    }
    // With maxUnits of 16 there is no further unit to read, and the end of the buffer counts as
    // the end of the text.
    if (maxUnits > 16 && text[16] != 0) return false;
    // Written only after every check has passed; a null id merely tests the text.
    if (id != nullptr) *id = value;
    return true;
}
