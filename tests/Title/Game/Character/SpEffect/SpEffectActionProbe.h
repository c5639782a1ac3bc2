// A recording action for the tests of the action list: its answers are set by the test and what it
// was asked lands in a record that outlives it.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectAction.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectActionFactory.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectActionList.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"

namespace SpEffectActionProbe {

struct Record {
    std::vector<zk_float32> advances;
    zk_int32 executed = 0;
    // (best priority, bits) of each OnSfxPriority, in call order.
    std::vector<std::pair<zk_int32, zk_uint32>> priorities;
    bool started = false;
    bool destroyed = false;
};

class Probe : public SpEffectActionCommon {
public:
    Probe(Record* record, zk_float32 time, zk_float32 scale)
        : SpEffectActionCommon(time, scale), m_record(record) {}
    ~Probe() override { m_record->destroyed = true; }

    bool Execute() override {
        ++m_record->executed;
        if (onExecute) onExecute();
        return stays;
    }
    void Start(const SpEffectHandlerArgs& args, zk_float32 timeRate, zk_float32 scaleRate) override {
        m_record->started = true;
        SpEffectActionCommon::Start(args, timeRate, scaleRate);
    }
    zk_int8 Advance(zk_float32 dt) override {
        m_record->advances.push_back(dt);
        return SpEffectActionCommon::Advance(dt);
    }
    zk_float32 GetTimeShortening(zk_uint8 kindBits) const override {
        return (kindBits & shortenKinds) != 0 ? shortening : 0.0f;
    }
    zk_int32 GetSfxPriority(const SpEffectActionQuery& query) const override {
        return priority >= 0 ? priority : SpEffectActionCommon::GetSfxPriority(query);
    }
    bool OnSfxPriority(zk_int32 best, zk_uint32 bits) override {
        m_record->priorities.emplace_back(best, bits);
        return priority == best;
    }

    bool stays = true;
    zk_uint8 shortenKinds = 0;
    zk_float32 shortening = 0.0f;
    zk_int32 priority = -1;
    std::function<void()> onExecute;

private:
    Record* m_record;
};

// The context of an instruction (bank, index) of an application.
inline SpEffectInstructionContext Context(zk_int32 bank, zk_int32 index, zk_uint16 sequence = 1,
                                          zk_int32 effectId = 4100, zk_uint32 serial = 77,
                                          zk_int8 stateType = 0, zk_uint8 overlapMode = 2) {
    static const zk_uint8 record[24] = {};
    SpEffectInstructionContext context;
    context.instruction.record = record;
    context.instruction.bank = bank;
    context.instruction.index = index;
    context.index = index;
    context.effectId = effectId;
    context.serial = serial;
    context.sequence = sequence;
    context.stateType = stateType;
    context.overlapMode = overlapMode;
    return context;
}

// A probe started into the list with the context (null when the list dropped it: it is then gone).
inline Probe* Keep(SpEffectActionList& list, Record* record, const SpEffectInstructionContext& context,
                   zk_float32 time = 5.0f, zk_float32 scale = 1.0f) {
    Probe* probe = SpEffectActionFactory::New<Probe>(ZKKR::GetDefaultHeap(), record, time, scale);
    SpEffectHandlerArgs args;
    args.context = &context;
    args.controller = list.GetController();
    args.groups = list.GetController() != nullptr ? list.GetController()->GetGroups() : nullptr;
    const zk_int32 before = list.GetCount();
    list.StartAndKeep(probe, args);
    return list.GetCount() > before ? probe : nullptr;
}

}  // namespace SpEffectActionProbe
