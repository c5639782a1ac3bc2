// The title's long-text scene (layout scene 5 of the title binder): a list of text pages in a
// scrolling text box with a scroll bar, and either two agreement buttons that stay greyed until
// the player has scrolled to the end (agree mode) or one acknowledge button. The title flow opens
// it and reads its state: 5 after the first button, 6 after the other.
//
// Contract: main thread only. The pages are copied into the scene's own buffer on each redraw,
// so the caller's texts need only live through Open. At most kMaxPages pages and
// kBufferCapacity - 1 characters are ever shown; a page without a line feed or without height is
// left out. Without a layout Open answers false and nothing is drawn. O(pages) per redraw.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"
#include "Title/Source/Game/FrontEnd/FeMenuInput.h"
#include "Title/Source/Game/FrontEnd/FeSceneBase.h"

class FeComponentBase;
class FeScrollBar;
class FeWarehouseBase;

// One shown page: its text and, packed in one word, its line count (low 16 bits) and its height
// (high 16 bits).
struct PolicyPageEntry {
    const zk_wchar* text = nullptr;
    zk_uint32 lineAndHeight = 0;
    zk_uint32 GetLines() const { return lineAndHeight & 0xFFFFu; }
    zk_int32 GetHeight() const { return static_cast<zk_int32>(lineAndHeight >> 16); }
};

class FeSceneTitleUserPolicy : public FeSceneBase {
public:
    // States.
    static constexpr zk_int32 kIdle = 0;
    static constexpr zk_int32 kReading = 1;
    static constexpr zk_int32 kChoosing = 3;
    static constexpr zk_int32 kClosing = 4;
    static constexpr zk_int32 kFinishedFirst = 5;
    static constexpr zk_int32 kFinishedOther = 6;
    // Modes: acknowledge shows one button; any other value two agreement buttons.
    static constexpr zk_int32 kModeAgree = 0;
    static constexpr zk_int32 kModeAcknowledge = 1;
    static constexpr zk_int32 kMaxPages = 64;
    static constexpr zk_uint32 kBufferCapacity = 10240;
    static constexpr zk_int32 kTotalMargin = 48;
    static constexpr zk_int32 kWheelStep = 24;
    static constexpr zk_int32 kHeldStep = 8;
    // Layout objects.
    static constexpr zk_uint32 kRootId = 17010051;
    static constexpr zk_uint32 kTextBoxId = 17010048;
    static constexpr zk_uint32 kSecondTextId = 17010047;
    static constexpr zk_uint32 kPromptId = 17010049;
    static constexpr zk_uint32 kHeaderId = 17010050;
    static constexpr zk_uint32 kButtonAreaId = 17010020;
    static constexpr zk_uint32 kAgreeButtonsId = 17010018;
    static constexpr zk_uint32 kFirstButtonId = 17010013;
    static constexpr zk_uint32 kSecondButtonId = 17010012;
    static constexpr zk_uint32 kSingleButtonsId = 17010019;
    static constexpr zk_uint32 kSingleButtonId = 17010016;
    static constexpr zk_uint32 kButtonInnerId = 17010011;
    static constexpr zk_uint32 kButtonInnerPartId = 17010010;
    static constexpr zk_uint32 kTextId = 99990002;
    static constexpr zk_uint32 kScrollBaseId = 99991506;
    static constexpr zk_uint32 kScrollFrameId = 99991507;
    static constexpr zk_uint32 kScrollThumbId = 99991509;
    static constexpr zk_uint32 kScrollBodyId = 99991508;
    static constexpr zk_uint32 kScrollTopId = 99991510;
    static constexpr zk_uint32 kScrollBottomId = 99991511;
    // Animations.
    static constexpr zk_uint32 kLabelEnabled = 112;
    static constexpr zk_uint32 kLabelDisabled = 122;
    // Held action bits (the game's input state) that scroll up or down.
    static constexpr zk_int32 kUpActions[2] = {33, 18};
    static constexpr zk_int32 kDownActions[2] = {34, 19};

