// The two small controllers a boss's action control makes when it is set up:
//   - BossEnemyGeneratorCtrl lets the boss's state-machine script call in adds (enemies of the
//     map's enemy generators) at dummy polygons of the boss's model, and release the adds that
//     have finished. The script asks through the boss's status record: bit 10 of its request word
//     spawns one add (with the signed step byte choosing the generator), bit 11 releases the
//     finished ones. At most four adds are tracked; the spawn count only grows, so consecutive
//     spawns walk through the dummy-polygon range. In a multiplayer session a guest hands the
//     spawn point to the host instead of spawning.
//   - BossUniqueBaseCtrl is the hook for boss-specific logic; its own operations do nothing.
//
// The generator's range comes from the BossEnemyGenerateParam row of the boss (outside data:
// the character manager refuses a table whose rows are too short, and a boss without a row can
// spawn nothing). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"

class CharacterCtrl;

class BossEnemyGeneratorCtrl {
public:
    static constexpr zk_uint32 kMaxAdds = 4;
    // The status record's request bits.
    static constexpr zk_uint32 kRequestSpawn = 1u << 10;
    static constexpr zk_uint32 kRequestRelease = 1u << 11;
    // The spawn flags of the row's two options.
    static constexpr zk_uint32 kSpawnFlagA = 2;
    static constexpr zk_uint32 kSpawnFlagB = 4;
    // The row's fields.
    static constexpr zk_uint32 kRowFirstGenerator = 0;
    static constexpr zk_uint32 kRowLastGenerator = 4;
    static constexpr zk_uint32 kRowFirstDummyPoly = 8;
    static constexpr zk_uint32 kRowLastDummyPoly = 10;
    static constexpr zk_uint32 kRowFlagA = 12;
    static constexpr zk_uint32 kRowFlagB = 13;
    static constexpr zk_uint32 kRowSize = 14;

    struct Add {
        zk_int32 generatorId = 0;
        zk_uint32 handle = 0;
    };

    BossEnemyGeneratorCtrl() = default;
    virtual ~BossEnemyGeneratorCtrl() = default;
    BossEnemyGeneratorCtrl(const BossEnemyGeneratorCtrl&) = delete;
    BossEnemyGeneratorCtrl& operator=(const BossEnemyGeneratorCtrl&) = delete;

    // Stores the boss, forgets the adds and takes the range of the boss's row; true also without
    // a row (the range then stays 0).
    virtual bool Initialize(CharacterCtrl* boss);
    virtual void Finalize() {}

    // Drops the adds that are gone, then serves the status record's spawn and release requests.
    void Update(zk_float32 dt);
    // True when it spawned or forwarded an add, or decided that no spawn is due on this machine;
    // false when no spawn is possible (four adds, no observer, no generator manager, no free
    // generator id).
    bool Spawn(zk_int8 step);
    // Removes every add that has finished; adds that are gone are dropped.
    void ReleaseFinished();
    // The generator id of the next add, or -1 (see the definition for the step's meaning).
    zk_int32 ChooseGeneratorId(zk_int8 step) const;
    // The dummy polygon of the next spawn point.
    zk_int32 NextDummyPoly() const;

    CharacterCtrl* GetBoss() const { return m_boss; }
    zk_int32 GetSpawnCount() const { return m_spawnCount; }
    const ZKUT::ZKFixedVector<Add, kMaxAdds>& GetAdds() const { return m_adds; }
    zk_int32 GetFirstDummyPoly() const { return m_firstDummyPoly; }
    zk_int32 GetLastDummyPoly() const { return m_lastDummyPoly; }
    zk_int32 GetFirstGeneratorId() const { return m_firstGeneratorId; }
    zk_int32 GetLastGeneratorId() const { return m_lastGeneratorId; }
    zk_uint8 GetFlagA() const { return m_flagA; }
    zk_uint8 GetFlagB() const { return m_flagB; }

private:
    bool IsGeneratorUsed(zk_int32 generatorId) const;
    // The world position and unit rotation of the next spawn point.
    void GetSpawnPoint(Vector4* position, Vector4* rotation) const;
    // Removes the entry by moving the last one into its place.
    void DropAdd(zk_uint32 index);

    CharacterCtrl* m_boss = nullptr;
    zk_int32 m_spawnCount = 0;
    ZKUT::ZKFixedVector<Add, kMaxAdds> m_adds;
    zk_int32 m_firstDummyPoly = 0;
    zk_int32 m_lastDummyPoly = 0;
    zk_int32 m_firstGeneratorId = 0;
    zk_int32 m_lastGeneratorId = 0;
    zk_uint8 m_flagA = 0;
    zk_uint8 m_flagB = 0;
};

class BossUniqueBaseCtrl {
public:
    BossUniqueBaseCtrl() = default;
    virtual ~BossUniqueBaseCtrl() = default;
    virtual bool Initialize(CharacterCtrl* boss) {
        (void)boss;
        return true;
    }
    virtual void Finalize() {}
    virtual void Update(zk_float32 dt) { (void)dt; }
};
