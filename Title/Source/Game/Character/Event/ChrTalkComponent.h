// A character's talk component: what the talk it speaks in has told it. A talk tells it when it
// begins and ends (the talk notice) and, line by line, the reaction and message of the line being
// said ((-1, 0) when the talk stops it). Character scripts and the character's own controls read
// it; the component never reaches back into the talk, so a talk may end or go at any time.
//
// Contract: plain data, main thread only; every operation is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct ChrTalkComponent {
    // The talk notices.
    static constexpr zk_int32 kNoticeBegin = 0;
    static constexpr zk_int32 kNoticeEnd = 1;
    // The reaction that stops the current one.
    static constexpr zk_int32 kNoReaction = -1;

    zk_uint8 talking = 0;
    zk_int32 reaction = kNoReaction;
    zk_int32 messageId = 0;
    // Talks begun and lines reacted to while the character lived.
    zk_int32 talksBegun = 0;
    zk_int32 reactions = 0;

    // Notices other than begin and end change nothing.
    void OnTalkNotice(zk_int32 notice) {
        if (notice == kNoticeBegin) {
            talking = 1;
            ++talksBegun;
        } else if (notice == kNoticeEnd) {
            talking = 0;
            reaction = kNoReaction;
            messageId = 0;
        }
    }
    void React(zk_int32 newReaction, zk_int32 newMessageId) {
        reaction = newReaction;
        messageId = newMessageId;
        if (newReaction != kNoReaction || newMessageId != 0) ++reactions;
    }
    bool IsTalking() const { return talking != 0; }
};
