/*
 * Takes the events of a script machine and routes each by its id. Ids outside the handled set go
 * to CommonOrvaneCtrl; the others are offered to one command family after another until one
 * answers true. A family answers true as soon as the id is its own, even when a missing manager or
 * a bad argument keeps it from acting, so such an event goes no further. The task, flag, value,
 * register, hold and timer families work on this controller's task, registers and holds, or on
 * managers fetched from the game world at the moment of the call.
 */
#include "Title/Source/Game/Event/Script/EventOrvaneCtrl.h"

#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Title/Source/Game/Event/Flag/EventFlagManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Script/EventScriptIds.h"
#include "Title/Source/Game/Event/Script/EventTaskManager.h"
#include "Title/Source/Game/Event/Flag/EventTimerManager.h"
#include "Title/Source/Game/Event/Flag/EventValueManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace EventOrvaneCtrlCommands {
// Null while there is no game world, so callers test the result before asking it for a manager.
EventManager* Events() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetEventManager() : nullptr;
}

// Takes 64 bits so that a sum of 32-bit values arrives whole: 300 gives 255 and -5 gives 0.
zk_uint8 ClampByte(zk_int64 value) {
    return static_cast<zk_uint8>(value < 0 ? 0 : value > 255 ? 255 : value);
}
}  // namespace EventOrvaneCtrlCommands

// The command lists expand into the case labels, so a command added to a list is accepted here
// without further edits. An id that stands twice in these lists does not compile, because case
// labels must be unique. Condition ids come from a table of their own, asked in the default case.
bool EventOrvaneCtrl::IsHandledCommand(zk_int32 id) {
    switch (id) {
#define EVENT_SCRIPT_COMMAND_CASE(number, name) case number:
        EVENT_CORE_COMMANDS(EVENT_SCRIPT_COMMAND_CASE)
        EVENT_CHARACTER_COMMANDS(EVENT_SCRIPT_COMMAND_CASE)
        EVENT_MAP_COMMANDS(EVENT_SCRIPT_COMMAND_CASE)
        EVENT_SERVICE_COMMANDS(EVENT_SCRIPT_COMMAND_CASE)
#undef EVENT_SCRIPT_COMMAND_CASE
            return true;
        default:
            return IsConditionCommand(id);
    }
}

void EventOrvaneCtrl::OnEvent(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine) {
    ExecuteCommand(event, machine);
}

Orvane::OrvaneValue EventOrvaneCtrl::Query(const Orvane::OrvaneEnvironmentQuery& query, Orvane::OrvaneMachine* machine) {
    // The answer stays the integer 0 if EvaluateQuery writes nothing to it.
    Orvane::OrvaneValue out = Orvane::OrvaneValue::FromInt(0);
    EvaluateQuery(out, query, machine);
    return out;
}

void EventOrvaneCtrl::ExecuteCommand(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine) {
    const zk_int32 id = event.GetId();
    // Checked before any family runs, so an id missing from the lists reaches the common
    // controller even if a family has a case for it.
    if (!IsHandledCommand(id)) {
        CommonOrvaneCtrl::OnEvent(event, machine);
        return;
    }
    // The chain stops at the first true, so each family must return false for ids that are not its
    // own, or the later ones would not see them.
    if (ExecuteConditionCommand(id, event) || ExecuteTaskCommand(id, event) || ExecuteCoreCommand(id, event) ||
        ExecuteHoldCommand(id, event) || ExecuteTimerCommand(id, event) || ExecuteCharacterCommand(id, event) ||
        ExecuteMapCommand(id, event) || ExecuteServiceCommand(id, event))
        return;
    // Accepted with no action, or a family whose handlers are still to come.
}

