/*
 * Decides which script commands the event controller takes itself, and carries out those on tasks,
 * flags, values, registers, holds and timers. OnEvent leads to ExecuteCommand, which passes an id
 * that IsHandledCommand rejects to CommonOrvaneCtrl and offers an accepted one to the Execute
 * handlers in turn until one returns true. Handlers here that need a manager fetch it through
 * Events() on each call; when it is null, that part of the work is dropped but the command still
 * counts as handled. Queries go separately through EvaluateQuery.
 */
#include "Title/Source/Game/Event/EventOrvaneCtrl.h"

#include <algorithm>
#include <iterator>

#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Title/Source/Game/Event/EventFlagManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/EventTaskManager.h"
#include "Title/Source/Game/Event/EventTimerManager.h"
#include "Title/Source/Game/Event/EventValueManager.h"
#include "Title/Source/Game/World/GameManager.h"

namespace EventOrvaneCtrlCommands {
// The ids of the condition, character, map and system families: taken here (they never reach the
// fallback) and, until their handlers are written, they do nothing. Sorted.
constexpr zk_int32 kFamilyIds[] = {
    130317, 130331, 130332, 130333, 130334, 130341, 130342, 130343, 130381, 130382,
    130407, 130431, 130441, 130442, 130443, 130444, 130445, 130446, 130447, 130448,
    130451, 130452, 130453, 130454, 130455, 130461, 130462, 130463, 130464, 130465,
    130471, 130481, 130482, 130491, 130492, 130493, 130494, 130631, 130632, 130633,
    130641, 130651, 130652, 130702, 130713, 130714, 130721, 130801, 130902, 130903,
    130912, 130913, 130914, 130922, 130923, 131101, 131111, 131201, 131202, 131203,
    131220, 131221, 131222, 131223, 131224, 131401, 131402, 131411, 131412, 131421,
    131501, 131502, 131503, 131613, 131622, 131632, 131634, 131636, 131637, 131638,
    131639, 131640, 131641, 131651, 131652, 131702, 131703, 131711, 131721, 131722,
    131731, 131732, 131741, 131742, 131801, 131821, 131831, 131832, 131912, 131913,
    131914, 132101, 132111, 132112, 132121, 132122, 132125, 132131, 132132, 132133,
    132141, 132151, 132152, 132153, 132154, 132155, 132156, 132161, 132201, 132202,
    132203, 132204, 132211, 132212, 132213, 132221, 132231, 132241, 132251, 132261,
    132271, 132301, 132303, 132305, 132306, 132311, 132321, 132331, 140001, 140011,
    140021, 140031, 140032, 140101, 140111, 140112, 140113, 140121, 140122, 140123,
    140131, 140132, 140141, 140151, 140152, 140153, 140154, 140155, 140156, 140157,
    140161, 140162, 140163, 140171, 140181, 140182, 140191, 140201, 140202, 140203,
    140204, 140205, 140206, 140207, 140208, 140209, 140301, 140311, 140321, 140401,
    140402, 140403, 140404, 140405, 140501, 140511, 140512, 140513, 140521, 140522,
    140523, 140531, 140601, 140602, 140611, 140621, 140622, 140623, 140631, 140641,
    140651, 140661, 140671, 140701, 140702, 140711, 140721, 140801, 140802, 140803,
    140811,
};

// Null when either the game manager or its event manager is absent, so callers test the result
// before asking it for a sub-manager.
EventManager* Events() {
    GameManager* game = GetGameManager();
    return game != nullptr ? game->GetEventManager() : nullptr;
}

// Takes 64 bits so that a register plus a full 32-bit script argument cannot overflow before it is
// clamped to 0-255.
zk_uint8 ClampByte(zk_int64 value) {
    return static_cast<zk_uint8>(value < 0 ? 0 : value > 255 ? 255 : value);
}
}  // namespace EventOrvaneCtrlCommands

