// The gimmick of a statue object (instance kind 35): invisible and in no display group from its
// set-up, a member of its area's statue list, placed at a character by the statue location and the
// area's statue control and hidden again. Its set-up does not run the gimmick base's: a statue has
// no TimeAct handler, gimmick control or streaming update. Main thread only.
#pragma once

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Map/Area/MapGroupMask.h"
#include "Title/Source/Game/Map/Gimmick/MapObjGimmickComponent.h"

class MapAreaStatueCtrl;

class MapObjStatueComponent : public MapObjGimmickComponent {
public:
    // The states a placed statue is drawn in, one at random.
    static constexpr zk_uint8 kPlacedStates[5] = {10, 20, 30, 40, 50};

    MapObjStatueComponent() : MapObjGimmickComponent(-1, 0) {}
    ~MapObjStatueComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    // Hides the statue and enters its area's statue list (locking its state-act control against
    // remote changes); false, not listed, without a map manager, an area or the area's list.
    bool Initialize() override;
    // Leaves the statue list only.
    void Finalize() override;

    void Hide();
    // Shows the statue in the display groups of the mask at the matrix, in a random placed state.
    void Place(const Matrix44& world, const MapGroupMask& groups);

    // The area's list went before the component.
    void ForgetList() { m_list = nullptr; }
    // The link of the area's statue list (null while in none).
    MapObjStatueComponent* nextStatue = nullptr;

private:
    void SetMasks(const MapGroupMask& mask);

    MapAreaStatueCtrl* m_list = nullptr;
};
