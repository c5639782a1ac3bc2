/*
 * Serves the spawn and release requests in a boss's status record and keeps a small list of the
 * adds that came of them. Initialize reads the generator and dummy-polygon ranges from the boss's
 * parameter row; Spawn then takes its point from GetSpawnPoint and its id from ChooseGeneratorId.
 * The list ties the two requests together: an id held by a tracked add cannot be chosen again
 * until ReleaseFinished or Update drops that entry. Initialize must run first, since without a
 * boss Update does no more than prune the list.
 */
#include "Title/Source/Game/Character/Action/Enemy/BossEnemyGeneratorCtrl.h"

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Action/Enemy/BossAddServices.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace BossEnemyGeneratorCtrlDetail {
// Null stands for a missing world, manager or row alike; Initialize treats all three as a boss
// without a row.
const void* GenerateRow(zk_int32 id) {
    GameWorld* game = GetGameWorld();
    CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    return characters != nullptr ? characters->GetBossEnemyGenerateParam(id) : nullptr;
}
}  // namespace BossEnemyGeneratorCtrlDetail

bool BossEnemyGeneratorCtrl::Initialize(CharacterCtrl* boss) {
    m_boss = boss;
    m_adds.clear();
    if (boss == nullptr) return true;
    const zk_uint8* row = static_cast<const zk_uint8*>(
        BossEnemyGeneratorCtrlDetail::GenerateRow(GetBossAddServices().GetGenerateParamId(boss)));
    if (row == nullptr) return true;
    m_firstGeneratorId = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(row + kRowFirstGenerator));
    m_lastGeneratorId = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(row + kRowLastGenerator));
    m_firstDummyPoly = ZKUT::LoadLittleEndian16(row + kRowFirstDummyPoly);
    m_lastDummyPoly = ZKUT::LoadLittleEndian16(row + kRowLastDummyPoly);
    m_flagA = row[kRowFlagA] != 0 ? 1 : 0;
    m_flagB = row[kRowFlagB] != 0 ? 1 : 0;
    return true;
}

void BossEnemyGeneratorCtrl::Update(zk_float32 dt) {
    (void)dt;
    // The index moves on only past an entry that stays, because DropAdd puts the last entry into
    // slot i and that one still has to be looked at.
    for (zk_uint32 i = 0; i < m_adds.size();) {
        if (ChrHandle::FromWord(m_adds[i].handle).GetCharacter() == nullptr) {
            DropAdd(i);
        } else {
            ++i;
        }
    }
    ChrStatusRecord* status = m_boss != nullptr ? m_boss->GetStatusRecord() : nullptr;
    if (status == nullptr) return;
    if ((status->requestWord & kRequestSpawn) != 0) {
        // The answer is not used: the request is consumed even when nothing could spawn, so the
        // script has to ask again. The step byte goes back to -1, which means the first free id,
        // so an old step does not leak into a later request.
        Spawn(status->stepByte);
        status->requestWord &= ~kRequestSpawn;
        status->stepByte = -1;
    }
    // Release comes after spawn. With four adds tracked and both bits set in one frame, the spawn
    // is refused even if an add has finished, and the place is free only for a later request.
    if ((status->requestWord & kRequestRelease) != 0) {
        ReleaseFinished();
        status->requestWord &= ~kRequestRelease;
    }
}

bool BossEnemyGeneratorCtrl::Spawn(zk_int8 step) {
    if (m_adds.full()) return false;
    BossAddServices& services = GetBossAddServices();
    MapEntity* observer = services.GetObserverEntity();
    if (observer == nullptr || !services.HasGeneratorManager()) return false;
    zk_int32 mapId = 0;
    observer->GetMapId(&mapId);

    Vector4 position;
    Vector4 rotation;
    GetSpawnPoint(&position, &rotation);

    // In a session the host spawns the adds; a guest hands it the point.
    bool forward = false;
    bool localAllowed = true;
    if (services.IsGameOnline() && services.IsBossAddSessionActive()) {
        forward = services.ShouldForwardBossAdd();
        localAllowed = services.IsLocalBossAddAllowed();
    }
    if (forward) {
        // Forwarding records no add and leaves m_spawnCount alone; only a spawn made on this
        // machine changes them.
        services.ForwardBossAdd(position, rotation);
        return true;
    }
    if (!localAllowed || services.GetGameManagerNetworkFlag()) return true;

    const zk_int32 generatorId = ChooseGeneratorId(step);
    // This covers both the -1 for no free id and the id 0 that an unset range offers.
    if (generatorId < 1) return false;
    const zk_uint32 flags = (m_flagA != 0 ? kSpawnFlagA : 0u) + (m_flagB != 0 ? kSpawnFlagB : 0u);
    const zk_uint32 handle =
        services.SpawnGeneratorEnemy(generatorId, mapId, position, rotation, flags, 1, 1);
    // The entry is made whatever handle came back. If the handle resolves to no character, the
    // next Update drops it, while the spawn count stays advanced.
    m_adds.push_back({generatorId, handle});
    ++m_spawnCount;
    return true;
}