// Gate for every Execute handler: an id absent from both the switch and kFamilyIds goes to the
// common controller and never reaches them. A new command therefore has to be entered here as well
// as in its handler.
bool EventOrvaneCtrl::IsHandledCommand(zk_int32 id) {
    switch (id) {
        case 130001: case 130002: case 130003: case 130004:
        case 130101: case 130131:
        case 130121: case 130122: case 130123: case 130124:
        case 130127: case 130128:
        case 130303: case 130432: case 130611: case 130612: case 130613: case 132242: case 132243:
        case 131301: case 131302: case 131303: case 131304: case 131311: case 131312: case 131313: case 131314:
        case 130466: case 130467: case 130511: case 130901:
            return true;
        default:
            // The binary search relies on kFamilyIds being in ascending order; an id inserted out
            // of place could be missed and sent to the fallback.
            return std::binary_search(std::begin(EventOrvaneCtrlCommands::kFamilyIds),
                                      std::end(EventOrvaneCtrlCommands::kFamilyIds), id);
    }
}

void EventOrvaneCtrl::OnEvent(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine) {
    ExecuteCommand(event, machine);
}

Orvane::OrvaneValue EventOrvaneCtrl::Query(const Orvane::OrvaneEnvironmentQuery& query, Orvane::OrvaneMachine* machine) {
    // The integer 0 is the answer when EvaluateQuery leaves the value untouched.
    Orvane::OrvaneValue out = Orvane::OrvaneValue::FromInt(0);
    EvaluateQuery(out, query, machine);
    return out;
}

void EventOrvaneCtrl::ExecuteCommand(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine) {
    const zk_int32 id = event.GetId();
    if (!IsHandledCommand(id)) {
        CommonOrvaneCtrl::OnEvent(event, machine);
        return;
    }
    // The || chain stops at the first handler that returns true. True means the id belongs to that
    // handler, not that anything changed: a timer command with a bad index also ends the chain.
    if (ExecuteConditionCommand(id, event) || ExecuteTaskCommand(id, event) || ExecuteCoreCommand(id, event) ||
        ExecuteHoldCommand(id, event) || ExecuteTimerCommand(id, event) || ExecuteCharacterCommand(id, event) ||
        ExecuteMapCommand(id, event) || ExecuteServiceCommand(id, event))
        return;
    // Accepted with no action, or a family whose handlers are still to come.
}

bool EventOrvaneCtrl::ExecuteTaskCommand(zk_int32 id, const Orvane::OrvaneEvent& event) {
    if (id < 130001 || id > 130004) return false;
    EventManager* events = EventOrvaneCtrlCommands::Events();
    EventTaskManager* tasks = events != nullptr ? events->GetTaskManager() : nullptr;
    // Only 130003 and 130004 name another task in argument 1; the first two act on m_task and read
    // no argument.
    const zk_int32 taskId = id >= 130003 ? ArgumentInt(event, 1) : 0;
    switch (id) {
        case 130001:
            if (m_task != nullptr) m_task->Finish();
            break;
        case 130002:
            if (m_task != nullptr) m_task->FinishAndRestart();
            break;
        case 130003:
        case 130004: {
            // 130004 is 130003 preceded by finishing m_task. The finish comes before the look-up,
            // so it happens even when no task with that id is found on this map.
            if (id == 130004 && m_task != nullptr) m_task->Finish();
            EventTaskCtrl* other = tasks != nullptr ? tasks->FindTask(GetMapId(), taskId) : nullptr;
            if (other != nullptr) other->Restart();
            break;
        }
        default:
            break;
    }
    return true;
}

