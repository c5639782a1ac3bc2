// Hands arbitrary player ids and names (any length and content, UTF-16 units from the bytes) to
// the phantom-return notices and plays them on a HUD whose messages all read "[%s]": the name in
// each text shown is at most 31 units, holds no tag character, no control character and no
// surrogate outside a whole pair, and the message's brackets stay around it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Fixtures/MessageTexts.h"
#include "Title/Game/FrontEnd/support/FeGameHud.h"
#include "Title/Source/Game/Event/Result/EventPhantomReturn.h"

namespace PhantomReturnNameFuzzDetail {
class Notices : public EventPhantomReturn {
public:
    Notices() : EventPhantomReturn(2) {}
    bool IsSessionActive() const override { return true; }
    FeManager* GetFrontEnd() const override { return frontEnd; }
    bool ReadModeRow(zk_uint8 mode, ModeRow* out) const override {
        out->modeClass = mode == 3 || mode == 4 ? 3 : 1;
        out->role = mode == 2 ? 0 : 1;
        out->byte8 = 0;
        return true;
    }
    void Remunerate(zk_int32 draw) override { (void)draw; }
    FeManager* frontEnd = nullptr;
};

void CheckName(const std::u16string& text) {
    if (text.size() > 31) std::abort();
    for (char16_t unit : text)
        if (unit == u'<' || unit == u'>' || unit == u'#' || unit < 0x20 || unit == 0x7F) std::abort();
    // Every surrogate is half of a pair: a lone one could pair with the message's own text.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool high = text[i] >= 0xD800 && text[i] <= 0xDBFF;
        const bool low = text[i] >= 0xDC00 && text[i] <= 0xDFFF;
        if (low) std::abort();
        if (high) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) std::abort();
            ++i;
        }
    }
}

// The texts shown since the last check.
void Check(const std::vector<std::u16string>& shown, std::size_t* checked) {
    for (; *checked < shown.size(); ++*checked) {
        const std::u16string& text = shown[*checked];
        if (text.size() < 2 || text.front() != u'[' || text.back() != u']') std::abort();
        CheckName(text.substr(1, text.size() - 2));
    }
}
}  // namespace PhantomReturnNameFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace PhantomReturnNameFuzzDetail;
    FeHudTest::ManagerWithHud front;
    if (!front.ready) std::abort();
    // After the front end, whose own texts they stand in front of.
    ZKTest::MessageTexts texts;
    for (zk_int32 id = 1222001; id <= 1222013; ++id) texts.Set(ShowMessageJob::kMessageCategory, id, u"[%s]");
    texts.Set(ShowMessageJob::kMessageCategory, EventPhantomReturn::kDualModeMessage, u"[%s]");
    const std::vector<std::u16string>& shown = front.hud.scenes.eventTexts;
    std::size_t checked = 0;
    Notices notices;
    notices.frontEnd = &front.manager;
    // Records: mode byte, flag byte, id length byte, name length byte, then the units.
    std::size_t at = 0;
    while (at + 4 <= size) {
        const zk_uint8 mode = data[at];
        const zk_uint8 flag = data[at + 1];
        const std::size_t idUnits = data[at + 2];
        const std::size_t nameUnits = data[at + 3];
        at += 4;
        std::vector<char16_t> units;
        while (units.size() < idUnits + nameUnits && at + 2 <= size) {
            units.push_back(static_cast<char16_t>(data[at] | (data[at + 1] << 8)));
            at += 2;
        }
        const std::size_t ids = idUnits < units.size() ? idUnits : units.size();
        units.push_back(0);
        const char16_t* id = units.data();
        const char16_t* name = units.data() + ids;
        notices.AddNotice(mode, id, static_cast<zk_int32>(ids), name, static_cast<zk_int32>(units.size() - 1 - ids), flag);
        if (notices.GetNoticeCount() > EventPhantomReturn::kNoticeCapacity) std::abort();
        if (notices.GetReportedCount() > EventPhantomReturn::kIdCapacity) std::abort();
        notices.Update(4.0f);
        Check(shown, &checked);
    }
    for (zk_int32 i = 0; i < 16; ++i) {
        notices.Update(4.0f);
        Check(shown, &checked);
    }
    return 0;
}
