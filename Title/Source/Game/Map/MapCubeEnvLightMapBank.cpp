/*
 * Indexes an area's cube environment textures by a number read from their names. Setup takes a
 * reference to each texture it stores, and the destructor gives them back. The free functions at
 * the end find an area's bank first, then the texture in it.
 */
#include "Title/Source/Game/Map/MapCubeEnvLightMapBank.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Framework/Source/Resource/Texture.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Title/Source/Game/Map/MapAreaCtrlOwner.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapWorld.h"
#include "Title/Source/Game/World/GameManager.h"

MapCubeEnvLightMapBank::MapCubeEnvLightMapBank(ZKKR::ZKAllocator* allocator) : m_pairs(allocator != nullptr ? allocator : ZKKR::GetDefaultHeap()) {}

MapCubeEnvLightMapBank::~MapCubeEnvLightMapBank() {
    for (zk_size_t i = 0; i < m_pairs.size(); ++i) ReleaseGraphicsObject(m_pairs[i].texture);
    m_pairs.clear();
}

zk_int32 MapCubeEnvLightMapBank::ReadId(const zk_wchar* name) {
    if (name == nullptr) return -1;
    // Checks that the name reaches the end of the digit field before any digit is read, so a short
    // name gives -1 and is never overrun.
    for (zk_int32 i = 0; i < kIdFirst + kIdLength; ++i)
        if (name[i] == 0) return -1;
    zk_int32 id = 0;
    for (zk_int32 i = kIdFirst; i < kIdFirst + kIdLength; ++i) {
        if (name[i] < u'0' || name[i] > u'9') return -1;
        // Leading zeros are harmless: the digits 0, 1, 2 build up 0, 1, then 12.
        id = id * 10 + (static_cast<zk_int32>(name[i]) - '0');
    }
    return id;
}

void MapCubeEnvLightMapBank::Setup(const TextureContainer* binder) {
    const zk_uint32 count = binder != nullptr ? binder->GetTextureCount() : 0;
    if (count == 0) return;
    m_pairs.reserve(m_pairs.size() + count);
    for (zk_uint32 i = 0; i < count; ++i) {
        Texture* texture = binder->GetTexture(i);
        const zk_int32 id = ReadId(binder->GetTextureName(i));
        // Skipped before AddRef, so only stored textures hold a reference that the destructor must
        // release.
        if (texture == nullptr || id < 0) continue;
        texture->AddRef();
        m_pairs.push_back(Pair{id, texture});
    }
}

Texture* MapCubeEnvLightMapBank::Find(zk_int32 id) const {
    // The first match wins, so when two textures share an id the one set up earlier is returned.
    for (zk_size_t i = 0; i < m_pairs.size(); ++i)
        if (m_pairs[i].id == id) return m_pairs[i].texture;
    return nullptr;
}

namespace MapCubeEnvLightMapBankDetail {

const MapCubeEnvLightMapBank* BankOf(const MapAreaCtrl* area) {
    return area != nullptr ? dynamic_cast<const MapCubeEnvLightMapBank*>(area->GetPart(MapAreaPart::CubeEnvLightMapBank))
                           : nullptr;
}

}  // namespace MapCubeEnvLightMapBankDetail

const MapCubeEnvLightMapBank* FindAreaCubeEnvLightMapBank(zk_int32 areaIndex) {
    using MapCubeEnvLightMapBankDetail::BankOf;
    const GameManager* game = GetGameManager();
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    if (maps == nullptr) return nullptr;
    // The world's area of the slot, else the area the map manager's own table holds there.
    const MapWorld* world = maps->GetWorld();
    const MapCubeEnvLightMapBank* bank = BankOf(world != nullptr ? world->GetArea(areaIndex) : nullptr);
    // The fallback also applies when the world has the area but that area carries no bank.
    return bank != nullptr ? bank : BankOf(maps->GetAreaCtrl(areaIndex));
}

Texture* FindCubeEnvLightMap(zk_int32 areaIndex, zk_uint8 id) {
    const MapCubeEnvLightMapBank* bank = FindAreaCubeEnvLightMapBank(areaIndex);
    // The texture comes back without an added reference, so it is valid only while the bank holds
    // it.
    return bank != nullptr ? bank->Find(id) : nullptr;
}
