// The matching record the online features keep, and its copy into and out of the message that
// carries it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace Marn2RequestMessage {
class MatchingParameter;
}

namespace Marn2Sv {

// Nine unsigned values and two flag bytes, in the order the features fill them.
struct MatchingParameter {
    zk_uint32 regulationVersion;
    zk_uint32 playerValue;
    zk_uint32 level;
    zk_uint32 cycleCount;
    zk_uint32 accumulatedValue;
    zk_uint32 extraValue;
    zk_uint32 affiliation;
    zk_uint32 region;
    zk_uint32 natType;
    zk_uint8 gameFlag;
    zk_uint8 natFlag;
};

// Sets all eleven fields of the message from the record. Fields 9 and 10 are written even for NAT
// type 0: a message without them is not initialised, and every list that carried it would be
// refused by every reader.
void CopyMatchingParameterToMessage(const MatchingParameter& record, Marn2RequestMessage::MatchingParameter* message);

// Reads the eleven fields back into a record; absent fields read as 0.
void CopyMatchingParameterFromMessage(const Marn2RequestMessage::MatchingParameter& message, MatchingParameter* record);

}  // namespace Marn2Sv
