// A title step that answers one fixed result as soon as it is entered, so the flow passes through
// it on its next update; its rows map results to targets. The row table serves the other title
// steps too.
//
// Contract: main thread only; O(rows) per entry, nothing per update.
#pragma once

#include <initializer_list>

#include "Title/Source/Game/FrontEnd/Title/FeTitleSubStates.h"

// A fixed list of (result, target) rows registered against one result field.
class FeTitleResultRows {
public:
    static constexpr zk_int32 kMaxRows = 6;
    struct Row {
        zk_int32 result;
        zk_int32 target;
    };

    explicit FeTitleResultRows(std::initializer_list<Row> rows);
    void Register(FeTransitionList& list, ZKKR::ZKAllocator* allocator, const zk_int32* field) const;
    zk_int32 GetCount() const { return m_count; }
    const Row& Get(zk_int32 index) const { return m_rows[index]; }

private:
    Row m_rows[kMaxRows] = {};
    zk_int32 m_count = 0;
};

// A step that writes one fixed result on entry; its rows map results to targets.
class FeSubStateTitleResultStep : public FeSubStateTitleBase {
public:
    static constexpr zk_int32 kMaxRows = FeTitleResultRows::kMaxRows;
    // The results of the window-like steps and of those that only finish.
    static constexpr zk_int32 kFirst = 1;
    static constexpr zk_int32 kSecond = 2;
    static constexpr zk_int32 kDone = 1;

    using Row = FeTitleResultRows::Row;

    FeSubStateTitleResultStep(zk_int32 number, zk_int32 immediateResult, std::initializer_list<Row> rows,
                              FeTitleFlowServices* services);
    void OnEnter() override { m_result = m_immediateResult; }
    void OnLeave() override { m_result = -1; }
    void RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) override {
        m_rows.Register(list, allocator, &m_result);
    }
    zk_int32 GetResult() const { return m_result; }
    zk_int32 GetRowCount() const { return m_rows.GetCount(); }
    const Row& GetRow(zk_int32 index) const { return m_rows.Get(index); }

protected:
    void SetResult(zk_int32 result) { m_result = result; }

private:
    FeTitleResultRows m_rows;
    zk_int32 m_immediateResult;
    zk_int32 m_result = -1;
};
