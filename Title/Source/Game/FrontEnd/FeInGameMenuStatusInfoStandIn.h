// Stand-in for: front end — the in-game menu's status page of a player built from an application data record, and the menu's camera query
// The in-game menu's status page as the rankings menu opens it: made from a player's application
// data record and character name, it keeps both and closes on cancel; and the menu's camera query
// (request kind 7 to the active camera operator), which answers 0 (no kept value) until the
// in-game menu lands, and its release, which then has nothing to do. Delete when the in-game
// menu's status page lands.
#pragma once

#include <string>

#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/Online/NetSvrPlayerAppData.h"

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

// The in-game menu's camera query and the release of the value it kept.
inline zk_int32 InGameMenuQueryCamera() { return 0; }
inline void InGameMenuReleaseCamera(zk_int32 value) { (void)value; }
