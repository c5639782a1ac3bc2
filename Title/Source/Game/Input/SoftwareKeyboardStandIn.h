// Stand-in for: front end — software keyboard
// The platform's software-keyboard service (gamepad text input) as the input code calls it:
// whether the platform shows its input, its status and the text entered come from the test's
// answers when one is set, else a platform that shows its input and has no status yet. Delete
// when the platform service lands.
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// What a software-keyboard request asks for.
struct TextInputRequest {
    std::u16string description;
    zk_uint32 mode = 0;
    zk_uint32 maxLength = 0;
};

// One request to the process-wide software-keyboard service. Prepare answers false while active;
// Show asks the platform to show its gamepad text input and becomes active when it did; GetStatus
// answers 2 or 3 once the input was submitted or dismissed; TakeText, only while active and at
// status 2 or 3, ends the request and copies the text; Dismiss closes the platform input.
class SoftwareKeyboardRequest {
public:
    bool Prepare(const TextInputRequest& request);
    bool Show();
    zk_int32 GetStatus() const;
    bool TakeText(std::u16string& text);
    void Dismiss();
    bool IsActive() const { return m_active; }
    const TextInputRequest& GetRequest() const { return m_request; }

private:
    bool m_active = false;
    TextInputRequest m_request;
};

// The answers a test gives in the platform service's place (not owned; null: the defaults).
class SoftwareKeyboardStandInAnswers {
public:
    virtual ~SoftwareKeyboardStandInAnswers() = default;
    virtual bool PlatformShows() const = 0;
    virtual zk_int32 GetStatus() const = 0;
    virtual std::u16string GetEnteredText() const = 0;
    // Told each time Dismiss closes the platform input.
    virtual void RecordDismiss() = 0;
};
void SetSoftwareKeyboardStandInAnswers(SoftwareKeyboardStandInAnswers* answers);
