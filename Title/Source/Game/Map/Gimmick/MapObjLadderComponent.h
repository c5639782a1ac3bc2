// The gimmick of a ladder object (instance kinds 4, 18 and 26). The characters' ladder control finds
// it on the object and drives the climbing itself, from the ladder's dummy polygons 191 (bottom)
// and 192 (top); only ladders of kind 26 update (in group 10 while streamed in). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Gimmick/MapObjGimmickComponent.h"

class MapObjLadderComponent : public MapObjGimmickComponent {
public:
    // The instance kind of the ladders that update while streamed in.
    static constexpr zk_uint8 kUpdatingKind = 26;

    explicit MapObjLadderComponent(zk_uint8 instanceKind = 0);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // The ladder's parameter word as the climbing character reads it; 0 from construction.
    zk_uint16 GetParamWord() const { return m_paramWord; }

private:
    zk_uint16 m_paramWord = 0;
};
