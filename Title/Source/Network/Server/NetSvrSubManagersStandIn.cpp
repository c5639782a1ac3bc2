/*
 * A scriptable sub-manager that records how it is driven and answers with preset results. Calls
 * are counted or logged in order, and forwarded operations are kept as text. Its share of the
 * online save record is a set of byte ranges, which saving and loading copy to and from one packed
 * buffer.
 */
#include "Title/Source/Network/Server/NetSvrSubManagersStandIn.h"

#include <cstring>

#include "Title/Source/Network/Server/NetSvrOnlineSaveRecord.h"

NetSvrFakeSubManager::NetSvrFakeSubManager(zk_int32 id, const char* name, std::vector<Range> parts)
    : m_id(id), m_name(name), m_parts(std::move(parts)) {
    zk_uint32 total = 0;
    for (const Range& range : m_parts) total += range.size;
    // Sized to the sum of the ranges, which both copy loops rely on.
    partBytes.assign(total, 0);
}

NetSvrFakeSubManager::~NetSvrFakeSubManager() {}

void NetSvrFakeSubManager::Forward(const char* operation, std::initializer_list<zk_int64> values) {
    std::string text = operation;
    for (zk_int64 value : values) text += " " + std::to_string(value);
    forwarded.push_back(text);
}

bool NetSvrFakeSubManager::Initialize() {
    ++calls.initialize;
    return initializeResult;
}

bool NetSvrFakeSubManager::Open() {
    ++calls.open;
    return openResult;
}

bool NetSvrFakeSubManager::OnLogin() {
    ++calls.login;
    return true;
}

void NetSvrFakeSubManager::OnJobFinished(zk_int32 kind, NetSvrJobResult result) {
    calls.finishedKinds.push_back(kind);
    calls.finishedResults.push_back(result);
}

bool NetSvrFakeSubManager::SaveOnlinePart(NetSvrOnlineSaveRecord& record) const {
    zk_uint32 at = 0;
    for (const Range& range : m_parts) {
        // Ranges lie back to back in partBytes: with sizes 4 and 8, the second starts at 4,
        // whatever its offset in the record.
        std::memcpy(record.bytes + range.offset, partBytes.data() + at, range.size);
        at += range.size;
    }
    return true;
}

bool NetSvrFakeSubManager::LoadOnlinePart(const NetSvrOnlineSaveRecord& record) {
    // A refused load leaves partBytes as it was.
    if (!loadResult) return false;
    zk_uint32 at = 0;
    for (const Range& range : m_parts) {
        std::memcpy(partBytes.data() + at, record.bytes + range.offset, range.size);
        at += range.size;
    }
    return true;
}
