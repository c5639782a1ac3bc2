/*
 * Ties the parsed filter parameter data to the resource's load and unload calls, and works out the
 * map id from the path on construction.
 */
#include "Title/Source/Graphics/Filter/RaveloFilterParamResourceObject.h"

RaveloFilterParamResourceObject::RaveloFilterParamResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* heap)
    : FileResourceObject(path, path, heap), m_heap(heap) {
    m_data.Init(heap);
    m_data.SetMapId(MapIdFromPath(path));
}

RaveloFilterParamResourceObject::~RaveloFilterParamResourceObject() {
    m_data.Unload();
    FileResourceObject::DoUnload();
    m_data.Destroy();
}

bool RaveloFilterParamResourceObject::OnFileRead(void* data, zk_uint32 size) {
    return data != nullptr && m_data.LoadFromBytes(data, size);
}

void RaveloFilterParamResourceObject::DoUnload() {
    m_data.Unload();
    FileResourceObject::DoUnload();
}

void RaveloFilterParamResourceObject::ReleaseData() {
    m_data.Unload();
    FileResourceObject::ReleaseData();
}

zk_int32 RaveloFilterParamResourceObject::MapIdFromPath(const zk_wchar* path) {
    if (path == nullptr) return -1;
    zk_size_t length = 0;
    zk_size_t start = 0;
    while (path[length] != 0) {
        if (path[length] == u'/' || path[length] == u'\\') start = length + 1;
        ++length;
    }
    zk_size_t end = length;
    // Overwritten at each dot, so the last one ends the base name; dots in directory names lie
    // before start.
    for (zk_size_t i = start; i < length; ++i)
        if (path[i] == u'.') end = i;
    if (end - start != 19) return -1;
    const zk_wchar* base = path + start;
    // Reads digits up to the first other character, and gives 0 when there is none at that
    // position.
    auto number = [base](zk_size_t at) {
        zk_uint32 value = 0;
        for (zk_size_t i = at; i < 19 && base[i] >= u'0' && base[i] <= u'9'; ++i) value = value * 10 + (base[i] - u'0');
        return value;
    };
    // "filter_m10_02_00_00" gives 10, 2, 0 and 0, packed as 0x0A020000. The masks keep a longer
    // run of digits from spilling into the number above.
    return static_cast<zk_int32>(number(8) << 24 | (number(11) & 0xFFu) << 16 | (number(14) & 0xFFu) << 8 |
                                 (number(17) & 0xFFu));
}
