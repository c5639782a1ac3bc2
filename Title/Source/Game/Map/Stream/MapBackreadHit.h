// The back-read component of a collision part: it wants its model's low-detail shape while the
// part is visible and the high-detail one too while it is active, holding one want on each shape
// loader it uses, and tells its listeners when a level's shape is in place or goes. A part whose
// name gives a level number (1-99) has only one shape, its high record, which stands as its low
// level. Takes no budget units. Update is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"

namespace ZKKR {
class ZKAllocator;
}
class MapAreaHitLoader;
class MapHitPhysicsComponent;

class MapHitBackreadComponent : public MapBackreadComponent {
public:
    // The level number while the part name is not yet read.
    static constexpr zk_uint8 kLevelUnknown = 255;

    // allocator: the factory's (kept for the entity's owner, not used).
    MapHitBackreadComponent(ZKKR::ZKAllocator* allocator, MapAreaHitLoader* low, MapAreaHitLoader* high)
        : m_allocator(allocator), m_low(low), m_high(high) {}
    // Lets go of the wants it still holds.
    ~MapHitBackreadComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Reads the level number from the part name once, marks both loaders in use (their files are
    // unregistered when released). True.
    bool Initialize() override;
    void Update(const GameFrameRecord* frame) override;
    // -1: the high shape when in place, else the base shape when in place; 0 the base shape, 1
    // the high shape (each null while not in place); others null.
    const void* GetHitResource(zk_int32 level) const override;
    // 1 wants nothing, 2 the low level, 3 the high level (the low one for a part with one shape).
    void SetWantedLevel(zk_int32 request) override;
    // -1 and 0: the base shape is in place; 1: the high shape is.
    bool IsReady(zk_int32 level) const override;
    // Settled also while a wanted shape has failed to load: the part stays without its bodies.
    bool IsSettled() const override;
    // Like IsSettled, for the base level only.
    bool IsBaseSettled() const;

    // The entity's collision physics, where its loaders attach their shapes (null once it has
    // left the entity).
    MapHitPhysicsComponent* FindPhysics() const;
    // The loader is going away: the wants held on it are dropped without calling it.
    void ForgetLoader(const MapAreaHitLoader* loader);

    MapAreaHitLoader* GetLowLoader() const { return m_low; }
    MapAreaHitLoader* GetHighLoader() const { return m_high; }
    zk_uint8 GetLevelNumber() const { return m_levelNumber; }
    // Bit 0 a want held on the base loader, bit 1 one on the high loader, bit 2 the base loader is
    // the high one.
    zk_uint8 GetFlags() const { return m_flags; }

private:
    MapAreaHitLoader* Base() const { return (m_flags & kBaseIsHigh) != 0 ? m_high : m_low; }
    static bool IsInPlace(const MapAreaHitLoader* loader);
    // No loader, or one whose load failed: the shape will not come.
    static bool HasFailed(const MapAreaHitLoader* loader);
    static const void* ShapeOf(const MapAreaHitLoader* loader);
    void HoldBase();
    void ReleaseBase();
    void ReleaseHigh();
    void HoldBoth();
    void SetLoadState(zk_uint8 loadState);

    static constexpr zk_uint8 kHoldsBase = 0x1;
    static constexpr zk_uint8 kHoldsHigh = 0x2;
    static constexpr zk_uint8 kBaseIsHigh = 0x4;

    ZKKR::ZKAllocator* m_allocator;
    MapAreaHitLoader* m_low;
    MapAreaHitLoader* m_high;
    zk_uint8 m_flags = 0;
    zk_uint8 m_levelNumber = kLevelUnknown;
};
