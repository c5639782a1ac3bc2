// A map piece's place on the navigation graph, and the boss-dead sound slot class the loaders
// name. The piece never moves by itself, yet its location is refreshed every frame so a piece
// whose model is moved by a cut-scene still reports where it stands.
//
// Threads: as NaviGraphLocationComponent (the update runs on a task worker and reads only the
// entity's matrices).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Map/Object/MapSfxSlotComponent.h"
#include "Title/Source/Game/World/Entity/NaviGraphLocationComponent.h"

class MapPartsNaviGraphLocationComponent : public NaviGraphLocationComponent {
public:
    MapPartsNaviGraphLocationComponent() = default;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // The model's position when the entity's model component has a model, else the entity's
    // translation (w 1); (0, 0, 0, 1) without an entity.
    void GetLocationPosition(Vector4* out) const override;
    // -1 without a map entity; else its block slot (low 6 bits) << 24 with the low 24 bits set.
    zk_int32 GetLocationKey() const override;
    bool SkipUpdate() const override { return false; }
    bool IsStaticLocation() const override { return false; }

    // Set at construction; read by nothing yet.
    bool IsPiece() const { return m_piece; }

private:
    bool m_piece = true;
};

// Named so that lookups by runtime class know it; no object of it is made.
class MapBossDeadObjSfxSlotComponent : public MapSfxSlotComponent {
public:
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
};

// The navigation graph key of the map of an entity's block slot.
zk_int32 MapNaviGraphKeyOfSlot(zk_int32 areaSlot);

// Names the classes above and links them to their bases.
void RegisterMapPartsNaviGraphLocationComponents();
