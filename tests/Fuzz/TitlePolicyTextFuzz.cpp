// Lays out policy text pages built from the bytes in the title's long-text scene and scrolls it:
// a visible height, then pages split at 0xFF bytes (any characters, with or without line feeds,
// empty, more than 64, longer than the buffer), then one scroll input per remaining byte. The
// scene measures 10 units per line feed. The page table never passes 64 entries, the buffer is
// terminated within its capacity and holds a run of whole pages, and the position stays within
// [visible - total, 0].
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Title/Source/Game/FrontEnd/Title/FeSceneTitleUserPolicy.h"

namespace TitlePolicyTextFuzz {

class Scene : public FeSceneTitleUserPolicy {
public:
    zk_float32 box = 0.0f;

protected:
    bool HasLayout() const override { return true; }
    zk_int32 MeasureTextHeight(const zk_wchar* text) const override {
        zk_int32 lines = 1;
        for (const zk_wchar* c = text; *c != 0; ++c)
            if (*c == u'\n') ++lines;
        return lines * 10;
    }
    zk_float32 ReadTextBoxHeight() const override { return box; }
    ScrollInput ReadScrollInput() override { return ScrollInput{}; }
    FeMenuInput ReadChoiceInput() override { return FeMenuInput{}; }
    bool IsClosePlaying() const override { return false; }
};

}  // namespace TitlePolicyTextFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace TitlePolicyTextFuzz;
    if (size < 2 || size > 65536) return 0;
    Scene* scene = new Scene();
    scene->box = static_cast<zk_float32>(static_cast<std::int16_t>(data[0] | data[1] << 8));
    scene->Close();
    std::vector<std::u16string> pages(1);
    std::size_t at = 2;
    // Bytes 0xFE give a run of 0xFF0 letters, so the buffer limit is reachable from small inputs.
    for (; at < size && data[at] != 0xFD; ++at) {
        if (data[at] == 0xFF)
            pages.emplace_back();
        else if (data[at] == 0xFE)
            pages.back().append(0xFF0, u'x');
        else
            pages.back().push_back(data[at] == 0x0A ? u'\n' : static_cast<char16_t>(data[at]));
    }
    scene->LayOutTexts(pages);
    for (; at < size; ++at) {
        const std::uint8_t b = data[at];
        FeSceneTitleUserPolicy::ScrollInput input;
        input.wheelUp = b & 1;
        input.wheelDown = (b >> 1) & 1;
        input.upHeld = (b >> 2) & 1;
        input.downHeld = (b >> 3) & 1;
        scene->ApplyScroll(input);
        const zk_int32 lowest = scene->GetVisibleHeight() - scene->GetTotalHeight();
        if (scene->GetPosition() > 0 || (lowest < 0 && scene->GetPosition() < lowest)) std::abort();
    }
    if (scene->GetPageCount() > FeSceneTitleUserPolicy::kMaxPages) std::abort();
    std::size_t length = 0;
    while (length < FeSceneTitleUserPolicy::kBufferCapacity && scene->GetBuffer()[length] != 0) ++length;
    if (length >= FeSceneTitleUserPolicy::kBufferCapacity) std::abort();
    // Whole pages only: the buffer is a run of the table's pages.
    bool whole = length == 0;
    for (zk_uint32 first = 0; !whole && first < scene->GetPageCount(); ++first) {
        std::u16string run;
        for (zk_uint32 i = first; i < scene->GetPageCount() && run.size() < length; ++i) run += scene->GetPage(i).text;
        whole = run == std::u16string(scene->GetBuffer(), length);
    }
    if (!whole) std::abort();
    delete scene;
    return 0;
}
