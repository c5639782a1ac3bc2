// The script data and the running task an event script controller under test is initialised on,
// and the one call that hands the controller a command. The data goes with Release (after the
// controller has stopped) or with the holder.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Framework/Source/Resource/OrvaneData.h"
#include "Title/Game/Character/Script/OrvaneQueryTestSupport.h"
#include "Title/Game/Event/EventFlagsTestSupport.h"
#include "Title/Source/Game/Event/Script/EventOrvaneCtrl.h"
#include "Title/Source/Game/Event/Script/EventTaskCtrl.h"

namespace EventScriptTestSupport {

class ScriptTask {
public:
    ScriptTask() = default;
    ~ScriptTask() { Release(); }
    ScriptTask(const ScriptTask&) = delete;
    ScriptTask& operator=(const ScriptTask&) = delete;

    // Task 1000 of map 10_02, map index 0.
    static EventTaskCtrl::Definition DefaultDefinition() {
        EventTaskCtrl::Definition definition;
        definition.mapId = EventFlagsTestSupport::kMap10_02;
        definition.mapIndex = 0;
        definition.taskId = 1000;
        return definition;
    }
    // A new running task of the definition (the script data made on the first start), and the
    // controller initialised on it; false when either fails.
    bool Start(EventOrvaneCtrl& ctrl, const EventTaskCtrl::Definition& definition = DefaultDefinition()) {
        return Prepare(definition) && ctrl.Init(data, task.get());
    }
    // The data and the running task alone, for controllers that take a target with them.
    bool Prepare(const EventTaskCtrl::Definition& definition = DefaultDefinition()) {
        if (data == nullptr) {
            data = OrvaneData::Create(ZKKR::GetDefaultHeap());
            if (data == nullptr) return false;
            data->AddRef();
        }
        task = std::make_unique<EventTaskCtrl>(definition);
        task->SetState(EventTaskCtrl::kStateRunning);
        return true;
    }
    void Release() {
        if (data != nullptr) data->Unref();
        data = nullptr;
    }

    OrvaneData* data = nullptr;
    std::unique_ptr<EventTaskCtrl> task;
};

inline void RunCommand(EventOrvaneCtrl& ctrl, zk_int32 id, const OrvaneQueryTestSupport::Cells& arguments = {}) {
    OrvaneQueryTestSupport::FakeEvent event(id, arguments);
    ctrl.ExecuteCommand(event, nullptr);
}

}  // namespace EventScriptTestSupport