bool EventOrvaneCtrl::ExecuteTaskCommand(zk_int32 id, const Orvane::OrvaneEvent& event) {
    namespace C = EventCoreCommand;
    // Foreign ids leave before the task manager is looked up.
    if (id != C::kFinishTask && id != C::kFinishAndRestartTask && id != C::kRestartTask &&
        id != C::kFinishTaskAndRestartOther)
        return false;
    EventManager* events = EventOrvaneCtrlCommands::Events();
    EventTaskManager* tasks = events != nullptr ? events->GetTaskManager() : nullptr;
    // Argument 1 is read only for the two commands that name another task.
    const bool namesTask = id == C::kRestartTask || id == C::kFinishTaskAndRestartOther;
    const zk_int32 taskId = namesTask ? ArgumentInt(event, 1) : 0;
    switch (id) {
        case C::kFinishTask:
            if (m_task != nullptr) m_task->Finish();
            break;
        case C::kFinishAndRestartTask:
            if (m_task != nullptr) m_task->FinishAndRestart();
            break;
        case C::kRestartTask:
        case C::kFinishTaskAndRestartOther: {
            // The own task is finished before the other is looked up, so it ends even when no task
            // with that id is found on this map.
            if (id == C::kFinishTaskAndRestartOther && m_task != nullptr) m_task->Finish();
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
    namespace C = EventCoreCommand;
    EventManager* events = EventOrvaneCtrlCommands::Events();
    switch (id) {
        case C::kSetEventFlag: {
            const zk_int32 flagId = ArgumentInt(event, 1);
            const bool value = ArgumentInt(event, 2) != 0;
            EventFlagManager* flags = events != nullptr ? events->GetFlagManager() : nullptr;
            // Flag id 0 is ignored, though the command still counts as handled.
            if (flagId != 0 && flags != nullptr) flags->SetEventFlag(static_cast<zk_uint32>(flagId), value);
            return true;
        }
        case C::kSetListedFlags: {
            const zk_int32 first = ArgumentInt(event, 1);
            const zk_int32 last = ArgumentInt(event, 2);
            const bool value = ArgumentInt(event, 3) != 0;
            EventFlagManager* flags = events != nullptr ? events->GetFlagManager() : nullptr;
            if (flags != nullptr)
                flags->SetListedFlags(static_cast<zk_uint32>(first), static_cast<zk_uint32>(last), value);
            return true;
        }
        case C::kSetAreaValue:
        case C::kSetGlobalValue:
        case C::kAddAreaValue:
        case C::kAddGlobalValue: {
            const zk_int32 valueId = ArgumentInt(event, 1);
            const zk_int32 value = ArgumentInt(event, 2);
            EventValueManager* values = events != nullptr ? events->GetValueManager() : nullptr;
            // Value id 0 is ignored in the same way for all four commands.
            if (valueId == 0 || values == nullptr) return true;
            if (id == C::kSetAreaValue) values->SetAreaValue(GetMapIndex(), valueId, value);
            if (id == C::kSetGlobalValue) values->SetGlobalValue(valueId, value);
            // Adding to an area value goes through this controller's own method, while the other
            // three go straight to the value manager.
            if (id == C::kAddAreaValue) AddAreaValue(GetMapIndex(), valueId, value);
            if (id == C::kAddGlobalValue) values->AddGlobalValue(valueId, value);
            return true;
        }
        case C::kSetRegister:
        case C::kAddRegister: {
            const zk_int32 index = ArgumentInt(event, 1);
            const zk_int32 value = ArgumentInt(event, 2);
            if (index < 0 || index >= kRegisterCount) return true;
            // Setting is treated as adding to 0, so both commands share the clamp. A register at
            // 250 plus 10 ends at 255 and does not wrap to 4.
            const zk_int64 base = id == C::kAddRegister ? m_registers[index] : 0;
            m_registers[index] = EventOrvaneCtrlCommands::ClampByte(base + value);
            return true;
        }
        default:
            return false;
    }
}

bool EventOrvaneCtrl::ExecuteHoldCommand(zk_int32 id, const Orvane::OrvaneEvent& event) {
    namespace C = EventCoreCommand;
    zk_int32 bit = -1;
    // Selects how the argument is read. The first four holds need a value above 0, the last three
    // accept anything but 0, so -1 clears a script hold but sets a save lock.
    bool aboveZero = true;
    switch (id) {
        case C::kSetSummonHoldFirst: bit = kHoldSummonFirst; break;
        case C::kSetSummonHoldSecond: bit = kHoldSummonSecond; break;
        case C::kSetScriptHold: bit = kHoldScript; break;
        case C::kSetPlayerInputHold: bit = kHoldPlayerInput; break;
        case C::kSetSaveLock: bit = kHoldSave; aboveZero = false; break;
        case C::kSetMenuOpenLock: bit = kHoldMenuOpen; aboveZero = false; break;
        case C::kSetInputSwitch: bit = kHoldInputSwitch; aboveZero = false; break;
        default: return false;
    }
    const zk_int32 argument = ArgumentInt(event, 1);
    SetHold(bit, aboveZero ? argument > 0 : argument != 0);
    return true;
}

bool EventOrvaneCtrl::ExecuteTimerCommand(zk_int32 id, const Orvane::OrvaneEvent& event) {
    namespace C = EventCoreCommand;
    enum TimerOperation { kStart, kStop, kResume, kReset };
    TimerOperation operation = kStart;
    bool global = false;
    switch (id) {
        case C::kStartTimer: operation = kStart; break;
        case C::kStopTimer: operation = kStop; break;
        case C::kResumeTimer: operation = kResume; break;
        case C::kResetTimer: operation = kReset; break;
        case C::kStartGlobalTimer: operation = kStart; global = true; break;
        case C::kStopGlobalTimer: operation = kStop; global = true; break;
        case C::kResumeGlobalTimer: operation = kResume; global = true; break;
        case C::kResetGlobalTimer: operation = kReset; global = true; break;
        default: return false;
    }
    const zk_int32 index = ArgumentInt(event, 1);
    EventManager* events = EventOrvaneCtrlCommands::Events();
    EventTimerManager* timers = events != nullptr ? events->GetTimerManager() : nullptr;
    // Timers are numbered 0 to 7. Another number is dropped, yet the event counts as handled.
    if (timers == nullptr || index < 0 || index >= 8) return true;
    // Owner 0 holds the global timers; the others belong to the map id. Conditions 140512 and
    // 140513 tell them apart in the same way.
    const zk_int32 owner = global ? 0 : GetMapId();
    switch (operation) {
        case kStart: timers->StartTimer(owner, index); break;
        case kStop: timers->StopTimer(owner, index); break;
        case kResume: timers->ResumeTimer(owner, index); break;
        // Stands for kReset, the one operation left.
        default: timers->ResetTimer(owner, index); break;
    }
    return true;
}
