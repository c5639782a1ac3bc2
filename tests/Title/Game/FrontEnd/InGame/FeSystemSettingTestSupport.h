// What the settings pages' tests share: a host that records the questions, notices and sounds the
// pages ask for (answered by the test), scripts the display modes, the graphics form, the key
// bindings and the held keys, and holds a real option record.
#pragma once

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Title/Source/Game/FrontEnd/FeMenuInput.h"
#include "Title/Source/Game/FrontEnd/InGame/FeSystemSettingHost.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"
#include "Title/Source/Game/Input/KeyConfigEntry.h"
#include "Title/Source/Game/SaveData/GameOptionsRecord.h"

namespace FeSystemSettingTest {

// One recorded Confirm call. The listener is not owned and must still exist when the test answers,
// and the tag goes back to it unchanged.
struct Question {
    FeTextId text;
    zk_float32 limit;
    bool sound;
    FeSystemSettingHost::Listener* listener;
    zk_int32 tag;
};

// Tests set the public fields to script what a page sees and read them to check what it did. A
// question counts as open while it is in the list, so one left unanswered keeps IsQuestionOpen
// true.
class FakeHost : public FeSystemSettingHost {
public:
    // The interface wants a writable record from a const method, hence the cast. Writing through
    // it is defined only while the host object itself is not const.
    GameOptionsRecord* GetOptions() const override { return const_cast<GameOptionsRecord*>(&options); }
    bool IsTitleActive() const override { return title; }
    bool IsQuestionOpen() const override { return !questions.empty(); }
    void Confirm(const FeTextId& text, zk_float32 limitSeconds, bool sound, Listener* listener,
                 zk_int32 tag) override {
        questions.push_back({text, limitSeconds, sound, listener, tag});
    }
    void Notice(const FeTextId& text) override { notices.push_back(text.id); }
    void PlaySound(zk_int32 number) override { sounds.push_back(number); }
    // Answers the oldest open question.
    void Answer(bool yes) {
        if (questions.empty()) return;
        // The question is copied and removed before the callback, so the listener already sees it
        // closed and may ask a new one, which could move the vector's storage.
        const Question q = questions.front();
        questions.erase(questions.begin());
        q.listener->OnAnswer(q.tag, yes);
    }

    // The flag is ignored here and in GetDisplayMode, so both of its values give the same modes.
    zk_int32 GetDisplayModeCount(bool) const override { return static_cast<zk_int32>(modes.size()); }
    bool GetDisplayMode(bool, zk_int32 index, zk_int32& width, zk_int32& height) const override {
        // On a bad index the width and height are left untouched, so callers must check the result
        // first.
        if (index < 0 || index >= static_cast<zk_int32>(modes.size())) return false;
        width = modes[index].first;
        height = modes[index].second;
        return true;
    }
    // GraphicsForm is a plain array, which cannot be assigned, so these methods copy its bytes.
    void ReadGraphicsForm(GraphicsForm& out) const override { std::memcpy(out, form, kGraphicsFormSize); }
    void DefaultGraphicsForm(GraphicsForm& out) const override { std::memcpy(out, defaults, kGraphicsFormSize); }
    // A preset fills detail byte 4 with its own step.
    void ApplyGraphicsPreset(GraphicsForm& out) const override { out[4] = out[3]; }
    void WriteGraphicsForm(const GraphicsForm& in) override {
        std::memcpy(form, in, kGraphicsFormSize);
        ++graphicsWrites;
    }

    // The result is the number of entries written, not the number held: three bindings with a
    // capacity of two return 2.
    zk_int32 GetBindings(KeyConfigEntry* out, zk_int32 capacity) const override {
        zk_int32 n = 0;
        for (const KeyConfigEntry& b : bindings)
            if (n < capacity) out[n++] = b;
        return n;
    }
    zk_int32 GetDefaultBindings(KeyConfigEntry* out, zk_int32 capacity) const override {
        zk_int32 n = 0;
        for (const KeyConfigEntry& b : defaultBindings)
            if (n < capacity) out[n++] = b;
        return n;
    }
    void SetBindings(const KeyConfigEntry* in, zk_int32 count) override {
        // The whole list is replaced, and defaultBindings stays as the test set it.
        bindings.assign(in, in + count);
        ++bindingWrites;
    }
    bool IsKeyHeld(zk_int32 code) const override { return held.count(code) != 0; }
    zk_int32 GetKeyboardLayoutKind() const override { return layout; }
    void CloseInGameMenu() override { calls.push_back("close menu"); }
    void ReturnToTitle(zk_int32 argument) override {
        // One call records two entries in order, so an argument of 0 leaves "blocked" and then
        // "return 0".
        calls.push_back("blocked");
        calls.push_back("return " + std::to_string(argument));
    }

    GameOptionsRecord options;
    bool title = false;
    std::vector<Question> questions;
    std::vector<zk_int32> notices;
    std::vector<zk_int32> sounds;
    std::vector<std::pair<zk_int32, zk_int32>> modes;
    GraphicsForm form = {};
    GraphicsForm defaults = {};
    zk_int32 graphicsWrites = 0;
    std::vector<KeyConfigEntry> bindings;
    std::vector<KeyConfigEntry> defaultBindings;
    zk_int32 bindingWrites = 0;
    std::set<zk_int32> held;
    zk_int32 layout = 0;
    std::vector<std::string> calls;
};

// Sets all three bit sets, so a page reacts whether it reads new presses, repeats or held keys.
// The pointer position keeps its default, and a click test sets it afterwards.
inline FeMenuInput Pressed(zk_uint32 bits) {
    FeMenuInput input;
    input.pressed = bits;
    input.repeat = bits;
    input.held = bits;
    return input;
}

}  // namespace FeSystemSettingTest
