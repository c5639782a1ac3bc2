// The event window manager: the questions, messages, menus and item windows event scripts open
// through the front end. Until those windows are built it keeps only its active mark (set at play
// start, cleared at play stop) and opens nothing; its window tests answer as they do without a
// front end.
//
// Contract: main thread only.
#pragma once

#include "Title/Source/Game/Event/EventSubManager.h"
#include "Title/Source/Game/World/GameCallLog.h"

class EventWindowManager : public EventSubManager {
public:
    // The bonfire menu of the bonfire, its close operation and a bonfire message (logged,
    // "EventWindowManager.OpenBonfireMenu <id>", ".CloseBonfireMenu", ".BonfireMessage <id>").
    void OpenBonfireMenu(zk_int32 bonfireId) { GameCallLog::AddValue("EventWindowManager", "OpenBonfireMenu", bonfireId); }
    void CloseBonfireMenu() { GameCallLog::Add("EventWindowManager", "CloseBonfireMenu"); }
    void ShowBonfireMessage(zk_int32 messageId) {
        GameCallLog::AddValue("EventWindowManager", "BonfireMessage", messageId);
    }

    void Start() override { SetActive(true); }
    void Stop() override { SetActive(false); }
    // The front end's global dialog answer (0 without front end).
    virtual zk_int32 GetGlobalDialogAnswer() const { return 0; }
    // The window that announces a defeated boss (logged, "EventWindowManager.RequestBossDefeatWindow").
    void RequestBossDefeatWindow() { GameCallLog::Add("EventWindowManager", "RequestBossDefeatWindow"); }
};
