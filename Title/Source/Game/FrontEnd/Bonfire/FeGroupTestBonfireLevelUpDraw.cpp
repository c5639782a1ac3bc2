// The level-up page in its scene: the ten buttons and their states, the captions, the rows, the
// currency lines, the derived cells and the pointer targets, all found through
// FeBonfireLevelUpLayout's parts.
#include <cstdio>

#include "Title/Source/Game/FrontEnd/Bonfire/FeBonfireLevelUpLayout.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeGroupTestBonfireLevelUp.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/FeHeapSet.h"
#include "Title/Source/Game/FrontEnd/FeMenuInput.h"
#include "Title/Source/Game/FrontEnd/FeObjectButtonEx.h"

namespace FeBonfireLevelUpDraw {

using FrontendEx::ComponentPath;
using FrontendEx::SceneObjProxy;
using Layout = FeBonfireLevelUpLayout;

// Everything drawn here goes through a short-lived SceneObjProxy made from the scene and a part
// path, so the class keeps no pointers to parts beyond what its buttons were given. OnOpenBegin
// makes the buttons, fills in captions and values, then sets the button states; DrawOpening later
// adds the title and the opening animation. HandleInput tries the pointer first, through
// LayoutTargets, and redraws when it was handled. Coloured values all pass through WriteValue. A
// non-null m_buttons[0] stands for the whole set of buttons being there, which holds because
// CreateButtons fills the array completely or empties it again.
constexpr zk_int32 kCommon = 0;
constexpr zk_uint32 kButtonFlags = 64;
constexpr zk_uint32 kOpenAnimation = 102;
// The longest 32-bit integer, -2147483648, needs 12 elements with its terminator, so integers are
// never cut. A very large real is cut by snprintf at 23 characters and still terminated.
constexpr zk_int32 kTextCapacity = 24;

// The header text parts of the scene.
const ComponentPath& HeaderPart(zk_int32 n) {
    static const ComponentPath kHeaders[2] = {
        ComponentPath{99992700, 99992710, 99992720, SceneObjProxy::kCaptionId},
        ComponentPath{99992700, 99992710, 99992715, SceneObjProxy::kCaptionId},
    };
    // The mask keeps the index inside the two-entry table: 2 gives entry 0 again, 3 gives entry 1.
    return kHeaders[n & 1];
}

// Formats in narrow characters and widens them one by one, which is enough because digits and the
// minus sign are plain ASCII. The array reference fixes the buffer size at compile time, so a
// shorter buffer does not compile.
void WriteInteger(zk_wchar (&text)[kTextCapacity], zk_int32 value) {
    char narrow[kTextCapacity];
    std::snprintf(narrow, sizeof(narrow), "%d", value);
    for (zk_int32 i = 0; i < kTextCapacity; ++i) text[i] = static_cast<zk_wchar>(narrow[i]);
}

// Keeps one decimal even for whole numbers: 7 becomes "7.0" and 12.34 becomes "12.3".
void WriteReal(zk_wchar (&text)[kTextCapacity], zk_float32 value) {
    char narrow[kTextCapacity];
    std::snprintf(narrow, sizeof(narrow), "%0.1f", static_cast<double>(value));
    for (zk_int32 i = 0; i < kTextCapacity; ++i) text[i] = static_cast<zk_wchar>(narrow[i]);
}

// The animations that WriteValue takes as naming a colour child. A container resting on another
// one, such as 102, has no such child to write to.
bool IsColour(zk_uint32 animation) { return animation == 103 || animation == 152 || animation == 153; }

}  // namespace FeBonfireLevelUpDraw

// ---- Pointer targets

zk_int32 FeGroupTestBonfireLevelUp::LayoutTargets::HitTestRows(zk_float32 x, zk_float32 y) {
    using namespace FeBonfireLevelUpDraw;
    // The first row hit wins, so where two row buttons overlap the lower number is returned.
    for (zk_int32 n = 0; n < kConfirmItem; ++n)
        if (SceneObjProxy(m_scene, Layout::FindPart(Layout::kRowButton, n)).HitTest(x, y)) return n;
    // The result uses the same numbering as m_buttons, with kConfirmItem for the confirm button
    // and -1 for a miss, so callers must test for -1 before indexing.
    return HitsConfirmButton(x, y) ? kConfirmItem : -1;
}

