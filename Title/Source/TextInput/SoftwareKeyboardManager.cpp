/*
 * Runs one on-screen text entry at a time over Steam's gamepad text input. Show converts the
 * request to UTF-8 and moves the state from idle to waiting, Steam's callbacks move it on to
 * cancelled or submitted, and GetText fetches, decodes and trims the text before it returns the
 * state to idle. The state belongs to the process-wide manager, so a new Show is refused until
 * GetText has collected the ended entry, whoever opened it.
 */
#include "Title/Source/TextInput/SoftwareKeyboardManager.h"

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKSingleton.h"
#include "ClassLibrary/Core/Text/ZKTextEncoding.h"

namespace SoftwareKeyboard {

namespace SoftwareKeyboardManagerDetail {

// The most bytes of entered text ever fetched (4 bytes a character of a 16384-character maximum).
constexpr zk_uint64 kMaxTextBytes = 0x10000;

// The buffer of the entered text, on the system heap, freed on every way out.
class TextBuffer {
public:
    explicit TextBuffer(zk_size_t size)
        : m_heap(ZKKR::GetDefaultHeap()), m_bytes(m_heap != nullptr ? static_cast<char*>(m_heap->Allocate(size)) : nullptr) {}
    ~TextBuffer() {
        if (m_bytes != nullptr) m_heap->Free(m_bytes);
    }
    // A copy would free the same block twice.
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;
    char* Get() const { return m_bytes; }

private:
    // Must stay declared before m_bytes: members are initialised in declaration order, and the
    // allocation reads m_heap.
    ZKKR::ZKAllocator* m_heap;
    char* m_bytes;
};

// The request's text as the platform takes it: UTF-8, zero-terminated.
std::vector<char> ToUtf8(const std::u16string& text) {
    std::vector<char> bytes;
    zk_int32 units = static_cast<zk_int32>(text.size());
    // An empty text skips the encoder and becomes a single zero byte.
    if (units > 0) {
        const zk_int32 capacity = ZKTX::EncodedLengthFromWide(text.data(), units, ZKTX::CS_UTF8);
        bytes.resize(static_cast<zk_size_t>(capacity > 0 ? capacity : 0));
        const zk_int32 written = ZKTX::EncodeFromWide(ZKTX::CS_UTF8, bytes.data(), capacity, text.data(), units);
        bytes.resize(static_cast<zk_size_t>(written));
    }
    bytes.push_back(0);
    return bytes;
}

}  // namespace SoftwareKeyboardManagerDetail

namespace detail {

bool DecodeStrictUtf8(const char* bytes, zk_size_t length, bool cutTail, std::u16string& text) {
    text.clear();
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    zk_size_t i = 0;
    while (i < length) {
        const zk_uint32 lead = s[i];
        zk_size_t size;
        zk_uint32 code;
        if (lead < 0x80) {
            text.push_back(static_cast<char16_t>(lead));
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            size = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            size = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            size = 4;
            code = lead & 0x07;
        } else {
            text.clear();
            return false;
        }
        // i is below length here, so the subtraction cannot wrap.
        if (length - i < size) {
            // Only continuation bytes may follow a lead that the end cuts off.
            bool continuations = true;
            for (zk_size_t k = i + 1; k < length; ++k) continuations = continuations && (s[k] & 0xC0) == 0x80;
            // What was decoded before the cut stays in text. With cutTail set, a final E2 82 is
            // dropped, while a final E2 41 is refused because 41 is no continuation byte.
            if (cutTail && continuations) return true;
            text.clear();
            return false;
        }
        for (zk_size_t k = 1; k < size; ++k) {
            const zk_uint32 next = s[i + k];
            if ((next & 0xC0) != 0x80) {
                text.clear();
                return false;
            }
            // Each continuation byte adds six bits. E2 82 AC starts as 0x02, becomes 0x82 and ends
            // as 0x20AC.
            code = (code << 6) | (next & 0x3F);
        }
        // Two-byte sequences need no test here: the leads C0 and C1, which could only start
        // overlong ones, were refused above.
        const bool overlong = (size == 3 && code < 0x800) || (size == 4 && code < 0x10000);
        if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            text.clear();
            return false;
        }
        if (code >= 0x10000) {
            // The remaining 20 bits are split into two halves of ten. U+1F600 leaves 0xF600, which
            // gives the units D83D and DE00.
            code -= 0x10000;
            text.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(code));
        }
        i += size;
    }
    return true;
}

SoftwareKeyboardManagerImpl::SoftwareKeyboardManagerImpl() { RegisterCallbacks(); }

SoftwareKeyboardManagerImpl::~SoftwareKeyboardManagerImpl() {
    // The registrations hold this object's address, so they must be gone before the object is.
    if (m_dismissed.IsRegistered()) m_dismissed.Unregister();
    if (m_overlay.IsRegistered()) m_overlay.Unregister();
}

