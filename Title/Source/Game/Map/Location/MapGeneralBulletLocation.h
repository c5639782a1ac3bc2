// A location event commands fire bullets from (kind 4). While active it holds an emitter entity,
// the owner of the bullets it fires, which launches them with the location's world matrix. It
// stands for no target.
//
// Contract: main thread only; O(1) apart from the bullet manager's creation.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"

namespace ZKKR {
class ZKAllocator;
}
class EventPointBulletEmitter;
class GameEntity;

class MapGeneralBulletLocation : public MapGeneralLocation {
public:
    explicit MapGeneralBulletLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    ~MapGeneralBulletLocation() override;
    // Makes the emitter on the location's allocator (replacing one held before); false without
    // memory for it.
    bool Activate() override;
    // Drops the emitter.
    void Deactivate() override;

    // The emitter launches the bullet from the location; false without an emitter or when no
    // bullet was made.
    bool Fire(zk_int32 bulletId, zk_int32 value, GameEntity* owner);
    EventPointBulletEmitter* GetEmitter() const { return m_emitter; }

private:
    void DropEmitter();

    ZKKR::ZKAllocator* m_allocator;
    EventPointBulletEmitter* m_emitter = nullptr;
};