// Tells only that some row's arrow was hit, not which one; the row has to come from a separate
// test such as HitTestRows.
bool FeGroupTestBonfireLevelUp::LayoutTargets::HitsIncreaseArrow(zk_float32 x, zk_float32 y) {
    using namespace FeBonfireLevelUpDraw;
    for (zk_int32 n = 0; n < kConfirmItem; ++n)
        if (SceneObjProxy(m_scene, Layout::FindPart(Layout::kIncreaseArrow, n)).HitTest(x, y)) return true;
    return false;
}

bool FeGroupTestBonfireLevelUp::LayoutTargets::HitsDecreaseArrow(zk_float32 x, zk_float32 y) {
    using namespace FeBonfireLevelUpDraw;
    for (zk_int32 n = 0; n < kConfirmItem; ++n)
        if (SceneObjProxy(m_scene, Layout::FindPart(Layout::kDecreaseArrow, n)).HitTest(x, y)) return true;
    return false;
}

bool FeGroupTestBonfireLevelUp::LayoutTargets::HitsConfirmButton(zk_float32 x, zk_float32 y) {
    using namespace FeBonfireLevelUpDraw;
    // Looks at the position alone. m_confirmState plays no part, so a hit is reported even while
    // the page cannot confirm.
    return SceneObjProxy(m_scene, Layout::FindPart(Layout::kConfirmButton)).HitTest(x, y);
}

// ---- Buttons

FeGroupTestBonfireLevelUp::~FeGroupTestBonfireLevelUp() { DestroyButtons(); }

bool FeGroupTestBonfireLevelUp::CreateButtons(ZKKR::ZKAllocator* allocator) {
    using namespace FeBonfireLevelUpDraw;
    // False covers both a missing scene or allocator and buttons that already exist. Refusing the
    // second case keeps a repeated call from overwriting live pointers.
    if (m_scene == nullptr || m_scene->GetScene() == nullptr || m_buttons[0] != nullptr || allocator == nullptr)
        return false;
    for (zk_int32 n = 0; n < kItemCount; ++n) {
        const ComponentPath path =
            n < kConfirmItem ? Layout::FindPart(Layout::kRowButton, n) : Layout::FindPart(Layout::kConfirmButton);
        FeComponentBase* part = SceneObjProxy(m_scene, path).Get();
        m_buttons[n] = FeObjectBase::Create<FeObjectButtonEx>(allocator, n, 0u, static_cast<zk_uint32>(n), nullptr,
                                                              part, nullptr, nullptr, nullptr);
        if (m_buttons[n] == nullptr) {
            // The heap must be recorded before the clean-up, since DestroyButtons frees nothing
            // while m_buttonHeap is null. If button 3 fails, buttons 0 to 2 are destroyed and the
            // null slot is skipped.
            m_buttonHeap = allocator;
            DestroyButtons();
            return false;
        }
        m_buttons[n]->SetButtonFlags(kButtonFlags);
    }
    // Remembered because the buttons have to go back to the allocator that made them, whatever
    // allocator a later release passes in.
    m_buttonHeap = allocator;
    // The confirm button begins closed and in the same state that ApplyButtonStates gives it while
    // m_confirmState is 2.
    m_buttons[kConfirmItem]->PlayClose();
    m_buttons[kConfirmItem]->SetState(FeObjectBase::kStateAppearing);
    return true;
}

void FeGroupTestBonfireLevelUp::DestroyButtons() {
    // Taken by reference so that the null reaches the array and not a copy. With the slots and the
    // heap cleared, a second call does nothing, which matters because both ReleaseItems and the
    // destructor come here.
    for (FeObjectButtonEx*& button : m_buttons) {
        if (button != nullptr && m_buttonHeap != nullptr) FeObjectBase::Destroy(m_buttonHeap, button);
        button = nullptr;
    }
    m_buttonHeap = nullptr;
}

// Null means either an index out of range or buttons that have not been created.
FeObjectButtonEx* FeGroupTestBonfireLevelUp::GetButton(zk_int32 n) const {
    return n >= 0 && n < kItemCount ? m_buttons[n] : nullptr;
}

void FeGroupTestBonfireLevelUp::ApplyButtonStates() {
    if (m_buttons[0] == nullptr) return;
    // An empty input and a frame time of zero let each button's Update run right after its new
    // state without passing on time or key presses.
    const FeMenuInput none;
    for (zk_int32 n = 0; n < kItemCount; ++n) {
        FeObjectButtonEx* button = m_buttons[n];
        // At most one button is focused, and a cursor outside the range focuses none. For the
        // confirm button this is only a first choice: with the cursor on it and m_confirmState at
        // 2, the focused state is replaced below.
        zk_int32 state = n == m_cursor ? FeObjectBase::kStateFocused : FeObjectBase::kStateNormal;
        // The confirm button stays in state 2 while the page cannot confirm.
        if (n == kConfirmItem && m_confirmState == 2) state = FeObjectBase::kStateAppearing;
        button->SetState(state);
        button->Update(0.0f, none);
    }
}

