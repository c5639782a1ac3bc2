// The HUD's key guide (HUD slot 6): the prompt of the event point the player stands at, with its
// button glyph, shown as it appears (102), with an alternative text while the prompt changes
// (123, then 103), in its usable (124) or dimmed (125) look, and closed (104). While its texts
// show, menu-state category 2 (guide) is active. Its two text elements keep a plain and a blanked
// copy of their text (the blanked one with the button glyph replaced by a blank) so the glyphs can
// be switched off and on without the texts being asked again.
//
// Contract: main thread only; every operation is O(text length) at most. The manager given (null:
// the game's, found on use) receives the menu-state switches. Texts are copied, at most 127
// characters each.
#pragma once

#include "Title/Source/Game/FrontEnd/FeSceneBase.h"
#include "Title/Source/Game/FrontEnd/MenuStateCategoryHolder.h"

class FeManager;

class FeSceneGuide : public FeSceneBase {
public:
    static constexpr zk_uint32 kLabelAlternative = 123;
    static constexpr zk_uint32 kLabelUsable = 124;
    static constexpr zk_uint32 kLabelDimmed = 125;
    // Elements: the two texts, the texts shown beside them, their glyph children, and the frame.
    static constexpr zk_uint32 kMainText = 1080002;
    static constexpr zk_uint32 kAltText = 1080001;
    static constexpr zk_uint32 kButtonText = 1080003;
    static constexpr zk_uint32 kSubText = 1080004;
    static constexpr zk_uint32 kFrame = 1080005;
    static constexpr zk_uint32 kChild = 1080006;
    static constexpr zk_int32 kCategory = 2;  // key-guide texts, and the menu-state category
    static constexpr zk_int32 kButtonTextId = 708;
    static constexpr zk_uint32 kTextCapacity = 128;
    // What the text elements are aligned by: the blanked copy keeps its place behind the blank.
    static constexpr zk_int32 kAlignPlain = 1;
    static constexpr zk_int32 kAlignBlanked = 2;

    explicit FeSceneGuide(FeManager* manager = nullptr) : m_manager(manager) {}
    ~FeSceneGuide() override;

    // Set-up: the scene rests; the button text gets its label, the sub text is emptied and every
    // text element with its glyph child is switched on.
    void Close() override;
    // Tracks the end of the current animation: the side texts empty, and an alternative text
    // moves into the main element as the guide settles at 103. Nothing when dt is 0.
    void Update(zk_float32 dt) override;

    // The prompt's key-guide text (when it exists) appears; flag 0 hides the side texts.
    void ShowGuide(zk_int32 textId, zk_int32 flag);
    // The prompt changes to another text: shown in the alternative element during 123, then in the
    // main one. Flag 0 hides the sub and button texts.
    void ShowGuideAlt(zk_int32 textId, zk_int32 flag);
    // Usable (124) or dimmed (125) look; waits while the guide animates (the caller asks every
    // frame), and is not played while closed or when the look is already the current label.
    void ApplyRequest(bool shown);
    void CloseGuide();
    // Shows the blanked (flag set) or plain copies in both text elements.
    void SetGuideTexts(zk_uint8 flag);
    void SetTextsHidden(bool hidden);

    bool IsShown() const { return m_currentLabel != kLabelDimmed && m_hidden == 0; }
    bool IsClosed() const { return m_currentLabel == kLabelDisappear; }
    zk_uint32 GetCurrentLabel() const { return m_currentLabel; }
    bool IsAnimating() const { return m_animating != 0; }
    bool AreTextsHidden() const { return m_hidden != 0; }
    bool IsBlankGlyph() const { return m_blankGlyph != 0; }
    // The text the guide shows: the main element's copy (blanked or plain), empty while the guide
    // is closed or not shown.
    const zk_wchar* GetShownText() const;
    // The plain and blanked copies of the main (kMainText) or alternative (kAltText) element; null
    // for another element.
    const zk_wchar* GetPlainCopy(zk_uint32 element) const;
    const zk_wchar* GetBlankedCopy(zk_uint32 element) const;
    // The alignment mode last chosen for the element's text and the width it measured.
    zk_int32 GetAlignMode(zk_uint32 element) const;
    zk_float32 GetMeasuredWidth(zk_uint32 element) const;

private:
    struct TextCopies {
        zk_wchar plain[kTextCapacity] = {};
        zk_wchar blanked[kTextCapacity] = {};
        zk_int32 alignMode = kAlignPlain;
        zk_float32 width = 0.0f;
    };
    // Index 0 the main element, 1 the alternative one; -1 for another.
    static zk_int32 CopyIndex(zk_uint32 element);
    void WriteText(zk_uint32 element, const zk_wchar* text);
    void ShowCopy(zk_uint32 element);
    // What a guide that leaves its current label puts back: the alternative text into the main
    // element after 123, the texts hidden after 125.
    void Restore();
    void PlayGuideLabel(zk_uint32 label);
    FeManager* Manager() const;

    FeManager* m_manager;
    zk_uint32 m_currentLabel = kLabelDisappear;
    zk_wchar m_altText[kTextCapacity] = {};
    zk_uint8 m_hidden = 1;
    zk_uint8 m_animating = 0;
    zk_wchar m_mainText[kTextCapacity] = {};
    zk_uint8 m_blankGlyph = 0;
    MenuStateCategoryHolder m_category;
    TextCopies m_copies[2];
};
