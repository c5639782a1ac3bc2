// The message pages' player-message service over the online service manager's blood messages:
// posting writes a blood message, the histories are the manager's own and read lists, rating
// evaluates a read message. Installed by the game's online link while its online service manager
// lives.
//
// Contract: main thread only. Each history accessor copies the lists anew (at most the lists'
// capacities); an entry it answers lives until the next call.
#pragma once

#include <vector>

#include "Title/Source/Game/Online/NetPlayerMessageService.h"

class NetSvrManager;

class NetSvrGamePlayerMessages : public NetPlayerMessageService {
public:
    explicit NetSvrGamePlayerMessages(NetSvrManager* server) : m_server(server) {}

    bool MayPost() const override;
    bool Post(const PlayerMessageContent& content) override;
    zk_int32 GetWrittenCount() const override;
    const PlayerMessageHistoryEntry* GetWritten(zk_int32 index) const override;
    zk_int32 GetReadCount() const override;
    const PlayerMessageHistoryEntry* GetRead(zk_int32 index) const override;
    bool Rate(zk_uint32 messageId) override;

private:
    void Refresh() const;

    NetSvrManager* m_server;
    mutable std::vector<PlayerMessageHistoryEntry> m_written;
    mutable std::vector<PlayerMessageHistoryEntry> m_read;
};
