// What the message pages' tests share: a scripted page host (texts by category, a composer that
// names the parts, recorded sounds and window requests) and a player-message service with written
// and read lists, installed while it lives.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Fixtures/FloTreeWriter.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/InGame/FeIngameMessagePageHost.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextField.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Game/Online/NetPlayerMessageService.h"

namespace FeIngameMessagePagesTest {

// Supplies what the message pages use outside themselves (texts, sounds, camera, message window,
// service and layout) from data a test sets. A test fills the host and service, builds a
// PageLayout from component ids, and runs frames with Step and Press. It then compares the host's
// log from Take, the service's recorded calls and the text found by TextAt. The host's actions
// share one log, so their order can be checked too. Strings are converted one character at a time,
// which suits ASCII only.
inline std::u16string U(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}
// Null gives an empty string, so a missing text can be logged like any other.
inline std::string A(const zk_wchar* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) out.push_back(static_cast<char>(*text));
    return out;
}

class ScriptedHost : public FeIngameMessagePageHost {
public:
    // count texts named "<category>:<n>" as the category's list positions.
    void SetList(zk_int32 category, zk_int32 count) {
        // A second call replaces the list, so a shorter one leaves no old entries behind.
        // SetList(3, 2) gives "3:0" and "3:1".
        lists[category].clear();
        for (zk_int32 n = 0; n < count; ++n)
            lists[category].push_back(U(std::to_string(category) + ":" + std::to_string(n)));
    }
    // Texts by id and lists by position are separate: this changes neither GetNthText nor
    // CountTexts.
    void SetText(zk_int32 category, zk_int32 id, const std::string& text) { texts[{category, id}] = U(text); }

    const zk_wchar* GetText(zk_int32 category, zk_int32 id) const override {
        auto it = texts.find({category, id});
        // The pointer goes into the map's own string and holds until that text is set again. A
        // missing text reads as empty, not null; HasText tells the two apart.
        return it != texts.end() ? it->second.c_str() : u"";
    }
    bool HasText(zk_int32 category, zk_int32 id) const override { return texts.count({category, id}) != 0; }
    const zk_wchar* GetNthText(zk_int32 category, zk_int32 n) const override {
        auto it = lists.find(category);
        if (it == lists.end() || n < 0 || n >= static_cast<zk_int32>(it->second.size())) return u"";
        return it->second[n].c_str();
    }
    zk_int32 CountTexts(zk_int32 category) const override {
        auto it = lists.find(category);
        return it != lists.end() ? static_cast<zk_int32>(it->second.size()) : 0;
    }
    // "t1/w1" or "t1/w1 c t2/w2" with the numbers (-1 and 255 for none), cut to the capacity.
    void ComposeMessage(zk_int16 t1, zk_int16 w1, zk_uint8 c, zk_int16 t2, zk_int16 w2, zk_wchar* out,
                        zk_size_t capacity) const override {
        std::string text;
        if (t1 >= 0) text = std::to_string(t1) + "/" + std::to_string(w1);
        // Either a conjunction or a template 2 brings in the whole second half, so an unfinished
        // message stays visible. Template 3, word 1010 and conjunction 2 alone give "3/1010 2
        // -1/-1".
        if (c != PlayerMessageContent::kNoConjunction || t2 >= 0)
            text += " " + std::to_string(c) + " " + std::to_string(t2) + "/" + std::to_string(w2);
        zk_size_t n = 0;
        // One place is kept for the terminator, so a capacity of 4 holds three characters. The
        // terminator is written in every case, so the capacity must be at least 1.
        for (; n + 1 < capacity && n < text.size(); ++n) out[n] = static_cast<zk_wchar>(text[n]);
        out[n] = 0;
    }
    void PlaySound(zk_int32 number) override { heard.push_back("sound " + std::to_string(number)); }
    zk_int32 RequestCamera() override {
        heard.push_back("camera");
        // A fixed, recognizable handle: "camera end 44" in the log shows that the page gave back
        // the one it received.
        return 44;
    }
    void EndCamera(zk_int32 handle) override { heard.push_back("camera end " + std::to_string(handle)); }
    void OpenMessageWindow(zk_int32 mode, const zk_wchar* text, zk_uint32 id, zk_uint32 rating) override {
        // The window counts as open in this mode until it is closed or another mode replaces it,
        // so a page that waits for it keeps waiting across frames.
        windowMode = mode;
        heard.push_back("window " + std::to_string(mode) + " " + A(text) + " id " + std::to_string(id) +
                        " rating " + std::to_string(rating));
    }
    bool IsMessageWindowOpen(zk_int32 mode) const override { return windowMode == mode; }
    void CloseMessageWindow() override {
        windowMode = 0;
        heard.push_back("window closed");
    }
    void CloseInGameMenu() override { heard.push_back("close menu"); }
    bool IsOnlinePlayOff() const override { return onlineOff; }

    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        // The swap empties the log, so each call returns only what happened since the last one.
        taken.swap(heard);
        return taken;
    }

    std::map<std::pair<zk_int32, zk_int32>, std::u16string> texts;
    std::map<zk_int32, std::vector<std::u16string>> lists;
    std::vector<std::string> heard;
    zk_int32 windowMode = 0;
    bool onlineOff = false;
};

