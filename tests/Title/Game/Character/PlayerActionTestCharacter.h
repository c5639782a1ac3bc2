// A player character for the action-control tests and the benchmark: locally driven, on its own
// records and a counting allocator, alive with 100 of 100 hit points, its action control
// initialised; the phantom row and the vignetting filter come from the test; recording dodge and
// jump controls can be put in.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Title/Game/Character/Input/ChrInputTestSupport.h"
#include "Title/Game/Character/PlayerActionCtrlTestAccess.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrDodgeCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrJumpCtrl.h"
#include "Title/Source/Game/Character/Action/Player/PlayerActionCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

namespace PlayerActionTestCharacter {

class TestManipulator : public ChrManipulator {
public:
    TestManipulator() : ChrManipulator(ZKKR::GetDefaultHeap()) {}
};

// The dodge and jump starts, in call order.
class RecordingDodge : public ChrDodgeCtrl {
public:
    explicit RecordingDodge(std::vector<std::string>* log) : m_log(log) {}
    zk_int32 StartDodge() override {
        m_log->push_back("StartDodge");
        return 1;
    }
    zk_int32 StartStep() override {
        m_log->push_back("StartStep");
        return 1;
    }

private:
    std::vector<std::string>* m_log;
};

class RecordingJump : public ChrJumpCtrl {
public:
    explicit RecordingJump(std::vector<std::string>* log) : m_log(log) {}
    void PrepareKind4Jump() override { m_log->push_back("Jump4"); }
    void PrepareKind5Jump() override { m_log->push_back("Jump5"); }

private:
    std::vector<std::string>* m_log;
};

// The phantom row and the vignetting filter come from the test instead of the managers.
class TestActionCtrl : public PlayerActionCtrl {
public:
    using PlayerActionCtrl::PlayerActionCtrl;
    const void* row = nullptr;
    AppVignettingFilter* filter = nullptr;
    mutable zk_int32 askedMode = -1;

protected:
    const void* FindNetworkPhantomRow(zk_int32 mode) const override {
        askedMode = mode;
        return row;
    }
    AppVignettingFilter* GetVignettingFilter() const override { return filter; }
};

// A locally driven player character (type 1, the local player) on its own records, alive with
// 100 of 100 hit points, whose action control is initialised on a counting allocator.
// Comes first, so that the allocator outlives the character built on it.
struct CountingAllocatorHolder {
    ChrInputTestSupport::CountingAllocator allocator;
};

class PlayerCharacter : public CountingAllocatorHolder, public PlayerCtrl {
public:
    explicit PlayerCharacter(zk_int8 type = 1, zk_uint8 mode = 0) : PlayerCtrl(&allocator, 7, 1), action(this) {
        SetChrType(type);
        attribute.mode = mode;
        m_statusRecord = &status;
        m_motionStateRecord = &motion;
        m_targetRecord = &target;
        m_attributeRecord = &attribute;
        m_operator = &op;
        op.SetOwner(this);
        op.SetLocallyDriven(true);
        op.SetManipulator(&manipulator);
        manipulator.Attach(this);
        SetGameData(&data);
        ChrGaugeRecord* gauge = GetGaugeRecord();
        gauge->SetLimits(100, 50, 0, 0);
        SetVitalLimit(100);
        m_actionCtrl = &action;
        initialised = action.Initialize();
    }
    ~PlayerCharacter() override {
        action.Finalize();
        m_actionCtrl = nullptr;
        op.SetManipulator(nullptr);
        manipulator.Detach();
        m_statusRecord = nullptr;
        m_motionStateRecord = nullptr;
        m_targetRecord = nullptr;
        m_attributeRecord = nullptr;
        m_operator = nullptr;
        SetGameData(nullptr);
    }
    template <class T, class... A>
    T* Make(A&&... args) {
        return NewGameObject<T>(&allocator, "fake", static_cast<A&&>(args)...);
    }

    ChrStatusRecord status;
    ChrMotionStateRecord motion;
    ChrTargetRecord target;
    ChrAttributeRecord attribute;
    ChrProxyTestOperator op;
    TestManipulator manipulator;
    PlayerGameData data;
    TestActionCtrl action;
    bool initialised = false;
};

}  // namespace PlayerActionTestCharacter
