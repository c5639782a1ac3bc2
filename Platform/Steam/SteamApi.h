// The online platform's client interface the game is written against, the offline part: one
// local user, or a platform that is not running (SteamAPI_Init fails, which the game answers by
// ending with 0). Select "not running" with PLAT_STEAM=not-running or the test control.
//
// The accessors answer null before SteamAPI_Init succeeded and after SteamAPI_Shutdown.
// Callbacks arrive inside SteamAPI_RunCallbacks on its caller's thread, to every object
// registered for the callback's id at the moment of delivery; the offline user raises them only
// through the test control.
#pragma once

#include <cstdint>

enum ENotificationPosition : int32_t {
    k_EPositionTopLeft = 0,
    k_EPositionTopRight = 1,
    k_EPositionBottomLeft = 2,
    k_EPositionBottomRight = 3,
};

// The gamepad text input's kinds of entry and of line.
enum EGamepadTextInputMode : int32_t {
    k_EGamepadTextInputModeNormal = 0,
    k_EGamepadTextInputModePassword = 1,
};
enum EGamepadTextInputLineMode : int32_t {
    k_EGamepadTextInputLineModeSingleLine = 0,
    k_EGamepadTextInputLineModeMultipleLines = 1,
};

// Severity 0 is a message, 1 a warning.
typedef void (*SteamAPIWarningMessageHook_t)(int32_t severity, const char* text);

class ISteamClient {
public:
    virtual void SetWarningMessageHook(SteamAPIWarningMessageHook_t hook) = 0;

protected:
    virtual ~ISteamClient() = default;
};

class ISteamUtils {
public:
    virtual uint32_t GetAppID() = 0;
    virtual void SetOverlayNotificationPosition(ENotificationPosition position) = 0;
    virtual bool IsOverlayEnabled() = 0;
    // Opens the on-screen keyboard over the game with the description shown above the entry and
    // at most charMax characters; false when it can not be shown. The player's end of the entry
    // arrives as a GamepadTextInputDismissed_t.
    virtual bool ShowGamepadTextInput(EGamepadTextInputMode inputMode, EGamepadTextInputLineMode lineMode,
                                      const char* description, uint32_t charMax) = 0;
    // The bytes of the submitted UTF-8 text, without its terminator.
    virtual uint32_t GetEnteredGamepadTextLength() = 0;
    // Copies the submitted text into text (size bytes); false when there is none to copy.
    virtual bool GetEnteredGamepadTextInput(char* text, uint32_t size) = 0;

protected:
    virtual ~ISteamUtils() = default;
};

// The game's installation as the platform sees it.
class ISteamApps {
public:
    // The language the player chose for the game, as the platform's lower-case name ("english",
    // "german", ...); the offline user's is "english" unless the test control says otherwise.
    virtual const char* GetCurrentGameLanguage() = 0;

protected:
    virtual ~ISteamApps() = default;
};

bool SteamAPI_Init();
void SteamAPI_Shutdown();
void SteamAPI_RunCallbacks();
ISteamClient* SteamClient();
ISteamUtils* SteamUtils();
ISteamApps* SteamApps();

// The platform asks the game to end (sent before the platform goes away).
struct SteamShutdown_t {
    enum { k_iCallback = 704 };
};

// The overlay was opened (m_bActive 1) or closed (0).
struct GameOverlayActivated_t {
    enum { k_iCallback = 331 };
    uint8_t m_bActive;
};

// The player left the gamepad text input, with a text (submitted) or without.
struct GamepadTextInputDismissed_t {
    enum { k_iCallback = 714 };
    bool m_bSubmitted;
    uint32_t m_unSubmittedText;
};

// An object that receives one kind of callback. Registration is by the callback id; an object is
// registered for at most one id at a time.
class CCallbackBase {
public:
    CCallbackBase() = default;
    CCallbackBase(const CCallbackBase&) = delete;
    CCallbackBase& operator=(const CCallbackBase&) = delete;

    // Called with the callback's data (of the registered id's type).
    virtual void Run(void* param) = 0;
    virtual int32_t GetCallbackSizeBytes() = 0;

    int32_t GetICallback() const { return m_iCallback; }
    bool IsRegistered() const { return (m_nCallbackFlags & k_ECallbackFlagsRegistered) != 0; }

protected:
    ~CCallbackBase() = default;

    enum { k_ECallbackFlagsRegistered = 0x01 };
    uint8_t m_nCallbackFlags = 0;
    int32_t m_iCallback = 0;

    friend void SteamAPI_RegisterCallback(CCallbackBase* callback, int32_t callbackId);
    friend void SteamAPI_UnregisterCallback(CCallbackBase* callback);
};

// Registers (or moves) the object for the id. Null does nothing.
void SteamAPI_RegisterCallback(CCallbackBase* callback, int32_t callbackId);
// Removes the object; nothing is delivered to it afterwards, even within a delivery in progress.
void SteamAPI_UnregisterCallback(CCallbackBase* callback);

// Calls owner->handler(param) for every callback of Param's id; registered from construction
// (with an owner) to destruction or Unregister.
template <class Owner, class Param>
class CCallback final : public CCallbackBase {
public:
    typedef void (Owner::*func_t)(Param* param);

    CCallback() = default;
    CCallback(Owner* owner, func_t handler) { Register(owner, handler); }
    ~CCallback() { Unregister(); }

    void Register(Owner* owner, func_t handler) {
        if (owner == nullptr || handler == nullptr) return;
        m_owner = owner;
        m_handler = handler;
        SteamAPI_RegisterCallback(this, Param::k_iCallback);
    }
    void Unregister() { SteamAPI_UnregisterCallback(this); }

    void Run(void* param) override { (m_owner->*m_handler)(static_cast<Param*>(param)); }
    int32_t GetCallbackSizeBytes() override { return static_cast<int32_t>(sizeof(Param)); }

private:
    Owner* m_owner = nullptr;
    func_t m_handler = nullptr;
};
