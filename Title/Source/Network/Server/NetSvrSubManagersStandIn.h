// Stand-in for: online services — the feature managers: the sub-managers of the online manager's creation table not built yet, recording their lifecycle calls and keeping their parts of the online save record
// Each fake answers its table id, counts the hooks the online manager calls, lets a test refuse
// Initialize or Open, and keeps the bytes of its parts of the online save record so that save,
// load and clear can be followed end to end.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/AbstractNetSvrSubManager.h"
#include "Title/Source/Network/Server/NetSvrSignPlacement.h"

struct NetSvrOnlineSaveRecord;

class NetSvrFakeSubManager : public AbstractNetSvrSubManager {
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

    NetSvrFakeSubManager(zk_int32 id, const char* name, std::vector<Range> parts);
    ~NetSvrFakeSubManager() override;

    bool Initialize() override;
    void Finalize() override { ++calls.finalize; }
    bool Open() override;
    void Close() override { ++calls.close; }
    bool OnLogin() override;
    void OnLogout() override { ++calls.logout; }
    void Update(float) override { ++calls.update; }
    void OnFirstOnlineUpdate() override { ++calls.firstOnlineUpdate; }
    void OnReset() override { ++calls.reset; }
    void OnJobFinished(zk_int32 kind, NetSvrJobResult result) override;
    zk_int32 GetId() override { return m_id; }

    // Its parts of the online save record: written from and read into the kept bytes.
    bool SaveOnlinePart(NetSvrOnlineSaveRecord& record) const;
    bool LoadOnlinePart(const NetSvrOnlineSaveRecord& record);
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
    void Forward(const char* operation, std::initializer_list<zk_int64> values = {});
    // The fake's answer to every yes/no question forwarded to it.
    bool answer = false;

private:
    zk_int32 m_id;
    const char* m_name;
    std::vector<Range> m_parts;
};
