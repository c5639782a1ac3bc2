// The item description box: an item's text (with an optional heading) in a box beside the menu,
// scrolled by the player while it is taller than the box; a text shorter than the box never
// scrolls, and setting the same text again keeps the scroll where it is.
//
// Contract: owned by the common operator; main thread only; O(1) per update plus one measure of
// the text. The text is borrowed while the box shows it.
#pragma once

#include "Title/Source/Game/FrontEnd/FeSceneBase.h"

class FeManager;
class FeComponentBase;

class FeCommonItemMenuInfo : public FeSceneBase {
public:
    static constexpr zk_uint32 kBox = 80030009;
    static constexpr zk_uint32 kBody = 80030008;
    static constexpr zk_uint32 kText = 80030006;
    static constexpr zk_uint32 kHeading = 80030007;
    static constexpr zk_uint32 kScrollBar = 80030010;
    static constexpr zk_uint32 kCaption = 99990002;
    static constexpr zk_uint32 kLabelMarksOff = 110;
    static constexpr zk_uint32 kLabelMarksOn = 111;
    static constexpr zk_int32 kShowSound = 100000015;
    static constexpr zk_int32 kHideSound = 100000023;
    static constexpr zk_int32 kScrollSpeedRow = 1;
    static constexpr zk_float32 kDefaultScrollSpeed = 60.0f;
    // Held bits that scroll the text down and up.
    static constexpr zk_uint64 kScrollDown = 0x100ull;
    static constexpr zk_uint64 kScrollUp = 0x200ull;
    static constexpr zk_float32 kRightOf = 600.0f;
    static constexpr zk_float32 kLeftPlace = -830.0f;
    static constexpr zk_float32 kRightPlace = -220.0f;
    static constexpr zk_float32 kNoSize = 1.1920929e-7f;

    explicit FeCommonItemMenuInfo(FeManager* manager = nullptr) : m_manager(manager) {}

    void Close() override;
    void Show();
    void Hide();
    void SetText(const zk_wchar* text);
    void SetTextWithHeading(const zk_wchar* heading, const zk_wchar* text);
    // 0: no scroll marks (110); 1: the marks (111).
    void SetScrollMarks(zk_int32 marks);
    void Place(zk_float32 x);
    bool Fits(const zk_wchar* text);
    void Update(zk_float32 dt) override;

    bool IsHidden() const { return m_hidden != 0; }
    zk_float32 GetScrollOffset() const { return m_scroll; }
    zk_float32 GetScrollSpeed() const { return m_scrollSpeed; }
    const zk_wchar* GetText() const { return m_text; }

protected:
    // The text's height in the text object, and the box's size from the scroll bar object.
    virtual zk_float32 MeasureTextHeight(const zk_wchar* text) const;
    virtual void GetBoxSize(zk_float32& width, zk_float32& height) const;

private:
    FeComponentBase* TextObject() const;
    FeManager* Manager() const;

    FeManager* m_manager;
    zk_uint8 m_hidden = 1;
    const zk_wchar* m_text = nullptr;
    zk_float32 m_boxWidth = 0.0f;
    zk_float32 m_boxHeight = 0.0f;
    zk_float32 m_boxX = 0.0f;
    zk_float32 m_boxY = 0.0f;
    zk_float32 m_scroll = 0.0f;
    zk_float32 m_textHeight = 0.0f;
    zk_float32 m_scrollSpeed = kDefaultScrollSpeed;
    FeComponentBase* m_scrollBar = nullptr;
};
