/*
 * Turns a binder's textures into pairs of id, texture and environment record, and answers look-ups
 * by scanning those pairs from the front. Setup fills the list, parsing each name with ReadId and
 * building the record through MakeEnvironment. Models can point at records, so teardown first
 * walks the world's pieces and objects and makes them drop whatever this bank owns, and only then
 * frees it. The free functions at the end reach a bank through the game world, its map manager and
 * the area, giving null at the first missing link.
 */
#include "Title/Source/Game/Map/Environment/MapCubeEnvLightMapBank.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Context/RenderUtilities.h"
#include "Framework/Source/Resource/Texture.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrlOwner.h"
#include "Title/Source/Game/Map/Area/MapAreaObjectBuilder.h"
#include "Title/Source/Game/Map/Area/MapAreaSceneryBuilder.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Area/MapWorld.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"

namespace MapCubeEnvLightMapBankDetail {

// The record of a cube texture: its cube and the light of its last level (white when that level
// cannot be read); null for a texture that is not a cube or holds none.
IblCubeRecord* MakeEnvironment(const Texture& texture, ZKKR::ZKAllocator* allocator) {
    // The pointer form of the cast gives null for any other texture kind, so a flat texture ends
    // in a null record rather than an exception.
    const auto* holder = dynamic_cast<const TextureCube*>(&texture);
    ZKGR::ZKTextureCube* cube = holder != nullptr ? holder->GetTextureCube() : nullptr;
    if (cube == nullptr || !cube->IsValid()) return nullptr;
    auto* record = new (allocator) IblCubeRecord();
    if (record == nullptr) return nullptr;
    record->cube.Reset(cube);
    // Levels count from 0, so a cube with 7 levels is read at level 6; a count of 0 falls back to
    // level 0 instead of wrapping round. The rows are copied only on success, otherwise the record
    // keeps the vectors it was constructed with.
    const zk_uint32 levels = cube->GetLevelCount();
    LinearLightCoefficients light{};
    if (RenderUtilities::ComputeCubeLightCoefficients(cube->GetDevice(), cube, levels > 0 ? levels - 1 : 0, &light))
        for (int i = 0; i < 3; ++i) record->lightingVectors[i] = light.rows[i];
    return record;
}

void DropFromEntity(const MapCubeEnvLightMapBank& bank, const MapEntity* entity) {
    if (entity != nullptr) bank.DropFrom(entity->GetModel());
}

}  // namespace MapCubeEnvLightMapBankDetail

// The members initialise in declaration order, so m_allocator already holds the fallback heap when
// m_pairs takes it. Keep m_allocator declared before m_pairs.
MapCubeEnvLightMapBank::MapCubeEnvLightMapBank(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator != nullptr ? allocator : ZKKR::GetDefaultHeap()), m_pairs(m_allocator) {}

// DropFromWorldModels recognises records by looking them up in m_pairs, so it has to run while the
// list is still full. A Pair holds raw pointers, so clearing the list frees nothing by itself: the
// loop gives back the reference taken in Setup and deletes each record with the allocator that
// made it.
MapCubeEnvLightMapBank::~MapCubeEnvLightMapBank() {
    // The area's models go after its bank: none may keep showing a record that is gone.
    DropFromWorldModels();
    for (zk_size_t i = 0; i < m_pairs.size(); ++i) {
        ReleaseGraphicsObject(m_pairs[i].texture);
        if (m_pairs[i].environment != nullptr) ZKKR::DeleteObject(m_pairs[i].environment, m_allocator);
    }
    m_pairs.clear();
}

zk_int32 MapCubeEnvLightMapBank::ReadId(const zk_wchar* name) {
    if (name == nullptr) return -1;
    // Checks the first twelve characters in order and stops at the terminator, so a short name is
    // never read past its end. Whatever follows the twelfth character is ignored.
    for (zk_int32 i = 0; i < kIdFirst + kIdLength; ++i)
        if (name[i] == 0) return -1;
    zk_int32 id = 0;
    // For the digits 0123 the id runs 0, 1, 12, 123. Four digits give at most 9999, so the value
    // cannot overflow or collide with the -1 for failure.
    for (zk_int32 i = kIdFirst; i < kIdFirst + kIdLength; ++i) {
        if (name[i] < u'0' || name[i] > u'9') return -1;
        id = id * 10 + (static_cast<zk_int32>(name[i]) - '0');
    }
    return id;
}

