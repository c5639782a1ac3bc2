/*
 * Models one keyboard request as an active flag whose outcome comes from a process-wide answers
 * object. Show raises the flag, and TakeText or Dismiss lowers it; while it is up, Prepare and
 * Show refuse, so the stored request cannot change under a running entry.
 */
#include "Title/Source/Game/Input/SoftwareKeyboardStandIn.h"

namespace SoftwareKeyboardStandIn {
SoftwareKeyboardStandInAnswers*& Answers() {
    static SoftwareKeyboardStandInAnswers* answers = nullptr;
    return answers;
}
}  // namespace SoftwareKeyboardStandIn

void SetSoftwareKeyboardStandInAnswers(SoftwareKeyboardStandInAnswers* answers) {
    SoftwareKeyboardStandIn::Answers() = answers;
}

bool SoftwareKeyboardRequest::Prepare(const TextInputRequest& request) {
    if (m_active) return false;
    m_request = request;
    return true;
}

bool SoftwareKeyboardRequest::Show() {
    if (m_active) return false;
    const SoftwareKeyboardStandInAnswers* answers = SoftwareKeyboardStandIn::Answers();
    if (answers != nullptr && !answers->PlatformShows()) return false;
    m_active = true;
    return true;
}

zk_int32 SoftwareKeyboardRequest::GetStatus() const {
    const SoftwareKeyboardStandInAnswers* answers = SoftwareKeyboardStandIn::Answers();
    return answers != nullptr ? answers->GetStatus() : 0;
}

// On failure the text is left untouched and the request stays active. Without answers the status
// is 0, so this fails every time and Dismiss is the way to end the request.
bool SoftwareKeyboardRequest::TakeText(std::u16string& text) {
    const zk_int32 status = GetStatus();
    if (!m_active || (status != 2 && status != 3)) return false;
    m_active = false;
    const SoftwareKeyboardStandInAnswers* answers = SoftwareKeyboardStandIn::Answers();
    text = answers != nullptr ? answers->GetEnteredText() : std::u16string();
    return true;
}

// Does nothing when inactive, so one shown request records at most one dismissal.
void SoftwareKeyboardRequest::Dismiss() {
    if (!m_active) return;
    m_active = false;
    if (SoftwareKeyboardStandInAnswers* answers = SoftwareKeyboardStandIn::Answers()) answers->RecordDismiss();
}
