// Stand-in for: signs
// The sign manager and the sign record list as the game manager drives them, and the table of
// sign entities the handles read. Hooks log to the game call log. Delete when the sign system
// lands.
#pragma once

#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/GameEntity.h"
#include "Title/Source/Game/World/GameStandIn.h"

class SignKeyGuideEntity;

class SignManager : public GameStandIn {
public:
    explicit SignManager(ZKKR::ZKAllocator* control) : GameStandIn("SignManager") { (void)control; }
    void Start() { Log("Start"); }
    void Leave() { Log("Leave"); }
    void Update(const GameFrameRecord& frame) { Log("Update", frame); }
    void OnBroadcast(zk_int32 context, zk_int32 mapId) {
        LogValue("Broadcast", static_cast<zk_int64>(context) * 1000000000 + mapId);
    }
    // The table of sign entities kind-5 handles read (entries not owned; tests fill it).
    zk_uint32 GetSignEntityCount() const { return static_cast<zk_uint32>(m_signEntities.size()); }
    SignKeyGuideEntity* GetSignEntity(zk_uint32 index) const {
        return index < m_signEntities.size() ? m_signEntities[index] : nullptr;
    }
    std::vector<SignKeyGuideEntity*>& SignEntities() { return m_signEntities; }
    // The generators registered with the summon-sign service (kinds 1 and 3), by job; a job is
    // never 0. Cancelling forgets the job.
    zk_uint32 RegisterGeneratorSign(GameEntity* generator) {
        generatorSigns.push_back({m_nextSignJob, generator});
        return m_nextSignJob++;
    }
    void CancelGeneratorSign(zk_uint32 job) {
        for (zk_size_t i = 0; i < generatorSigns.size(); ++i)
            if (generatorSigns[i].first == job) {
                generatorSigns.erase(generatorSigns.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }
    std::vector<std::pair<zk_uint32, GameEntity*>> generatorSigns;
    // The sign manager's test of a sign by its table index, as the event actions ask it: the
    // indices tests list pass.
    bool IsSignUsable(zk_uint32 tableIndex) const {
        for (zk_uint32 index : usableSigns)
            if (index == tableIndex) return true;
        return false;
    }
    std::vector<zk_uint32> usableSigns;

private:
    std::vector<SignKeyGuideEntity*> m_signEntities;
    zk_uint32 m_nextSignJob = 1;
};

class SignRecordList : public GameStandIn {
public:
    SignRecordList() : GameStandIn("SignRecordList") {}
    void Start() { Log("Start"); }
    void CleanUp() { Log("CleanUp"); }
    void EmptyLists() { Log("EmptyLists"); }
    void Unload() { Log("Unload"); }
    void Check() { Log("Check"); }
    void Leave() { Log("Leave"); }
    void Update(zk_float32 dt) { Log("Update", dt); }
};

// An online sign's key-guide entity. Delete when the sign system lands.
class SignKeyGuideEntity : public GameEntity {
public:
    explicit SignKeyGuideEntity(GameEntityUpdateGroups* groups = nullptr) : GameEntity(groups) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    static SignKeyGuideEntity* CastFrom(GameEntity* entity) { return CastGameEntity<SignKeyGuideEntity>(entity); }

    // Its index in the sign manager's table.
    zk_uint32 tableIndex = 0;
};

// Names the sign entity's runtime class and links its base; called by the world module's
// registration.
void RegisterSignStandIns();