// Appends to the pairs already held, so a second call adds to the first. Entries without a texture
// or a readable id are skipped.
void MapCubeEnvLightMapBank::Setup(const TextureContainer* binder) {
    const zk_uint32 count = binder != nullptr ? binder->GetTextureCount() : 0;
    if (count == 0) return;
    m_pairs.reserve(m_pairs.size() + count);
    for (zk_uint32 i = 0; i < count; ++i) {
        Texture* texture = binder->GetTexture(i);
        const zk_int32 id = ReadId(binder->GetTextureName(i));
        if (texture == nullptr || id < 0) continue;
        texture->AddRef();
        // A texture that is not a cube still gets its pair, with a null record: Find answers for
        // it while FindEnvironment gives null.
        m_pairs.push_back(Pair{id, texture, MapCubeEnvLightMapBankDetail::MakeEnvironment(*texture, m_allocator)});
    }
}

Texture* MapCubeEnvLightMapBank::Find(zk_int32 id) const {
    // With duplicate ids the earliest entry wins; FindEnvironment scans in the same order, so both
    // answer from the same pair.
    for (zk_size_t i = 0; i < m_pairs.size(); ++i)
        if (m_pairs[i].id == id) return m_pairs[i].texture;
    return nullptr;
}

const IblCubeRecord* MapCubeEnvLightMapBank::FindEnvironment(zk_int32 id) const {
    for (zk_size_t i = 0; i < m_pairs.size(); ++i)
        if (m_pairs[i].id == id) return m_pairs[i].environment;
    return nullptr;
}

bool MapCubeEnvLightMapBank::OwnsEnvironment(const IblCubeRecord* record) const {
    // Pairs may hold a null record, so without this test a null argument would match one of them
    // and count as owned.
    if (record == nullptr) return false;
    for (zk_size_t i = 0; i < m_pairs.size(); ++i)
        if (m_pairs[i].environment == record) return true;
    return false;
}

void MapCubeEnvLightMapBank::DropFrom(AppFlverModelCtrl* model) const {
    if (model == nullptr) return;
    // Both pointers are read into the list before the loop starts, so dropping the first cannot
    // change which record is looked at second.
    for (const IblCubeRecord* record : {model->GetCubeEnv(), model->GetPreviousCubeEnv()})
        if (OwnsEnvironment(record)) model->DropCubeEnv(record);
}

void MapCubeEnvLightMapBank::DropFromWorldModels() const {
    using MapCubeEnvLightMapBankDetail::DropFromEntity;
    bool any = false;
    // A bank without a single record has nothing a model could show, so the walk over the world is
    // skipped.
    for (zk_size_t i = 0; i < m_pairs.size() && !any; ++i) any = m_pairs[i].environment != nullptr;
    const GameWorld* game = any ? GetGameWorld() : nullptr;
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    const MapWorld* world = maps != nullptr ? maps->GetWorld() : nullptr;
    if (world == nullptr) return;
    // A carried object may stand over another area's ground: every area's pieces and objects.
    for (zk_int32 a = 0; a < world->GetSlotCount(); ++a) {
        const MapAreaCtrl* area = world->GetArea(a);
        if (area == nullptr) continue;
        // The cast gives null for an absent part as well as for one of another type, and the
        // area's pieces are then passed over.
        if (const auto* pieces = dynamic_cast<const MapAreaSceneryBuilder*>(area->GetPart(MapAreaPart::PieceBuilder)))
            for (zk_int32 i = 0; i < pieces->GetSceneryCount(); ++i) DropFromEntity(*this, pieces->GetScenery(i));
        if (const auto* objects = dynamic_cast<const MapAreaObjectBuilder*>(area->GetPart(MapAreaPart::ObjectBuilder)))
            for (zk_int32 i = 0; i < objects->GetObjectCount(); ++i) DropFromEntity(*this, objects->GetObject(i));
    }
}

namespace MapCubeEnvLightMapBankDetail {

const MapCubeEnvLightMapBank* BankOf(const MapAreaCtrl* area) {
    return area != nullptr ? dynamic_cast<const MapCubeEnvLightMapBank*>(area->GetPart(MapAreaPart::CubeEnvLightMapBank))
                           : nullptr;
}

}  // namespace MapCubeEnvLightMapBankDetail

const MapCubeEnvLightMapBank* FindAreaCubeEnvLightMapBank(zk_int32 areaIndex) {
    using MapCubeEnvLightMapBankDetail::BankOf;
    const GameWorld* game = GetGameWorld();
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    if (maps == nullptr) return nullptr;
    return BankOf(maps->GetAreaCtrl(areaIndex));
}

Texture* FindCubeEnvLightMap(zk_int32 areaIndex, zk_uint8 id) {
    const MapCubeEnvLightMapBank* bank = FindAreaCubeEnvLightMapBank(areaIndex);
    return bank != nullptr ? bank->Find(id) : nullptr;
}
