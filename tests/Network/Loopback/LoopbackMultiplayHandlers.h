// The multiplayer half of the loopback game server's handlers (LoopbackMultiplayHandlers.cpp
// registers them in the handler table): invasions 978-980, visits 981-983, quick match 985-990,
// the relay of request 800, the notifications and the power-stone ranking; and the pushes the
// server sends of its own accord (905, 907, 908) and when a player goes (withdrawals).
//
// Server choices beyond what LoopbackWorld.h documents:
// - Player lists (978, 981) hold connected players other than the asker, in ascending player id,
//   cut at the request's largest number. 978 takes those whose merged status picture has the
//   request's area id; 981 those whose status item 23, 24 or 25 (visitor kind 0, 1, 2) is set.
// - An application (979, 982, 989) must name another connected player (989: one with a
//   registration of that type); it is kept until it is answered. A rejection (980, 983, 990)
//   must answer an application kept from that applicant to the asker, and ends it. A request
//   that names nobody it may reach is answered with result 1, detail 2, and pushes nothing.
// - A quick-match registration (985) is one per player and type: registering again replaces it.
//   986 removes it and pushes the removal to every player whose join it holds; 987 makes it the
//   newest again. 988 lists the other players' registrations of the type, newest first.
// - The relay (800) passes only the six allowance pushes (955, 959, 963, 967, 996, 997), each
//   parsed whole as its message, with target_player_id stamped as the authenticated sender and
//   the message serialised again; a listed player gets it once. Anything else is dropped and
//   recorded in droppedRelays. The relay is answered with result 0 either way.
// - The ranking (1011) keeps one entry per player and character; each registration adds its
//   count. Entries rank by count, most first, then by first registration; rank 1 is the top.
//   An entry's ranking_value_3 is its rank, ranking_value_4 its count, ranking_value_5 is 0.
//   1012 answers at most 100 entries from its start rank (0 counts as 1); 1013 without an
//   entry is answered with result 1, detail 2.
// - 1006 is relayed as 1007 to the connected players (the ringer aside) whose merged area id is
//   the bell's; it is not recorded among the notifications.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Network/Loopback/LoopbackHandlers.h"

namespace NetworkTest {
namespace LoopbackMultiplay {

// The pushes due when a player goes: each visit it still applies for is withdrawn (971 + 3k to
// the player it applied to), each quick-match registration it holds is removed (999 / 998 to
// the players who joined it). Its other applications and registrations end without a push.
std::vector<LoopbackPush> Withdraw(LoopbackWorld& world, uint32_t playerId);

// The pushes the server sends on demand.
struct DateTime {
    uint32_t year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
};
// 905: an operators' text message.
LoopbackPush TextMessagePush(uint32_t targetPlayerId, const std::string& text, const DateTime& date,
                             uint32_t language, uint32_t textAttribute);
// 907: regulation file differences.
struct RegulationDiff {
    uint32_t version = 0;
    uint32_t baseVersion = 0;
    std::string path;
    Bytes data;
    DateTime start;
    DateTime end;
};
LoopbackPush RegulationUpdatePush(uint32_t targetPlayerId, const std::vector<RegulationDiff>& diffs);
// 908: the player-information upload settings.
LoopbackPush UploadConfigPush(uint32_t targetPlayerId, const std::vector<uint32_t>& statusItemIds,
                              uint32_t statusInterval, uint32_t characterInterval, uint32_t killCountInterval);

}  // namespace LoopbackMultiplay
}  // namespace NetworkTest
