// Stand-in for: online services — the feature managers: the operations the front end, the characters and the scripts call on the online service manager that belong to feature managers not built yet (signs, session players, keywords, notices, rankings, bought items)
// The online service manager takes these from here until each feature manager lands: recorded,
// with the answers the tests set. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/PowerStoneRankingStandIn.h"

class CharacterCtrl;

class NetSvrFeatureStandIns {
public:
    virtual ~NetSvrFeatureStandIns() {}
    // ---- What the HUD's online windows ask of the online services: using and taking back summon
    // signs, the other players of the session and sending one home. Recorded; the tests set the
    // answers.
    // Operation 16: summon from the sign of the handle; operation 15: take back the own sign.
    void SummonFromSign(zk_int32 signHandle) { signSummons.push_back(signHandle); }
    void WithdrawOwnSign() { ++ownSignWithdrawals; }
    std::vector<zk_int32> signSummons;
    zk_int32 ownSignWithdrawals = 0;
    // The other players of the session as the repatriation window lists them: id pair (session
    // id kNoSessionId / id -1: none), name, level, phantom type flags (bit 0: the level shows),
    // phantom class, the type's second class value and the platform user id (0 without one).
    static constexpr zk_int16 kNoSessionId = 0x7FFF;
    static constexpr zk_uint32 kRemotePlayerCapacity = 3;
    struct RemotePlayer {
        zk_int16 sessionId = kNoSessionId;
        zk_int32 id = -1;
        std::u16string name;
        zk_int32 level = 0;
        zk_uint32 typeFlags = 0;
        zk_int32 phantomClass = 0;
        zk_int32 secondClass = 0;
        zk_uint64 platformId = 0;
    };
    // At most kRemotePlayerCapacity are listed; further entries are not players of the table.
    std::vector<RemotePlayer> remotePlayers;
    // Sends the player of the session id home (the summon manager's send-home), or removes a
    // player without a session id as a local phantom (by its id).
    void SendPlayerHome(zk_int16 sessionId) { sentHome.push_back(sessionId); }
    void RemoveLocalPhantom(zk_int32 id) { removedPhantoms.push_back(id); }
    std::vector<zk_int16> sentHome;
    std::vector<zk_int32> removedPhantoms;

    // ---- The equipment menu's keyword and covenant queries: the player data's keyword (none
    // without player data), the server's answer to a condition number (numbers without an answer
    // are allowed; every number asked is kept) and the keywords reported after an equip, in order.
    struct KeywordPlayerData {
        zk_int32 keyword = 0;
    };
    bool hasKeywordPlayerData = false;
    KeywordPlayerData keywordPlayerData;
    const KeywordPlayerData* GetKeywordPlayerData() const {
        return hasKeywordPlayerData ? &keywordPlayerData : nullptr;
    }
    std::map<zk_int32, bool> conditionAnswers;
    std::vector<zk_int32> checkedConditions;
    bool CheckCondition(zk_int32 number) {
        checkedConditions.push_back(number);
        const auto found = conditionAnswers.find(number);
        return found == conditionAnswers.end() || found->second;
    }
    std::vector<zk_int32> keywordsSet;
    void SetKeyword(zk_int32 keyword) { keywordsSet.push_back(keyword); }
    // The session sub-manager's two tests the AI asks: a session is active, and its second test
    // (the AI acts as without a session when it fails).
    bool sessionActive = false;
    bool sessionSecondTest = true;
    // The session sub-manager's setting that the AI scripts switch.
    bool sessionSetting = false;
    // The sign service: the summon-sign switches the AI asks for (each recorded with its
    // character), answered with signSwitchResult, and the sign-availability test.
    struct SignSwitch {
        const CharacterCtrl* character = nullptr;
        bool on = false;
    };
    bool SwitchSummonSign(const CharacterCtrl* character, bool on) {
        signSwitches.push_back({character, on});
        return signSwitchResult;
    }
    std::vector<SignSwitch> signSwitches;
    bool signSwitchResult = true;
    bool signAvailable = false;
    // The notices a character's special effects send: (code, value) pairs, and the flags the
    // server accepted and sent. The stand-in accepts every flag but 0.
    struct Notice {
        zk_int32 code = 0;
        zk_int32 value = 0;
    };
    void SendNotice(zk_int32 code, zk_int32 value) { notices.push_back({code, value}); }
    bool SendFlagIfAccepted(zk_int32 flag) {
        if (flag == 0) return false;
        sentFlags.push_back(flag);
        return true;
    }
    std::vector<Notice> notices;
    std::vector<zk_int32> sentFlags;

    // ---- What the front end's server jobs ask: the ranking interface, the service state, the
    // local player's online character id and the bought-item report.
    // The power-stone ranking interface (not owned; null: none, so no request can be sent).
    PowerStoneRankingService* rankingService = nullptr;
    PowerStoneRankingService* GetPowerStoneRankingService() const { return rankingService; }
    // The service's state number; 1 is ready.
    zk_int32 serviceState = 0;
    zk_int32 GetOnlineServiceState() const { return serviceState; }
    OnlineCharacterId characterId;
    OnlineCharacterId GetOnlineCharacterId() const { return characterId; }
    // The request interface the bought-item reports go through; each report sent once, no reply.
    struct BoughtItemReport {
        zk_uint16 npcMenuId = 0;
        zk_uint32 values[4] = {0, 0, 0, 0};
    };
    bool hasRequestInterface = false;
    bool HasRequestInterface() const { return hasRequestInterface; }
    void ReportBoughtItem(zk_uint16 npcMenuId, zk_uint32 first, zk_uint32 zero, zk_uint32 second, zk_uint32 third) {
        if (!hasRequestInterface) return;
        boughtItemReports.push_back({npcMenuId, {first, zero, second, third}});
    }
    std::vector<BoughtItemReport> boughtItemReports;
};
