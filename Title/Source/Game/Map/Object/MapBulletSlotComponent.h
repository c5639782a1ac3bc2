// Bullets fired by map objects. MapBulletCtrl turns an object's bullet request into an emission
// request of the game's bullet emitter manager; MapBulletSlotComponent owns an object's control,
// keeps the emitters (by emitter id) and bullets (by bullet id) it started and ends them when the
// object streams out for good or its model is hidden (only the emitters when the back-read level
// drops without streaming). The object's collision group and model are read from its physics and
// model components. Main thread only; the lists are O(entries) to search.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"
#include "Title/Source/Game/Map/Animation/MapTimeActEventHandler.h"

namespace ZKKR {
class ZKAllocator;
}
class BulletObject;
class GameEntity;
class ModelCtrl;
struct BulletEmitRequest;

class MapBulletCtrl {
public:
    // The kind byte of emissions from map objects.
    static constexpr zk_uint8 kMapObjectAttribute = 25;

    MapBulletCtrl(ZKKR::ZKAllocator* allocator, GameEntity* owner) : m_allocator(allocator), m_owner(owner) {}
    MapBulletCtrl(const MapBulletCtrl&) = delete;
    MapBulletCtrl& operator=(const MapBulletCtrl&) = delete;
    virtual ~MapBulletCtrl() = default;

    // The new emitter's id, or 0: no bullet emitter manager, the damage row's modifiers could not
    // be added, or the manager made none. damageParamId names the damage row, bulletParamId the
    // bullet row; the third value is not used.
    zk_uint32 Emit(zk_int32 damageParamId, zk_int32 bulletParamId, zk_int32 unused);
    // The emission request Emit hands the manager; false when the damage row's modifiers fail.
    bool FillRequest(zk_int32 damageParamId, zk_int32 bulletParamId, BulletEmitRequest* out) const;
    void RemoveEmitter(zk_uint32 emitterId);
    // An emitter the manager no longer runs (it ended and went, or was never made) is finished;
    // without a manager nothing can run, so every emitter is.
    bool IsEmitterFinished(zk_uint32 emitterId) const;

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    GameEntity* GetOwner() const { return m_owner; }

private:
    ZKKR::ZKAllocator* m_allocator;
    GameEntity* m_owner;
};

class MapBulletSlotComponent : public MapEntityComponent, public MapBackreadEventListener {
public:
    static constexpr zk_uint8 kFlagSetUp = 0x1;
    static constexpr zk_uint8 kFlagInTaskSlot = 0x2;
    // The task slot the slot updates in while its object is streamed in.
    static constexpr zk_int32 kTaskSlot = 7;
    // The TimeAct event type of a bullet.
    static constexpr zk_int32 kBulletEventType = 1150;

    MapBulletSlotComponent() : MapEntityComponent(-1), m_timeAct(nullptr, this) {}
    ~MapBulletSlotComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // Makes the bullet control on the object's allocator and joins the object's TimeAct handlers
    // and back-read listeners (where it has them). False (everything undone) when the control
    // cannot be made.
    bool Initialize() override;
    // Leaves both, destroys the control; only after a set-up.
    void Finalize() override;
    void OnDetach() override;
    // A hidden model ends everything the object fired.
    void Update(const GameFrameRecord* frame) override;

    void OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;
    void OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;

    // The object's TimeAct handler of bullet events (the map's bullet track).
    MapTimeActEventHandler* GetTimeActHandler() { return &m_timeAct; }

    // Emits and keeps the emitter in the first entry that is empty or finished, else appends it.
    // False without a control or when no emitter was made.
    bool Fire(zk_int32 damageParamId, zk_int32 bulletParamId, zk_int32 value);
    // Keeps the bullet's id in the first entry whose bullet is gone, else appends it; null and
    // id 0 are ignored.
    void AddBullet(const BulletObject* bullet);
    // Every listed emitter is removed and every listed bullet still alive ended; both lists empty.
    void ClearAll();

    // The collision group of the object's physics component (0 without one), which the bullets
    // it fires carry; the object's model (null without one).
    zk_uint16 GetCollisionGroup() const;
    ModelCtrl* GetModel() const;

    MapBulletCtrl* GetBulletCtrl() const { return m_ctrl; }
    const std::vector<zk_uint32>& GetEmitters() const { return m_emitters; }
    const std::vector<zk_uint32>& GetBullets() const { return m_bullets; }
    zk_uint8 GetFlags() const { return m_flags; }

private:
    void LeaveTaskSlot();
    void RemoveEmitters();

    zk_uint8 m_flags = 0;
    MapBulletSlotTimeActEventHandler m_timeAct;
    MapBulletCtrl* m_ctrl = nullptr;
    std::vector<zk_uint32> m_emitters;
    std::vector<zk_uint32> m_bullets;
};

// Names the bullet-slot component's runtime class and links its base.
void RegisterMapBulletSlotComponent();
