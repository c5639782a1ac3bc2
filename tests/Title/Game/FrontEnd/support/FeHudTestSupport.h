// What the HUD tests share: a layout file whose scenes 0 to 3 each play the labels every front-end
// scene uses (101 rest, 102 appear, 103 shown, 104 disappear, 115 fading, 116 re-appear), loaded
// into memory; a recording scene that counts its updates and the labels asked of it; and the HUD
// operator's binder, game and typed scenes as fakes.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Fixtures/FloWriter.h"
#include "Title/Source/Game/FrontEnd/FeHudOperator.h"
#include "Title/Source/Game/FrontEnd/FeSceneBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"

namespace FeHudTest {

// Feeds a real HUD operator from memory and keeps what it does where a test can read it. The
// operator takes its layouts from the binder, asks the world what the game is doing and sends its
// requests to the typed scenes. Tests steer it by setting the public fields that the query methods
// return, then read the counters and lists. Some answers follow from the calls made, such as an
// open gauge or talk line, while others change only when a test sets them. Nothing here empties a
// list or resets a counter, so results add up over the life of a fake.
inline ZKTest::FloFileSpec LabelledScenes() { return ZKTest::FloLabelledScenesSpec(); }

// Member order matters: bytes comes before file, so the buffer is filled before Attach reads it
// and is destroyed after file. Attach's result is kept in loaded, which a test can check before
// using the layout.
struct LoadedLayout {
    LoadedLayout() : bytes(ZKTest::WriteFloFile(LabelledScenes())) {
        loaded = file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    }
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    bool loaded = false;
};

class RecordingScene : public FeSceneBase {
public:
    // Notes the label, then forwards to the base so that the animation request still takes effect.
    void PlayAnimation(zk_uint32 label, zk_int32 arg) override {
        played.push_back(label);
        FeSceneBase::PlayAnimation(label, arg);
    }
    // The base Update is not called, so only the count changes, whatever dt is.
    void Update(zk_float32 dt) override {
        (void)dt;
        ++updates;
    }
    std::vector<zk_uint32> played;
    int updates = 0;
};

// Binder items 0 to 23, each the labelled layout; items in `missing` are absent.
class FakeBinder : public FeHudOperator::Binder {
public:
    FakeBinder() {
        for (auto& item : items) item = std::make_unique<FeHudTest::LoadedLayout>();
    }
    // Only counts the call and keeps the allocator. The items exist from construction and loaded
    // starts true, so IsLoaded answers true even before Load; a test clears loaded to hold the
    // operator in its waiting state.
    void Load(ZKKR::ZKAllocator* allocator) override {
        ++loads;
        loadAllocator = allocator;
    }
    bool IsLoaded() const override { return loaded; }
    const FeLayoutFile* GetItem(zk_uint32 item) const override {
        // Item 23 is the last valid one; 24 and above give null, as does a negative number
        // converted to unsigned. The missing set is read on every call, so a test may change it
        // between calls.
        if (item >= 24 || missing.count(item) != 0) return nullptr;
        return &items[item]->file;
    }
    // Frees nothing and leaves loaded as it is, so pointers handed out by GetItem stay valid until
    // the binder is destroyed.
    void Release() override { ++releases; }
    std::unique_ptr<FeHudTest::LoadedLayout> items[24];
    std::set<zk_uint32> missing;
    bool loaded = true;
    int loads = 0;
    int releases = 0;
    ZKKR::ZKAllocator* loadAllocator = nullptr;
};

class FakeWorld : public FeHudOperator::World {
public:
    bool IsMessageLoadPending() const override { return messagesPending; }
    bool IsSaveLoadBusy() const override { return saving; }
    bool WakesHud() const override { return wake; }
    // The pointer leads into the status vector itself, so adding entries may invalidate one
    // returned earlier. With no entries count is 0 and the pointer must not be read.
    const FeHudStatusMessage::Entry* GetStatusTexts(zk_uint32& count) const override {
        count = static_cast<zk_uint32>(status.size());
        return status.data();
    }
    bool messagesPending = false;
    bool saving = false;
    bool wake = false;
    std::vector<FeHudStatusMessage::Entry> status;
};

class RecordingScenes : public FeHudOperator::TypedScenes {
public:
    void ResetGauges() override { ++resets; }
    void ShowBanner(zk_int32 type) override { banners.push_back(type); }
    void ShowMapName(zk_int32 id) override { mapNames.push_back(id); }
    // Each text is copied and kept, but only the latest duration is.
    void ShowStatusText(const zk_wchar* text, zk_float32 seconds) override {
        statusTexts.push_back(text);
        statusSeconds = seconds;
    }
    void CloseStatusText() override { ++statusCloses; }
    // The mode doubles as the open state: 0 means closed, so opening with mode 0 looks the same as
    // closing.
    void OpenPlayerMessageWindow(zk_int32 mode, const zk_wchar*) override { messageMode = mode; }
    zk_int32 GetPlayerMessageMode() const override { return messageMode; }
    void ClosePlayerMessageWindow() override { messageMode = 0; }
    void OpenTalk(zk_int32, zk_int32 lineId, zk_int32 nameId, zk_float32 seconds, bool) override {
        talkLine = lineId;
        talkName = nameId;
        talkSeconds = seconds;
    }
    bool IsTalkClosed() const override { return talkLine == 0; }
    void CloseTalk() override { talkLine = 0; }
    void ShowEventMessage(const zk_wchar* text, zk_float32 seconds) override {
        // A null text is kept as an empty string, so eventTexts and eventSeconds stay the same
        // length and share an index.
        eventTexts.push_back(text != nullptr ? text : u"");
        eventSeconds.push_back(seconds);
    }
    // Counts the request without opening anything: summonSignOpen and summonSignBusy change only
    // when a test sets them.
    void OpenSummonSignWindow(const zk_wchar*, zk_int32) override { ++summonSigns; }
    bool IsSummonSignWindowOpen() const override { return summonSignOpen; }
    bool IsRepatriationWindowOpen() const override { return repatriationOpen; }
    bool IsBannerShown() const override { return bannerShown; }
    // Leaves bannerShown set, unlike CloseAdoptionItem, which clears its own flag.
    void CloseBanner() override { closed.push_back("banner"); }
    bool IsAdoptionItemShown() const override { return adoptionShown; }
    void CloseAdoptionItem() override {
        closed.push_back("adoption");
        adoptionShown = false;
    }
    void CloseBossGauge(zk_int32 index) override {
        // The close is logged even for an index outside 0 to 2, but only a real gauge is marked
        // closed, and it keeps its last values.
        closed.push_back("boss" + std::to_string(index));
        if (index >= 0 && index < 3) gauges[index].open = false;
    }
    void CloseMapName() override { closed.push_back("mapName"); }
    bool IsSummonSignWindowBusy() const override { return summonSignBusy; }
    void CloseSummonSignWindow() override { closed.push_back("summonSign"); }
    // The gauge, talk-choice, notice and guide requests, as "<call> <arguments>".
    void ShowBossGauge(zk_int32 index, zk_int32 nameId, zk_int32 maximum, zk_int32 showDamage) override {
        Record("ShowBossGauge", {index, nameId, maximum, showDamage});
        // A new gauge starts full: index 1, name 500, maximum 3000, showDamage 0 logs
        // "ShowBossGauge 1 500 3000 0" and sets value to 3000.
        if (index >= 0 && index < 3) gauges[index] = {true, nameId, maximum, showDamage, maximum};
    }
    void SetBossGaugeValue(zk_int32 index, zk_int32 value) override {
        Record("SetBossGaugeValue", {index, value});
        // The value is stored as given, neither limited to the maximum nor dependent on the gauge
        // being open.
        if (index >= 0 && index < 3) gauges[index].value = value;
    }
    // The three boss gauges as last shown (value: the maximum until set) and how many are open.
    struct Gauge {
        bool open = false;
        zk_int32 nameId = 0;
        zk_int32 maximum = 0;
        zk_int32 showDamage = 0;
        zk_int32 value = 0;
    };
    Gauge gauges[3];
    zk_int32 OpenGauges() const {
        zk_int32 count = 0;
        for (const Gauge& gauge : gauges) count += gauge.open ? 1 : 0;
        return count;
    }
    // Showing or closing the choice leaves choiceResult alone, so a test's answer carries over to
    // the next choice until it is changed.
    void ShowTalkChoices(zk_int32 textA, zk_int32 textB) override {
        Record("ShowTalkChoices", {textA, textB});
        choiceOpen = true;
    }
    bool IsTalkChoiceOpen() const override { return choiceOpen; }
    zk_int32 GetTalkChoiceResult() const override { return choiceResult; }
    void CloseTalkChoice() override {
        Record("CloseTalkChoice", {});
        choiceOpen = false;
    }
    // Recorded as "ShowAdoptionItem <kind> <count> <item ids...>"; shown until closed.
    void ShowAdoptionItem(const FeAdoptionItemList& list) override {
        std::vector<zk_int32> values = {list.kind, list.count};
        // Ids stop at the list's capacity while the logged count is the one given. Kind 1 with two
        // items, 7 and 9, gives "ShowAdoptionItem 1 2 7 9".
        for (zk_int32 i = 0; i < list.count && i < FeAdoptionItemList::kCapacity; ++i)
            values.push_back(list.entries[i].itemId);
        Record("ShowAdoptionItem", values);
        adoptionLists.push_back(list);
        adoptionShown = true;
    }
    std::vector<FeAdoptionItemList> adoptionLists;
    void ResetEventMessage() override { Record("ResetEventMessage", {}); }
    void ShowGuide(zk_int32 textId, zk_int32 flag) override {
        Record("ShowGuide", {textId, flag});
        guideShown = true;
        guideText = textId;
        guideSeveral = flag != 0;
    }
    // Changes the text and the cycle hint but not guideShown, so a closed guide still reads as
    // closed.
    void ShowGuideAlt(zk_int32 textId, zk_int32 flag) override {
        Record("ShowGuideAlt", {textId, flag});
        guideText = textId;
        guideSeveral = flag != 0;
    }
    void SetGuideRequest(zk_uint8 state) override {
        // Logs only a change between zero and nonzero. From the start, the states 1, 0, 0, 2, 1
        // log just "SetGuideRequest 0" and "SetGuideRequest 2".
        if ((state == 0) != guideDimmed) Record("SetGuideRequest", {state});
        guideDimmed = state == 0;
    }
    void CloseGuide() override {
        Record("CloseGuide", {});
        guideShown = false;
    }
    // The key guide as last asked for: shown, its text, the cycle hint, dimmed.
    bool guideShown = false;
    zk_int32 guideText = 0;
    bool guideSeveral = false;
    bool guideDimmed = false;
    void SetGuideTexts(zk_uint8 flag) override { Record("SetGuideTexts", {flag}); }
    // Joins the call name and its values with single spaces; an empty list leaves the bare name.
    // Tests compare these strings, so a changed format or argument order breaks them.
    void Record(const std::string& call, const std::vector<zk_int32>& values) {
        std::string line = call;
        for (zk_int32 value : values) line += " " + std::to_string(value);
        requests.push_back(line);
    }
    // Separate from closed, so the order between an entry here and one there is not kept.
    std::vector<std::string> requests;
    bool choiceOpen = false;
    zk_int32 choiceResult = 0;
    int resets = 0;
    std::vector<zk_int32> banners;
    std::vector<zk_int32> mapNames;
    std::vector<std::u16string> statusTexts;
    zk_float32 statusSeconds = 0.0f;
    int statusCloses = 0;
    zk_int32 messageMode = 0;
    zk_int32 talkLine = 0;
    zk_int32 talkName = 0;
    zk_float32 talkSeconds = 0.0f;
    std::vector<zk_float32> eventSeconds;
    std::vector<std::u16string> eventTexts;
    int summonSigns = 0;
    bool summonSignOpen = false;
    bool repatriationOpen = false;
    bool bannerShown = false;
    bool adoptionShown = false;
    bool summonSignBusy = false;
    std::vector<std::string> closed;  // what CloseAllWindows closed, in order
};

}  // namespace FeHudTest
