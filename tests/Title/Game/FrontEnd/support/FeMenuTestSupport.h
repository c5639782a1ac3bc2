// What the menu tests share: a heap that counts its live blocks and can refuse, a plain list item,
// menu input words, a layout object that records what it is asked (shown state, the
// animations played, a rectangle for hit tests, animation lengths), the menu sound log, and the
// game's action sets frame by frame on a 1/60 s clock.
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Game/Sound/SoundPlaybackTestSupport.h"
#include "Title/Source/Game/FrontEnd/FeMenuInput.h"
#include "Title/Source/Game/FrontEnd/FeObjectBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/Input/AppPadState.h"

namespace FeMenuTest {

constexpr zk_float32 kFrame = 1.0f / 60.0f;

// A layout object: hidden flag, the labels played in order (with their frame offsets), the
// current label and frame, label lengths and start frames, and a hit rectangle.
class RecordingObject : public FeComponentBase {
public:
    struct Play {
        zk_uint32 label;
        zk_float32 offset;
    };
    bool IsHidden() const override { return hidden; }
    void SetHidden(bool value) override {
        hidden = value;
        ++visibilityChanges;
    }
    void PlayLabel(zk_uint32 labelId, bool stopped, float frameOffset) override {
        (void)stopped;
        plays.push_back({labelId, frameOffset});
        currentLabel = labelId;
        frame = LabelStart(labelId) + frameOffset;
    }
    zk_uint32 GetCurrentLabel(zk_uint32* labelIndex) const override {
        if (labelIndex != nullptr) *labelIndex = 0;
        return currentLabel;
    }
    float GetFrame() const override { return frame; }
    float GetLabelStartFrame(zk_uint32 labelId) const override { return LabelStart(labelId); }
    float GetLabelEndFrame(zk_uint32 labelId) const override { return LabelStart(labelId) + GetLabelLength(labelId); }
    float GetLabelLength(zk_uint32 labelId) const override {
        auto it = lengths.find(labelId);
        return it != lengths.end() ? it->second : 0.0f;
    }
    bool HitTest(float x, float y) const override {
        return x >= rect[0] && y >= rect[1] && x < rect[2] && y < rect[3];
    }
    // The labels played so far, in order.
    std::vector<zk_uint32> Labels() const {
        std::vector<zk_uint32> labels;
        for (const Play& play : plays) labels.push_back(play.label);
        return labels;
    }
    zk_uint32 LastLabel() const { return plays.empty() ? 0 : plays.back().label; }

    bool hidden = false;
    zk_int32 visibilityChanges = 0;
    std::vector<Play> plays;
    zk_uint32 currentLabel = 0;
    zk_float32 frame = 0.0f;
    std::map<zk_uint32, zk_float32> lengths;
    std::map<zk_uint32, zk_float32> starts;
    zk_float32 rect[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // left, top, right, bottom

private:
    zk_float32 LabelStart(zk_uint32 labelId) const {
        auto it = starts.find(labelId);
        return it != starts.end() ? it->second : 0.0f;
    }
};

// Hears the menu sounds while it lives: the sound library runs (its sound thread held; logs that
// live at the same time share it) and every cue named "f%09d" played since the log was made or
// last taken is heard as its number.
class SoundLog {
public:
    SoundLog() {
        if (s_users++ == 0) s_library = new SoundPlaybackTestSupport::HeardSounds();
        Take();
    }
    ~SoundLog() {
        if (--s_users == 0) {
            delete s_library;
            s_library = nullptr;
        }
    }
    SoundLog(const SoundLog&) = delete;
    SoundLog& operator=(const SoundLog&) = delete;
    // Whether the library started (and its sound thread is held).
    bool IsHeld() const { return s_library->IsHeld(); }
    std::vector<zk_int32> Take() {
        using Library = SoundPlaybackTestSupport::SoundLibrary;
        Library::TakeCueCommands();
        std::vector<zk_uint32> cues = Library::LiveCues();
        std::sort(cues.begin(), cues.end());
        std::vector<zk_int32> taken;
        for (zk_uint32 cue : cues) {
            if (!m_seen.insert(cue).second) continue;
            const std::string name = Library::Cue(cue).name;
            if (name.size() == 10 && name[0] == 'f') taken.push_back(static_cast<zk_int32>(std::stol(name.substr(1))));
        }
        return taken;
    }

private:
    static inline SoundPlaybackTestSupport::HeardSounds* s_library = nullptr;
    static inline int s_users = 0;
    std::set<zk_uint32> m_seen;
};

// The default heap, counting live blocks; after failAfter more allocations (negative: never) it
// gives no memory.
class CountingHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    CountingHeap() : ZKForwardingAllocatorTo(ZKKR::GetDefaultHeap()) {}
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        if (failAfter == 0) return nullptr;
        if (failAfter > 0) --failAfter;
        ++live;
        return ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
    }
    void Free(void* block) override {
        if (block != nullptr) --live;
        ZKForwardingAllocatorTo::Free(block);
    }
    zk_int32 live = 0;
    zk_int32 failAfter = -1;
};

// A list item with a settable enabled flag and hit rectangle; counts its refreshes.
class TestItem : public FeObjectBase {
public:
    TestItem(zk_int32 id, zk_uint32 column, zk_uint32 row) : FeObjectBase(id, column, row) {}
    bool IsEnabled() const override { return enabled; }
    bool HitTest(zk_float32 x, zk_float32 y) const override {
        return x >= rect[0] && y >= rect[1] && x < rect[2] && y < rect[3];
    }
    void RefreshAppearance() override { ++refreshes; }
    bool enabled = true;
    zk_float32 rect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_int32 refreshes = 0;
};

// An input of these words.
inline FeMenuInput Input(zk_uint32 pressed, zk_uint32 repeat, zk_uint32 held, zk_float32 x = 0.0f,
                         zk_float32 y = 0.0f) {
    FeMenuInput input;
    input.pressed = pressed;
    input.repeat = repeat;
    input.held = held;
    input.pointerX = x;
    input.pointerY = y;
    return input;
}
// A fresh press (pressed, repeat and held) and a repeat only (repeat and held).
inline FeMenuInput Press(zk_uint32 bits) { return Input(bits, bits, bits); }
inline FeMenuInput Repeat(zk_uint32 bits) { return Input(0, bits, bits); }

inline zk_uint64 ActionBit(zk_int32 bit) { return zk_uint64{1} << bit; }

// The game's action sets for one frame.
inline void SetActions(AppPadState& state, zk_uint64 held, zk_uint64 pressed, zk_uint64 repeat) {
    state.buttons = held;
    state.pressed = pressed;
    state.repeat = repeat;
}

}  // namespace FeMenuTest
