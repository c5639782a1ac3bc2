// The notify manager: the hits and the searches (a character acting on an entity) of one frame,
// which conditions and scripts read during the event update. The search notices are kept until the
// end of the frame's event update (the manager updates last) or play stop; the hit records arrive
// with the hit notices and are not kept yet.
//
// Contract: main thread only. AddSearch may grow a vector.
#pragma once

#include <vector>

#include "Title/Source/Game/Event/EventSubManager.h"
#include "Title/Source/Game/World/GameEntityHandle.h"

class EventNotifyManager : public EventSubManager {
public:
    struct SearchNotice {
        GameEntityHandle searcher;
        GameEntityHandle entity;
    };

    void Start() override { SetActive(true); }
    void Stop() override {
        SetActive(false);
        Empty();
    }
    void Update(zk_float32 frameTime) override {
        (void)frameTime;
        Empty();
    }

    void AddSearch(const GameEntityHandle& searcher, const GameEntityHandle& entity) {
        m_searches.push_back({searcher, entity});
    }
    // The first search notice of the entity this frame, or null.
    const SearchNotice* FindSearchOf(const GameEntityHandle& entity) const {
        for (const SearchNotice& notice : m_searches)
            if (notice.entity == entity) return &notice;
        return nullptr;
    }
    zk_size_t GetSearchCount() const { return m_searches.size(); }

private:
    void Empty() { std::vector<SearchNotice>().swap(m_searches); }

    std::vector<SearchNotice> m_searches;
};
