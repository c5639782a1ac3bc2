// The common selection window: a message with one button, two options or no button at all,
// optionally counting down. It opens from a request, answers with a state and a result the caller
// polls, plays its frame's 102 on opening and 104 on closing, and holds menu-state category 4
// while up. The system message window is one of these built with keepRunning set: it stays shown
// and running while the game returns to the title.
//
// Contract: owned by the common operator and reused for every request; main thread only. The
// request's texts are borrowed while the window is open (texts by message id are the current
// repository's). The message goes into the window's own buffer, cut at its capacity; a timed
// message is a format from a message file, so only its integer conversions take the seconds left
// (the restricted formatter), never printf. A frame, button or text the layout lacks is skipped.
#pragma once

#include "Title/Source/Game/FrontEnd/Ex/FexScene.h"
#include "Title/Source/Game/FrontEnd/FeOperators.h"
#include "Title/Source/Game/FrontEnd/MenuStateCategoryHolder.h"

class FeManager;
class FeComponentBase;

class FeCommonSelectWindow : public FrontendEx::FexScene {
public:
    enum State : zk_int32 { kIdle = 0, kOpening = 1, kOpen = 2, kClosing = 3, kClosed = 4 };
    enum Kind : zk_int32 { kTwoOptions = 0, kOneButton = 1, kNoButton = 2 };
    enum Result : zk_int32 { kSingle = 0, kFirst = 1, kSecond = 2, kByCode = 3, kCancelled = 5 };

    static constexpr zk_uint32 kFrame = 80010018;
    static constexpr zk_uint32 kFrameAlt = 80010019;
    static constexpr zk_uint32 kFirstFlagElement = 80010012;
    static constexpr zk_uint32 kSecondFlagElement = 80010007;
    static constexpr zk_uint32 kThirdFlagElement = 99992544;
    static constexpr zk_uint32 kButtonBase = 80010006;
    static constexpr zk_uint32 kButtonArea = 80010017;
    static constexpr zk_uint32 kOptionArea = 80010015;
    static constexpr zk_uint32 kFirstButton = 80010011;
    static constexpr zk_uint32 kSecondButton = 80010010;
    static constexpr zk_uint32 kFirstLabel = 80010001;
    static constexpr zk_uint32 kSecondLabel = 80010002;
    static constexpr zk_uint32 kSingleArea = 80010016;
    static constexpr zk_uint32 kSingleButton = 80010013;
    static constexpr zk_uint32 kSingleLabel = 80010014;
    static constexpr zk_uint32 kMessageArea = 80010003;
    static constexpr zk_uint32 kNumber = 99992544;
    static constexpr zk_uint32 kCaption = 99990002;

    static constexpr zk_uint32 kLabelPlain = 112;
    static constexpr zk_uint32 kLabelAccent = 122;
    static constexpr zk_uint32 kLabelPressed = 108;
    static constexpr zk_uint32 kLabelUnderCursor = 126;
    static constexpr zk_int32 kMenuStateCategory = 4;
    static constexpr zk_int32 kReturnPhase = 4;
    static constexpr zk_int32 kCursorSound = 1;
    static constexpr zk_int32 kDecideSound = 2;
    static constexpr zk_int32 kCancelSound = 3;
    // The countdown ends once the seconds left fall below this, so the 0 shows for a moment.
    static constexpr zk_float32 kCountdownEnd = -0.1f;
    static constexpr zk_size_t kMessageCapacity = 1024;

    explicit FeCommonSelectWindow(bool keepRunning = false, FeManager* manager = nullptr)
        : m_keepRunning(keepRunning), m_manager(manager) {}
    ~FeCommonSelectWindow() override;

    void Open(const FeCommonSelectRequest& request);
    // The system message form: one button that cancel also presses.
    void OpenWithTexts(const zk_wchar* message, const zk_wchar* buttonText, zk_int32 number, zk_int32 accent);
    void SetCursor(zk_uint8 cursor);
    void CloseWindow();
    void Close() override;
    void Update(zk_float32 dt) override;

    zk_int32 GetState() const { return m_state; }
    zk_int32 GetResult() const { return m_result; }
    void ClearResult() { m_result = 0; }
    zk_int32 GetKind() const { return m_kind; }
    zk_uint8 GetCursor() const { return m_cursor; }
    bool IsCancelAllowed() const { return m_cancelAllowed != 0; }
    bool IsKeepRunning() const { return m_keepRunning; }
    bool HoldsMenuState() const { return m_category.Holds(); }
    // The frame in use is at label 104 (its close has started).
    bool IsAtCloseLabel() const;
    const zk_wchar* GetMessage() const { return m_message; }
    const FeCommonSelectRequest& GetRequest() const { return m_request; }

private:
    void Show(const FeCommonSelectRequest& request);
    void SetTexts(const FeCommonSelectRequest& request);
    void PlayCursorLabels();
    void Finish();
    FeComponentBase* FrameElement() const;
    FeComponentBase* Under(std::initializer_list<zk_uint32> path) const;
    FeManager* Manager() const;

    zk_int32 m_state = kIdle;
    zk_int32 m_result = 0;
    zk_int32 m_kind = kOneButton;
    MenuStateCategoryHolder m_category;
    zk_uint32 m_frameInUse = kFrame;
    zk_uint8 m_cursor = 1;
    zk_uint8 m_cancelAllowed = 0;
    bool m_keepRunning;
    FeManager* m_manager;
    zk_wchar m_message[kMessageCapacity] = {};
    FeCommonSelectRequest m_request;
};
