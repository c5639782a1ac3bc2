// The game's prefab system: owns the evaluation registry and fills it, at initialization, with
// the game's action handlers (categories 5000, 5001 and 5003 to 5016, each calling its operation
// on the evaluation context's PrefabActionHandler), event accessors and the functions 1024 and
// 1025. The game manager creates it while building the world and destroys it with the world.
#pragma once

#include "Title/Source/Game/Prefab/PfEvaluationRegistry.h"
#include "Title/Source/Game/Prefab/PrefabSystem.h"

class AppPrefabSystem : public PrefabSystem {
public:
    static constexpr zk_uint32 kZeroFunction = 1024;
    static constexpr zk_uint32 kTrueFunction = 1025;

    // The registry lives on the allocator (null: the default heap).
    explicit AppPrefabSystem(ZKKR::ZKAllocator* allocator);
    ~AppPrefabSystem() override;

    // PrefabSystem::Initialize (its failure is the answer), then the registrations.
    bool Initialize();
    // Clears and shrinks the registry first.
    void Finalize() override;
    // The game's event accessors (RegisterPrefabEventAccessors); false when the registry could not
    // take them all.
    bool RegisterAccessors();

    const PrefabLib::PfEvaluationRegistry& GetRegistry() const { return m_registry; }

private:
    PrefabLib::PfEvaluationRegistry m_registry;
};