bool EventOrvaneCtrl::ExecuteCoreCommand(zk_int32 id, const Orvane::OrvaneEvent& event) {
    EventManager* events = EventOrvaneCtrlCommands::Events();
    switch (id) {
        case 130101: {
            const zk_int32 flagId = ArgumentInt(event, 1);
            const bool value = ArgumentInt(event, 2) != 0;
            EventFlagManager* flags = events != nullptr ? events->GetFlagManager() : nullptr;
            // Flag id 0 is ignored, as is value id 0 further down. The range command 130131 makes
            // no such check and passes both ends on as they are.
            if (flagId != 0 && flags != nullptr) flags->SetEventFlag(static_cast<zk_uint32>(flagId), value);
            return true;
        }
        case 130131: {
            const zk_int32 first = ArgumentInt(event, 1);
            const zk_int32 last = ArgumentInt(event, 2);
            const bool value = ArgumentInt(event, 3) != 0;
            EventFlagManager* flags = events != nullptr ? events->GetFlagManager() : nullptr;
            if (flags != nullptr)
                flags->SetListedFlags(static_cast<zk_uint32>(first), static_cast<zk_uint32>(last), value);
            return true;
        }
        case 130121:
        case 130122:
        case 130123:
        case 130124: {
            const zk_int32 valueId = ArgumentInt(event, 1);
            const zk_int32 value = ArgumentInt(event, 2);
            EventValueManager* values = events != nullptr ? events->GetValueManager() : nullptr;
            // Tested once for all four commands, so 130123 also does nothing without a value
            // manager, although it goes through this class's own AddAreaValue. 130121 and 130122
            // set, 130123 and 130124 add; the odd ids work on the value of the current map index,
            // the even ones on the global value.
            if (valueId == 0 || values == nullptr) return true;
            if (id == 130121) values->SetAreaValue(GetMapIndex(), valueId, value);
            if (id == 130122) values->SetGlobalValue(valueId, value);
            if (id == 130123) AddAreaValue(GetMapIndex(), valueId, value);
            if (id == 130124) values->AddGlobalValue(valueId, value);
            return true;
        }
        case 130127:
        case 130128: {
            const zk_int32 index = ArgumentInt(event, 1);
            const zk_int32 value = ArgumentInt(event, 2);
            if (index < 0 || index >= kRegisterCount) return true;
            // 130127 sets, so it starts from 0; 130128 adds to the current content. A register at
            // 250 plus 10 ends at 255, and one at 5 plus -20 ends at 0.
            const zk_int64 base = id == 130128 ? m_registers[index] : 0;
            m_registers[index] = EventOrvaneCtrlCommands::ClampByte(base + value);
            return true;
        }
        default:
            return false;
    }
}

bool EventOrvaneCtrl::ExecuteHoldCommand(zk_int32 id, const Orvane::OrvaneEvent& event) {
    // The -1 never reaches SetHold, since every case assigns a bit and the default returns first.
    zk_int32 bit = -1;
    bool aboveZero = true;
    switch (id) {
        case 130611: bit = kHoldSummonFirst; break;
        case 130612: bit = kHoldSummonSecond; break;
        case 130613: bit = kHoldScript; break;
        case 130303: bit = kHoldPlayerInput; break;
        case 132242: bit = kHoldSave; aboveZero = false; break;
        case 130432: bit = kHoldMenuOpen; aboveZero = false; break;
        case 132243: bit = kHoldInputSwitch; aboveZero = false; break;
        default: return false;
    }
    const zk_int32 argument = ArgumentInt(event, 1);
    // The commands read a negative argument in two ways. With -1, 130611 to 130613 and 130303
    // clear their hold, while 132242, 130432 and 132243 set theirs; 0 clears and 1 sets for all of
    // them.
    SetHold(bit, aboveZero ? argument > 0 : argument != 0);
    return true;
}

bool EventOrvaneCtrl::ExecuteTimerCommand(zk_int32 id, const Orvane::OrvaneEvent& event) {
    // Lets through only 131301-131304 and 131311-131314. The switch below depends on this, because
    // its default would treat any other id as a reset.
    if (id < 131301 || id > 131314 || (id > 131304 && id < 131311)) return false;
    const zk_int32 index = ArgumentInt(event, 1);
    EventManager* events = EventOrvaneCtrlCommands::Events();
    EventTimerManager* timers = events != nullptr ? events->GetTimerManager() : nullptr;
    // Timer indices run from 0 to 7; others are dropped, with the command still taken.
    if (timers == nullptr || index < 0 || index >= 8) return true;
    // The second block uses owner 0 in place of the map id, so its timers are addressed the same
    // way from every map.
    const zk_int32 owner = id >= 131311 ? 0 : GetMapId();
    // Both blocks share one switch through the last digit: 131312 gives 11 % 10 = 1 and stops a
    // timer, just as 131302 does. Remainder 3 is the reset.
    switch ((id - 131301) % 10) {
        case 0: timers->StartTimer(owner, index); break;
        case 1: timers->StopTimer(owner, index); break;
        case 2: timers->ResumeTimer(owner, index); break;
        default: timers->ResetTimer(owner, index); break;
    }
    return true;
}
