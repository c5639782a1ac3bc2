// Hands arbitrary bytes, at every length up to the input's, to a character's network data as the
// bodies of the three equipment notices of a peer. A body is applied only when it is whole and no
// longer than its packet (5 to 8, 6 to 8 and 9 to 12 bytes) and, for an override notice, only with
// a hand (0 or 1) and a weapon id from -1 up; anything else is dropped and changes nothing. Nothing
// crashes or reads outside the body.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Game/Character/ChrNetworkTestSupport.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkDataCtrl.h"
#include "Fixtures/ChrAsmTestCtrl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64) return 0;
    ChrNetworkTestSupport::NetCharacter character(2);
    ChrAsmTestCtrl appearance;
    const EquipData& equip = appearance.GetEquipData();
    character.SetEquipData(&appearance.GetEquipData());
    character.SetAppearance(&appearance);
    ChrNetworkDataCtrl network;
    if (!network.Attach(&character)) std::abort();
    // Each length is its own copy, so a read past it is a read outside the body.
    for (std::size_t length = 0; length <= size; ++length) {
        std::vector<zk_uint8> body(data, data + length);
        const zk_uint8* p = length > 0 ? body.data() : nullptr;
        const zk_int32 pairs = appearance.networkPairWrites;
        if (network.ApplyEquipByte(p, length) != (p != nullptr && length >= 5 && length <= 8)) std::abort();
        if (network.ApplyEquipPair(p, length) != (p != nullptr && length >= 6 && length <= 8)) std::abort();
        if (appearance.networkPairWrites != pairs + ((p != nullptr && length >= 6 && length <= 8) ? 1 : 0))
            std::abort();
        const bool slotApplied = network.ApplyEquipSlot(p, length);
        bool expected = p != nullptr && length >= 9 && length <= 12;
        if (expected) {
            const zk_int32 id = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(p + 4));
            expected = p[8] <= 1 && id >= -1;
            if (slotApplied && equip.GetOverrideWeaponId(p[8]) != id) std::abort();
        }
        if (slotApplied != expected) std::abort();
    }
    character.SetEquipData(nullptr);
    character.SetAppearance(nullptr);
    return 0;
}