void FeGroupTestBonfireLevelUp::ReleaseItems(ZKKR::ZKAllocator* allocator) {
    (void)allocator;
    // The allocator argument is not needed, as DestroyButtons uses the heap recorded by
    // CreateButtons.
    DestroyButtons();
}

// ---- Opening and input

void FeGroupTestBonfireLevelUp::OnOpenBegin() {
    // With buttons already present the whole opening is skipped, drawing included, so a repeated
    // call changes nothing.
    if (m_scene == nullptr || m_scene->GetScene() == nullptr || m_buttons[0] != nullptr) return;
    if (!CreateButtons(GetFeDynamicAllocator())) return;
    DrawCaptions();
    // Without a player the page still gets its captions and buttons; only the values are left
    // undrawn.
    if (m_player != nullptr) {
        DrawAttributes();
        DrawDerivedValues();
    }
    ApplyButtonStates();
    SetUpIconHelp(m_scene);
}

void FeGroupTestBonfireLevelUp::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    // The input is const, so the bits to be hidden from the base group are cleared in a copy.
    FeMenuInput passed = input;
    if (!suspended && m_scene != nullptr) {
        LayoutTargets targets(m_scene);
        // When the pointer has handled the frame, the low four bits of all three masks are cleared
        // so the base group does not act on them as well: a pressed mask of 0x13 goes on as 0x10.
        // Higher bits pass through.
        if (HandlePointer(input, targets)) {
            passed.pressed &= ~0xFu;
            passed.repeat &= ~0xFu;
            passed.held &= ~0xFu;
            Redraw();
        }
    }
    // Runs in every case, also when suspended or without a scene; the input is then passed on
    // unchanged.
    FeGroupBase::HandleInput(frameTime, suspended, passed);
}

// ---- Drawing

void FeGroupTestBonfireLevelUp::WriteValue(const FrontendEx::ComponentPath& part, const zk_wchar* text,
                                           zk_int32 colour) {
    using namespace FeBonfireLevelUpDraw;
    // The part is a container with a separate text child per colour, so the text must go to the
    // child that matches the container's animation. Colour 152 plays 152 and writes the child for
    // 152. Colour 0 plays nothing and writes the child of whatever animation is current.
    SceneObjProxy container(m_scene, part);
    zk_uint32 pick = static_cast<zk_uint32>(colour);
    if (colour != 0)
        container.Frame.PlayAnimation(pick, 0, 0.0f);
    else
        pick = container.Frame.GetCurrentAnimation();
    // Reached by colour 0 on a container that is not on a colour animation, and by a colour
    // outside the three. In both cases the text goes to the kColourEqual child.
    if (!IsColour(pick)) pick = kColourEqual;
    SceneObjProxy(m_scene, Layout::ColourChildPath(part, static_cast<zk_int32>(pick))).Text.SetText(text);
}

void FeGroupTestBonfireLevelUp::DrawCaptions() {
    using namespace FeBonfireLevelUpDraw;
    if (m_scene == nullptr) return;
    for (zk_int32 n = 0; n < Layout::kCaptionCount; ++n)
        SceneObjProxy(m_scene, Layout::TextPath(Layout::FindPart(Layout::kCaption, n)))
            .Text.SetTextId(Layout::CaptionText(n));
    SceneObjProxy(m_scene, Layout::TextPath(Layout::FindPart(Layout::kConfirmLabel)))
        .Text.SetTextId(Layout::ConfirmLabelText());
}

void FeGroupTestBonfireLevelUp::DrawTitle() {
    using namespace FeBonfireLevelUpDraw;
    if (m_scene == nullptr) return;
    for (zk_int32 n = 0; n < 2; ++n) SceneObjProxy(m_scene, HeaderPart(n)).Text.SetTextId(GetShownHeaders()[n]);
    SceneObjProxy(m_scene, Layout::TextPath(Layout::FindPart(Layout::kTitle))).Text.SetTextId(m_config.title);
}

