/*
 * Converts between map names, packed ids, decimal numbers and file paths, and relays the question
 * of where the player is. The parsers are templates with one body for both character types, and
 * they answer a sentinel instead of failing loudly. Paths are built on FormatMapName, so an id
 * that cannot be named still yields well-formed text. The only state is the installed query
 * pointer.
 */
#include "Framework/Source/Resource/MapWorldHooks.h"

namespace MapWorldHooks {


PlayerMapQuery g_playerMapQuery = nullptr;

template <class C>
bool IsDecimalDigit(C c) {
    return c >= C('0') && c <= C('9');
}

template <class C>
zk_int32 ParseMapNameOf(const C* name) {
    if (name == nullptr || name[0] != C('m')) return kNoMap;
    zk_int32 numbers[4] = {};
    const C* at = name + 1;
    for (int part = 0; part < 4; ++part) {
        // Each test stops at the first mismatch, so a short name is not read past its terminator.
        // "m10_15_00_00" fills numbers with 10, 15, 0, 0 and gives 0x0A0F0000.
        if (part != 0 && *at++ != C('_')) return kNoMap;
        if (!IsDecimalDigit(at[0]) || !IsDecimalDigit(at[1])) return kNoMap;
        numbers[part] = (at[0] - C('0')) * 10 + (at[1] - C('0'));
        at += 2;
    }
    return *at == 0 ? MakeMapId(numbers[0], numbers[1], numbers[2], numbers[3]) : kNoMap;
}

zk_int32 ParseMapName(const zk_wchar* name) { return ParseMapNameOf(name); }
zk_int32 ParseMapName(const char* name) { return ParseMapNameOf(name); }

bool FormatMapName(zk_int32 mapId, zk_wchar* buffer) {
    const zk_uint32 id = static_cast<zk_uint32>(mapId);
    // Names are two digits a byte: an id with a wider byte (the "no map" id -1 among them) gets the
    // placeholder name rather than aliasing a real map's files.
    bool formats = true;
    // All four bytes are checked before anything is written, so one bad byte turns the whole name
    // into the placeholder: 0x0A640000 has a byte of 100 and shows no digits at all.
    for (int part = 0; part < 4; ++part) formats = formats && ((id >> (8 * part)) & 0xFF) <= 99;
    zk_wchar* at = buffer;
    *at++ = u'm';
    for (int part = 0; part < 4; ++part) {
        if (part != 0) *at++ = u'_';
        const zk_uint32 value = (id >> (24 - 8 * part)) & 0xFF;
        *at++ = formats ? static_cast<zk_wchar>(u'0' + value / 10) : u'?';
        *at++ = formats ? static_cast<zk_wchar>(u'0' + value % 10) : u'?';
    }
    *at = 0;
    return formats;
}

ZKTX::ZKWString MakeMapName(zk_int32 mapId) {
    zk_wchar name[kMapNameCapacity];
    FormatMapName(mapId, name);
    return ZKTX::ZKWString(name);
}

zk_int32 MapIdToDecimal(zk_int32 mapId) {
    const zk_uint32 word = static_cast<zk_uint32>(mapId);
    // At most 255 x 1010101 for four bytes of 255: the number always fits.
    zk_int32 number = 0;
    // For 0x0A0F0000 number goes 10, 1015, 101500, 10150000. Only ids whose bytes are all at most
    // 99 survive the way back through DecimalToMapId; a byte of 100 carries into the pair before
    // it.
    for (zk_int32 shift = 24; shift >= 0; shift -= 8) number = number * 100 + static_cast<zk_int32>((word >> shift) & 0xFFu);
    return number;
}

zk_int32 DecimalToMapId(zk_int32 decimal) {
    if (decimal < 0) return kNoMap;
    const zk_uint32 n = static_cast<zk_uint32>(decimal);
    return MakeMapId(static_cast<zk_int32>(n / 1000000u % 100u), static_cast<zk_int32>(n / 10000u % 100u),
                     static_cast<zk_int32>(n / 100u % 100u), static_cast<zk_int32>(n % 100u));
}

zk_int32 MapIdToAreaNameNumber(zk_int32 mapId) {
    // Without this test the four 255 bytes would give 2575755, which looks like an ordinary
    // number. An id such as 0x0A0F0001 gives 101501.
    if (mapId == kNoMap) return kNoMap;
    const zk_uint32 word = static_cast<zk_uint32>(mapId);
    return static_cast<zk_int32>((word >> 24) * 10000u + ((word >> 16) & 0xFFu) * 100u + (word & 0xFFu));
}

// Reads count digits at at into value; false at the first non-digit.
template <class C>
bool ReadDigits(const C* at, int count, zk_int32& value) {
    // Value is continued, not reset, so two calls join their digits; after a failure it may hold
    // the digits read so far.
    for (int i = 0; i < count; ++i) {
        if (!IsDecimalDigit(at[i])) return false;
        value = value * 10 + (at[i] - C('0'));
    }
    return true;
}

template <class C>
zk_int32 ParseObjectModelNameOf(const C* name) {
    if (name == nullptr || name[0] != C('o')) return -1;
    zk_int32 value = 0;
    // The long form is tried first: "o12_3456" reads 12, then carries on to 123456. Position 3 is
    // looked at only after two digits were found, which keeps short names within bounds.
    if (ReadDigits(name + 1, 2, value) && name[3] == C('_')) {
        return ReadDigits(name + 4, 4, value) && name[8] == 0 ? value : -1;
    }
    // Drops what the first attempt left: "o1234" has already put 12 into value, and without the
    // reset the result would be 121234.
    value = 0;
    return ReadDigits(name + 1, 4, value) && name[5] == 0 ? value : -1;
}

zk_int32 ParseObjectModelName(const zk_wchar* name) { return ParseObjectModelNameOf(name); }
zk_int32 ParseObjectModelName(const char* name) { return ParseObjectModelNameOf(name); }

inline zk_wchar* AppendText(zk_wchar* at, const zk_wchar* text) {
    while (*text != 0) *at++ = *text++;
    *at = 0;
    // Points at the terminator, so the next append overwrites it and continues the text.
    return at;
}

void BuildMapDataPaths(zk_int32 mapId, MapDataPaths& paths) {
    static constexpr const zk_wchar* kExtensions[kMapDataFileCount] = {u".mapbdt", u".tpfbdt", u".gibdt", u".hkxbdt"};
    zk_wchar name[kMapNameCapacity];
    FormatMapName(mapId, name);
    for (int i = 0; i < kMapDataFileCount; ++i) {
        // Prefix, name and extension take 15 + 12 + 7 characters, 35 with the terminator, within
        // the 48 of a path. The placeholder name is equally long, so this holds for any id; a
        // longer prefix or extension must be checked against that capacity.
        zk_wchar* at = AppendText(paths.path[i], u"map:/model/map/");
        at = AppendText(at, name);
        AppendText(at, kExtensions[i]);
    }
}

void SetPlayerMapQuery(PlayerMapQuery query) { g_playerMapQuery = query; }

zk_int32 QueryPlayerMap() { return g_playerMapQuery != nullptr ? g_playerMapQuery() : kNoMap; }

}  // namespace MapWorldHooks
