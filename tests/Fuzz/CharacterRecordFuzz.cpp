// The character record reader over blobs of any length: it stays inside the blob, accepts only
// versions 4 to 7 at their layout's length, leaves the destination whole when it refuses, keeps
// the fields a version lacks, and what it read writes back and reads again unchanged.
//
// Input: the blob itself.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Network/Server/AppPlayerCharacterInfo.h"

namespace CharacterRecordFuzz {

App_PlayerCharacterInfo Sentinel() {
    App_PlayerCharacterInfo info;
    std::memset(info.appearance, 0x5A, sizeof info.appearance);
    info.appearanceCount = 0x5A5A;
    std::memset(info.equipment, 0x5A, sizeof info.equipment);
    for (zk_uint16& attribute : info.attributes) attribute = 0x5A5A;
    info.soulLevel = info.gameValue = 0x5A5A;
    info.covenant = info.playerByte = 0x5A;
    return info;
}

bool Same(const App_PlayerCharacterInfo& a, const App_PlayerCharacterInfo& b) {
    return std::memcmp(a.appearance, b.appearance, sizeof a.appearance) == 0 && a.appearanceCount == b.appearanceCount &&
           std::memcmp(a.equipment, b.equipment, sizeof a.equipment) == 0 &&
           std::memcmp(a.attributes, b.attributes, sizeof a.attributes) == 0 && a.soulLevel == b.soulLevel &&
           a.gameValue == b.gameValue && a.covenant == b.covenant && a.playerByte == b.playerByte;
}

}  // namespace CharacterRecordFuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace CharacterRecordFuzz;
    // An exact-size copy, so a read past the end is caught by the sanitizers.
    std::vector<zk_uint8> blob(data, data + size);
    const App_PlayerCharacterInfo before = Sentinel();
    App_PlayerCharacterInfo out = before;
    const AppPlayerCharacterBlob::ReadResult result = AppPlayerCharacterBlob::Read(blob.data(), blob.size(), out);
    if (result != AppPlayerCharacterBlob::kReadOk) {
        if (!Same(out, before)) std::abort();
        if (size >= 4) {
            const zk_uint32 version = ZKUT::LoadLittleEndian32(blob.data());
            const zk_size_t layout = AppPlayerCharacterBlob::LayoutSize(version);
            if (layout != 0 && size >= layout) std::abort();  // a readable blob refused
        }
        return 0;
    }
    if (size < 4) std::abort();
    const zk_uint32 version = ZKUT::LoadLittleEndian32(blob.data());
    if (version < 4 || version > 7 || size < AppPlayerCharacterBlob::LayoutSize(version)) std::abort();
    if (version < 5 && (out.soulLevel != 0x5A5A || out.covenant != 0x5A || out.attributes[10] != 0x5A5A)) std::abort();
    if (version < 6 && out.playerByte != 0x5A) std::abort();

    zk_uint8 written[AppPlayerCharacterBlob::kSize];
    AppPlayerCharacterBlob::Write(out, written);
    App_PlayerCharacterInfo again = Sentinel();
    if (AppPlayerCharacterBlob::Read(written, sizeof written, again) != AppPlayerCharacterBlob::kReadOk) std::abort();
    if (!Same(again, out)) std::abort();
    return 0;
}
