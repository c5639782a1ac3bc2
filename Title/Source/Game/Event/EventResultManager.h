// The result manager: the queue of event results (deaths, boss victories, duels, peer results)
// and the front-end jobs that show them. Until results are built it keeps its active mark (set at
// play start, cleared at play stop) and two empty request lists; a death it is told of changes
// nothing. A result it is given is logged ("EventResultManager.AddResult <type>") and stays queued
// until the manager's next frame step takes it, as a shown result would leave the queue.
//
// Contract: main thread only.
#pragma once

#include <vector>

#include "Title/Source/Game/Event/EventSubManager.h"
#include "Title/Source/Game/World/GameCallLog.h"

class CharacterCtrlBase;

// The base of the event results; RESULT_INFO is the record deaths, boss battles, duels and peer
// packets queue: a type and five words.
struct EventResultBase {
    struct RESULT_INFO {
        zk_int32 type = 0;
        zk_int32 words[5] = {0, 0, 0, 0, 0};
    };
};

class EventResultManager : public EventSubManager {
public:
    void Start() override { SetActive(true); }
    void Stop() override { SetActive(false); }
    // Empties both request lists and releases their storage (they hold nothing yet).
    void ClearRequests() {}
    void OnCharacterDead(CharacterCtrlBase* victim, CharacterCtrlBase* killer) {
        (void)victim;
        (void)killer;
    }
    void AddResult(const EventResultBase::RESULT_INFO& result) {
        m_queued.push_back(result.type);
        GameCallLog::AddValue("EventResultManager", "AddResult", result.type);
    }
    bool IsResultQueued(zk_int32 type) const {
        for (zk_int32 queued : m_queued)
            if (queued == type) return true;
        return false;
    }
    void Update(zk_float32 frameTime) override {
        (void)frameTime;
        m_queued.clear();
    }

private:
    std::vector<zk_int32> m_queued;
};
