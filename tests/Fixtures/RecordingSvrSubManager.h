// A sub-manager of the online manager that records the lifecycle calls it gets, lets a test refuse
// Initialize or Open, keeps the bytes of chosen parts of the online save record, and records what
// a test forwards to it; it counts as a stand-in in the manager's tally.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/AbstractNetSvrSubManager.h"
#include "Title/Source/Network/Server/NetSvrOnlineSaveRecord.h"

namespace ZKTest {

class RecordingSvrSubManager : public AbstractNetSvrSubManager {
public:
    struct Range {
        zk_uint32 offset;
        zk_uint32 size;
    };
    struct Calls {
        zk_int32 initialize = 0, finalize = 0, open = 0, close = 0, login = 0, logout = 0, update = 0,
                 firstOnlineUpdate = 0, reset = 0;
        std::vector<zk_int32> finishedKinds;
        std::vector<NetSvrJobResult> finishedResults;
    };

    RecordingSvrSubManager(zk_int32 id, const char* name, std::vector<Range> parts = {})
        : m_id(id), m_name(name), m_parts(std::move(parts)) {
        zk_uint32 total = 0;
        for (const Range& range : m_parts) total += range.size;
        partBytes.assign(total, 0);
    }

    bool Initialize() override {
        ++calls.initialize;
        return initializeResult;
    }
    void Finalize() override { ++calls.finalize; }
    bool Open() override {
        ++calls.open;
        return openResult;
    }
    void Close() override { ++calls.close; }
    bool OnLogin() override {
        ++calls.login;
        return true;
    }
    void OnLogout() override { ++calls.logout; }
    void Update(float) override { ++calls.update; }
    void OnFirstOnlineUpdate() override { ++calls.firstOnlineUpdate; }
    void OnReset() override { ++calls.reset; }
    void OnJobFinished(zk_int32 kind, NetSvrJobResult result) override {
        calls.finishedKinds.push_back(kind);
        calls.finishedResults.push_back(result);
    }
    zk_int32 GetId() override { return m_id; }
    bool IsStandIn() const override { return true; }

    // Its parts of the online save record: written from and read into the kept bytes.
    bool SaveOnlinePart(NetSvrOnlineSaveRecord& record) const {
        zk_uint32 at = 0;
        for (const Range& range : m_parts) {
            std::memcpy(record.bytes + range.offset, partBytes.data() + at, range.size);
            at += range.size;
        }
        return true;
    }
    bool LoadOnlinePart(const NetSvrOnlineSaveRecord& record) {
        if (!loadResult) return false;
        zk_uint32 at = 0;
        for (const Range& range : m_parts) {
            std::memcpy(partBytes.data() + at, record.bytes + range.offset, range.size);
            at += range.size;
        }
        return true;
    }
    const char* GetName() const { return m_name; }

    Calls calls;
    bool initializeResult = true;
    bool openResult = true;
    bool loadResult = true;
    // The bytes of the parts, in the order of the ranges.
    std::vector<zk_uint8> partBytes;

    // What the manager forwarded to this feature beyond the lifecycle: sign events, session
    // outcomes and outcome counts, each as its operation's name and values ("SignUsed 7").
    std::vector<std::string> forwarded;
    void Forward(const char* operation, std::initializer_list<zk_int64> values = {}) {
        std::string text = operation;
        for (zk_int64 value : values) text += " " + std::to_string(value);
        forwarded.push_back(text);
    }
    // The fake's answer to every yes/no question forwarded to it.
    bool answer = false;

private:
    zk_int32 m_id;
    const char* m_name;
    std::vector<Range> m_parts;
};

}  // namespace ZKTest