    // What one frame's scrolling reads.
    struct ScrollInput {
        zk_uint8 wheelUp = 0;
        zk_uint8 wheelDown = 0;
        zk_uint8 upHeld = 0;
        zk_uint8 downHeld = 0;
    };

    FeSceneTitleUserPolicy();
    ~FeSceneTitleUserPolicy() override;

    // The base close, then the scene rests hidden with empty texts and its text box measured.
    void Close() override;
    void OnDetach(ZKKR::ZKAllocator* allocator) override;
    void Update(zk_float32 dt) override;

    // Shows the pages in the mode; false without a layout.
    bool Open(const std::vector<std::u16string>& pages, zk_int32 mode);
    // Hides the scene and releases its input and scroll bar (nothing while already hidden).
    void Finish();

    // Rebuilds the page table from the pages, the total height and the shown text.
    void LayOutTexts(const std::vector<std::u16string>& pages);
    // Refills the buffer from the scroll position.
    void Redraw();
    // One frame of scrolling from the input; true once the end of the text is in view.
    bool ApplyScroll(const ScrollInput& input);
    // The first button (cursor 0) or the other; ends the choosing.
    void Decide(zk_int32 cursor);

    zk_int32 GetState() const { return m_state; }
    zk_int32 GetMode() const { return m_mode; }
    zk_int32 GetPosition() const { return m_position; }
    zk_int32 GetTotalHeight() const { return m_totalHeight; }
    zk_int32 GetVisibleHeight() const { return m_visibleHeight; }
    zk_uint32 GetPageCount() const { return m_pages.size(); }
    const PolicyPageEntry& GetPage(zk_uint32 index) const { return m_pages[index]; }
    const zk_wchar* GetBuffer() const { return m_buffer; }
    bool AreButtonsEnabled() const { return m_buttonsEnabled != 0; }
    zk_int32 GetCursor() const { return m_cursor; }
    // 0 none, 1 the first button, 2 the other.
    zk_int32 GetChoice() const { return m_choice; }
    // How far the text box was moved down from its base position.
    zk_float32 GetTextOffset() const { return m_textOffset; }

protected:
    // The scene has its layout.
    virtual bool HasLayout() const { return IsAttached(); }
    // The height the text box lays the text out at (0 without a text box).
    virtual zk_int32 MeasureTextHeight(const zk_wchar* text) const;
    // The text box's height (0 without one).
    virtual zk_float32 ReadTextBoxHeight() const;
    // This frame's scroll input (wheel, held keys and end marks).
    virtual ScrollInput ReadScrollInput();
    // This frame's menu input while choosing.
    virtual FeMenuInput ReadChoiceInput();
    // The layout's animation 104 still plays.
    virtual bool IsClosePlaying() const;

private:
    bool Scroll();
    void SetButtonsEnabled(bool on);
    void HandleChoiceInput(const FeMenuInput& input);
    void ReleaseParts();
    FeComponentBase* TextBox() const;
    FeComponentBase* FindPath(const zk_uint32* ids, zk_uint32 count) const;

    zk_int32 m_state = kIdle;
    std::unique_ptr<FeWarehouseBase> m_warehouse;
    zk_int32 m_position = 0;
    zk_int32 m_totalHeight = 0;
    zk_int32 m_visibleHeight = 0;
    zk_wchar m_buffer[kBufferCapacity] = {};
    // The pages' texts, owned so the table's pointers stay valid while the scene shows them.
    std::vector<std::u16string> m_texts;
    ZKUT::ZKFixedVector<PolicyPageEntry, kMaxPages> m_pages;
    zk_float32 m_textX = 0.0f;
    zk_float32 m_textY = 0.0f;
    zk_float32 m_textOffset = 0.0f;
    std::unique_ptr<FeScrollBar> m_scrollBar;
    zk_int32 m_mode = kModeAgree;
    zk_int32 m_cursor = 0;
    zk_int32 m_choice = 0;
    zk_uint8 m_buttonsEnabled = 0;
};
