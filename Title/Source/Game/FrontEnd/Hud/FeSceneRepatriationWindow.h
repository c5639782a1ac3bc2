// The HUD's repatriation window (HUD slot 23): lists the other players of the session (up to
// three; the first two have rows) and lets the host send the selected one home, after a yes in the
// common selection window, or open the platform profile of one (then 3 s pass before the next).
// Alone in the world it only shows that nobody is there. Names pass the word filter. Holds
// menu-state category 4 while listing.
//
// Contract: main thread only. Listens to the session's events while it exists (registered only
// with an online session), and only notes that the player list changed. The manager given (null:
// the game's) hosts the common window; the game (null: the defaults) answers the save system's
// and the user's state. Every frame is O(rows).
#pragma once

#include <string>

#include "Title/Source/Game/FrontEnd/Ex/FexScene.h"
#include "Title/Source/Game/FrontEnd/MenuStateCategoryHolder.h"
#include "Title/Source/Network/Session/NetEventListener.h"

class FeManager;

class FeSceneRepatriationWindow : public FrontendEx::FexScene, public NetEventListener {
public:
    enum State : zk_int32 { kClosed = 0, kList = 1, kConfirming = 2 };
    static constexpr zk_int32 kMaxPlayers = 3;
    static constexpr zk_int32 kRows = 2;
    static constexpr zk_int32 kMenuStateCategory = 4;
    static constexpr zk_float32 kProfileCooldown = 3.0f;
    static constexpr zk_int32 kAloneText = 1004;
    static constexpr zk_int32 kConfirmText = 1005;
    static constexpr zk_int32 kFooterNoPlayer = 1003;
    static constexpr zk_int32 kFooterProfile = 1102;
    static constexpr zk_int32 kFooterNoProfile = 1105;
    static constexpr zk_uint32 kLabelMarkerOn = 105;
    static constexpr zk_uint32 kLabelMarkerOff = 107;
    static constexpr zk_uint32 kRowIds[kRows] = {1220012, 1220013};

    class Game {
    public:
        virtual ~Game() = default;
        virtual bool IsSaveLoadBusy() const { return false; }
        // The application's signed-out flag.
        virtual bool IsSignedOut() const;
        // The platform overlay on the user's profile; false when it could not open.
        virtual bool OpenProfile(zk_uint64 platformId) const;
        // The word filter other players' names pass (the game's: FilterText).
        virtual void FilterName(std::u16string& out, const std::u16string& name) const;
    };

    explicit FeSceneRepatriationWindow(FeManager* manager = nullptr, const Game* game = nullptr);
    ~FeSceneRepatriationWindow() override;

    void Open();
    // No layout, or at rest (101) or leaving (104).
    bool IsClosed() const;
    void CloseWindow();
    void UpdateOwner(zk_float32 elapsed, const FeMenuInput& input) override;

    // The session's events: only the player list's change is noted.
    void OnPlayerEvent(zk_uint32 word) override { (void)word; }
    void OnSessionEvent(NetSessionEventRecord notice) override { (void)notice; }
    void OnSessionMembersChanged() override { m_playersChanged = true; }

    zk_int32 GetState() const { return m_state; }
    zk_int32 GetPlayerCount() const { return m_count; }
    zk_int32 GetSelectedRow() const { return m_selected; }
    zk_float32 GetProfileCooldown() const { return m_cooldown; }
    bool HoldsMenuState() const { return m_category.Holds(); }
    // The footer text the window shows now.
    zk_int32 GetFooterText() const;

private:
    struct Listed {
        zk_int16 sessionId;
        zk_int32 id;
        zk_uint64 platformId;
    };
    // Rebuilds the rows from the session's players; answers their number.
    zk_int32 ListPlayers();
    void ShowAlone();
    void SelectRow(zk_int32 row);
    void SendHome();
    bool CanOpenProfile() const;
    void UpdateFooter();
    FeManager* Manager() const;
    bool IsSettled() const;

    FeManager* m_manager;
    const Game* m_game;
    zk_int32 m_state = kClosed;
    zk_int32 m_count = 0;
    zk_int32 m_selected = 0;
    zk_int32 m_request = 0;
    Listed m_players[kMaxPlayers] = {};
    bool m_playersChanged = false;
    MenuStateCategoryHolder m_category;
    zk_float32 m_cooldown = 0.0f;
    bool m_listening = false;
};
