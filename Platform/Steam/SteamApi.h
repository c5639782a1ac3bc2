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

// The handle of an asynchronous call whose answer (a call result) arrives later inside
// SteamAPI_RunCallbacks; 0 means the call failed and nothing will arrive.
typedef uint64_t SteamAPICall_t;
constexpr SteamAPICall_t k_uAPICallInvalid = 0;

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

// The user's connection to the platform's servers came up again (after SteamServersDisconnected_t).
struct SteamServersConnected_t {
    enum { k_iCallback = 101 };
};

// The user lost the connection to the platform's servers (m_eResult: why; 3 no connection).
struct SteamServersDisconnected_t {
    enum { k_iCallback = 103 };
    int32_t m_eResult;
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
    // Called with a call result's data; ioFailure is always false in process.
    virtual void Run(void* param, bool ioFailure, SteamAPICall_t call) {
        (void)ioFailure;
        (void)call;
        Run(param);
    }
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
    friend void SteamAPI_RegisterCallResult(CCallbackBase* callback, SteamAPICall_t call);
    friend void SteamAPI_UnregisterCallResult(CCallbackBase* callback, SteamAPICall_t call);
    friend void SteamAPI_RunCallbacks();
};

// Registers (or moves) the object for the id. Null does nothing.
void SteamAPI_RegisterCallback(CCallbackBase* callback, int32_t callbackId);
// Removes the object; nothing is delivered to it afterwards, even within a delivery in progress.
void SteamAPI_UnregisterCallback(CCallbackBase* callback);

// Waits for the answer of the call (of the callback id the object carries): it is delivered to the
// object once, inside SteamAPI_RunCallbacks, after which the registration ends. An answer that
// arrives before its object is registered waits for it; unregistering cancels the call, and its
// answer is then never delivered. Null or call 0 does nothing.
void SteamAPI_RegisterCallResult(CCallbackBase* callback, SteamAPICall_t call);
void SteamAPI_UnregisterCallResult(CCallbackBase* callback, SteamAPICall_t call);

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

// Calls owner->handler(param, ioFailure) once with the answer of the call given to Set; Cancel (or
// destruction) gives the answer up. IsActive until the answer arrived or the call was cancelled.
template <class Owner, class Param>
class CCallResult final : public CCallbackBase {
public:
    typedef void (Owner::*func_t)(Param* param, bool ioFailure);

    CCallResult() { m_iCallback = Param::k_iCallback; }
    ~CCallResult() { Cancel(); }

    // Waits for the call's answer, giving up the one waited for before. Call 0 only cancels.
    void Set(SteamAPICall_t call, Owner* owner, func_t handler) {
        Cancel();
        if (call == k_uAPICallInvalid || owner == nullptr || handler == nullptr) return;
        m_call = call;
        m_owner = owner;
        m_handler = handler;
        SteamAPI_RegisterCallResult(this, call);
    }
    bool IsActive() const { return m_call != k_uAPICallInvalid; }
    void Cancel() {
        if (m_call == k_uAPICallInvalid) return;
        const SteamAPICall_t call = m_call;
        m_call = k_uAPICallInvalid;
        SteamAPI_UnregisterCallResult(this, call);
    }

    void Run(void* param) override { Run(param, false, m_call); }
    void Run(void* param, bool ioFailure, SteamAPICall_t call) override {
        if (call != m_call || m_call == k_uAPICallInvalid) return;
        m_call = k_uAPICallInvalid;
        (m_owner->*m_handler)(static_cast<Param*>(param), ioFailure);
    }
    int32_t GetCallbackSizeBytes() override { return static_cast<int32_t>(sizeof(Param)); }

private:
    SteamAPICall_t m_call = k_uAPICallInvalid;
    Owner* m_owner = nullptr;
    func_t m_handler = nullptr;
};
