// Builds event window texts from arbitrary messages (their surrogates paired) and names (any
// length and content, UTF-16 units from the bytes) with every format kind and opens them as questions: no text is longer
// than the 127-character buffer, none is cut inside a surrogate pair, and as the messages here hold
// no tag characters, none reaches the front end with one (a name's are replaced).
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "Title/Source/Game/Event/Talk/EventWindowManager.h"
#include "Fixtures/MessageTexts.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"

namespace EventWindowTextFuzzDetail {
class Windows : public EventWindowManager {
public:
    FeManager* GetFrontEnd() const override { return frontEnd; }
    bool GetPlayerPosition(Vector4* out) const override {
        *out = {0.0f, 0.0f, 0.0f, 1.0f};
        return true;
    }
    zk_float32 GetCommonFloat(zk_int32 index) const override { return static_cast<zk_float32>(index); }
    bool IsOnlineSession() const override { return false; }
    void ReleaseCameraFocus() override {}
    FeManager* frontEnd = nullptr;
};


void Check(const std::u16string& text) {
    if (text.size() > static_cast<std::size_t>(EventWindowManager::kTextCapacity)) std::abort();
    for (char16_t unit : text)
        if (unit == u'<' || unit == u'>') std::abort();
    if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) std::abort();
}
}  // namespace EventWindowTextFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace EventWindowTextFuzzDetail;
    if (size < 2) return 0;
    // Byte 0: format kind; byte 1: message length in units; then the message's units, then the
    // name's units.
    const zk_uint8 formatKind = data[0] % 4;
    const std::size_t messageUnits = data[1];
    std::u16string message;
    std::u16string name;
    for (std::size_t at = 2; at + 1 < size; at += 2) {
        char16_t unit = static_cast<char16_t>(data[at] | (data[at + 1] << 8));
        if (message.size() < messageUnits) {
            // The message's surrogates come in whole pairs, so a text ending in a first half was cut.
            if (unit == u'<' || unit == u'>' || unit == 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) unit = u'x';
            message.push_back(unit);
            if (unit >= 0xD800 && unit <= 0xDBFF) message.push_back(0xDC00);
        } else {
            if (unit == 0) break;
            name.push_back(unit);
        }
    }
    ZKTest::MessageTexts texts;
    texts.Set(6, 1, message);
    texts.Set(8, 2, u"Key");
    texts.Set(12, 3, name);
    FeManager frontEnd;
    Windows windows;
    windows.frontEnd = &frontEnd;
    windows.Start();
    EventWindowTextSpec spec;
    spec.messageId = 1;
    spec.formatKind = formatKind;
    spec.argument = formatKind == 2 ? 2 : 42;
    spec.nameId = 3;
    EventWindowManager::Text text;
    if (windows.BuildText(spec, &text)) Check(std::u16string(text.c_str(), text.size()));
    // The question shows the manager's own text as its message.
    if (windows.OpenQuestion(spec)) Check(windows.GetText().c_str());
    return 0;
}
