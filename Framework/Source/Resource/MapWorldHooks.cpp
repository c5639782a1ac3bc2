#include "Framework/Source/Resource/MapWorldHooks.h"

namespace MapWorldHooks {


PlayerMapQuery g_playerMapQuery = nullptr;

inline bool IsDecimalDigit(zk_wchar c) { return c >= u'0' && c <= u'9'; }

zk_int32 ParseMapName(const zk_wchar* name) {
    if (name == nullptr || name[0] != u'm') return kNoMap;
    zk_int32 numbers[4] = {};
    const zk_wchar* at = name + 1;
    for (int part = 0; part < 4; ++part) {
        if (part != 0 && *at++ != u'_') return kNoMap;
        if (!IsDecimalDigit(at[0]) || !IsDecimalDigit(at[1])) return kNoMap;
        numbers[part] = (at[0] - u'0') * 10 + (at[1] - u'0');
        at += 2;
    }
    return *at == 0 ? MakeMapId(numbers[0], numbers[1], numbers[2], numbers[3]) : kNoMap;
}

void FormatMapName(zk_int32 mapId, zk_wchar* buffer) {
    const zk_uint32 id = static_cast<zk_uint32>(mapId);
    // Names are two digits a byte: an id with a wider byte (the "no map" id -1 among them) gets the
    // placeholder name rather than aliasing a real map's files.
    bool formats = true;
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
}

inline zk_wchar* AppendText(zk_wchar* at, const zk_wchar* text) {
    while (*text != 0) *at++ = *text++;
    *at = 0;
    return at;
}

void BuildMapDataPaths(zk_int32 mapId, MapDataPaths& paths) {
    static constexpr const zk_wchar* kExtensions[kMapDataFileCount] = {u".mapbdt", u".tpfbdt", u".gibdt", u".hkxbdt"};
    zk_wchar name[kMapNameCapacity];
    FormatMapName(mapId, name);
    for (int i = 0; i < kMapDataFileCount; ++i) {
        zk_wchar* at = AppendText(paths.path[i], u"map:/model/map/");
        at = AppendText(at, name);
        AppendText(at, kExtensions[i]);
    }
}

void SetPlayerMapQuery(PlayerMapQuery query) { g_playerMapQuery = query; }

zk_int32 QueryPlayerMap() { return g_playerMapQuery != nullptr ? g_playerMapQuery() : kNoMap; }

}  // namespace MapWorldHooks
