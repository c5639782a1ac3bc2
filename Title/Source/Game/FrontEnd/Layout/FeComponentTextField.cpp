/*
 * Text setters converge on RecomputeScroll, which measures the current text and decides whether it
 * scrolls. Update then stores the parent matrix and advances the scroll time, and DrawTexts turns
 * box, matrix and time into one draw request for the current render context. Sizes and in-field
 * measuring read the matrix kept by the last Update, identity before the first. Scrolling needs
 * the record and the animate flag in place before a text is set, because setting a text is what
 * triggers the measurement.
 */
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextField.h"

#include <algorithm>
#include <cmath>

#include "Framework/Source/Draw/System/TextDrawer.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Game/FrontEnd/Layout/IFeRenderContext.h"

namespace FeComponentTextFieldDetail {

// Stands in wherever there is no text, so m_text is never null and can be read without a check. It
// is not allocator memory and never becomes m_buffer, so it is never freed.
const zk_wchar kEmpty[1] = {0};

// Draw flags of a text box.
constexpr zk_uint16 kAlignBits = 0x03;
constexpr zk_uint16 kLayoutOption8 = 0x04;
// A draw flag, unrelated to the inherited flag of the same value: InheritedDrawFlags turns
// inherited 0x40 into 0x08, so only the box's own flags can set this bit.
constexpr zk_uint16 kCentreMeasured = 0x40;
// Inherited flags a field reads.
constexpr zk_uint32 kAnimate = 0x01;
constexpr zk_uint32 kRightByHand = 0x10;

zk_uint32 Length(const zk_wchar* text) {
    zk_uint32 n = 0;
    if (text != nullptr) {
        while (text[n] != 0) ++n;
    }
    return n;
}

zk_uint32 Pack(zk_uint32 a, zk_uint32 r, zk_uint32 g, zk_uint32 b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// The inherited placement flags as draw-flag bits: 0x40 adds shadow, 0x02 the quarter turn, 0x04
// vertical centring.
zk_uint32 InheritedDrawFlags(zk_uint32 inherited) {
    zk_uint32 flags = 0;
    if ((inherited & 0x40) != 0) flags |= 0x08;
    if ((inherited & 0x02) != 0) flags |= 0x10;
    if ((inherited & 0x04) != 0) flags |= 0x20;
    return flags;
}

}  // namespace FeComponentTextFieldDetail

FeComponentTextField::FeComponentTextField(ZKKR::ZKAllocator* textAllocator)
    : m_textAllocator(textAllocator != nullptr ? textAllocator : GetHeapAllocator(kAppHeapString)),
      m_text(FeComponentTextFieldDetail::kEmpty) {}

FeComponentTextField::~FeComponentTextField() { FreeBuffer(); }

// Frees only the field's own copy. A text shown by reference stays on screen and stays its
// caller's, since m_text is reset only when it points at the buffer.
void FeComponentTextField::FreeBuffer() {
    if (m_buffer != nullptr && m_textAllocator != nullptr) m_textAllocator->Free(m_buffer);
    if (m_text == m_buffer) m_text = FeComponentTextFieldDetail::kEmpty;
    m_buffer = nullptr;
    m_bufferLength = 0;
}

void FeComponentTextField::Initialize(const FeLayoutFile* file, const zk_uint8* record) {
    if (record == nullptr) return;
    m_box = FloTextBox::Read(record);
    // Must be set before the default text is shown below: without it RecomputeScroll skips
    // measuring and the text would never scroll.
    m_hasRecord = true;
    m_colour = FeComponentTextFieldDetail::Pack(m_box.colour[3], m_box.colour[0], m_box.colour[1], m_box.colour[2]);
    if (file == nullptr) return;
    // A rate of 0 keeps the default of 30, because Update divides by this value.
    if (file->GetFramesPerSecond() != 0) m_framesPerSecond = static_cast<float>(file->GetFramesPerSecond());
    const char* text = m_box.textOffset != 0 ? file->GetString(m_box.textOffset) : nullptr;
    if (text == nullptr) return;
    zk_uint32 length = 0;
    while (text[length] != 0) ++length;
    // The file's 8-bit text, each byte widened to one character.
    ShowCopy(length, [text](zk_wchar* out, zk_uint32 n) {
        // The cast through an unsigned byte prevents sign extension where char is signed: 0xE9
        // becomes 0x00E9 and not 0xFFE9.
        for (zk_uint32 i = 0; i < n; ++i) out[i] = static_cast<zk_wchar>(static_cast<zk_uint8>(text[i]));
        return n;
    });
}

template <class Fill>
void FeComponentTextField::ShowCopy(zk_uint32 length, Fill fill) {
    zk_wchar* target = m_buffer;
    // Equal length reuses the block in place, so fill may be reading from the very buffer it
    // writes. Any other length gets a new block, shorter texts included.
    if (length != m_bufferLength || m_buffer == nullptr) {
        target = nullptr;
        // The bound keeps (length + 1) * sizeof(zk_wchar) at or below 0x7FFFFFFF, so the byte
        // count cannot wrap to a small allocation.
        if (m_textAllocator != nullptr && length < 0x7FFFFFFFu / sizeof(zk_wchar)) {
            target = static_cast<zk_wchar*>(m_textAllocator->Allocate((length + 1) * sizeof(zk_wchar)));
        }
        if (target == nullptr) {
            // Nothing half-shown: the empty string, no buffer, and the next copy allocates again.
            FreeBuffer();
            m_text = FeComponentTextFieldDetail::kEmpty;
            RecomputeScroll();
            return;
        }
    }
    const zk_uint32 written = fill(target, length);
    // fill may stop early at the source's terminator. Its count never exceeds length, so this
    // index stays inside the length + 1 characters. m_bufferLength still records the requested
    // length, which is what the next reuse test compares.
    target[written] = 0;
    if (target != m_buffer) {
        zk_wchar* old = m_buffer;
        m_buffer = target;
        m_bufferLength = length;
        if (old != nullptr) m_textAllocator->Free(old);
    }
    m_text = m_buffer;
    RecomputeScroll();
}

// Keeps an existing own buffer allocated though it is no longer shown; a later copy of the same
// length writes into it again.
void FeComponentTextField::SetTextReference(const zk_wchar* text) {
    m_text = text != nullptr ? text : FeComponentTextFieldDetail::kEmpty;
    RecomputeScroll();
}

void FeComponentTextField::SetTextCopy(const zk_wchar* text, zk_uint32 length) {
    ShowCopy(length, [text](zk_wchar* out, zk_uint32 n) {
        zk_uint32 i = 0;
        // The source may be the buffer itself: copying forwards within it is safe.
        for (; text != nullptr && i < n && text[i] != 0; ++i) out[i] = text[i];
        return i;
    });
}

void FeComponentTextField::SetTextColour(zk_uint8 r, zk_uint8 g, zk_uint8 b, zk_uint8 a) {
    using FeComponentTextFieldDetail::Pack;
    if (!m_hasRecord) {
        m_colour = Pack(a, r, g, b);
        return;
    }
    // Tints the authored colour and not the current one, so repeated calls do not darken it step
    // by step. A box channel of 128 tinted by 128 gives 128 * 128 / 255 = 64; tinting by 255
    // restores the authored value.
    auto scale = [](zk_uint32 box, zk_uint32 by) { return std::min<zk_uint32>(255, box * by / 255); };
    m_colour = Pack(m_box.colour[3] * static_cast<zk_uint32>(a) / 255, scale(m_box.colour[0], r),
                    scale(m_box.colour[1], g), scale(m_box.colour[2], b));
}

void FeComponentTextField::GetTextBox(const zk_uint8*& record, zk_uint32& kind) const {
    record = m_hasRecord ? m_box.record : nullptr;
    kind = kKind;
}

void FeComponentTextField::GetSize(float& width, float& height) const {
    if (!m_hasRecord) {
        width = height = 0.0f;
        return;
    }
    width = static_cast<float>(m_box.right - m_box.left) * m_parent.m[0][0];
    height = static_cast<float>(m_box.bottom - m_box.top) * m_parent.m[1][1];
}

// A text field has no children, so the path must end here: either its length is 1 or its next id
// is 0. An id of 0 never matches.
FeComponentLinked* FeComponentTextField::FindByPath(const zk_uint32* path, zk_uint32 length) {
    if (path == nullptr || length < 1 || path[0] == 0 || !m_hasRecord || path[0] != m_box.lookupId) return nullptr;
    return (length == 1 || path[1] == 0) ? this : nullptr;
}

bool FeComponentTextField::Measure(const zk_wchar* text, bool inField, float rect[4]) const {
    // Cleared first so that each failing return leaves an empty rectangle, which MeasureTextRect
    // passes on to its caller.
    rect[0] = rect[1] = rect[2] = rect[3] = 0.0f;
    if (!m_hasRecord) return false;
    TextDrawer measurer;
    if (!measurer.Initialize(nullptr) || !measurer.Begin(m_box.fontId, nullptr)) return false;
    // The text itself is measured: the shadow a draw may add is not part of its width.
    measurer.SetShadow(false);
    measurer.SetSize(static_cast<float>(m_box.size));
    measurer.SetLetterSpacing(static_cast<float>(m_box.letterSpacing));
    TextDrawerRect r;
    if (inField) {
        // Spacing is added to the font size to get the line step: size 20 with spacing 4 gives 24.
        measurer.SetLineHeight(static_cast<float>(m_box.size) + static_cast<float>(m_box.lineSpacing));
        measurer.SetLayoutOption8((m_box.flags & FeComponentTextFieldDetail::kLayoutOption8) != 0);
        float width = 0.0f, height = 0.0f;
        // This width includes the parent's horizontal scale, so in-field results change with the
        // matrix from the last Update, while the plain measurement below does not depend on it.
        GetSize(width, height);
        r = measurer.MeasureTextInWidth(text, width, TextDrawer::kMeasureArea);
    } else {
        r = measurer.MeasureText(text);
    }
    measurer.End();
    rect[0] = r.left;
    rect[1] = r.top;
    rect[2] = r.right;
    rect[3] = r.bottom;
    return true;
}

float FeComponentTextField::MeasureTextWidth(const zk_wchar* text) const {
    float rect[4];
    if (!Measure(text, false, rect)) return 0.0f;
    return rect[2] - rect[0];
}

bool FeComponentTextField::MeasureTextRect(const zk_wchar* text, float rect[4]) const {
    float r[4];
    const bool measured = Measure(text, true, r);
    if (rect != nullptr) std::copy(r, r + 4, rect);
    return measured;
}

// Done once the distance moved reaches the measured width, equality included. With width 132 and
// speed 1 that is 132 / 15 = 8.8 s after the pause, 11.8 s in total. Update resets the time at the
// same threshold, so extraSeconds lets a caller ask ahead of that restart.
bool FeComponentTextField::IsScrollDone(float extraSeconds) const {
    return !(m_measuredWidth > (m_scrollTime + extraSeconds - kScrollPause) * kScrollRate * m_speed);
}

// Restarts the marquee from its pause on every text change, even when the new text equals the old
// one. Texts of at most one character are not measured and keep a width of -1.
void FeComponentTextField::RecomputeScroll() {
    m_scrollTime = 0.0f;
    m_measuredWidth = -1.0f;
    m_needsScroll = 0;
    SetPlaying(false);
    if ((m_inheritedFlags & FeComponentTextFieldDetail::kAnimate) == 0 || !m_hasRecord ||
        FeComponentTextFieldDetail::Length(m_text) <= 1) {
        return;
    }
    m_measuredWidth = MeasureTextWidth(m_text);
    // Compares in unscaled box units; the absolute value covers a box whose right edge lies left
    // of its left edge. A text 130 wide in a box of 100 scrolls, and its stored width becomes 132
    // with the gap.
    if (m_measuredWidth > std::fabs(static_cast<float>(m_box.right - m_box.left))) {
        m_needsScroll = 1;
        SetPlaying(true);
        m_startOffset = 0.0f;
        m_measuredWidth += 2.0f;
    }
}

void FeComponentTextField::Update(float frames, zk_uint8, const FeMatrix34& parentMatrix) {
    // Stored before the early return so that GetSize and in-field measuring stay current for
    // hidden or still fields. The marquee clock, in contrast, stands still while the field is
    // hidden or its alpha is 0.
    m_parent = parentMatrix;
    if (m_hidden != 0 || (m_colour >> 24) == 0 || m_needsScroll == 0 ||
        (m_inheritedFlags & FeComponentTextFieldDetail::kAnimate) == 0) {
        return;
    }
    // Converts elapsed frames to seconds: 60 frames at 30 per second add 2.
    m_scrollTime += frames / m_framesPerSecond;
    // After the pause the text moves until all of it and the gap have passed, then starts over.
    if (m_scrollTime >= kScrollPause && m_measuredWidth <= (m_scrollTime - kScrollPause) * kScrollRate * m_speed) {
        m_scrollTime = 0.0f;
    }
    SetPlaying(true);
}

void FeComponentTextField::DrawTexts() {
    using namespace FeComponentTextFieldDetail;
    if (m_hidden != 0 || (m_colour >> 24) == 0 || !m_hasRecord) return;
    IFeRenderContext* context = FeLayoutSystem::GetCurrentRenderContext();
    if (context == nullptr) return;
    const FeMatrix34& world = m_parent;
    // Only the matrix's diagonal and translation are used, so rotation and skew do not affect the
    // box. With left 10, scale 2 and translation 5 the edge lands at 25.
    float left = static_cast<float>(m_box.left) * world.m[0][0] + world.m[0][3];
    const float right = static_cast<float>(m_box.right) * world.m[0][0] + world.m[0][3];
    const float top = static_cast<float>(m_box.top) * world.m[1][1] + world.m[1][3];
    const float bottom = static_cast<float>(m_box.bottom) * world.m[1][1] + world.m[1][3];
    // Font size and spacings take one uniform factor, the mean of both scales: 2 and 1 give 1.5,
    // so size 20 draws at 30.
    const float scale = (world.m[0][0] + world.m[1][1]) * 0.5f;

    zk_uint32 flags = m_box.flags;
    if (m_needsScroll != 0 && (m_inheritedFlags & kAnimate) != 0) {
        if (m_scrollTime >= kScrollPause) {
            // Five seconds in, at speed 1, the text has moved (5 - 3) * 15 = 30 units. Only the
            // left edge shifts; the right edge stays put.
            const float moved = (m_scrollTime - kScrollPause) * kScrollRate * m_speed;
            if (m_measuredWidth > moved) left = left - moved + m_startOffset;
        }
    } else if ((m_inheritedFlags & kRightByHand) != 0) {
        const float width = MeasureTextWidth(m_text);
        // The box is rebuilt from its right edge and the authored alignment bits are replaced by
        // 1. With right at 300 and a text 110 wide, left becomes 200; widths up to 10 put left on
        // right. A scrolling field never takes this branch.
        left = right - std::max(width - 10.0f, 0.0f);
        flags = (flags & ~static_cast<zk_uint32>(kAlignBits)) | 1u;
    }
    flags |= InheritedDrawFlags(m_inheritedFlags);

    FeTextDraw draw;
    draw.fontId = m_box.fontId;
    draw.box[0] = left;
    draw.box[1] = top;
    draw.box[2] = right;
    draw.box[3] = bottom;
    draw.text = m_text;
    draw.size = static_cast<float>(m_box.size) * scale;
    draw.letterSpacing = static_cast<float>(m_box.letterSpacing) * scale;
    draw.lineSpacing = static_cast<float>(m_box.lineSpacing) * scale;
    draw.colour = m_colour;
    draw.flags = flags;
    draw.fitFlags = m_fitFlags;
    if ((flags & kCentreMeasured) != 0) {
        float measured[4];
        // Half the spare height: a box 40 high and a text 24 high give 8. The value is negative
        // when the text is taller, and draw keeps its default offset when measuring fails.
        if (MeasureTextRect(m_text, measured)) draw.verticalOffset = ((bottom - top) - (measured[3] - measured[1])) * 0.5f;
    }
    context->DrawText(draw);
}
