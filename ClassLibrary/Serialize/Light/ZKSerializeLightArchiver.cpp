#include "ClassLibrary/Serialize/Light/ZKSerializeLightArchiver.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKSL {

ZKSerializeLightTypeDescriptor::ZKSerializeLightTypeDescriptor(ZKKR::ZKAllocator* heap)
    : size(0),
      alignment(0),
      typeKey(nullptr),
      pointers(heap, sizeof(ZKSerializeLightFieldRecord), alignof(ZKSerializeLightFieldRecord)),
      primitives(heap, sizeof(ZKSerializeLightFieldRecord), alignof(ZKSerializeLightFieldRecord)),
      nested(heap, sizeof(ZKSerializeLightFieldRecord), alignof(ZKSerializeLightFieldRecord)) {}

ZKSerializeLightFieldRecord* AppendFieldRecord(ZKUT::PODVectorBase& records, const ZKSerializeLightFieldRecord& record) {
    const ZKSerializeLightFieldRecord copy = record;
    void* slot = records.Append(sizeof(ZKSerializeLightFieldRecord));
    std::memcpy(slot, &copy, sizeof copy);
    return static_cast<ZKSerializeLightFieldRecord*>(slot);
}

ZKSerializeLightObjectMap::ZKSerializeLightObjectMap(ZKKR::ZKAllocator* heap, zk_uint32 id, zk_uint32 category)
    : m_id(id), m_category(category), m_toValue(heap), m_toPointer(heap) {}

void ZKSerializeLightObjectMap::Add(const void* pointer, zk_uint32 value) {
    m_toValue.insert(pointer, value);
    m_toPointer.insert(value, pointer);
}

bool ZKSerializeLightObjectMap::GetValue(const void* pointer, zk_uint32& value) const {
    const auto found = m_toValue.find(pointer);
    if (found == m_toValue.end()) return false;
    value = found->second;
    return true;
}

const void* ZKSerializeLightObjectMap::GetPointer(zk_uint32 value) const {
    const auto found = m_toPointer.find(value);
    return found == m_toPointer.end() ? nullptr : found->second;
}

ZKSerializeLightArchiver::ZKSerializeLightArchiver(ZKKR::ZKAllocator* heap, zk_uint32 currentVersion,
                                                   zk_uint32 minimumVersion, zk_uint32 typeCapacity)
    : m_heap(heap),
      m_types(heap),
      m_currentVersion(currentVersion),
      m_minimumVersion(minimumVersion),
      m_objectMaps(heap) {
    if (typeCapacity != 0) m_types.reserve(typeCapacity);
}

ZKSerializeLightArchiver::~ZKSerializeLightArchiver() {
    for (ZKSerializeLightTypeDescriptor* descriptor : m_types) ZKKR::DeleteObject(descriptor, m_heap);
    for (ZKSerializeLightObjectMap* map : m_objectMaps) ZKKR::DeleteObject(map, m_heap);
}

ZKSerializeLightTypeDescriptor* ZKSerializeLightArchiver::FindType(const void* typeKey) const {
    const zk_int32 index = GetTypeIndex(typeKey);
    return index < 0 ? nullptr : m_types[static_cast<zk_size_t>(index)];
}

zk_int32 ZKSerializeLightArchiver::GetTypeIndex(const void* typeKey) const {
    for (zk_size_t i = 0; i < m_types.size(); ++i) {
        if (m_types[i]->typeKey == typeKey) return static_cast<zk_int32>(i);
    }
    return -1;
}

ZKSerializeLightTypeDescriptor** ZKSerializeLightArchiver::AppendType(ZKSerializeLightTypeDescriptor* descriptor) {
    m_types.push_back(descriptor);
    return &m_types.back();
}

ZKSerializeLightTypeDescriptor* ZKSerializeLightArchiver::RegisterType(zk_uint32 size, zk_uint32 alignment,
                                                                        const void* typeKey) {
    ZKSerializeLightTypeDescriptor* descriptor = new (m_heap) ZKSerializeLightTypeDescriptor(m_heap);
    if (descriptor == nullptr) ZK_PANIC("out of memory");
    descriptor->size = size;
    descriptor->alignment = alignment;
    descriptor->typeKey = typeKey;
    return *AppendType(descriptor);
}

ZKSerializeLightObjectMap* ZKSerializeLightArchiver::AddObjectMap(zk_uint32 id, zk_uint32 category) {
    ZKSerializeLightObjectMap* map = new (m_heap) ZKSerializeLightObjectMap(m_heap, id, category);
    if (map == nullptr) ZK_PANIC("out of memory");
    m_objectMaps.push_back(map);
    return map;
}

ZKSerializeLightObjectMap* ZKSerializeLightArchiver::FindObjectMap(zk_uint32 id) const {
    for (ZKSerializeLightObjectMap* map : m_objectMaps) {
        if (map->GetId() == id) return map;
    }
    return nullptr;
}

ZKSerializeLightObjectMap* ZKSerializeLightArchiver::FindObjectMapByCategory(zk_uint32 category) const {
    for (ZKSerializeLightObjectMap* map : m_objectMaps) {
        if (map->GetCategory() == category) return map;
    }
    return nullptr;
}

void SwapPrimitives(void* address, zk_uint32 elementSize, zk_uint32 count) {
    zk_uint8* p = static_cast<zk_uint8*>(address);
    switch (elementSize) {
        case 1:
            return;
        case 2:
        case 4:
        case 8:
            for (zk_uint32 i = 0; i < count; ++i, p += elementSize) {
                for (zk_uint32 low = 0, high = elementSize - 1; low < high; ++low, --high) {
                    const zk_uint8 t = p[low];
                    p[low] = p[high];
                    p[high] = t;
                }
            }
            return;
        default:
            ZK_PANIC("Unexpected primitive size!");
    }
}

zk_uintptr AlignUp(zk_uintptr base, zk_uintptr position, zk_uint32 alignment) {
    if (alignment == 0) alignment = 4;
    const zk_uintptr remainder = (position - base) % alignment;
    return remainder == 0 ? position : position + (alignment - remainder);
}

zk_uint8* AlignUpFill(zk_uint8* base, zk_uint8* position, zk_uint32 alignment) {
    const zk_uintptr aligned = AlignUp(reinterpret_cast<zk_uintptr>(base), reinterpret_cast<zk_uintptr>(position), alignment);
    zk_uint8* end = reinterpret_cast<zk_uint8*>(aligned);
    if (end > position) std::memset(position, 0, static_cast<zk_size_t>(end - position));
    return end;
}

void MakeMagic(zk_uint8 magic[4], bool littleEndian, zk_uint32 pointerBits) {
    if (pointerBits != 32 && pointerBits != 64) ZK_PANIC("internal logic error");
    magic[0] = littleEndian ? 'k' : 'K';
    magic[1] = pointerBits == 64 ? 'w' : 'W';
    magic[2] = 'S';
    magic[3] = 'L';
}

}  // namespace ZKSL
