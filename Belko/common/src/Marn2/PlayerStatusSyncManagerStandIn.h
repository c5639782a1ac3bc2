// Stand-in for: online client — player-status uploader
// What the client's log-out resets of the player status synchroniser until the player client that
// embeds it exists; the client holds one when given.
#pragma once

namespace Marn2ClientLib {

class PlayerStatusSynchronizer {
public:
    virtual void Reset() = 0;

protected:
    ~PlayerStatusSynchronizer() = default;
};

}  // namespace Marn2ClientLib
