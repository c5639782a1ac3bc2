// A group of AIs outside the AI manager's pool, for tests of what reads an AI's group: members
// join in the order added (the first leads) and leave when the group goes, so the group may be
// declared after its AIs.
#pragma once

#include "Title/Source/Game/Ai/AiGroup.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Ai/ChrAiGroupMember.h"

namespace ZKTest {

struct ChrAiTestGroup {
    ChrAiTestGroup() { group.inUse = 1; }
    ~ChrAiTestGroup() {
        while (group.members != nullptr) group.Remove(group.members);
    }
    ChrAiTestGroup(const ChrAiTestGroup&) = delete;
    ChrAiTestGroup& operator=(const ChrAiTestGroup&) = delete;
    void Add(ChrAi& ai) { group.Append(&ai.GetGroupMember()); }
    void Remove(ChrAi& ai) { group.Remove(&ai.GetGroupMember()); }

    AiGroup group;
};

}  // namespace ZKTest
