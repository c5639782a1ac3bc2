// The run report's multiplay session fields, watched frame by frame because a session and its flows
// come and go between the report's samples: "session.role" the last role the session manager held
// other than none (0 when it never held one), "session.members" the most members its member table
// held at once and "session.lobbyMembers" the most the session library's session listed; the
// distinct phases the host's accept flows (on a host) or the guest's join flow reached and the
// reports they gave ("session.phases", "session.reports"), and the packet types the session's
// batcher sent and handed to a receiver ("session.packetsSent", "session.packetsReceived", in
// ascending order). "phantom" is the last phantom seen in play (while a multiplay flow was in the
// host's world and another participant was there), the local player or a remote participant: its
// name, session role (1 for a member who is not the host) and multiplay type; absent when the run
// never saw one. Offline every session field is 0 or empty.
#include <string>
#include <vector>

#include "Title/Source/App/RunReportSamplers.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Session/NetBasicManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetMultiplayHistory.h"
#include "Title/Source/Network/Session/NetP2pPacketBatcher.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Network/Session/NetSessionManager.h"
#include "Title/Source/Network/Session/NetSummonManager.h"

namespace RunReportSessionDetail {

struct Watched {
    long long role = 0;
    long long members = 0;
    long long lobbyMembers = 0;
    zk_uint32 sent[256] = {};
    zk_uint32 received[256] = {};
    bool phantomSeen = false;
    std::string phantomName;
    long long phantomRole = 0;
    long long phantomType = 0;
};

Watched& Seen() {
    static Watched watched;
    return watched;
}

// UTF-8 of a terminated UTF-16 name of at most the record's length (a lone surrogate becomes U+FFFD).
std::string NameText(const zk_wchar* name) {
    std::string out;
    for (zk_uint32 i = 0; i < NetPlayerRecord::kNameUnits && name[i] != 0; ++i) {
        zk_uint32 code = name[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < NetPlayerRecord::kNameUnits && name[i + 1] >= 0xDC00 &&
            name[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (name[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

const NetSessionManager* SessionManager() {
    const GameWorld* game = GetGameWorld();
    const NetBasicManager* basic = game != nullptr ? game->GetNetBasicManager() : nullptr;
    return basic != nullptr ? basic->GetSessionManager() : nullptr;
}

// The phantom of this frame: the local player while it has a multiplay type (it visits another
// world), else the first remote participant that has one.
bool FindPhantom(NetPlayerStatus& out) {
    const NetPlayerManager* players = GetNetManagerRegistry() != nullptr ? NetGetPlayerManager() : nullptr;
    NetSummonManager* summons = players != nullptr ? NetGetSummonManager() : nullptr;
    // A participant is a phantom in play only, with the other side still present: as a flow ends
    // the table lets its entries go one by one and a half-left phantom says little.
    constexpr zk_int32 kInPlay = 3;
    const NetSessionManager* session = SessionManager();
    if (summons == nullptr || (summons->GetJoinPhaseGroup() != kInPlay && summons->GetAcceptPhaseGroup() != kInPlay) ||
        players->GetRemoteCount() == 0 || session == nullptr || session->GetMemberCount() < 2)
        return false;
    if (players->GetPlayerStatusById(players->GetOwnId(), out) && out.type != 0) return true;
    for (zk_int32 index = 0; index < NetPlayerManager::kRemoteCount; ++index)
        if (players->GetPlayerStatusByIndex(index, out) && out.type != 0) return true;
    return false;
}

std::vector<long long> Ids(const std::vector<zk_int32>& from) { return std::vector<long long>(from.begin(), from.end()); }

std::vector<long long> Types(const zk_uint32 (&counts)[256]) {
    std::vector<long long> types;
    for (int type = 0; type < 256; ++type)
        if (counts[type] != 0) types.push_back(type);
    return types;
}

}  // namespace RunReportSessionDetail

namespace RunReportSamplers {

void ObserveSession() {
    RunReportSessionDetail::Watched& seen = RunReportSessionDetail::Seen();
    if (const NetSessionManager* session = RunReportSessionDetail::SessionManager()) {
        if (session->GetSessionRole() != NetSessionManager::kRoleNone) seen.role = session->GetSessionRole();
        long long members = 0;
        for (zk_int32 index = 0; index < NetSessionManager::kMemberCount; ++index)
            if (session->GetMember(index).state != NetSessionManager::kMemberFree) ++members;
        if (members > seen.members) seen.members = members;
        if (session->GetMemberCount() > seen.lobbyMembers) seen.lobbyMembers = session->GetMemberCount();
        if (const NetP2pPacketBatcher* batcher = session->GetBatcher())
            for (int type = 0; type < 256; ++type) {
                seen.sent[type] = batcher->GetSentCount(static_cast<zk_uint8>(type));
                seen.received[type] = batcher->GetReceivedCount(static_cast<zk_uint8>(type));
            }
    }
    NetPlayerStatus phantom;
    if (RunReportSessionDetail::FindPhantom(phantom)) {
        seen.phantomSeen = true;
        seen.phantomName = RunReportSessionDetail::NameText(phantom.name);
        seen.phantomRole = phantom.role;
        seen.phantomType = phantom.type;
    }
}

void SampleSession(RunReport::Phase) {
    ObserveSession();
    const RunReportSessionDetail::Watched& seen = RunReportSessionDetail::Seen();
    RunReport::SetInt("session.role", seen.role);
    RunReport::SetInt("session.members", seen.members);
    RunReport::SetInt("session.lobbyMembers", seen.lobbyMembers);
    // A process that hosted shows its accept flows; one that joined (or only tried to) its join flow.
    using NetMultiplayHistory::Side;
    const bool host = seen.role == NetSessionManager::kRoleHost || seen.role == NetSessionManager::kRoleCreating ||
                      (seen.role == NetSessionManager::kRoleNone && !NetMultiplayHistory::GetPhases(Side::Host).empty());
    const Side side = host ? Side::Host : Side::Guest;
    RunReport::SetInts("session.phases", RunReportSessionDetail::Ids(NetMultiplayHistory::GetPhases(side)));
    RunReport::SetInts("session.reports", RunReportSessionDetail::Ids(NetMultiplayHistory::GetReports(side)));
    RunReport::SetInts("session.packetsSent", RunReportSessionDetail::Types(seen.sent));
    RunReport::SetInts("session.packetsReceived", RunReportSessionDetail::Types(seen.received));
    if (seen.phantomSeen) {
        RunReport::SetString("phantom.name", seen.phantomName);
        RunReport::SetInt("phantom.role", seen.phantomRole);
        RunReport::SetInt("phantom.multiplayType", seen.phantomType);
    }
}

}  // namespace RunReportSamplers
