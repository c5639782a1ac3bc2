// The base of the recording stand-ins of the game manager's subsystems: each logs its
// construction and destruction, and its hooks, to the game call log under its class name.
// Main thread only (the log itself takes any thread).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/World/GameFrameRecord.h"

class GameStandIn {
public:
    explicit GameStandIn(const char* name);
    GameStandIn(const GameStandIn&) = delete;
    GameStandIn& operator=(const GameStandIn&) = delete;
    virtual ~GameStandIn();
    const char* GetStandInName() const { return m_name; }

protected:
    void Log(const char* hook) const { GameCallLog::Add(m_name, hook); }
    void Log(const char* hook, zk_float32 frameTime) const { GameCallLog::Add(m_name, hook, frameTime); }
    void Log(const char* hook, const GameFrameRecord& frame) const {
        GameCallLog::Add(m_name, hook, frame.frameTime);
    }
    void LogValue(const char* hook, zk_int64 value) const { GameCallLog::AddValue(m_name, hook, value); }

private:
    const char* m_name;
};
