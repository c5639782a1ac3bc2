// Stand-in for: online services — the session manager's notices to the summon manager (a session begins, a member joins or leaves, the session ends)
// The session manager tells the summon manager through this interface until it is built; without
// one installed nothing is told.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKJT {
class JTPlayerDataHandle;
}

class NetSessionNotices {
public:
    virtual ~NetSessionNotices() = default;
    // The summon manager's join, leave (with the library's 64-bit reason) and session-end notices.
    virtual void SummonMemberJoined(const ZKJT::JTPlayerDataHandle& member) { (void)member; }
    virtual void SummonMemberLeft(const ZKJT::JTPlayerDataHandle& member, zk_int64 reason) {
        (void)member;
        (void)reason;
    }
    virtual void SummonSessionEnded() {}
};
