// The title flow's storage and save-data steps as they stand for now: each kind answers
// its success result as soon as it is entered, so the flow passes through it on its next update.
// The transitions of every result are registered as they will hold once the steps do their work.
//
// Contract: main thread only; O(rows) per entry, nothing per update.
#pragma once

#include <initializer_list>

#include "Title/Source/Game/FrontEnd/Title/FeTitleSubStates.h"

// A step that writes one fixed result on entry; its rows map results to targets.
class FeSubStateTitleResultStep : public FeSubStateTitleBase {
public:
    static constexpr zk_int32 kMaxRows = 6;
    // The results of the window-like steps and of those that only finish.
    static constexpr zk_int32 kFirst = 1;
    static constexpr zk_int32 kSecond = 2;
    static constexpr zk_int32 kDone = 1;

    struct Row {
        zk_int32 result;
        zk_int32 target;
    };

    FeSubStateTitleResultStep(zk_int32 number, zk_int32 immediateResult, std::initializer_list<Row> rows,
                              FeTitleFlowServices* services);
    void OnEnter() override { m_result = m_immediateResult; }
    void OnLeave() override { m_result = -1; }
    void RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) override;
    zk_int32 GetResult() const { return m_result; }
    zk_int32 GetRowCount() const { return m_rowCount; }
    const Row& GetRow(zk_int32 index) const { return m_rows[index]; }

protected:
    void SetResult(zk_int32 result) { m_result = result; }

private:
    Row m_rows[kMaxRows] = {};
    zk_int32 m_rowCount = 0;
    zk_int32 m_immediateResult;
    zk_int32 m_result = -1;
};

// 4: loads the system data (success 6).
class FeSubStateTitleSteamLoadSystemData : public FeSubStateTitleResultStep {
public:
    FeSubStateTitleSteamLoadSystemData(zk_int32 number, std::initializer_list<Row> rows,
                                       FeTitleFlowServices* services = nullptr)
        : FeSubStateTitleResultStep(number, 6, rows, services) {}
};

// 6: creates the save file (success 4).
class FeSubStateTitleSaveFirst : public FeSubStateTitleResultStep {
public:
    FeSubStateTitleSaveFirst(zk_int32 number, std::initializer_list<Row> rows, FeTitleFlowServices* services = nullptr)
        : FeSubStateTitleResultStep(number, 4, rows, services) {}
};

// 36, 57, 68, 73: writes the system data back (success 0), with or without a time stamp.
class FeSubStateTitleSaveSystemData : public FeSubStateTitleResultStep {
public:
    FeSubStateTitleSaveSystemData(zk_int32 number, bool withTimeStamp, std::initializer_list<Row> rows,
                                  FeTitleFlowServices* services = nullptr)
        : FeSubStateTitleResultStep(number, 0, rows, services), m_withTimeStamp(withTimeStamp ? 1 : 0) {}
    bool IsWithTimeStamp() const { return m_withTimeStamp != 0; }

private:
    zk_uint8 m_withTimeStamp;
};

// 49: the list of slots to delete from (success 2: a slot chosen).
class FeSubStateTitleDeleteDataList : public FeSubStateTitleResultStep {
public:
    FeSubStateTitleDeleteDataList(zk_int32 number, std::initializer_list<Row> rows,
                                  FeTitleFlowServices* services = nullptr)
        : FeSubStateTitleResultStep(number, 2, rows, services) {}
};

// 51, 67: asks whether to delete the chosen slot (first: yes).
class FeSubStateTitleDeleteProfile : public FeSubStateTitleResultStep {
public:
    FeSubStateTitleDeleteProfile(zk_int32 number, FeTextId message, bool refreshesList, zk_int32 firstTarget,
                                 zk_int32 secondTarget, FeTitleFlowServices* services = nullptr)
        : FeSubStateTitleResultStep(number, kFirst, {{kFirst, firstTarget}, {kSecond, secondTarget}}, services),
          m_message(message),
          m_refreshesList(refreshesList ? 1 : 0) {}
    const FeTextId& GetMessage() const { return m_message; }
    bool RefreshesList() const { return m_refreshesList != 0; }

private:
    FeTextId m_message;
    zk_uint8 m_refreshesList;
};

// 61: the list of slots to load (success 2: a slot chosen).
class FeSubStateTitleLoadDataList : public FeSubStateTitleResultStep {
public:
    FeSubStateTitleLoadDataList(zk_int32 number, std::initializer_list<Row> rows,
                                FeTitleFlowServices* services = nullptr)
        : FeSubStateTitleResultStep(number, 2, rows, services) {}
};

// 63: loads the chosen slot (success 0).
class FeSubStateTitleLoadProfile : public FeSubStateTitleResultStep {
public:
    FeSubStateTitleLoadProfile(zk_int32 number, std::initializer_list<Row> rows, FeTitleFlowServices* services = nullptr)
        : FeSubStateTitleResultStep(number, 0, rows, services) {}
};
