// The HUD's player-message window (HUD slot 7): shows a message left by a player. Plain messages
// only have an OK button; the player's own messages offer to erase them, and messages read before
// offer to rate them once (the rating button looks disabled while the blood-message feature says
// the message may not be rated: rated already, or rating not allowed now). Left unanswered with auto-close on, the window closes itself after the
// front end's message time (time setting 4, 5 s without the table). Holds menu-state category 5
// (plain) or 6 (own and read messages) while open.
//
// Contract: main thread only; every operation is O(text length). The manager given (null: the
// game's, found on use) gives the input, the pointer and the time setting; the online services are
// the installed server manager's blood-message operations (none: nothing is erased or rated).
#pragma once

#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/FeSceneBase.h"
#include "Title/Source/Game/FrontEnd/MenuStateCategoryHolder.h"

class FeManager;

class FeSceneBloodMassage : public FeSceneBase, public FrontendEx::FexLayoutSceneProxy {
public:
    enum State : zk_int32 { kClosed = 0, kOpening = 1, kOpen = 2, kClosingButtons = 3, kClosing = 4 };
    enum Mode : zk_int32 { kModeNone = 0, kModePlain = 1, kModeOwn = 2, kModeRead = 3 };
    enum Result : zk_int32 { kResultOk = 0, kResultFirst = 1, kResultDeclined = 2, kResultClosed = 3, kResultTimedOut = 4 };

    static constexpr zk_uint32 kLabelUnselected = 103;
    static constexpr zk_uint32 kLabelPressed = 108;
    static constexpr zk_uint32 kLabelNormal = 112;
    static constexpr zk_uint32 kLabelDisabled = 122;
    static constexpr zk_uint32 kLabelSelected = 126;
    static constexpr zk_int32 kMessageTimeSetting = 4;
    static constexpr zk_float32 kDefaultMessageSeconds = 5.0f;
    static constexpr zk_int32 kDisabledSound = 100000025;
    static constexpr zk_uint32 kMessageCapacity = 128;
    // Pressed bits of the front end's input: decide, cancel, and left and right (high word).
    static constexpr zk_uint64 kDecideBit = 0x10000ull;
    static constexpr zk_uint64 kCancelBit = 0x20000ull;
    static constexpr zk_uint64 kLeftBit = 0x8ull << 32;
    static constexpr zk_uint64 kRightBit = 0x10ull << 32;
    static constexpr zk_uint32 kClickBit = 0x2000;

    explicit FeSceneBloodMassage(FeManager* manager = nullptr);
    ~FeSceneBloodMassage() override;

    FeLayoutSceneLinked* GetScene() override { return GetLayoutScene(); }
    void Update(zk_float32 dt) override;

    void OpenPlain(const zk_wchar* text);
    void OpenOwn(const zk_wchar* text, zk_int32 messageId, zk_int32 ratingCount);
    void OpenRead(const zk_wchar* text, zk_int32 messageId, zk_int32 ratingCount);
    void CloseWindow();
    // The given mode is current and the window is not closed.
    bool IsOpen(zk_int32 mode) const { return m_mode == mode && m_state != kClosed; }

    zk_int32 GetState() const { return m_state; }
    zk_int32 GetMode() const { return m_mode; }
    zk_int32 GetResult() const { return m_result; }
    zk_int32 GetMessageId() const { return m_messageId; }
    zk_float32 GetTimer() const { return m_timer; }
    bool IsFirstChoiceSelected() const { return m_firstSelected; }
    void SetAutoClose(bool on) { m_autoClose = on; }
    bool HoldsMenuState() const { return m_category.Holds(); }

    // Button holders and the parts under them.
    static const FrontendEx::ComponentPath& FirstChoicePath();
    static const FrontendEx::ComponentPath& DeclinePath();
    static const FrontendEx::ComponentPath& OkPath();

private:
    void OpenRating(zk_int32 mode, const zk_wchar* text, zk_int32 messageId, zk_int32 ratingCount);
    void SetRatingPartsVisible(bool visible);
    void SelectFirst(bool first);
    void UpdateOpen(zk_float32 dt);
    void Commit();
    FeManager* Manager() const;
    FrontendEx::SceneObjProxy At(const FrontendEx::ComponentPath& path) { return FrontendEx::SceneObjProxy(this, path); }

    FeManager* m_manager;
    zk_int32 m_state = kClosed;
    zk_int32 m_mode = kModeNone;
    zk_int32 m_result = kResultOk;
    zk_float32 m_timer = 0.0f;
    bool m_autoClose = true;
    zk_int32 m_messageId = 0;
    bool m_firstSelected = false;
    MenuStateCategoryHolder m_category;
};
