// Hands arbitrary bytes to the talk manager as a map's NpcTalkParam table (after a 5-byte prefix:
// the talk id and the mode), begins a talk on it and runs it for frames whose skip input and voice
// state come from the prefix's bits. A table whose rows are short is kept as none; otherwise the
// talk only ever reads rows inside the table, its line index stays -1 or a row of the table, and
// a talk that ends is let go.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Event/Talk/EventTalkCtrl.h"
#include "Title/Source/Game/Event/Talk/EventTalkManager.h"
#include "Title/Source/Game/Event/Talk/EventWindowManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"

namespace NpcTalkParamFuzzDetail {
constexpr zk_size_t kPrefix = 5;
constexpr zk_int32 kMap = 0x0B020000;

class Windows : public EventWindowManager {
public:
    FeManager* GetFrontEnd() const override { return frontEnd; }
    FeManager* frontEnd = nullptr;
};

// The answers are fixed, except for skip and voicePlaying, which the frame loop writes between
// updates. The player stands at the origin and the speaker one unit away along x, so distance
// never changes during a run.
class Talks : public EventTalkManager {
public:
    FeManager* GetFrontEnd() const override { return frontEnd; }
    EventWindowManager* GetWindowManager() const override { return windows; }
    zk_float32 GetCommonFloat(zk_int32 index) const override { return index == 11 ? 0.25f : 0.5f; }
    bool GetPlayerPosition(Vector4* out) const override {
        *out = {0.0f, 0.0f, 0.0f, 1.0f};
        return true;
    }
    bool GetSpeakerPosition(const GameEntityHandle& speaker, Vector4* out) const override {
        (void)speaker;
        *out = {1.0f, 0.0f, 0.0f, 1.0f};
        return true;
    }
    bool IsSkipRequested() const override { return skip; }
    zk_int32 GetKeyGuideState() const override { return 0; }
    void SuppressKeyGuides(zk_float32 seconds) override { (void)seconds; }
    // Integer division makes many ids share one name: 250 gives 2, and 0 to 99 all give 0.
    zk_int32 SwapName(zk_int32 nameId) const override { return nameId / 100; }
    void SetNameSwapFlag(zk_int32 nameSwapId) override { (void)nameSwapId; }
    bool IsSoundRunning() const override { return true; }
    zk_float32 PlayVoice(EventTalkCtrl& talk, zk_int32 voiceId) override {
        (void)talk;
        (void)voiceId;
        // One flag stands for the voices of every talk. It stays set after the returned second has
        // passed, until StopVoices or the frame loop clears it.
        voicePlaying = true;
        return 1.0f;
    }
    bool IsVoicePlaying(const EventTalkCtrl& talk) const override {
        (void)talk;
        return voicePlaying;
    }
    void StopVoices(EventTalkCtrl& talk) override {
        (void)talk;
        voicePlaying = false;
    }
    void NotifySpeaker(const GameEntityHandle& speaker, zk_int32 notice) override {
        (void)speaker;
        (void)notice;
    }
    void SendSpeakerReaction(const GameEntityHandle& speaker, zk_int32 reaction, zk_int32 messageId) override {
        (void)speaker;
        (void)reaction;
        (void)messageId;
    }
    bool IsCharacterSpeaker(const GameEntityHandle& speaker) const override { return !speaker.IsEmpty(); }

    FeManager* frontEnd = nullptr;
    EventWindowManager* windows = nullptr;
    bool skip = false;
    bool voicePlaying = false;
};
}  // namespace NpcTalkParamFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace NpcTalkParamFuzzDetail;
    // Exactly five bytes go on, with a table of size zero.
    if (size < kPrefix) return 0;
    zk_int32 talkId = 0;
    std::memcpy(&talkId, data, 4);
    const zk_uint8 mode = static_cast<zk_uint8>(data[4] & 1);
    // The fifth byte serves twice: its lowest bit is the mode and also the skip input of frames 0,
    // 8, 16 and so on.
    const zk_uint8 bits = data[4];
    const ParamTable table(data + kPrefix, size - kPrefix);

    // Locals are destroyed in reverse order, so the talk goes before its manager, and both before
    // the windows and front end they reach through plain pointers. Keep this order.
    FeManager frontEnd;
    Windows windows;
    windows.frontEnd = &frontEnd;
    windows.Start();
    Talks talks;
    talks.frontEnd = &frontEnd;
    talks.windows = &windows;
    talks.AddMap(kMap, table);
    const bool kept = talks.FindMapTable(kMap).IsLoaded();
    if (kept && !ParamTable::CheckRowSize(table.GetData(), table.GetSize(), EventTalkRow::kSize)) std::abort();

    EventTalkCtrl talk(&talks);
    // Setup has to succeed for any talk id, even when no table was kept; only Begin may refuse.
    if (!talk.Setup(mode, 1200, talkId, 2.0f, 100.0f, GameEntityHandle(0x22u), kMap)) std::abort();
    const bool registered = talk.Begin();
    if (registered && !kept) std::abort();
    const zk_int32 rows = kept ? table.GetRowCount() : 0;
    for (zk_int32 frame = 0; frame < 96; ++frame) {
        // The eight bits repeat: 0x05 asks for a skip on frames 0, 2, 8, 10 and so on.
        talks.skip = ((bits >> (frame % 8)) & 1) != 0;
        // Voices end on frames 4, 9, 14 and so on, windows close on 6, 13, 20; both fall together
        // on frames 34 and 69. This comes before the updates, so they meet the change in the same
        // frame.
        if (frame % 5 == 4) talks.voicePlaying = false;
        if (frame % 7 == 6) {
            frontEnd.CloseTalk();
            frontEnd.CloseTalkChoice();
        }
        windows.Update(0.1f);
        talks.Update(0.1f);
        // With three rows the index may be -1 to 2. Without rows the bound is 1, so 0 still
        // passes.
        if (talk.GetLineIndex() < -1 || talk.GetLineIndex() >= (rows > 0 ? rows : 1)) std::abort();
        if (talk.GetState() > EventTalkCtrl::kStateTalking) std::abort();
        EventTalkRow row;
        if (talk.GetCurrentRow(&row) && !kept) std::abort();
        if (talk.IsIdle() && talks.GetCurrent() == &talk && talk.IsStarted()) std::abort();
    }
    // The talk may still be running after 96 frames of 0.1, so Reset must take it out of the
    // manager before the counts are checked.
    talk.Reset();
    if (talks.GetRegisteredCount() != 0 || talks.GetCurrent() != nullptr) std::abort();
    return 0;
}
