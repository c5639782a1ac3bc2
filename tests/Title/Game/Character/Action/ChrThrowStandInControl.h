// What the throw services' stand-ins were handed (the obstruction queries) and
// what a test has the queries answer. The first GetChrThrowServiceLog installs the log as the
// stand-ins' answers; ResetChrThrowStandIns empties it (a physics world with nothing in the way)
// and forgets the GrabParam rows the test placed.
#pragma once

#include <vector>

#include "Title/Source/Game/Character/Action/ChrThrowStandIns.h"

struct ChrThrowServiceRecords {
    std::vector<ChrThrowQuery> queries;
    // Whether a physics world exists, and the query's answer.
    bool physicsWorld = true;
    bool obstructed = false;
};

struct ChrThrowServiceLog final : ChrThrowServiceAnswers, ChrThrowServiceRecords {
    bool QueryThrowBox(const ChrThrowQuery& query, bool* isObstructed) override {
        if (!physicsWorld) return false;
        queries.push_back(query);
        *isObstructed = obstructed;
        return true;
    }
};

inline ChrThrowServiceLog& GetChrThrowServiceLog() {
    static ChrThrowServiceLog log;
    static const bool registered = (SetChrThrowServiceAnswers(&log), true);
    (void)registered;
    return log;
}

inline void ResetChrThrowStandIns() {
    static_cast<ChrThrowServiceRecords&>(GetChrThrowServiceLog()) = ChrThrowServiceRecords();
    GetChrPlacedGrabRows().clear();
}