void FeGroupTestBonfireLevelUp::DrawAttributes() {
    using namespace FeBonfireLevelUpDraw;
    if (m_scene == nullptr || m_player == nullptr) return;
    zk_wchar text[kTextCapacity];
    // Runs over kItemCount rows, one more than the row buttons tested by HitTestRows, which stop
    // before kConfirmItem.
    for (zk_int32 r = 0; r < kItemCount; ++r) {
        const RowView row = GetRow(r);
        SceneObjProxy(m_scene, Layout::TextPath(Layout::FindPart(Layout::kRowName, r)))
            .Text.SetTextId(FeTextId{kCommon, row.nameText});
        SceneObjProxy(m_scene, Layout::TextPath(Layout::FindPart(Layout::kRowArrow, r)))
            .Text.SetTextId(Layout::ArrowText());
        WriteInteger(text, row.current);
        // Colour 0 leaves the current value in the colour it has; only the new value follows
        // row.colour.
        WriteValue(Layout::FindPart(Layout::kRowCurrent, r), text, 0);
        WriteInteger(text, row.next);
        WriteValue(Layout::FindPart(Layout::kRowNew, r), text, row.colour);
    }
    const CurrencyView currency = GetCurrencyLines();
    WriteInteger(text, currency.first);
    WriteValue(Layout::FindPart(Layout::kCurrencyLine1), text, 0);
    const ComponentPath second = Layout::FindPart(Layout::kCurrencyLine2);
    // What currency.second holds depends on the kind: an amount for kNumber, but a text id for
    // kMaxedText, so it must not be printed without looking at secondKind.
    switch (currency.secondKind) {
        case CurrencyView::kNumber:
            WriteInteger(text, currency.second);
            WriteValue(second, text, currency.secondColour);
            break;
        case CurrencyView::kMaxedText: {
            // Held in a named local so that the pointer from c_str stays valid through WriteValue.
            const ZKTX::ZKWString maxed = FeTextId{kCommon, currency.second}.ToString();
            WriteValue(second, maxed.c_str(), currency.secondColour);
            break;
        }
        case CurrencyView::kEmpty:
            WriteValue(second, u"", 0);
            break;
    }
}

void FeGroupTestBonfireLevelUp::DrawDerivedValues() {
    using namespace FeBonfireLevelUpDraw;
    if (m_scene == nullptr || m_player == nullptr) return;
    zk_wchar text[kTextCapacity];
    for (zk_int32 column = 0; column < 3; ++column) {
        for (zk_int32 row = 0; row < 13; ++row) {
            // GetDerivedCell takes column then row, while the FindPart calls below take row then
            // column. Swapping them would compile without complaint. An absent cell is skipped
            // entirely, so its parts keep what they had.
            const DerivedCellView cell = GetDerivedCell(column, row);
            if (!cell.present) continue;
            SceneObjProxy(m_scene, Layout::FindPart(Layout::kDerivedMarker, row, column))
                .Visible.SetVisible(cell.marked);
            SceneObjProxy(m_scene, Layout::TextPath(Layout::FindPart(Layout::kDerivedName, row, column)))
                .Text.SetTextId(FeTextId{kCommon, cell.nameText});
            SceneObjProxy(m_scene, Layout::TextPath(Layout::FindPart(Layout::kDerivedArrow, row, column)))
                .Text.SetTextId(Layout::ArrowText());
            // Cells carry their values as reals. For a whole-number cell the cast drops the
            // fraction, so 7.9 is shown as 7, while a real cell shows 7.9.
            if (cell.isReal)
                WriteReal(text, cell.current);
            else
                WriteInteger(text, static_cast<zk_int32>(cell.current));
            WriteValue(Layout::FindPart(Layout::kDerivedCurrent, row, column), text, 0);
            if (cell.isReal)
                WriteReal(text, cell.next);
            else
                WriteInteger(text, static_cast<zk_int32>(cell.next));
            WriteValue(Layout::FindPart(Layout::kDerivedNew, row, column), text, cell.colour);
        }
    }
}

// Leaves out the title and the button states; a change of cursor or m_confirmState needs
// ApplyButtonStates too.
void FeGroupTestBonfireLevelUp::Redraw() {
    DrawCaptions();
    DrawAttributes();
    DrawDerivedValues();
}

void FeGroupTestBonfireLevelUp::DrawOpening() {
    if (m_scene == nullptr) return;
    // Played on the scene's own frame control, not on a single part.
    m_scene->GetFrameCtrl().PlayAnimation(FeBonfireLevelUpDraw::kOpenAnimation, 0, 0.0f);
    DrawTitle();
    ApplyButtonStates();
}
