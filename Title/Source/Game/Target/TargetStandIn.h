// Stand-in for: target manager
// The target manager as the game manager, the sensors and the characters reach it: the
// registered targets with their ids. Hooks log to the game call log. Delete when the target
// manager lands.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/GameStandIn.h"

class GameEntity;
class TargetCtrl;

class TargetManager : public GameStandIn {
public:
    TargetManager() : GameStandIn("TargetManager") {}
    void Unload() { Log("Unload"); }
    void Update(const GameFrameRecord& frame) { Log("Update", frame); }
    // The registered targets (not owned), in registration order.
    void AddTarget(TargetCtrl* target);
    void RemoveTarget(TargetCtrl* target);
    const std::vector<TargetCtrl*>& GetTargets() const { return m_targets; }
    // Target ids (delete with the stand-in): each registration gets the id (serial << 16) |
    // serial, serials counting from 1 and skipping 0. The registered target of the id, or null (an
    // id with a zero serial, or one no registered target has); the id of the first registered
    // target whose entity is the entity, or 0 (null, or no such target).
    TargetCtrl* GetTarget(zk_uint32 targetId) const;
    zk_uint32 MakeHandle(const GameEntity* entity) const;
    zk_uint32 GetTargetId(const TargetCtrl* target) const;
    // The entries of the range an entity stands in (delete with the stand-in): the stand-in has one
    // range, which holds every registered target.
    const std::vector<TargetCtrl*>& GetRangeEntries(const GameEntity* entity) const {
        (void)entity;
        return m_targets;
    }

private:
    std::vector<TargetCtrl*> m_targets;
    std::vector<zk_uint32> m_targetIds;
    zk_uint32 m_nextSerial = 1;
};
