/*
 * Keeps two process-wide records, one per side, each a list of phases without repeats and a list
 * of report codes with repeats. The getters return references into these records, so a caller sees
 * later notes and an emptied list after Clear.
 */
#include "Title/Source/Network/Session/NetMultiplayHistory.h"

#include <algorithm>

namespace NetMultiplayHistoryDetail {

struct SideRecord {
    std::vector<zk_int32> phases;
    std::vector<zk_int32> reports;
};

SideRecord& Record(NetMultiplayHistory::Side side) {
    static SideRecord sides[2];
    return sides[side == NetMultiplayHistory::Side::Host ? 0 : 1];
}

}  // namespace NetMultiplayHistoryDetail

namespace NetMultiplayHistory {

// Noting 1, 2, 1 leaves 1, 2 here, while NoteReport would keep all three.
void NotePhase(Side side, zk_int32 phase) {
    std::vector<zk_int32>& phases = NetMultiplayHistoryDetail::Record(side).phases;
    if (std::find(phases.begin(), phases.end(), phase) == phases.end()) phases.push_back(phase);
}

void NoteReport(Side side, zk_int32 code) { NetMultiplayHistoryDetail::Record(side).reports.push_back(code); }

const std::vector<zk_int32>& GetPhases(Side side) { return NetMultiplayHistoryDetail::Record(side).phases; }

const std::vector<zk_int32>& GetReports(Side side) { return NetMultiplayHistoryDetail::Record(side).reports; }

void Clear() {
    for (Side side : {Side::Host, Side::Guest}) {
        NetMultiplayHistoryDetail::Record(side).phases.clear();
        NetMultiplayHistoryDetail::Record(side).reports.clear();
    }
}

}  // namespace NetMultiplayHistory