class ScriptedService : public NetPlayerMessageService {
public:
    // Registers itself globally, and the destructor sets null and not an earlier service. Only one
    // should live at a time, or the first to go would unregister the other.
    ScriptedService() { NetSetPlayerMessageService(this); }
    ~ScriptedService() override { NetSetPlayerMessageService(nullptr); }
    // A copy would clear the registration when it was destroyed, while the original was still in
    // use.
    ScriptedService(const ScriptedService&) = delete;
    ScriptedService& operator=(const ScriptedService&) = delete;

    bool MayPost() const override { return mayPost; }
    bool Post(const PlayerMessageContent& content) override {
        // Recorded even when the post is refused, so a test of a refusal can still see what was
        // sent.
        posted.push_back(content);
        return accepts;
    }
    zk_int32 GetWrittenCount() const override { return static_cast<zk_int32>(written.size()); }
    // A position outside the list throws instead of reading past the end, so a page that asks too
    // far fails its test.
    const PlayerMessageHistoryEntry* GetWritten(zk_int32 i) const override { return &written.at(i); }
    zk_int32 GetReadCount() const override { return static_cast<zk_int32>(read.size()); }
    const PlayerMessageHistoryEntry* GetRead(zk_int32 i) const override { return &read.at(i); }
    bool Rate(zk_uint32 id) override {
        rated.push_back(id);
        return true;
    }

    static PlayerMessageHistoryEntry Entry(zk_uint32 id, zk_int16 t1, zk_int16 w1, zk_uint32 rating,
                                           std::initializer_list<zk_uint8> map) {
        // Sets the first sentence only; the other fields keep their defaults. The map bytes fill
        // from the front, so the list must not be longer than the entry's map.
        PlayerMessageHistoryEntry entry;
        entry.messageId = id;
        entry.content.template1 = t1;
        entry.content.word1 = w1;
        entry.ratingCount = rating;
        zk_int32 i = 0;
        for (zk_uint8 b : map) entry.map[i++] = b;
        return entry;
    }

    bool mayPost = true;
    bool accepts = true;
    std::vector<PlayerMessageContent> posted;
    std::vector<PlayerMessageHistoryEntry> written;
    std::vector<PlayerMessageHistoryEntry> read;
    std::vector<zk_uint32> rated;
};

// Pressed (and held) bits for one frame.
inline FeMenuInput Press(zk_uint32 bits) {
    // A new press also counts as repeat and held. A Step with the default input afterwards acts as
    // the release.
    FeMenuInput input;
    input.pressed = bits;
    input.repeat = bits;
    input.held = bits;
    return input;
}
// One frame of a group.
inline void Step(FeGroupBase& group, const FeMenuInput& input = {}) {
    group.Update(1.0f / 30.0f, input);
}

// A page's layout from a tree of component ids (groups play 101 and 102), with the layout system
// while it lives.
class PageLayout {
public:
    explicit PageLayout(const std::vector<ZKTest::FloTreeNode>& roots) {
        ZKTest::FloTreeOptions options;
        options.labels = {101, 102};
        bytes = ZKTest::WriteFloFile(ZKTest::FloTreeSpec(roots, options));
        file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size()));
        scene = FeLayoutSystem::CreateScene(&file, 0, 0, 0);
        // If no scene was created, the pointer stays null, At finds nothing and TextAt answers
        // "none".
        if (scene != nullptr) scene->Start();
    }
    ~PageLayout() {
        // Runs before the members are destroyed, so the layout system and the file still exist
        // when the scene goes.
        if (scene != nullptr) FeLayoutSystem::DestroyScene(scene);
    }
    // Two copies would destroy the same scene twice.
    PageLayout(const PageLayout&) = delete;
    PageLayout& operator=(const PageLayout&) = delete;

    FeComponentBase* At(const std::vector<zk_uint32>& path) const {
        // The path lists component ids from a root downwards.
        return scene != nullptr ? scene->FindComponentByPath(path.data(), static_cast<zk_uint32>(path.size()))
                                : nullptr;
    }
    // The text at the path ("none" without a component, "-" without a text field).
    std::u16string TextAt(const std::vector<zk_uint32>& path) const {
        FeComponentBase* found = At(path);
        if (found == nullptr) return u"none";
        auto* field = dynamic_cast<FeComponentTextField*>(found);
        // A text field sits inside the composite its id names.
        if (auto* composite = dynamic_cast<FeComponentComposite*>(found);
            field == nullptr && composite != nullptr)
            field = dynamic_cast<FeComponentTextField*>(composite->GetFirstChild());
        // "-" marks a component without a text field or with a null text, so it stays distinct
        // from a field showing an empty string.
        return field != nullptr && field->GetText() != nullptr ? std::u16string(field->GetText()) : u"-";
    }

    // Declared first so that it exists before the constructor creates a scene and outlasts the
    // other members.
    FeLayoutTestSupport::SystemOnHeap system;
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    FeLayoutSceneLinked* scene = nullptr;
};

}  // namespace FeIngameMessagePagesTest
