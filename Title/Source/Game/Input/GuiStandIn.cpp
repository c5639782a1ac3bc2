#include "Title/Source/Game/Input/GuiStandIn.h"

#include <algorithm>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"

namespace GuiStandIn {
GuiStandInAnswers*& Answers() {
    static GuiStandInAnswers* answers = nullptr;
    return answers;
}
void Record(const GuiFramework::GuiDrawRecord& record) {
    if (GuiStandInAnswers* answers = Answers()) answers->RecordDraw(record);
}
}  // namespace GuiStandIn

void SetGuiStandInAnswers(GuiStandInAnswers* answers) { GuiStandIn::Answers() = answers; }

GuiRootWindow* GetGuiRootWindow() {
    static GuiFramework::GuiStandInSystem system;
    static GuiRootWindow root{&system, nullptr, nullptr, nullptr};
    const GuiStandInAnswers* answers = GuiStandIn::Answers();
    root.timerSystem = answers != nullptr ? answers->TimerSystem() : nullptr;
    return answers == nullptr || answers->HasGui() ? &root : nullptr;
}

namespace GuiFramework {

ZKKR::ZKAllocator* GuiStandInSystem::GetAllocator() const {
    const GuiStandInAnswers* answers = GuiStandIn::Answers();
    ZKKR::ZKAllocator* heap = answers != nullptr ? answers->GuiAllocator() : nullptr;
    return heap != nullptr ? heap : GetSystemHeapAllocator();
}

bool GuiStandInSystem::BeginText(const GuiStandInFont& font) {
    const GuiStandInAnswers* answers = GuiStandIn::Answers();
    if (answers != nullptr && !answers->FontUsable()) return false;
    m_textFont = &font;
    return true;
}

void GuiStandInSystem::MeasureText(const zk_wchar* text, zk_int32 count, zk_float32& width, zk_float32& height) const {
    width = 0.0f;
    height = m_textFont != nullptr ? static_cast<zk_float32>(m_textFont->height) : 0.0f;
    if (m_textFont == nullptr || text == nullptr) return;
    const GuiStandInAnswers* answers = GuiStandIn::Answers();
    for (zk_int32 i = 0; i < count; ++i) width += answers != nullptr ? answers->GlyphWidth(text[i]) : 10.0f;
    width *= m_textFont->scaleX;
}

void GuiStandInSystem::DrawChar(zk_float32 x, zk_float32 y, zk_wchar unit, zk_uint32 colour) {
    GuiStandIn::Record({GuiDrawRecord::kChar, x, y, 0.0f, 0.0f, colour, false, unit});
}

void GuiStandInSystem::SetClipRect(zk_float32 left, zk_float32 top, zk_float32 right, zk_float32 bottom) {
    GuiStandIn::Record({GuiDrawRecord::kClip, left, top, right, bottom, 0u, false, 0});
}

void GuiStandInSystem::FillRect(zk_float32 left, zk_float32 top, zk_float32 right, zk_float32 bottom, zk_uint32 colour,
                         bool blend) {
    GuiStandIn::Record({GuiDrawRecord::kFill, left, top, right, bottom, colour, blend, 0});
}

void GuiStandInSystem::DrawLine(zk_float32 x0, zk_float32 y0, zk_float32 x1, zk_float32 y1, zk_uint32 colour) {
    GuiStandIn::Record({GuiDrawRecord::kLine, x0, y0, x1, y1, colour, false, 0});
}

zk_uint32 GuiStandInSystem::GetColour(zk_int32 number) const { return number == 3 ? kSelectionColour : 0xFFFFFFFFu; }

zk_float32 GuiStandInSystem::GetMetric(zk_int32 number) const {
    switch (number) {
        case 5: return kLineGap;
        case 8:
        case 10: return kMarginX;
        case 9:
        case 11: return kMarginY;
        default: return 0.0f;
    }
}

GuiStandInWidget::GuiStandInWidget(const char* name) : m_name(name != nullptr ? name : "") {
    if (GuiStandInAnswers* answers = GuiStandIn::Answers()) answers->RecordWidgetCreated(this);
}

GuiStandInWidget::~GuiStandInWidget() {
    if (GuiStandInAnswers* answers = GuiStandIn::Answers()) answers->RecordWidgetDestroyed(this);
}

bool GuiStandInWidget::Create(GuiRootWindow* parent, zk_int16 left, zk_int16 top, zk_int16 right, zk_int16 bottom,
                       zk_uint32 style, zk_uint32 exStyle) {
    const GuiStandInAnswers* answers = GuiStandIn::Answers();
    if (parent == nullptr || (answers != nullptr && !answers->WindowsBornAlive())) return false;
    m_root = parent;
    m_x = left;
    m_y = top;
    m_width = right - left;
    m_height = bottom - top;
    m_style = style;
    m_exStyle = exStyle;
    m_flags |= kAliveBit;
    return Setup();
}

void GuiStandInWidget::Release() {
    if (--m_references != 0) return;
    OnDestroy();
    delete this;
}

void GuiStandInWidget::OnDestroy() {
    if (m_root != nullptr) {
        if (m_root->focus == this) m_root->focus = nullptr;
        if (m_root->capture == this) m_root->capture = nullptr;
    }
    Detach();
}

void GuiStandInWidget::SetRect(zk_int32 x, zk_int32 y, zk_int32 width, zk_int32 height) {
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    OnLayoutChanged();
}

void GuiStandInWidget::SetFocus() {
    if (m_root == nullptr || m_root->focus == this) return;
    GuiStandInWidget* previous = m_root->focus;
    m_root->focus = this;
    if (previous != nullptr) previous->OnKillFocus();
    OnSetFocus();
}

void GuiStandInWidget::KillFocus() {
    if (!HasFocus()) return;
    m_root->focus = nullptr;
    OnKillFocus();
}

bool GuiStandInWidget::CaptureMouse() {
    if (m_root == nullptr) return false;
    m_root->capture = this;
    return true;
}

void GuiStandInWidget::ReleaseMouse() {
    if (HasCapture()) m_root->capture = nullptr;
}

void GuiStandInWidget::ClampScroll(ScrollAxis& axis) {
    const zk_int32 last = std::max(axis.minimum, axis.maximum - std::max(axis.page, 1) + 1);
    axis.position = std::clamp(axis.position, axis.minimum, last);
}

void GuiStandInWidget::SetScrollRange(zk_int32 axis, zk_int32 minimum, zk_int32 maximum, zk_int32 page) {
    ScrollAxis& scroll = m_scroll[axis & 1];
    scroll.minimum = minimum;
    scroll.maximum = maximum;
    scroll.page = page;
    ClampScroll(scroll);
}

void GuiStandInWidget::SetScrollPos(zk_int32 axis, zk_int32 position) {
    ScrollAxis& scroll = m_scroll[axis & 1];
    scroll.position = position;
    ClampScroll(scroll);
}

}  // namespace GuiFramework