void BossEnemyGeneratorCtrl::ReleaseFinished() {
    BossAddServices& services = GetBossAddServices();
    static const zk_int32 kRemoveOptions[5] = {1, 1, 1, 0, 0};
    for (zk_uint32 i = 0; i < m_adds.size();) {
        CharacterCtrlBase* character = ChrHandle::FromWord(m_adds[i].handle).GetCharacter();
        if (character == nullptr) {
            DropAdd(i);
        } else if (services.IsFinished(character)) {
            services.RemoveGeneratedEnemy(character, kRemoveOptions);
            services.NotifyCharacterLeaves(character);
            services.ReleaseGeneratorEntry(character, 1, 1);
            DropAdd(i);
        } else {
            ++i;
        }
    }
}

// A step of 0 or more walks that many ids from the first toward the last (stopping at the last)
// and takes that id only while it is free; a negative step takes the first free id of the range.
// A range whose first id is not below its last offers the first id alone.
zk_int32 BossEnemyGeneratorCtrl::ChooseGeneratorId(zk_int8 step) const {
    const zk_int32 first = m_firstGeneratorId;
    const zk_int32 last = m_lastGeneratorId;
    if (step >= 0) {
        // In 64 bits, so a range near the int32 ends cannot wrap.
        zk_int64 id = first;
        if (first < last) {
            // In a range from 100 to 103, step 2 gives 102 and step 9 stops at 103. In the other
            // branch, 103 down to 100 gives 101 and 100.
            id += step;
            if (id > last) id = last;
        } else {
            id -= step;
            if (id < last) id = last;
        }
        const zk_int32 chosen = static_cast<zk_int32>(id);
        return IsGeneratorUsed(chosen) ? -1 : chosen;
    }
    if (first < last) {
        for (zk_int64 id = first; id <= last; ++id)
            if (!IsGeneratorUsed(static_cast<zk_int32>(id))) return static_cast<zk_int32>(id);
        return -1;
    }
    return IsGeneratorUsed(first) ? -1 : first;
}

zk_int32 BossEnemyGeneratorCtrl::NextDummyPoly() const {
    if (m_lastDummyPoly <= m_firstDummyPoly) return m_firstDummyPoly;
    // With a range of 10 to 12, spawn counts 0, 1, 2 and 3 give 10, 11, 12 and 10 again. The early
    // return above keeps the divisor at 2 or more.
    return m_firstDummyPoly + m_spawnCount % (m_lastDummyPoly - m_firstDummyPoly + 1);
}

bool BossEnemyGeneratorCtrl::IsGeneratorUsed(zk_int32 generatorId) const {
    for (const Add& add : m_adds)
        if (add.generatorId == generatorId) return true;
    return false;
}

void BossEnemyGeneratorCtrl::GetSpawnPoint(Vector4* position, Vector4* rotation) const {
    // The identity stays in place when there is no boss; a boss that lacks the dummy polygon gives
    // its own world matrix instead.
    Matrix44 matrix = Matrix44::Identity();
    if (m_boss != nullptr && !m_boss->GetDummyPolyMatrix(NextDummyPoly(), &matrix, true))
        matrix = m_boss->GetWorldMatrix();
    *position = matrix.row[3];
    Matrix44::ToUnitQuaternion(rotation, &matrix);
}

void BossEnemyGeneratorCtrl::DropAdd(zk_uint32 index) {
    // The index must name an existing entry, since on an empty list the size minus one would wrap.
    // The order of the adds is not kept, which is harmless because lookups go by id or handle.
    const zk_uint32 last = m_adds.size() - 1;
    if (index != last) m_adds[index] = m_adds[last];
    m_adds.pop_back();
}
