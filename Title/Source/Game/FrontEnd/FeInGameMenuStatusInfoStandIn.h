// Stand-in for: front end — the in-game menu's status page of a player built from an application data record
// The in-game menu's status page as the rankings menu opens it: made from a player's application
// data record and character name, it keeps both and closes on cancel. Delete when the in-game
// menu's status page lands.
#pragma once

#include <string>

#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Network/Server/NetSvrPlayerAppData.h"

class FeGroupInGameMenuStatusInfo : public FeGroupBase {
public:
    FeGroupInGameMenuStatusInfo(const NetSvrPlayerAppData& detail, const zk_wchar* name)
        : m_detail(detail), m_name(name != nullptr ? name : u"") {}
    void OnCancel() override { Close(); }
    const NetSvrPlayerAppData& GetDetail() const { return m_detail; }
    const std::u16string& GetName() const { return m_name; }

private:
    NetSvrPlayerAppData m_detail;
    std::u16string m_name;
};

