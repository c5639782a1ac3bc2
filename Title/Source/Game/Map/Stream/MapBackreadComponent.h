// The streaming base of a map entity: every map entity carries one back-read component that
// tracks which level of detail is loaded and wanted and tells the entity's other components,
// through MapBackreadEventListener, when a level becomes usable or stops being usable. The derived
// classes (map pieces, collision parts, objects, prefab parts) run the per-level state machines.
// Main thread only; the frame budgets are plain program-wide counters.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"

class MapBackreadComponent;

// A component that follows an entity's back-read levels. The link is the listener's place in the
// component's chain (null while in none).
class MapBackreadEventListener {
public:
    // Leaves the chain that still holds it, so a component never calls a destroyed listener.
    virtual ~MapBackreadEventListener();
    // level 0, 1 or 2; streaming 1 when the level really streamed in or out, 0 when only its
    // resources are refreshed (a variant change).
    virtual void OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) {
        (void)component;
        (void)level;
        (void)streaming;
    }
    virtual void OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) {
        (void)component;
        (void)level;
        (void)streaming;
    }

    MapBackreadEventListener* backreadLink = nullptr;
    // The component whose chain holds the listener (null in none); cleared when that component
    // goes first, so a listener never reaches a destroyed component.
    MapBackreadComponent* backreadChain = nullptr;
};

class MapBackreadComponent : public MapEntityComponent {
public:
    // The loads and unloads all back-read components together may finish in one frame.
    static constexpr zk_int32 kFrameLoadBudget = 10;
    static constexpr zk_int32 kFrameUnloadBudget = 10;
    // Back-read components update in task slot 1.
    static constexpr zk_int32 kTaskSlot = 1;

    MapBackreadComponent() : MapEntityComponent(kTaskSlot) {}
    ~MapBackreadComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Refreshes the level for a changed variant.
    void Update(const GameFrameRecord* frame) override;

    virtual const void* GetModelResource(zk_int32 level) const {
        (void)level;
        return nullptr;
    }
    virtual const void* GetHitResource(zk_int32 level) const {
        (void)level;
        return nullptr;
    }
    // The cloth data, cloth mapping, skeleton animation container, TimeAct content and extra
    // resource of a level; none in the base.
    virtual const void* GetClothResource(zk_int32 level) const {
        (void)level;
        return nullptr;
    }
    virtual const void* GetClothSetup(zk_int32 level) const {
        (void)level;
        return nullptr;
    }
    virtual const void* GetAnimationResource(zk_int32 level) const {
        (void)level;
        return nullptr;
    }
    virtual const void* GetAnimationData(zk_int32 level) const {
        (void)level;
        return nullptr;
    }
    virtual const void* GetExtraResource(zk_int32 level) const {
        (void)level;
        return nullptr;
    }
    virtual bool HasLevel(zk_int32 index) const {
        (void)index;
        return false;
    }
    // The draw state the area's visibility groups give: 1 hidden, 2 visible, 3 active.
    virtual void SetWantedLevel(zk_int32 request) = 0;
    virtual bool IsReady(zk_int32 level) const = 0;
    virtual bool IsSettled() const = 0;

    // Appends at the end of the chain; null or a listener already in it is ignored.
    void AddListener(MapBackreadEventListener* listener);
    // Unlinks and clears its link; a listener not in the chain is ignored.
    void RemoveListener(MapBackreadEventListener* listener);
    bool HasListener(const MapBackreadEventListener* listener) const;
    void NotifyActivate(zk_int32 level, zk_uint8 streaming);
    void NotifyDeactivate(zk_int32 level, zk_uint8 streaming);
    // With a changed variant: every listener deactivates the top loaded level (streaming 0), the
    // applied variant becomes the wanted one, and they activate it again. Nothing loaded: only
    // the variant changes.
    void RefreshLevel();
    // The low 4 bits become the wanted variant; the level is refreshed at once.
    void SetWantedVariant(zk_uint8 variant);
    // The entity is destroyed: every listener leaves each loaded level, top first (streaming 1).
    void NotifyDestroy();

    // The top loaded level by load state: 2 (9 or more), 1 (6-8), 0 (3-5), -1 (below 3).
    static zk_int32 TopLoadedLevel(zk_uint8 loadState);
    zk_uint8 GetLoadState() const { return static_cast<zk_uint8>(state & 0x0F); }
    zk_uint8 GetWantedState() const { return static_cast<zk_uint8>(state >> 4); }
    zk_uint8 GetAppliedVariant() const { return static_cast<zk_uint8>(variant & 0x0F); }
    zk_uint8 GetWantedVariant() const { return static_cast<zk_uint8>(variant >> 4); }

    // One unit of this frame's load or unload budget; false when it is used up.
    static bool TryTakeLoadBudget();
    static bool TryTakeUnloadBudget();
    // Both budgets back to 10; the map manager calls it once a frame.
    static void ResetBackreadBudgets();
    // What is left of this frame's budgets.
    static zk_int32 GetLoadBudget();
    static zk_int32 GetUnloadBudget();

    // Low nibble the load state (3L+3: level L loaded), high nibble the wanted level.
    zk_uint8 state = 0;
    // High nibble the wanted resource variant, low nibble the applied one.
    zk_uint8 variant = 0;
    // Bit 0 keeps the component from loading; 2 or more keeps a loaded one from unloading.
    zk_uint16 hold = 0;

private:
    MapBackreadEventListener* m_listeners = nullptr;
};

// Names the back-read base and its derived classes (map pieces, collision parts, objects, prefab
// parts) and links their bases.
void RegisterMapBackreadComponents();
