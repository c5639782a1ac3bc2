/*
 * Links a collision part to the neighbouring maps that its connect parts name. Construction scans
 * the layout for connect parts carrying this part's type index and builds one element for each in
 * a single block. Each element resolves its area index once and then follows an event flag that
 * switches it on or off. CollectConnectMasks merges the floor groups of the enabled elements into
 * the caller's masks, one mask per area.
 */
#include "Title/Source/Game/Map/Hit/MapHitConnectComponent.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace MapHitConnectComponentDetail {
constexpr zk_int32 kConnectCollisionType = 5;
constexpr zk_uint32 kFlagIdAt = 8;
constexpr zk_uint32 kExpectedStateAt = 12;

zk_uint32 ReadTypeWord(const MsbPartEntry& part, zk_uint32 at) {
    const MsbData* msb = part.GetData();
    // Offset 0 stands for no type data and reads as 0. The sum is made in 64 bits so that it
    // cannot wrap before the bounds check: 0xFFFFFFFC + 8 would be 4 in 32 bits.
    const zk_uint32 data =
        part.IsValid() && part.GetPartType() == kConnectCollisionType ? part.GetTypeDataOffset() : 0;
    if (data == 0 || msb == nullptr || !msb->Contains(static_cast<zk_uint64>(data) + at, 4)) return 0;
    return msb->ReadU32(static_cast<zk_uint64>(data) + at);
}

// A connect part with type data that names the collision of the index.
bool Names(const MsbPartEntry& connect, zk_int32 index) {
    return connect.IsValid() && connect.GetPartType() == kConnectCollisionType &&
           connect.GetTypeDataOffset() != 0 && connect.GetConnectedCollisionIndex() == index;
}

const MapManager* GameMaps() {
    const GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetMapManager() : nullptr;
}
}  // namespace MapHitConnectComponentDetail

zk_uint32 MapHitConnectComponent::_ConnectMap::ReadFlagId(const MsbPartEntry& part) {
    return MapHitConnectComponentDetail::ReadTypeWord(part, MapHitConnectComponentDetail::kFlagIdAt);
}

bool MapHitConnectComponent::_ConnectMap::ReadExpectedState(const MsbPartEntry& part) {
    return MapHitConnectComponentDetail::ReadTypeWord(part, MapHitConnectComponentDetail::kExpectedStateAt) !=
           0;
}

void MapHitConnectComponent::_ConnectMap::Setup(const MsbPartEntry& part, const MapManager* maps) {
    m_part = part;
    m_flagId = ReadFlagId(part);
    m_expected = ReadExpectedState(part);
    m_disabled = 0;
    // Flag id 0 means no condition, and the connection stays enabled. Otherwise the current flag
    // state is compared at once, since a listener alone would leave m_disabled stale until the
    // next change: a set flag with an expected state of false gives 1.
    if (m_flagId != 0) {
        Listen(m_flagId);
        m_disabled = IsSet() != m_expected ? 1 : 0;
    }
    zk_int8 numbers[4] = {};
    part.GetConnectedMapNumbers(numbers);
    // Two decimal digits per number: 10, 1, 2, 3 become 10010203.
    const zk_int32 decimal = numbers[0] * 1000000 + numbers[1] * 10000 + numbers[2] * 100 + numbers[3];
    const zk_int32 area = maps != nullptr ? maps->FindAreaIndex(MapWorldHooks::DecimalToMapId(decimal)) : -1;
    // A slot outside a byte cannot name a loaded area's entry.
    m_areaIndex = area >= 0 && area < kNoArea ? static_cast<zk_uint8>(area) : kNoArea;
}

void MapHitConnectComponent::_ConnectMap::OnFlagChanged(zk_uint8 value) {
    // Keeps the rule of Setup: disabled while the flag differs from the expected state.
    m_disabled = m_flagId != 0 && (value != 0) != m_expected ? 1 : 0;
}

MapGroupMask MapHitConnectComponent::_ConnectMap::GetMask() const {
    MapGroupMask mask;
    if (m_part.IsValid()) m_part.GetFloorGroups(mask.words);
    return mask;
}

MapHitConnectComponent::MapHitConnectComponent(ZKKR::ZKAllocator* allocator, const MapAreaLayout* layout,
                                               const MsbPartEntry& part)
    : MapHitConnectComponent(allocator, layout, part, MapHitConnectComponentDetail::GameMaps()) {}

MapHitConnectComponent::MapHitConnectComponent(ZKKR::ZKAllocator* allocator, const MapAreaLayout* layout,
                                               const MsbPartEntry& part, const MapManager* maps)
    : MapEntityComponent(-1), m_allocator(allocator != nullptr ? allocator : ZKKR::GetDefaultHeap()) {
    Build(layout, part, maps);
}

void MapHitConnectComponent::Build(const MapAreaLayout* layout, const MsbPartEntry& part,
                                   const MapManager* maps) {
    using MapHitConnectComponentDetail::kConnectCollisionType;
    using MapHitConnectComponentDetail::Names;
    if (layout == nullptr || !part.IsValid()) return;
    const zk_int32 index = part.GetTypeIndex();
    const zk_int32 parts = layout->GetPartCount(kConnectCollisionType);
    zk_int32 count = 0;
    // The first pass only counts, so that the elements fit one allocation; the second applies the
    // same test and stops at that count.
    for (zk_int32 i = 0; i < parts; ++i)
        if (Names(layout->GetPart(kConnectCollisionType, i), index)) ++count;
    if (count == 0) return;
    void* block = m_allocator->AllocateAligned(sizeof(_ConnectMap) * static_cast<zk_size_t>(count),
                                               alignof(_ConnectMap));
    // Without memory the component simply has no connections: m_count stays 0 and the later loops
    // do nothing.
    if (block == nullptr) return;
    m_connections = static_cast<_ConnectMap*>(block);
    for (zk_int32 i = 0; i < parts && m_count < count; ++i) {
        const MsbPartEntry connect = layout->GetPart(kConnectCollisionType, i);
        if (!Names(connect, index)) continue;
        _ConnectMap* element = new (&m_connections[m_count]) _ConnectMap();
        // Counts constructed elements only, which is what the destructor relies on.
        ++m_count;
        element->Setup(connect, maps);
    }
}

MapHitConnectComponent::~MapHitConnectComponent() {
    // Elements made by placement new need explicit destructor calls, here last to first, before
    // their block goes back. The allocator must therefore outlive the component.
    for (zk_int32 i = m_count - 1; i >= 0; --i) m_connections[i].~_ConnectMap();
    if (m_connections != nullptr) m_allocator->Free(m_connections);
}

ZKRF::ZKRuntimeClass* MapHitConnectComponent::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapHitConnectComponent>();
}

void MapHitConnectComponent::CollectConnectMasks(MapGroupMask* masks, zk_int32 count) const {
    if (masks == nullptr) return;
    for (zk_int32 i = 0; i < m_count; ++i) {
        const _ConnectMap& connection = m_connections[i];
        // The count bounds the write into masks. It must not exceed kNoArea, or a connection
        // without a loaded area would pass this test.
        if (connection.IsDisabled() || connection.GetAreaIndex() >= count) continue;
        // Merges rather than assigns, so two connections to the same area add up; bits already in
        // the caller's masks stay.
        masks[connection.GetAreaIndex()] |= connection.GetMask();
    }
}
