// What the settings pages ask of the game around them: the player's option record, whether the
// title menu runs them, the confirmations and notices they show, the display modes, the graphics
// configuration, the key bindings, the keyboard's held keys and layout, and the menu's close and
// the return to the title. The default host reaches the running game's subsystems; tests script
// their own.
//
// Contract: main thread only; every call is O(1) but the binding copies (O(bindings)). A
// confirmation is answered later through the listener: the default host shows it in the front
// end's common selection window and answers from Poll once the window closes or its time limit
// has passed (no on the time-out); without a window to ask in it answers no at once. One question
// at a time: a second one while one is open is answered no at once.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

class GameOptionsRecord;
struct KeyConfigEntry;

class FeSystemSettingHost {
public:
    static constexpr zk_int32 kGraphicsFormSize = 20;
    static constexpr zk_int32 kMaxBindings = 100;
    using GraphicsForm = zk_uint8[kGraphicsFormSize];

    // Where the answer of a confirmation goes; tag: the asker's own number of the question.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnAnswer(zk_int32 tag, bool yes) = 0;
    };

    virtual ~FeSystemSettingHost() = default;

    // The player's option record (null when the game has none).
    virtual GameOptionsRecord* GetOptions() const;
    // The title menu runs the pages (the front-end manager's title-active flag).
    virtual bool IsTitleActive() const;
    // A confirmation of the text runs (the pages take no input meanwhile).
    virtual bool IsQuestionOpen() const { return m_question.listener != nullptr; }
    // Once a frame from the page that asked: the open question's window and time limit.
    virtual void Poll(zk_float32 frameTime);
    // Asks the text with yes and no; limitSeconds above 0 answers no when it runs out; sound: the
    // opening sound plays.
    virtual void Confirm(const FeTextId& text, zk_float32 limitSeconds, bool sound, Listener* listener,
                         zk_int32 tag);
    virtual void Notice(const FeTextId& text);
    virtual void PlaySound(zk_int32 number);

    // The display modes of a screen mode (fullScreen: the list of flag value 1).
    virtual zk_int32 GetDisplayModeCount(bool fullScreen) const;
    // False for an index outside the list.
    virtual bool GetDisplayMode(bool fullScreen, zk_int32 index, zk_int32& width, zk_int32& height) const;
    // The graphics menu form of the live configuration; the defaults; the form with the preset of
    // its byte 3 filled in; the form written into the configuration and applied.
    virtual void ReadGraphicsForm(GraphicsForm& form) const;
    virtual void DefaultGraphicsForm(GraphicsForm& form) const;
    virtual void ApplyGraphicsPreset(GraphicsForm& form) const;
    virtual void WriteGraphicsForm(const GraphicsForm& form);

    // The input system's current and default bindings (at most capacity; answers the count) and
    // the bindings handed back.
    virtual zk_int32 GetBindings(KeyConfigEntry* out, zk_int32 capacity) const;
    virtual zk_int32 GetDefaultBindings(KeyConfigEntry* out, zk_int32 capacity) const;
    virtual void SetBindings(const KeyConfigEntry* bindings, zk_int32 count);
    // The key of the code is down now; the keyboard layout kind (0, 1 or 2).
    virtual bool IsKeyHeld(zk_int32 code) const;
    virtual zk_int32 GetKeyboardLayoutKind() const;

    // The in-game menu closes; the system messages are blocked and the game is asked to end and
    // return to the title with the argument.
    virtual void CloseInGameMenu();
    virtual void ReturnToTitle(zk_int32 argument);

    // The host of the pages that are given none.
    static FeSystemSettingHost& GetDefault();

private:
    struct OpenQuestion {
        Listener* listener = nullptr;
        zk_int32 tag = 0;
        zk_int32 serial = 0;
        zk_float32 limit = 0.0f;
        zk_float32 elapsed = 0.0f;
    };
    void Answer(bool yes);
    OpenQuestion m_question;
};
