// Recording stand-ins for what the script hosts ask of modules that come later: the AI's search
// controller, which owns the command and query ids 7000-7999, and the event system's flags (the
// character's AI is the input stand-ins' ChrAi). Each answers from public fields that tests set
// and keeps what it was handed.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include <set>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Orvane/Source/Interface/OrvaneValue.h"

namespace Orvane {
class OrvaneEvent;
class OrvaneEnvironmentQuery;
}  // namespace Orvane

// The AI's search controller as the hosts see it: it owns every command and query id from 7000
// to 7999, which the hosts hand it before looking at an id themselves (delete when the AI lands).
class SearchOrvaneCtrl {
public:
    static constexpr zk_int32 kFirstOwnedId = 7000;
    static constexpr zk_int32 kLastOwnedId = 7999;

    virtual ~SearchOrvaneCtrl() = default;
    virtual bool OwnsCommand(zk_int32 id) const { return id >= kFirstOwnedId && id <= kLastOwnedId; }
    virtual bool OwnsQuery(zk_int32 id) const { return id >= kFirstOwnedId && id <= kLastOwnedId; }
    // Records the id.
    virtual void ExecuteCommand(const Orvane::OrvaneEvent& command);
    // Records the id and answers queryAnswer.
    virtual Orvane::OrvaneValue EvaluateQuery(const Orvane::OrvaneEnvironmentQuery& query);

    std::vector<zk_int32> commands;
    std::vector<zk_int32> queries;
    Orvane::OrvaneValue queryAnswer = Orvane::OrvaneValue::FromInt(7000);
};

// The event system's flags (delete when the event system lands): the ids tests switch on.
class EventFlagManager {
public:
    static bool GetFlag(zk_int32 flagId);
    static void SetFlag(zk_int32 flagId, bool on);
    // Every flag off.
    static void Reset();

private:
    static std::set<zk_int32>& Flags();
};
