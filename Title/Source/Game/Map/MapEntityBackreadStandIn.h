// Stand-in for: map back-read classes
// The back-read components the entity factory gives each kind of map entity, holding the loaders
// they were built from. They never load anything: nothing is wanted, ready or pending, so every
// entity counts as settled with no level loaded.
#pragma once

#include "Title/Source/Game/Map/MapBackreadComponent.h"

namespace ZKKR {
class ZKAllocator;
}

class MapAreaHitLoader;
struct MapAreaObjectLoader;
struct MapAreaPieceLoader;

class MapEntityBackreadStandIn : public MapBackreadComponent {
public:
    void SetWantedLevel(zk_int32 request) override { (void)request; }
    bool IsReady(zk_int32 level) const override {
        (void)level;
        return false;
    }
    bool IsSettled() const override { return true; }
};

class MapPartsBackreadComponent : public MapEntityBackreadStandIn {
public:
    explicit MapPartsBackreadComponent(MapAreaPieceLoader* loader) : m_loader(loader) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    MapAreaPieceLoader* GetLoader() const { return m_loader; }

private:
    MapAreaPieceLoader* m_loader;
};

class MapHitBackreadComponent : public MapEntityBackreadStandIn {
public:
    MapHitBackreadComponent(ZKKR::ZKAllocator* allocator, MapAreaHitLoader* low, MapAreaHitLoader* high)
        : m_allocator(allocator), m_low(low), m_high(high) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    MapAreaHitLoader* GetLowLoader() const { return m_low; }
    MapAreaHitLoader* GetHighLoader() const { return m_high; }

private:
    ZKKR::ZKAllocator* m_allocator;
    MapAreaHitLoader* m_low;
    MapAreaHitLoader* m_high;
};

class MapObjBackreadComponent : public MapEntityBackreadStandIn {
public:
    MapObjBackreadComponent(ZKKR::ZKAllocator* allocator, MapAreaObjectLoader* loader)
        : m_allocator(allocator), m_loader(loader) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    MapAreaObjectLoader* GetObjectLoader() const { return m_loader; }

private:
    ZKKR::ZKAllocator* m_allocator;
    MapAreaObjectLoader* m_loader;
};

class MapPrefabPartsBackreadComponent : public MapEntityBackreadStandIn {
public:
    explicit MapPrefabPartsBackreadComponent(MapAreaObjectLoader* loader) : m_loader(loader) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    MapAreaObjectLoader* GetObjectLoader() const { return m_loader; }

private:
    MapAreaObjectLoader* m_loader;
};

// Names the classes above and links them to the back-read base.
void RegisterMapEntityBackreadStandIn();
