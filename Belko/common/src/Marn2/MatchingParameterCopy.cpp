/*
 * Copies the matching record field by field into its message and back, turning flag bytes into
 * bools and bools into 0 or 1.
 */
#include "Belko/common/src/Marn2/MatchingParameterCopy.h"

#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"

namespace Marn2Sv {

void CopyMatchingParameterToMessage(const MatchingParameter& record, Marn2RequestMessage::MatchingParameter* message) {
    message->set_regulation_version(record.regulationVersion);
    message->set_player_value(record.playerValue);
    message->set_level(record.level);
    message->set_cycle_count(record.cycleCount);
    message->set_accumulated_value(record.accumulatedValue);
    message->set_extra_value(record.extraValue);
    message->set_affiliation(record.affiliation);
    message->set_region(record.region);
    // Any non-zero byte counts as set: a gameFlag of 2 is sent as true and comes back as 1, so a
    // round trip need not give the same byte.
    message->set_game_flag(record.gameFlag != 0);
    message->set_nat_type(record.natType);
    // The NAT flag counts only together with a NAT type. With natType 0 and natFlag 1 the message
    // gets false; with natType 2 and natFlag 1 it gets true.
    message->set_nat_flag(record.natType != 0 && record.natFlag != 0);
}

void CopyMatchingParameterFromMessage(const Marn2RequestMessage::MatchingParameter& message, MatchingParameter* record) {
    record->regulationVersion = message.regulation_version();
    record->playerValue = message.player_value();
    record->level = message.level();
    record->cycleCount = message.cycle_count();
    record->accumulatedValue = message.accumulated_value();
    record->extraValue = message.extra_value();
    record->affiliation = message.affiliation();
    record->region = message.region();
    record->gameFlag = message.game_flag() ? 1 : 0;
    record->natType = message.nat_type();
    record->natFlag = message.nat_flag() ? 1 : 0;
}

}  // namespace Marn2Sv
