// What the model's level-of-detail control stand-ins were handed, by control: the owner, centre and
// map manager of the last set-up, the last update's step, matrix and level, the last bounds, and
// the count of each call. The first GetChrModelStandInControl installs the control as the
// stand-ins' recorder (a test calls it before the model is used); a control's record goes with it.
#pragma once

#include <map>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Model/ChrModelStandIns.h"

struct ChrModelLodRecord {
    CharacterCtrlBase* owner = nullptr;
    Vector4 centre{0.0f, 0.0f, 0.0f, 1.0f};
    void* mapManager = nullptr;
    zk_float32 lastDt = 0.0f;
    Matrix44 lastMatrix = Matrix44::Identity();
    zk_int32 lastLevel = 0;
    SGBox bounds;
    zk_int32 setups = 0;
    zk_int32 updates = 0;
    zk_int32 boundsUpdates = 0;
    zk_int32 clears = 0;
};

struct ChrModelStandInControl final : ChrModelLodStandInRecorder {
    std::map<const ChrModelLodCtrl*, ChrModelLodRecord> lods;

    void OnSetup(const ChrModelLodCtrl* lod, CharacterCtrlBase* owner, const Vector4& centre,
                 void* mapManager) override {
        ChrModelLodRecord& record = lods[lod];
        record.owner = owner;
        record.centre = centre;
        record.mapManager = mapManager;
        ++record.setups;
    }
    void OnUpdate(const ChrModelLodCtrl* lod, zk_float32 dt, const Matrix44& matrix, zk_int32 level) override {
        ChrModelLodRecord& record = lods[lod];
        record.lastDt = dt;
        record.lastMatrix = matrix;
        record.lastLevel = level;
        ++record.updates;
    }
    void OnSetBounds(const ChrModelLodCtrl* lod, const SGBox& box) override {
        lods[lod].bounds = box;
        ++lods[lod].boundsUpdates;
    }
    void OnClear(const ChrModelLodCtrl* lod) override {
        lods[lod].owner = nullptr;
        ++lods[lod].clears;
    }
    void OnDestroyed(const ChrModelLodCtrl* lod) override { lods.erase(lod); }
};

inline ChrModelStandInControl& GetChrModelStandInControl() {
    static ChrModelStandInControl control;
    static const bool registered = (SetChrModelLodStandInRecorder(&control), true);
    (void)registered;
    return control;
}

// The record of the level-of-detail control (nothing handed until it is set up).
inline ChrModelLodRecord& ChrModelLodRecordOf(const ChrModelLodCtrl* lod) { return GetChrModelStandInControl().lods[lod]; }
