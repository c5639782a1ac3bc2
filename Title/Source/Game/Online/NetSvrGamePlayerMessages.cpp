/*
 * Shows the server's blood message history as two lists, written and read, and passes posting and
 * rating on to the server manager. The count and entry queries first call Refresh, which rebuilds
 * both lists from the history, so answers are current but returned pointers are short-lived.
 * Without a server manager the lists are empty and the requests give false.
 */
#include "Title/Source/Game/Online/NetSvrGamePlayerMessages.h"

#include "Title/Source/Network/Server/NetSvrBloodMessageHistory.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace NetSvrGamePlayerMessagesDetail {

PlayerMessageHistoryEntry EntryOf(const BloodMessageInfo& info) {
    PlayerMessageHistoryEntry entry;
    entry.messageId = info.messageId;
    const zk_uint32 mapId = static_cast<zk_uint32>(info.placement.mapId);
    // Splits the map id highest byte first: 0x0A020000 becomes 10, 2, 0, 0.
    for (int i = 0; i < 4; ++i) entry.map[i] = static_cast<zk_uint8>(mapId >> (24 - 8 * i));
    entry.content = info.content;
    entry.ratingCount = info.ratingCount;
    return entry;
}

}  // namespace NetSvrGamePlayerMessagesDetail

bool NetSvrGamePlayerMessages::MayPost() const { return m_server != nullptr && m_server->CanCreateBloodMessage(); }

bool NetSvrGamePlayerMessages::Post(const PlayerMessageContent& content) {
    return m_server != nullptr && m_server->CreateBloodMessage(content);
}

void NetSvrGamePlayerMessages::Refresh() const {
    // Both lists are emptied before the history is looked for, so old entries do not outlive a
    // lost server.
    m_written.clear();
    m_read.clear();
    const NetSvrBloodMessageHistory* history = m_server != nullptr ? m_server->GetBloodMessageHistory() : nullptr;
    if (history == nullptr) return;
    for (zk_uint32 i = 0; i < history->GetOwnCount(); ++i)
        m_written.push_back(NetSvrGamePlayerMessagesDetail::EntryOf(history->GetOwn(i)));
    for (zk_uint32 i = 0; i < history->GetReadCount(); ++i)
        m_read.push_back(NetSvrGamePlayerMessagesDetail::EntryOf(history->GetRead(i)));
}

zk_int32 NetSvrGamePlayerMessages::GetWrittenCount() const {
    Refresh();
    return static_cast<zk_int32>(m_written.size());
}

const PlayerMessageHistoryEntry* NetSvrGamePlayerMessages::GetWritten(zk_int32 index) const {
    Refresh();
    // The pointer leads into m_written, which the next count or entry query of either list
    // refills, so use or copy the entry before that. With three entries, 0 to 2 are valid, while
    // -1 and 3 give null.
    return index >= 0 && static_cast<zk_size_t>(index) < m_written.size() ? &m_written[static_cast<zk_size_t>(index)]
                                                                          : nullptr;
}

zk_int32 NetSvrGamePlayerMessages::GetReadCount() const {
    Refresh();
    return static_cast<zk_int32>(m_read.size());
}

const PlayerMessageHistoryEntry* NetSvrGamePlayerMessages::GetRead(zk_int32 index) const {
    Refresh();
    // The negative test comes first because the cast would turn -1 into a huge index.
    return index >= 0 && static_cast<zk_size_t>(index) < m_read.size() ? &m_read[static_cast<zk_size_t>(index)] : nullptr;
}

bool NetSvrGamePlayerMessages::Rate(zk_uint32 messageId) {
    // The id goes straight to the server manager and is not looked up in the lists here.
    return m_server != nullptr && m_server->EvaluateBloodMessage(messageId);
}
