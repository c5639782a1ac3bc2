// Range data of the three types over any text: the first bytes choose the limits, the step, the
// starting value, the display scale, a step count and a slider position; the rest is the text
// (UTF-16 units) handed to SetValueFromString. The objects live on the stack, so no GUI heap is needed. The stored value always lies in [minimum, maximum], and the text form and
// the slider position never fail afterwards.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "GuiFramework/TGUIRangeData.h"

namespace GuiRangeDataFuzz {

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    zk_uint32 Word() {
        zk_uint32 value = 0;
        for (int i = 0; i < 4 && size > 0; ++i, ++data, --size) value |= static_cast<zk_uint32>(*data) << (8 * i);
        return value;
    }
    zk_float32 Real() {
        const zk_uint32 bits = Word();
        zk_float32 value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
};

template <class T>
void Check(GuiFramework::TGUIRangeData<T>& data, const zk_wchar* text, zk_int32 steps, zk_int32 position) {
    data.SetValueFromString(text);
    if (!(data.value >= data.minimum && data.value <= data.maximum)) std::abort();
    ZKTX::ZKWString out(ZKTX::GetStringSystemAllocator());
    data.GetValueString(out);
    zk_int32 low = 0, high = 0;
    data.GetSliderRange(low, high);
    if (low != 0 || high < 0 || high > 65535) std::abort();
    const zk_int32 shown = data.GetSliderPosition();
    if (shown < 0 || shown > 65535) std::abort();
    data.SetSliderPosition(shown);
    if (!(data.value >= data.minimum && data.value <= data.maximum)) std::abort();
    // Any step count either way, plain and fast, and any position.
    data.StepValue(steps, static_cast<zk_uint32>(position & 1));
    if (!(data.value >= data.minimum && data.value <= data.maximum)) std::abort();
    data.SetSliderPosition(position);
    if (!(data.value >= data.minimum && data.value <= data.maximum)) std::abort();
    data.GetValueString(out);
}

}  // namespace GuiRangeDataFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using GuiFramework::TGUIRangeData;
    GuiRangeDataFuzz::Reader in{data, size};
    const zk_uint32 kind = in.Word() % 3u;
    const zk_uint32 a = in.Word(), b = in.Word(), stepBits = in.Word(), start = in.Word();
    zk_float32 scale = in.Real();
    const zk_int32 steps = static_cast<zk_int32>(in.Word()), position = static_cast<zk_int32>(in.Word());
    // Any scale, but a NaN one is replaced: nothing creates it and it says nothing new.
    if (std::isnan(scale)) scale = 1.0f;
    std::vector<zk_wchar> text;
    while (in.size >= 2) {
        text.push_back(static_cast<zk_wchar>(in.data[0] | (in.data[1] << 8)));
        in.data += 2;
        in.size -= 2;
    }
    text.push_back(0);
    if (kind == 0) {
        const zk_int32 x = static_cast<zk_int32>(a), y = static_cast<zk_int32>(b);
        const zk_int32 low = x < y ? x : y, high = x < y ? y : x;
        const zk_int32 step = static_cast<zk_int32>(stepBits & 0x7FFFFFFFu) | 1;
        TGUIRangeData<zk_int32> range(high, low, static_cast<zk_int32>(start), step, low, scale);
        GuiRangeDataFuzz::Check(range, text.data(), steps, position);
    } else if (kind == 1) {
        const zk_uint32 low = a < b ? a : b, high = a < b ? b : a;
        TGUIRangeData<zk_uint32> range(high, low, start, stepBits | 1u, low, scale);
        GuiRangeDataFuzz::Check(range, text.data(), steps, position);
    } else {
        zk_float32 x, y, step;
        std::memcpy(&x, &a, sizeof x);
        std::memcpy(&y, &b, sizeof y);
        std::memcpy(&step, &stepBits, sizeof step);
        if (!std::isfinite(x)) x = 0.0f;
        if (!std::isfinite(y)) y = 1.0f;
        step = std::fabs(step);
        if (!(step > 0.0f) || !std::isfinite(step)) step = 0.5f;
        const zk_float32 low = x < y ? x : y, high = x < y ? y : x;
        zk_float32 value;
        std::memcpy(&value, &start, sizeof value);
        TGUIRangeData<zk_float32> range(high, low, value, step, low, scale);
        GuiRangeDataFuzz::Check(range, text.data(), steps, position);
    }
    return 0;
}
