// What the tests of the action classes share: characters with the parts the actions reach (a
// weapon-effect control and a motion state record besides the special-effect parts), and the making
// of one instruction's action through its factory row with an argument block, kept in the
// character's action list as the applier would keep it. A probe with time in the same sequence
// keeps an application "alive" for the actions that live as long as their effect.
#pragma once

#include <vector>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "SpEffectActionProbe.h"
#include "SpEffectTestSupport.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectAction.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectActionFactory.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectActionList.h"
#include "Title/Source/Game/Character/Model/Effect/ChrWepSfxCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"

namespace SpEffectActionClassSupport {

using namespace SpEffectTestSupport;

// A character of the special-effect tests with a weapon-effect control, a motion state record, a
// target record and a physics registration tests set.
template <class Base>
class ActionCharacter : public ZKTest::SpEffectCharacter<Base> {
public:
    ActionCharacter(zk_uint32 slot, zk_uint32 serial, zk_int8 type)
        : ZKTest::SpEffectCharacter<Base>(slot, serial, type) {
        this->m_wepSfxCtrl = &weapons;
        this->m_motionStateRecord = &motion;
        this->m_targetRecord = &target;
    }
    ~ActionCharacter() override {
        // The controller goes first (the base's destructor), but the actions it releases may still
        // reach these parts: they are detached only after.
        this->component.reset();
        this->m_spEffectCtrl = nullptr;
        this->m_wepSfxCtrl = nullptr;
        this->m_motionStateRecord = nullptr;
        this->m_targetRecord = nullptr;
    }
    void SetPhysicsRegistration(zk_uint32 registration) { this->m_physicsRegistration = registration; }
    // Keeps the id of each damage record handed to the character before handling it.
    void DeliverHit(HitDamageResult* result, ChrReceivedHitRecord* record) override {
        if (record != nullptr) receivedHitIds.push_back(record->hitId);
        Base::DeliverHit(result, record);
    }
    std::vector<zk_int32> receivedHitIds;
    ChrWepSfxCtrl weapons;
    ChrMotionStateRecord motion;
    ChrTargetRecord target;
};
typedef ActionCharacter<PlayerCtrl> ActionPlayer;
typedef ActionCharacter<CharacterCtrl> ActionEnemy;

// The instruction an action is made from.
struct Instruction {
    zk_int32 bank = 0;
    zk_int32 index = 0;
    ZKTest::SpEffectArgs arguments;
    zk_int8 stateType = 0;
    zk_uint16 sequence = 1;
    zk_uint8 carriedByte = 0;
    zk_uint8 permanentBit = 0;
    zk_int32 effectId = 4100;
    zk_uint32 serial = 77;
};
inline Instruction Op(zk_int32 bank, zk_int32 index,
                      const ZKTest::SpEffectArgs& arguments = ZKTest::SpEffectArgs()) {
    Instruction instruction;
    instruction.bank = bank;
    instruction.index = index;
    instruction.arguments = arguments;
    return instruction;
}

class ActionClassTest : public SpEffectTest {
protected:
    void SetUp() override {
        SpEffectTest::SetUp();
        player = Add<ActionPlayer>(1, 1);
        enemy = Add<ActionEnemy>(2, 14);
        status = &player->parts.status;
    }

    // The action of the instruction's factory row for the character, started and kept in its list;
    // null when the row's maker declined (or the pair is no row).
    template <class T = SpEffectActionInterface, class Who>
    T* Make(const Instruction& instruction, Who* who) {
        const SpEffectActionFactory::Row* row =
            SpEffectActionFactory::Find(instruction.bank, instruction.index);
        if (row == nullptr) return nullptr;
        m_bytes.push_back(instruction.arguments.GetBytes());
        SpEffectInstructionContext context =
            SpEffectActionProbe::Context(instruction.bank, instruction.index, instruction.sequence,
                                         instruction.effectId, instruction.serial, instruction.stateType);
        context.instruction.arguments.data = m_bytes.back().data();
        context.instruction.arguments.size = m_bytes.back().size();
        context.carriedByte = instruction.carriedByte;
        context.permanentBit = instruction.permanentBit;
        SpEffectCtrl* ctrl = who->Ctrl();
        SpEffectHandlerArgs args;
        args.context = &context;
        args.groups = ctrl->GetGroups();
        args.applier = ctrl->GetApplier();
        args.controller = ctrl;
        args.owner = who->Owner();
        SpEffectActionList* list = ctrl->GetActionList();
        SpEffectActionInterface* made = SpEffectActionFactory::Make(*row, list->GetAllocator(), args);
        if (made == nullptr) return nullptr;
        const zk_int32 before = list->GetCount();
        list->StartAndKeep(made, args);
        return list->GetCount() > before ? dynamic_cast<T*>(made) : nullptr;
    }
    template <class T = SpEffectActionInterface>
    T* Make(const Instruction& instruction) {
        return Make<T>(instruction, player);
    }
    // Keeps the sequence alive (a probe with time, ahead of the actions made after it).
    template <class Who>
    void KeepAlive(Who* who, zk_uint16 sequence = 1, zk_float32 time = 100.0f) {
        m_probes.emplace_back();
        SpEffectActionProbe::Keep(*who->Ctrl()->GetActionList(), &m_probes.back(),
                                  SpEffectActionProbe::Context(1000, 1, sequence), time);
    }
    void KeepAlive(zk_uint16 sequence = 1) { KeepAlive(player, sequence); }
    SpEffectActionList* List(ActionPlayer* who = nullptr) {
        return (who ? who : player)->Ctrl()->GetActionList();
    }
    // One frame of the player's action list.
    void Step(zk_float32 dt = 0.1f) { List()->Update(dt); }

    ActionPlayer* player = nullptr;
    ActionEnemy* enemy = nullptr;
    ChrStatusRecord* status = nullptr;

private:
    // The argument blocks and probe records outlive the actions that read them.
    std::deque<ZKTest::Bytes> m_bytes;
    std::deque<SpEffectActionProbe::Record> m_probes;
};

}  // namespace SpEffectActionClassSupport
