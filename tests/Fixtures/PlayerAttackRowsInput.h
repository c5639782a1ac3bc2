// The input of the player attack values' fuzz target, written by its corpus tool: a fixed head (the
// request's hand, style, button, kind and sub-type, flags, the detail's index and path bytes, the
// usable stamina, the proxy speed and the currency), then the rows in kRowOrder, each a 16-bit
// little-endian length and that many bytes. Rows the input does not reach are absent.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

struct PlayerAttackRowsInput {
    // The rows, in input order.
    enum Row : zk_uint32 {
        kWeapon,
        kWeaponType,
        kActionCategory,
        kMotion,
        kStaminaCost,
        kSpell,
        kAmmunition,
        kDamage,
        kDamageCtrl,
        kDamageGlobal,
        kReinforce,
        kChrParam,
        kChrMove,
        kChrCommon,
        kPlayerCommon,
        kCurrencyCost,
        kRowCount
    };
    // Flag bits.
    static constexpr zk_uint8 kFlagPlayerFormula = 0x01;
    static constexpr zk_uint8 kFlagSameWeapon = 0x02;
    static constexpr zk_uint8 kFlagUsableWeapon = 0x04;
    static constexpr zk_uint8 kFlagSpEffectOwner = 0x08;
    static constexpr zk_uint8 kFlagMask = 0x10;
    static constexpr zk_uint32 kHeadSize = 8 + 12;

    zk_uint8 hand = 0, style = 2, button = 1, kind = 1, subType = 3, flags = kFlagPlayerFormula;
    zk_uint8 detailIndex = 0, detailPath = 0;
    zk_float32 usableStamina = 100.0f;
    zk_float32 proxySpeed = 0.0f;
    zk_uint32 currency = 0;
    // Absent rows are empty (a length of 0).
    std::vector<Bytes> rows = std::vector<Bytes>(kRowCount);
};

inline Bytes EncodePlayerAttackRowsInput(const PlayerAttackRowsInput& input) {
    Bytes out = {input.hand,  input.style,   input.button,      input.kind,
                 input.subType, input.flags, input.detailIndex, input.detailPath};
    auto put32 = [&out](const void* value) {
        zk_uint8 bytes[4];
        std::memcpy(bytes, value, 4);
        out.insert(out.end(), bytes, bytes + 4);
    };
    put32(&input.usableStamina);
    put32(&input.proxySpeed);
    put32(&input.currency);
    for (const Bytes& row : input.rows) {
        const zk_size_t size = row.size() < 0xFFFF ? row.size() : 0xFFFF;
        out.push_back(static_cast<zk_uint8>(size & 0xFF));
        out.push_back(static_cast<zk_uint8>(size >> 8));
        out.insert(out.end(), row.begin(), row.begin() + static_cast<std::ptrdiff_t>(size));
    }
    return out;
}

}  // namespace ZKTest
