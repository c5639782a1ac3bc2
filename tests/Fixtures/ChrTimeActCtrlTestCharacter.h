// The TimeAct test character with what the character-side track controllers reach besides: a
// model whose dummy polygons the test places, a physical proxy, a special-effect slot watcher
// (bound to no effect controller, so only its entries are watched) and a dead action controller.
// Type 1 (body effects) unless the test sets another.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrTimeActTestCharacter.h"
#include "Fixtures/DummyPolyTestModel.h"
#include "Title/Source/Game/Character/Damage/ChrDeadActionCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicsCtrl.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectSlotWatcher.h"

namespace ZKTest {

class ChrTimeActCtrlTestCharacter : public ChrTimeActTestCharacter {
public:
    ChrTimeActCtrlTestCharacter() : proxy(this) {
        m_modelCtrl = &model;
        m_physicsCtrl = &physics;
        physics.PlaceProxy(&proxy);
        watcher.Bind(ZKKR::GetDefaultHeap(), nullptr);
        m_spEffectSlotWatcher = &watcher;
        ownAction.SetDead(&dead);
        SetChrType(1);
    }
    ~ChrTimeActCtrlTestCharacter() override {
        ownAction.SetDead(nullptr);
        m_modelCtrl = nullptr;
        m_physicsCtrl = nullptr;
        m_spEffectSlotWatcher = nullptr;
    }
    DummyPolyTestModel model;
    ChrPhysicsCtrl physics;
    ChrPhysicalProxy proxy;
    ChrSpEffectSlotWatcher watcher;
    ChrDeadActionCtrl dead;
};

}  // namespace ZKTest
