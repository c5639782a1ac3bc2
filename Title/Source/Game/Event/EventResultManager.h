// The result manager: the queue of event results (deaths, boss victories, duels, peer results)
// and the front-end jobs that show them. Until results are built it keeps its active mark (set at
// play start, cleared at play stop) and two empty request lists; a death it is told of changes
// nothing. A result it is given is logged ("EventResultManager.AddResult <type>") and stays queued
// until the manager's next frame step takes it, as a shown result would leave the queue.
// From play start to play stop it owns the phantom-return notices (inline, no allocation): each
// result is shown to them, they are stepped right after the queue, and the multiplayer flows add
// their notices through it; the last result given while they do not exist is replayed at start.
//
// Contract: main thread only.
#pragma once

#include <new>
#include <vector>

#include "Title/Source/Game/Event/EventPhantomReturn.h"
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
    ~EventResultManager() override { DestroyPhantomReturn(); }
    void Start() override {
        SetActive(true);
        DestroyPhantomReturn();
        m_phantomReturn = new (m_phantomReturnStorage) EventPhantomReturn(EventPhantomReturn::GetLocalPlayerMode());
        if (m_hasHeldResult) m_phantomReturn->OnResult(m_heldResult);
        m_hasHeldResult = false;
    }
    void Stop() override {
        SetActive(false);
        DestroyPhantomReturn();
    }
    // A visitor left the world (lengths of -1: zero-terminated texts); nothing while stopped.
    void AddPhantomReturnNotice(zk_uint8 mode, const zk_wchar* playerId, zk_int32 idLength, const zk_wchar* name,
                                zk_int32 nameLength, zk_uint8 flag) {
        if (m_phantomReturn != nullptr) m_phantomReturn->AddNotice(mode, playerId, idLength, name, nameLength, flag);
    }
    void RemovePhantomReturnId(const zk_wchar* playerId, zk_int32 length) {
        if (m_phantomReturn != nullptr) m_phantomReturn->RemoveReportedId(playerId, length);
    }
    EventPhantomReturn* GetPhantomReturn() const { return m_phantomReturn; }
    // Empties both request lists and releases their storage (they hold nothing yet).
    void ClearRequests() {}
    void OnCharacterDead(CharacterCtrlBase* victim, CharacterCtrlBase* killer) {
        (void)victim;
        (void)killer;
    }
    void AddResult(const EventResultBase::RESULT_INFO& result) {
        m_queued.push_back(result.type);
        if (m_phantomReturn != nullptr) {
            m_phantomReturn->OnResult(result.type);
        } else {
            m_heldResult = result.type;
            m_hasHeldResult = true;
        }
        GameCallLog::AddValue("EventResultManager", "AddResult", result.type);
    }
    bool IsResultQueued(zk_int32 type) const {
        for (zk_int32 queued : m_queued)
            if (queued == type) return true;
        return false;
    }
    void Update(zk_float32 frameTime) override {
        m_queued.clear();
        if (m_phantomReturn != nullptr) m_phantomReturn->Update(frameTime);
    }

private:
    void DestroyPhantomReturn() {
        if (m_phantomReturn != nullptr) m_phantomReturn->~EventPhantomReturn();
        m_phantomReturn = nullptr;
    }

    std::vector<zk_int32> m_queued;
    alignas(EventPhantomReturn) unsigned char m_phantomReturnStorage[sizeof(EventPhantomReturn)];
    EventPhantomReturn* m_phantomReturn = nullptr;
    zk_int32 m_heldResult = 0;
    bool m_hasHeldResult = false;
};
