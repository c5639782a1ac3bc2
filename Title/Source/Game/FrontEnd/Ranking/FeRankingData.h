// The rankings menu's three data holders: the ranking's total, the local player's own entry and a
// page of up to 100 entries. Each keeps the server job it started in its job slot, which its owner
// steps every frame; the page holder tells its listener once the page (with its names filtered)
// has arrived.
//
// Contract: main thread only. The window the error dialogs open on and the listener are borrowed
// and outlive the holder; the records written are the caller's. O(1) per step plus the job's own.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "Title/Source/Game/FrontEnd/Job/Server/FeServerJobFactory.h"

class FeRankingDataBase : public FeServerJobFactory {
public:
    explicit FeRankingDataBase(FrontendEx::FexMenuWindow* window = nullptr) : m_window(window) {}
    FrontendEx::FexMenuWindow* GetJobMenuWindow() const override { return m_window; }
    void SetMenuWindow(FrontendEx::FexMenuWindow* window) { m_window = window; }
    // One step of the slot's job (a finished job leaves the slot).
    void Step(zk_float32 elapsed);
    bool HasJob() const { return m_job.Get() != nullptr; }
    void ClearJob() { m_job.Reset(); }

protected:
    ZKUT::ZKReferencePointer<FeJob> m_job;

private:
    FrontendEx::FexMenuWindow* m_window;
};

class FeRankingBasicData : public FeRankingDataBase {
public:
    using FeRankingDataBase::FeRankingDataBase;
    void Request(RANKING_BASIC_ST* out) { m_job = GetPowerStoneBasicInfo(out); }
};

class FeRankingMyData : public FeRankingDataBase {
public:
    using FeRankingDataBase::FeRankingDataBase;
    void Request(RANKING_DATA_ST* out) { m_job = GetPowerStoneMyRanking(out); }
};

class FeRankingList : public FeRankingDataBase {
public:
    static constexpr zk_uint32 kPageSize = kRankingPageCapacity;

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnRankingListReceived() = 0;
    };

    explicit FeRankingList(FrontendEx::FexMenuWindow* window = nullptr, Listener* listener = nullptr)
        : FeRankingDataBase(window), m_listener(listener) {}
    void SetListener(Listener* listener) { m_listener = listener; }
    // The page from the first rank (100 entries), then the listener is told.
    void Request(zk_int32 firstRank);
    const RankingDataList& GetReceived() const { return m_received; }

private:
    RankingDataList m_received;
    Listener* m_listener;
};
