// The platform user id as the environment names it (PLAT_STEAM_ID): "0x" and hexadecimal digits,
// exactly 16 hexadecimal digits, or a decimal number. Anything else, an id of 0, or a value past
// 64 bits is refused (false, id untouched).
#pragma once

#include <cstdint>

namespace plat::steam {

inline bool ParseSteamIdText(const char* text, uint64_t* id) {
    if (text == nullptr || *text == 0 || id == nullptr) return false;
    const auto hexDigit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    int length = 0;
    bool allHex = true;
    for (const char* c = text; *c != 0 && length <= 17; ++c, ++length) allHex = allHex && hexDigit(*c) >= 0;
    const bool prefixed = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const bool hex = prefixed || (length == 16 && allHex);
    const char* digits = prefixed ? text + 2 : text;
    if (*digits == 0) return false;
    uint64_t value = 0;
    for (const char* c = digits; *c != 0; ++c) {
        const int d = hex ? hexDigit(*c) : (*c >= '0' && *c <= '9' ? *c - '0' : -1);
        if (d < 0) return false;
        const uint64_t base = hex ? 16 : 10;
        if (value > (UINT64_MAX - uint64_t(d)) / base) return false;
        value = value * base + uint64_t(d);
    }
    if (value == 0) return false;
    *id = value;
    return true;
}

}  // namespace plat::steam