void SoftwareKeyboardManagerImpl::RegisterCallbacks() {
    m_dismissed.Register(this, &SoftwareKeyboardManagerImpl::OnGamepadTextInputDismissed);
    m_overlay.Register(this, &SoftwareKeyboardManagerImpl::OnGameOverlayActivated);
}

void SoftwareKeyboardManagerImpl::OnGamepadTextInputDismissed(GamepadTextInputDismissed_t* param) {
    if (param == nullptr) return;
    m_state = param->m_bSubmitted ? 3 : 2;
}

void SoftwareKeyboardManagerImpl::OnGameOverlayActivated(GameOverlayActivated_t* param) {
    if (param == nullptr) return;
    // Only a waiting entry is cancelled by the closing overlay, so a submission already recorded
    // as 3 survives. If the overlay closes first, a later dismissal can still turn the 2 into a 3.
    if (m_state == 0 && param->m_bActive == 0) m_state = 2;
}

bool SoftwareKeyboardManagerImpl::Show(const SoftwareKeyboardParam& request) {
    if (m_state != -1) return false;
    ISteamUtils* utils = SteamUtils();
    if (utils == nullptr || !utils->IsOverlayEnabled()) return false;
    // GetText sizes its fetch and trims the text by this value, so it must be the maximum of the
    // entry being shown.
    m_maxLength = request.GetMaxLength();
    const std::vector<char> description = SoftwareKeyboardManagerDetail::ToUtf8(request.GetText());
    if (!utils->ShowGamepadTextInput(k_EGamepadTextInputModeNormal, k_EGamepadTextInputLineModeSingleLine,
                                     description.data(), static_cast<uint32_t>(m_maxLength)))
        return false;
    m_state = 0;
    return true;
}

bool SoftwareKeyboardManagerImpl::GetText(std::u16string& text) {
    if (m_state == 3) {
        if (ISteamUtils* utils = SteamUtils()) {
            // A character is at most 4 bytes of UTF-8: more than that many bytes for the maximum
            // is never a text the entry allowed, so the platform's length is not trusted further.
            // A one-line entry never needs more than the ceiling either, whatever the maximum.
            zk_uint64 limit = 4ull * static_cast<zk_uint64>(m_maxLength > 0 ? m_maxLength : 0);
            // A maximum of 512 allows 2048 bytes; one of 20000 would allow 80000 and is held to
            // 65536.
            if (limit > SoftwareKeyboardManagerDetail::kMaxTextBytes) limit = SoftwareKeyboardManagerDetail::kMaxTextBytes;
            zk_uint64 length = utils->GetEnteredGamepadTextLength();
            const bool capped = length > limit;
            if (capped) length = limit;
            SoftwareKeyboardManagerDetail::TextBuffer buffer(static_cast<zk_size_t>(length + 1));
            if (buffer.Get() == nullptr) return false;
            buffer.Get()[0] = 0;
            // With length 0 the fetch is skipped, and the empty text still counts as a successful
            // submission.
            if (length == 0 || utils->GetEnteredGamepadTextInput(buffer.Get(), static_cast<uint32_t>(length + 1))) {
                // The buffer has length + 1 bytes, so this zero fits and bounds strlen whatever
                // the platform wrote. An earlier zero ends the text sooner.
                buffer.Get()[length] = 0;
                const zk_size_t bytes = std::strlen(buffer.Get());
                std::u16string entered;
                // Only a capped fetch may end inside a character, so only then is a cut-off tail
                // tolerated.
                if (DecodeStrictUtf8(buffer.Get(), bytes, capped, entered)) {
                    if (entered.size() > static_cast<zk_size_t>(m_maxLength)) {
                        // The maximum counts UTF-16 units here. With a maximum of 3, "ab" followed
                        // by U+1F600 has 4 units; the cut would fall after D83D, so only "ab" is
                        // kept.
                        zk_size_t keep = static_cast<zk_size_t>(m_maxLength);
                        // A surrogate pair is not split.
                        if (keep > 0 && entered[keep - 1] >= 0xD800 && entered[keep - 1] <= 0xDBFF) --keep;
                        entered.resize(keep);
                    }
                    text = entered;
                    m_state = -1;
                    return true;
                }
            }
        }
        // No platform, a failed fetch and malformed text all arrive here and fall into the branch
        // below, which empties the text and returns to idle.
        m_state = 2;
    }
    if (m_state == 2) {
        text.clear();
        m_state = -1;
        return false;
    }
    return false;
}

}  // namespace detail

detail::SoftwareKeyboardManagerImpl* GetSoftwareKeyboardManager() {
    return ZKUT::ZKSingleton<detail::SoftwareKeyboardManagerImpl>::GetInstance();
}

}  // namespace SoftwareKeyboard
