// Recording stand-ins for what the script hosts ask of modules that come later: the character's
// AI (its character, behaviour mode and per-state random draw), the AI's search controller, which
// owns the command and query ids 7000-7999, and the event system's flags. Each answers from public
// fields that tests set and keeps what it was handed.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include <set>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Orvane/Source/Interface/OrvaneValue.h"

class CharacterCtrl;
namespace Orvane {
class OrvaneEvent;
class OrvaneEnvironmentQuery;
}  // namespace Orvane

// The character's AI as its script hosts see it (delete when the AI lands).
class ChrAi {
public:
    virtual ~ChrAi() = default;
    CharacterCtrl* GetCharacter() const { return character; }
    // The behaviour mode; in mode 4 the hosts draw a mode-4 random at each state entry.
    zk_int32 GetBehaviourMode() const { return behaviourMode; }
    // The AI's own draw of a per-state random number at a host's state entry; counted here.
    virtual void DrawStateRandom() { ++stateRandomDraws; }

    CharacterCtrl* character = nullptr;
    zk_int32 behaviourMode = 0;
    zk_int32 stateRandomDraws = 0;
};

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
