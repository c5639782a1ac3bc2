// A layout leaf that shows one wide string in an authored text box: the box's font, size,
// spacings, colour and alignment, an optional shadow, marquee scrolling of a text wider than the
// box (after a 3 s pause, 15 design units per second times the speed factor, starting over once
// the whole text and 2 units have passed), and clipping to the active mask level. It draws in
// the second (text) pass through the current render context.
//
// Contract: main thread only. The field shows either a text its caller keeps alive
// (SetTextReference) or its own copy (SetTextCopy, the box's default text), held in one buffer on
// the allocator it was made with (the application's string heap); the destructor frees it there.
// Measuring lays the text out once (linear in its length); the other operations are O(1).
#pragma once

#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FloRecords.h"

class FeLayoutFile;

class FeComponentTextField : public FeComponentLinked {
public:
    static constexpr zk_uint32 kKind = FloRecords::kKindText;
    // The marquee: seconds of pause, then units per second.
    static constexpr float kScrollPause = 3.0f;
    static constexpr float kScrollRate = 15.0f;

    // textAllocator: where the own copies go (null: the application's string heap).
    explicit FeComponentTextField(ZKKR::ZKAllocator* textAllocator = nullptr);
    ~FeComponentTextField() override;
    FeComponentTextField(const FeComponentTextField&) = delete;
    FeComponentTextField& operator=(const FeComponentTextField&) = delete;

    // From the builder: keeps the record (a text box of file), takes its colour and the file's
    // frame rate, and shows a copy of the box's default text when it has one.
    void Initialize(const FeLayoutFile* file, const zk_uint8* record);

    bool IsHidden() const override { return m_hidden != 0; }
    void SetHidden(bool hidden) override { m_hidden = hidden ? 1 : 0; }
    void GetTextBox(const zk_uint8*& record, zk_uint32& kind) const override;
    // ((right - left) × parent m00, (bottom - top) × parent m11).
    void GetSize(float& width, float& height) const override;
    FeComponentLinked* FindByPath(const zk_uint32* path, zk_uint32 length) override;
    // Null shows the empty string.
    void SetTextReference(const zk_wchar* text) override;
    // Shows a copy of at most length characters of text.
    void SetTextCopy(const zk_wchar* text, zk_uint32 length) override;
    void SetTextColour(zk_uint8 r, zk_uint8 g, zk_uint8 b, zk_uint8 a) override;
    // Width with the box's font, size and letter spacing; 0 without a record or font.
    float MeasureTextWidth(const zk_wchar* text) const override;
    // Bounds within the field's width and 2048 high; false without a record or font.
    bool MeasureTextRect(const zk_wchar* text, float rect[4]) const override;
    float GetScrollTime() const override { return m_scrollTime; }
    bool IsScrollDone(float extraSeconds) const override;
    void SetSpeed(float speed) override { m_speed = speed; }
    void Update(float frames, zk_uint8 changeFlags, const FeMatrix34& parentMatrix) override;
    void DrawTexts() override;

    const zk_wchar* GetText() const { return m_text; }
    // Packed ARGB.
    zk_uint32 GetColour() const { return m_colour; }
    bool NeedsScroll() const { return m_needsScroll != 0; }
    float GetMeasuredWidth() const { return m_measuredWidth; }
    zk_uint32 GetBufferLength() const { return m_bufferLength; }
    const FloTextBox* GetRecord() const { return m_hasRecord ? &m_box : nullptr; }

private:
    // Makes the own buffer hold length characters and a terminator (a new block when the length
    // differs, given back only after the copy so the text may come from the old one); fill writes
    // the characters. On failure shows the empty string with no buffer.
    template <class Fill>
    void ShowCopy(zk_uint32 length, Fill fill);
    void FreeBuffer();
    void RecomputeScroll();
    // Lays text out on a measuring drawer with the box's font, size and letter spacing (inField:
    // also its line height and layout option 8, within the field's width); false without a
    // record or font.
    bool Measure(const zk_wchar* text, bool inField, float rect[4]) const;

    ZKKR::ZKAllocator* m_textAllocator;
    FloTextBox m_box{};
    bool m_hasRecord = false;
    zk_wchar* m_buffer = nullptr;
    zk_uint32 m_bufferLength = 0;
    const zk_wchar* m_text;
    float m_scrollTime = 0.0f;
    float m_measuredWidth = -1.0f;
    float m_framesPerSecond = 30.0f;
    float m_startOffset = 0.0f;
    float m_speed = 1.0f;
    zk_uint32 m_colour = 0xFFFFFFFFu;
    FeMatrix34 m_parent = FeMatrix34::Identity();
    zk_uint8 m_needsScroll = 0;
    zk_uint8 m_hidden = 0;
};
