// Stand-in for: prefab system
// The prefab system the game manager starts (its start registers the application's prefab event
// accessors and function forwarders), the prefab library's evaluation registries (the
// event-accessor registry, parameter id -> accessor kept sorted by id, and the function registry,
// function id -> function with user data, plus the action handler that functions forward to), and
// the prefab library as the world's core reads it. Only what the application's registrations and
// the world's core need. Delete when the prefab system lands.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Prefab/PrefabActionHandler.h"
#include "Title/Source/Game/World/GameStandIn.h"

class GameEntity;

// What evaluation hands to functions: its first word is the handler.
struct PrefabEvaluationContext {
    PrefabActionHandler* handler = nullptr;
};

namespace PrefabLib {

// Reads one value out of an event record, as a 32-bit word (float values as their bits).
typedef zk_uint32 (*PfEventAccessor)(const void* record);
// A function the host carries out: (context, action item, event id, argument block).
typedef zk_int32 (*PfFunction)(void* context, const void* item, zk_uint32 eventId, const void* arguments);

class PfEvaluationFlowImpl {
public:
    // Keeps the registry sorted by id (a second registration of an id is kept beside the first).
    void RegisterEventAccessor(zk_uint32 id, PfEventAccessor accessor);
    void RegisterFunction(zk_uint32 id, PfFunction function, void* userData);
    // Null when the id is not registered.
    PfEventAccessor FindEventAccessor(zk_uint32 id) const;
    PfFunction FindFunction(zk_uint32 id) const;

    struct AccessorEntry {
        zk_uint32 id;
        PfEventAccessor accessor;
    };
    struct FunctionEntry {
        zk_uint32 id;
        PfFunction function;
        void* userData;
    };
    const std::vector<AccessorEntry>& GetAccessors() const { return m_accessors; }
    const std::vector<FunctionEntry>& GetFunctions() const { return m_functions; }

private:
    std::vector<AccessorEntry> m_accessors;
    std::vector<FunctionEntry> m_functions;
};

}  // namespace PrefabLib

// Its start registers the application's prefab event accessors and function forwarders.
class AppPrefabSystem : public GameStandIn {
public:
    explicit AppPrefabSystem(ZKKR::ZKAllocator* control) : GameStandIn("AppPrefabSystem") { (void)control; }
    void Start();
    const PrefabLib::PfEvaluationFlowImpl& GetEvaluationFlow() const { return m_flow; }

private:
    PrefabLib::PfEvaluationFlowImpl m_flow;
};

// The prefab library as the world's core reads it: prefabs (entries of a kind; kind 1 names the
// owner map entity), part lists (entries with an id and properties; property 102 carries a
// state-act state byte), part transforms and action parameter blocks, each by a 32-bit
// reference (its index here); an action item names its parameter block the same way.
// Out-of-range references find nothing. The current library is
// process-wide; null until set. Delete when the real library lands.
struct PrefabEntry {
    zk_int32 kind = 0;
};
struct PrefabPartProperty {
    zk_int32 id = 0;
    zk_uint8 value = 0;
};
struct PrefabPartListEntry {
    zk_int32 id = 0;
    std::vector<PrefabPartProperty> properties;
};
struct PrefabPartTransform {
    zk_float32 translation[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 rotation[3] = {0.0f, 0.0f, 0.0f};  // radians about x, y, z
    zk_float32 scale = 1.0f;
};
struct PrefabActionItem {
    zk_uint32 parameters = 0;
};
struct PrefabPartRecord {
    zk_int32 id = 0;
    PrefabPartTransform transform;
};

class PrefabLibrary {
public:
    static constexpr zk_int32 kStateActProperty = 102;

    static PrefabLibrary* GetCurrent();
    static void SetCurrent(PrefabLibrary* library);

    const std::vector<PrefabEntry>* GetEntries(zk_uint32 prefab) const;
    const std::vector<PrefabPartListEntry>* GetPartList(zk_uint32 partList) const;
    const PrefabPartRecord* GetPartRecord(zk_uint32 part) const;
    // The action's parameter words; null for a null item or an unknown block.
    const std::vector<zk_uint32>* GetActionParameters(const void* actionItem) const;

    std::vector<std::vector<PrefabEntry>> prefabs;
    std::vector<std::vector<PrefabPartListEntry>> partLists;
    std::vector<PrefabPartRecord> parts;
    std::vector<std::vector<zk_uint32>> actions;
};

// The entity factory of a prefab instance: the entity built for an entry of the prefab.
class PrefabPartsEntityFactory {
public:
    virtual ~PrefabPartsEntityFactory() = default;
    virtual GameEntity* FindEntity(GameEntity* owner, const PrefabEntry* entry) = 0;
};
