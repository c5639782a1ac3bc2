// Drives a slider and a scroll bar with arbitrary ranges, values, bar rectangles, window sizes and
// pointer messages at any 32-bit position, drawing both now and then. After every operation: the
// slider's value lies in its range; the scroll bar's page is 1..count, its position within
// [minimum, last], its fraction at most half a unit (0 when no drag runs), and a shown thumb
// lies inside the track between the end boxes, within the (never inverted) bar rectangle. At the end every GUI block is given back.
//
// Input: a groove-width byte, then operations of one kind byte and up to four 32-bit values taken
// little-endian from what follows (missing bytes read as 0).
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/GuiTestWindows.h"
#include "Fixtures/RecordingRender.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIScrollBarUtil.h"
#include "GuiFramework/GUISlider.h"

namespace GuiRangeControlsFuzz {

using namespace GuiFramework;

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool More() const { return at < size; }
    std::uint8_t Byte() { return at < size ? data[at++] : 0; }
    zk_int32 Int() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        return static_cast<zk_int32>(v);
    }
};

void Check(const GUISlider& slider) {
    if (slider.GetValue() < slider.GetRangeMin() || slider.GetValue() > slider.GetRangeMax()) std::abort();
}

void Check(const GUIScrollBarUtil& bar) {
    const zk_int64 count = static_cast<zk_int64>(bar.GetRangeMax()) - bar.GetRangeMin() + 1;
    if (count < 1 || bar.GetPageSize() < 1 || bar.GetPageSize() > count) std::abort();
    if (bar.GetPosition() < bar.GetRangeMin() || bar.GetPosition() > bar.GetMaxPosition()) std::abort();
    if (!(std::fabs(bar.GetFraction()) <= 0.5f)) std::abort();
    if (!bar.IsDragging() && bar.GetFraction() != 0.0f) std::abort();
    const TGUI_RECT<zk_int16>& rect = bar.GetBarRect();
    if (rect.right < rect.left || rect.bottom < rect.top) std::abort();
    TGUI_RECT<zk_int32> first{0, 0, 0, 0}, second{0, 0, 0, 0}, thumb{0, 0, 0, 0};
    bar.GetParts(first, second, thumb);
    if (thumb.IsEmpty()) return;
    if (thumb.left < rect.left || thumb.right > rect.right || thumb.top < rect.top || thumb.bottom > rect.bottom)
        std::abort();
    const bool vertical = bar.IsVertical();
    const zk_int32 trackStart = vertical ? first.bottom : first.right;
    const zk_int32 trackEnd = vertical ? second.top : second.left;
    const zk_int32 thumbStart = vertical ? thumb.top : thumb.left;
    const zk_int32 thumbEnd = vertical ? thumb.bottom : thumb.right;
    if (thumbStart < trackStart || thumbEnd > trackEnd) std::abort();
}

GUIMessage Message(zk_uint32 kind, zk_int32 x, zk_int32 y) {
    GUIMessage message{kind, GUIHT_CLIENT, GUIPointerState{}};
    message.payload.x = x;
    message.payload.y = y;
    return message;
}

void Run(Reader& in, ZKTest::GuiWindowTestSystem& system) {
    const zk_int16 width = static_cast<zk_int16>(12 + in.Byte());
    TGUIObjectPtr<GUISlider> slider(
        GUINew<GUISlider>(system.GetRootWindow(), GUIString(u"s"), GUIWindowCreateInfo{{0, 0, width, 40}, 0, 0}));
    TGUIObjectPtr<GUIScrollBarUtil> bar(GUINew<GUIScrollBarUtil>(1));
    if (!slider || !bar) std::abort();
    bar->SetBarRect(TGUI_RECT<zk_int32>{0, 0, 10, 95});
    constexpr zk_uint32 kPointerKinds[4] = {GUIMSG_LBUTTONDOWN, GUIMSG_MOUSEMOVE, GUIMSG_LBUTTONUP, GUIMSG_MOUSELEAVE};
    while (in.More()) {
        const std::uint8_t kind = in.Byte();
        switch (kind % 10) {
            case 0: {
                const zk_int32 a = in.Int(), b = in.Int();
                slider->SetRange(a, b);
                break;
            }
            case 1: {
                const zk_int32 v = in.Int();
                slider->SetValue(v, (kind & 0x10) != 0);
                break;
            }
            case 2: {
                const zk_int32 x = in.Int(), y = in.Int();
                slider->DispatchMessage(Message(kPointerKinds[(kind >> 4) & 3], x, y));
                break;
            }
            case 3: {
                const zk_int32 a = in.Int(), b = in.Int(), c = in.Int();
                bar->SetRange(GUIScrollRangeInfo{a, b, c});
                break;
            }
            case 4: bar->SetPosition(in.Int()); break;
            case 5: {
                const TGUI_POINT<zk_int32> p{in.Int(), in.Int()};
                switch ((kind >> 4) & 3) {
                    case 0: bar->OnLButtonDown(p); break;
                    case 1: bar->OnMouseMove(p); break;
                    case 2: bar->OnLButtonUp(p); break;
                    default: bar->OnMouseLeave(p); break;
                }
                break;
            }
            case 6: {
                const zk_int32 a = in.Int(), b = in.Int();
                bar->SetBarRect(TGUI_RECT<zk_int32>{static_cast<zk_int16>(a), static_cast<zk_int16>(a >> 16),
                                                    static_cast<zk_int16>(b), static_cast<zk_int16>(b >> 16)});
                break;
            }
            case 7: {
                const zk_int32 a = in.Int();
                slider->SetWindowPos(0, 0, static_cast<zk_int16>(a), static_cast<zk_int16>(a >> 16));
                break;
            }
            case 8: {
                ZKTest::RecordingRender render;
                GUIDrawContext context(&render);
                slider->Draw(context);
                bar->Draw(context);
                break;
            }
            default: system.Update(0.25f); break;
        }
        Check(*slider);
        Check(*bar);
    }
}

}  // namespace GuiRangeControlsFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace GuiFramework;
    ZKTest::GuiTestHeap heap;
    const zk_uint32 blocks = heap.BlockCount();
    {
        TGUIObjectPtr<ZKTest::GuiWindowTestSystem> system(GUINew<ZKTest::GuiWindowTestSystem>());
        if (!system->Initialize(TGUI_RECT<zk_int32>{0, 0, 800, 600})) std::abort();
        GuiRangeControlsFuzz::Reader in{data, size};
        GuiRangeControlsFuzz::Run(in, *system);
        system->Shutdown();
    }
    if (heap.BlockCount() != blocks) std::abort();
    return 0;
}
