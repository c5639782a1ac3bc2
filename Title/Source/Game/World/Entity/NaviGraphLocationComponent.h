// Keeps an entity's place on the navigation graph. While active the component owns a location
// finder of the navigation system and, stepped in the parallel update group on the task workers, hands the
// finder the entity's position and key every frame and reads back the location it found.
// Subclasses (characters, cut-scene characters, map objects, map parts) say where the entity is.
//
// Threads: Activate, Deactivate and the setters run on the main thread; Update runs on a worker
// and touches only this component and its own finder.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"

class NvLocationFinder;

class NaviGraphLocationComponent : public GameEntityComponent {
public:
    // The update group of an active component (stepped in parallel).
    static constexpr zk_int32 kActiveUpdateGroup = static_cast<zk_int32>(GameUpdateGroup::Parallel);
    // The search flags a new finder starts with.
    static constexpr zk_uint32 kDefaultSearchFlags = 0x67F8;

    NaviGraphLocationComponent();
    // Deactivates first: the finder goes back to the navigation system.
    ~NaviGraphLocationComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // Reads the finder's location into the component; unless SkipUpdate, gives the finder the
    // current position and key. Nothing without a finder.
    void Update(const GameFrameRecord* frame) override;

    // Where the entity is (four floats).
    virtual void GetLocationPosition(Vector4* out) const = 0;
    // The key the finder files the entity under.
    virtual zk_int32 GetLocationKey() const = 0;
    // True while the position should not be refreshed.
    virtual bool SkipUpdate() const = 0;
    // Every known subclass answers false.
    virtual bool IsStaticLocation() const = 0;

    // Stores the location value. An active component given a value other than -1 does nothing
    // more. Otherwise, when there is no finder and the game manager has a navigation system, makes
    // a finder (flags 0x67F8, the current position, value and key); with a finder the component
    // joins update group 9 and is active. Without a navigation system nothing is made or joined.
    void Activate(zk_int32 locationValue);
    // Leaves its update group, hands the finder back to the navigation system; inactive.
    void Deactivate();
    // Writes the finder's search flags when there is a finder; answers the finder (or null).
    NvLocationFinder* SetSearchFlags(zk_uint32 flags);
    // Writes the finder's search range when there is a finder.
    void SetSearchRange(zk_float32 range);
    // The range callers pass to SetSearchRange.
    static zk_float32 GetDefaultSearchRange() { return 10.0f; }

    NvLocationFinder* GetFinder() const { return m_finder; }
    // The location last stored or read back from the finder; -1 when none.
    zk_int32 GetLocationValue() const { return m_locationValue; }
    bool IsActive() const { return m_active; }

private:
    NvLocationFinder* m_finder = nullptr;
    zk_int32 m_locationValue = -1;
    bool m_active = false;
};
