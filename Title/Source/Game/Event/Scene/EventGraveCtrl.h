// The grave control: one grave per row of "param:/NpcInfoParam.param", built at map start and
// freed before the map is left. A grave watches its row's event flag: when the flag comes on, the
// current play time goes into the global event value the row names; when it goes off, that value
// is cleared. The grave is ready once more of the row's seconds of play time have passed since.
// A guest in another player's world builds none. The play time and the values live in the player's
// game data: without it the graves change nothing and are never ready.
//
// Contract: main thread only. Create is O(rows), FindGrave O(log graves).
#pragma once

#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Event/Flag/EventFlagActionCtrl.h"
#include "Title/Source/Game/Event/EventSubManager.h"

class EventGraveCtrl : public EventSubManager {
public:
    // The row words a grave reads: seconds until ready, the global value that keeps the time, the
    // flag, and a word handed to the scripts.
    static constexpr zk_size_t kRowBytes = 16;

    class EventGrave : public EventFlagActionListener {
    public:
        // Watches word 2; flag on is the flag's current value.
        EventGrave(zk_uint32 rowId, const zk_uint8* row);
        void OnFlagChanged(zk_uint8 on) override;
        // Flag on, game data present and (play time - stored time) > word 0, signed.
        bool IsReady() const;
        zk_int32 GetRowWord3() const { return m_words[3]; }
        zk_uint32 GetRowId() const { return m_rowId; }
        bool IsFlagOn() const { return m_flagOn != 0; }

    private:
        // Words 0-3 of the row, copied so a grave never reads a table that has gone.
        zk_int32 m_words[4];
        zk_uint32 m_rowId;
        zk_uint8 m_flagOn = 0;
    };

    ~EventGraveCtrl() override;

    // One grave per row (rows without the 16 bytes a grave reads are skipped); nothing for a guest
    // online. Graves built before go first.
    void Create(const ParamTable& table);
    // In reverse order; count 0.
    void Destroy();
    // By row id (the table's rows ascend by id); null when absent.
    EventGrave* FindGrave(zk_uint32 rowId) const;
    zk_uint16 GetGraveCount() const { return static_cast<zk_uint16>(m_graves.size()); }

    // The play time in seconds, and whether the player's game data (which counts it) exists.
    static bool GetPlayTime(zk_int32* seconds);

private:
    std::vector<std::unique_ptr<EventGrave>> m_graves;
};
