/*
 * Turns the events the SAX parser pushes into elements the loading thread takes one by one. On the
 * parser thread, StartElement and Characters fill the listener's name and attributes and block in
 * HandOff. On the loading thread, a Begin or Load form reads them and then calls Advance, which
 * wakes the parser and waits for the next delivery. Reading has to come before Advance, because
 * the parser then overwrites the same fields. m_recordedDepth ties a Begin to its End, and m_stale
 * notes the end of input, which becomes a failure at the next Look.
 */
#include "ClassLibrary/Serialize/Archive/ZKXmlArchiveLoader.h"

#include <charconv>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Text/ZKTextEncoding.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeHeap.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializer.h"
#include "ClassLibrary/Serialize/Archive/ZKXmlArchiveSaver.h"

namespace ZKSZD {

namespace ZKXmlArchiveLoaderDetail {

// Counts the units before the terminator; null counts as empty text.
zk_int32 WideLength(const zk_wchar* text) {
    zk_int32 length = 0;
    if (text != nullptr)
        while (text[length] != 0) ++length;
    return length;
}

// A negative length (a name that did not fit its room) equals no text.
bool SameText(const zk_wchar* text, zk_int32 length, const zk_wchar* expected) {
    // Also keeps a length of -1 from indexing before expected in the last line.
    if (length < 0) return false;
    if (expected == nullptr) expected = u"";
    // Stops at expected's terminator, so a longer text never reads beyond the end of expected; a
    // null unit inside text does not match either.
    for (zk_int32 i = 0; i < length; ++i)
        if (expected[i] != text[i] || expected[i] == 0) return false;
    return expected[length] == 0;
}

// Space, or the control characters 9 to 13 (tab, line feed, vertical tab, form feed, carriage
// return).
bool IsBlank(zk_wchar c) { return c == ' ' || (c >= 9 && c <= 13); }

// Base-10 text to a signed 64-bit value: leading blanks and a sign accepted, stops at the first
// non-digit, saturates on overflow.
zk_int64 ParseInteger(const zk_wchar* text) {
    while (IsBlank(*text)) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    zk_uint64 magnitude = 0;
    // The negative range reaches one further than the positive, so the limit depends on the sign.
    const zk_uint64 limit = negative ? 0x8000000000000000ull : 0x7FFFFFFFFFFFFFFFull;
    bool saturated = false;
    for (; *text >= '0' && *text <= '9'; ++text) {
        const zk_uint64 digit = static_cast<zk_uint64>(*text - '0');
        // Tests before multiplying, so magnitude cannot wrap. With 922337203685477580 read and a
        // positive limit, a next digit 7 gives (limit - 7) / 10 = 922337203685477580 and is
        // accepted, which makes exactly the maximum; a digit 8 gives 922337203685477579 and
        // saturates.
        if (saturated || magnitude > (limit - digit) / 10) {
            saturated = true;
            continue;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (saturated) magnitude = limit;
    // Negates in unsigned arithmetic, because the magnitude 2^63 of the smallest value has no
    // positive signed counterpart.
    return negative ? static_cast<zk_int64>(0 - magnitude) : static_cast<zk_int64>(magnitude);
}

// Floating-point text as the standard conversion reads it: decimal, hexadecimal after "0x" (an
// exponent after "p"), "nan", "inf" and "infinity" in any case, after blanks and a sign; the
// same in every locale; 0 when there is none, infinity or 0 when out of range.
zk_float64 ParseReal(const zk_wchar* text) {
    while (IsBlank(*text)) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    // from_chars works on 8-bit characters, so the text is narrowed first. It takes a range, so no
    // terminator is stored; copying ends at the first non-ASCII unit.
    char ascii[ZKXmlArchiveLoader::kValueRoom + 1];
    zk_size_t n = 0;
    for (; *text != 0 && *text < 0x80 && n < sizeof ascii; ++text) ascii[n++] = static_cast<char>(*text);
    // "0x" without hexadecimal digits after it reads as the 0 before the x.
    const bool hex = n >= 2 && ascii[0] == '0' && (ascii[1] == 'x' || ascii[1] == 'X');
    // The hex format of from_chars does not accept a "0x" prefix, so it is stepped over: "0x1p3"
    // is parsed as "1p3" and gives 8.
    const char* first = hex ? ascii + 2 : ascii;
    // In hexadecimal text an e is a digit, so the exponent letter there is p.
    const char exponent = hex ? 'p' : 'e';
    double value = 0.0;
    const std::from_chars_result result =
        std::from_chars(first, ascii + n, value, hex ? std::chars_format::hex : std::chars_format::general);
    // Returned before the sign is applied, so a lone "-" gives 0 and not negative zero.
    if (result.ec == std::errc::invalid_argument) return 0.0;
    // from_chars leaves value alone when the number is out of range and does not tell too large
    // from too small. The sign of the exponent decides: "1e999" becomes infinity, "1e-999" becomes
    // 0.
    if (result.ec == std::errc::result_out_of_range) {
        value = 0.0;
        for (const char* c = first; c < result.ptr; ++c) {
            // Subtracting the distance between the cases gives the capital form of the exponent
            // letter.
            if (*c == exponent || *c == exponent - ('a' - 'A')) {
                value = (c + 1 < result.ptr && c[1] == '-') ? 0.0 : __builtin_huge_val();
                break;
            }
        }
    }
    return negative ? -value : value;
}

// The value of one lowercase hexadecimal digit, for example 12 for 'c'. Other characters, capital
// letters included, count as 0.
zk_int32 HexDigit(char c) {
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= '0' && c <= '9') return c - '0';
    return 0;
}

}  // namespace ZKXmlArchiveLoaderDetail

// ---- The listener -----------------------------------------------------------------------------

ZKXmlArchiveLoader::DeserialSaxEventListener::DeserialSaxEventListener()
    : m_handOff(false),
      m_delivered(false),
      m_active(true),
      m_nameLength(0),
      m_attributeCount(0),
      m_started(false),
      m_finished(false),
      m_eventCount(0),
      m_depth(0),
      m_itemCount(0),
      m_textRefused(false),
      m_skipping(false),
      m_seenCount(0),
      m_waitedFirst(false) {
    m_name[0] = 0;
}

// The parser thread uses these objects until it ends, so it must be joined first; the loader's
// destructor does that in its body, before its members are destroyed.
ZKXmlArchiveLoader::DeserialSaxEventListener::~DeserialSaxEventListener() {
    m_handOff.Destroy();
    m_delivered.Destroy();
    m_lock.Destroy();
}

// Must succeed before a parser thread is started, since both threads block on these signals.
bool ZKXmlArchiveLoader::DeserialSaxEventListener::Create() {
    m_lock.Create();
    return m_handOff.Create() == ZKKR::kSyncSuccess && m_delivered.Create() == ZKKR::kSyncSuccess;
}

zk_int32 ZKXmlArchiveLoader::DeserialSaxEventListener::StartDocument() {
    // Taken on the parser thread. HandOff lets go of it around its wait, and EndDocument releases
    // it at the end.
    m_lock.Lock(ZKKR::kSyncInfinite);  // held while the parser runs
    m_started.store(true, std::memory_order_release);
    m_eventCount.store(0, std::memory_order_release);
    m_depth = 0;
    return 0;
}

zk_int32 ZKXmlArchiveLoader::DeserialSaxEventListener::EndDocument() {
    // Runs its body once: Finish calls this again after the parse, and a second pass would unlock
    // a lock no longer held and signal an end nobody waits for.
    if (!m_finished.load(std::memory_order_acquire)) {
        // Set before the signal, so the loading thread finds the flag when it wakes and does not
        // wait again.
        m_finished.store(true, std::memory_order_release);
        m_lock.Unlock();
        m_delivered.Signal();
    }
    return 0;
}

// Does nothing when the parser already reported the end or an error.
void ZKXmlArchiveLoader::DeserialSaxEventListener::Finish() { EndDocument(); }

// The meeting point of the two threads, on the parser's side. The order matters: the count goes up
// before the signal, so the woken thread sees a new element, and the lock is free before the wait,
// or WaitForDelivery would block on it while the parser waits for Advance.
bool ZKXmlArchiveLoader::DeserialSaxEventListener::HandOff() {
    m_eventCount.fetch_add(1, std::memory_order_acq_rel);
    m_lock.Unlock();
    m_delivered.Signal();
    m_handOff.Wait(ZKKR::kSyncInfinite);
    m_lock.Lock(ZKKR::kSyncInfinite);
    // The wake-up comes from Advance or from Deactivate; m_active tells which.
    return m_active.load(std::memory_order_acquire);
}

zk_int32 ZKXmlArchiveLoader::DeserialSaxEventListener::StartElement(const zk_wchar* name, zk_int32 nameLength,
                                                                    const ZKUT::ZKSaxAttribute* attributes,
                                                                    zk_int32 attributeCount) {
    // A refusal covers the text up to the next tag, so a start or end tag lifts it.
    m_textRefused = false;
    if (!m_active.load(std::memory_order_acquire)) return 0;
    // A name beyond the room is not copied; the loading thread refuses the element.
    if (nameLength < 0 || nameLength > kNameRoom) {
        m_nameLength = -1;
        m_name[0] = 0;
    } else {
        std::memcpy(m_name, name, static_cast<zk_size_t>(nameLength) * sizeof(zk_wchar));
        m_name[nameLength] = 0;
        m_nameLength = nameLength;
    }
    // Clamped to 0 through kMaxAttributes; attributes after the fourth are dropped and cannot be
    // found later.
    m_attributeCount = attributeCount < kMaxAttributes ? (attributeCount > 0 ? attributeCount : 0) : kMaxAttributes;
    // Copies the descriptors, not the texts: the values still point at the parser's characters, so
    // the loading thread has to copy what it needs before it calls Advance.
    for (zk_int32 i = 0; i < m_attributeCount; ++i) m_attributes[i] = attributes[i];
    // Raised before the hand-off, so the loading thread sees the element's own depth and
    // RecordDepth can store it.
    ++m_depth;
    // Returns once the loading thread has finished with this element. From here on the fields may
    // be changed to prepare for the element's text.
    if (!HandOff()) return 0;

    // For the text that may follow: its items look like elements named by "type".
    if (const ZKUT::ZKSaxAttribute* type = FindAttribute(u"type")) {
        if (type->valueLength < 0 || type->valueLength > kNameRoom) {
            // The same mark as for a name past its room: the loads that check names then refuse
            // the items.
            m_nameLength = -1;
            m_name[0] = 0;
        } else {
            std::memcpy(m_name, type->value, static_cast<zk_size_t>(type->valueLength) * sizeof(zk_wchar));
            m_name[type->valueLength] = 0;
            m_nameLength = type->valueLength;
        }
    }
    // The count tells Characters how many items to hand over.
    if (const ZKUT::ZKSaxAttribute* size = FindAttribute(u"size")) {
        zk_wchar digits[kNumberRoom + 1];
        if (size->valueLength >= 0 && size->valueLength <= kNumberRoom) {
            std::memcpy(digits, size->value, static_cast<zk_size_t>(size->valueLength) * sizeof(zk_wchar));
            digits[size->valueLength] = 0;
            m_itemCount = static_cast<zk_int32>(ZKXmlArchiveLoaderDetail::ParseInteger(digits));
        } else {
            // A count too long for the buffer gives no items, so the text hands nothing over.
            m_itemCount = 0;
        }
    }
    return 0;
}

// Splits a sized element's text at spaces and presents an item as an element with a single "value"
// attribute, so the primitive loads need no second path. With a count of 3, "10 20 30" gives three
// hand-offs, starting at units 0, 3 and 6 with two units each.
zk_int32 ZKXmlArchiveLoader::DeserialSaxEventListener::Characters(const zk_wchar* text, zk_int32 length, bool more) {
    if (!m_active.load(std::memory_order_acquire) || m_textRefused) return 0;
    // Overwrites the element's own attributes; "type" and "size" were already used in
    // StartElement.
    m_attributes[0].name = u"value";
    m_attributes[0].nameLength = 5;
    m_attributeCount = 1;
    if (more && m_itemCount > 0) {
        // The text goes on past this chunk, so an item may be cut at its end and the items would
        // start again in the next chunk. Such a text is refused whole: one item that no load
        // accepts (as a name past its room), and nothing more of it.
        m_textRefused = true;
        m_nameLength = -1;
        m_name[0] = 0;
        m_attributes[0].value = text;
        m_attributes[0].valueLength = 0;
        HandOff();
        return 0;
    }
    zk_int32 position = 0;
    for (zk_int32 item = 0; item < m_itemCount; ++item) {
        const zk_int32 start = position;
        while (position < length && text[position] != ' ') ++position;
        // Points into the parser's chunk without a copy, which holds because the parser waits in
        // HandOff while the item is read. When the text has fewer items than the count, the rest
        // have length 0, and the number loads read them as 0.
        m_attributes[0].value = text + start;
        m_attributes[0].valueLength = position - start;
        if (!HandOff()) return 0;
        // An unread child's text is passed over whole: its count comes from the file.
        if (m_skipping.load(std::memory_order_acquire)) return 0;
        while (position < length && text[position] == ' ') ++position;
    }
    return 0;
}

// Closing tags are not handed over; the loading thread notices the lower depth at the next element
// it gets.
zk_int32 ZKXmlArchiveLoader::DeserialSaxEventListener::EndElement(const zk_wchar*, zk_int32) {
    m_textRefused = false;
    --m_depth;
    return 0;
}

zk_int32 ZKXmlArchiveLoader::DeserialSaxEventListener::Error(zk_int32, const char*) {
    m_lock.Lock(ZKKR::kSyncInfinite);
    // Cleared first, so events that still arrive after the error hand nothing over.
    m_active.store(false, std::memory_order_release);
    m_handOff.Signal();
    m_lock.Unlock();
    // Wakes a loading thread that waits for an element. It then finds no new event count and
    // treats the input as used up.
    if (!m_finished.load(std::memory_order_acquire)) EndDocument();
    return 0;
}

void ZKXmlArchiveLoader::DeserialSaxEventListener::Deactivate() {
    // Taken only while the parser waits at a hand-off, has finished or has not begun.
    m_lock.Lock(ZKKR::kSyncInfinite);
    // Cleared before the signal, so a parser woken from HandOff gets false and runs through the
    // rest of its input without stopping.
    m_active.store(false, std::memory_order_release);
    m_handOff.Signal();
    m_lock.Unlock();
}

// A delivery signal means either a new element or the end, and the event count tells them apart.
// After the third element is taken m_seenCount is 3; if the parser then ends, the count is still 3
// and the answer is false.
bool ZKXmlArchiveLoader::DeserialSaxEventListener::WaitForDelivery() {
    m_waitedFirst = true;
    // Each hand-off and the end signal once, so this wait pairs with one of them; once finished
    // nothing is signalled any more and nothing is waited for.
    if (!m_finished.load(std::memory_order_acquire)) m_delivered.Wait(ZKKR::kSyncInfinite);
    // Passes through the lock to wait until the parser has let go of it. This matters when the
    // finished flag was seen without a wait: EndDocument sets the flag before it unlocks.
    m_lock.Lock(ZKKR::kSyncInfinite);
    m_lock.Unlock();
    const zk_int32 count = m_eventCount.load(std::memory_order_acquire);
    if (count == m_seenCount) return false;
    m_seenCount = count;
    return true;
}

// For use while the parser stands at a hand-off; the signal ends that wait, and the current name
// and attributes are no longer valid afterwards.
bool ZKXmlArchiveLoader::DeserialSaxEventListener::Advance() {
    m_handOff.Signal();
    return WaitForDelivery();
}

const ZKUT::ZKSaxAttribute* ZKXmlArchiveLoader::DeserialSaxEventListener::FindAttribute(const zk_wchar* name) const {
    const zk_int32 asked = ZKXmlArchiveLoaderDetail::WideLength(name);
    for (zk_int32 i = 0; i < m_attributeCount; ++i) {
        const ZKUT::ZKSaxAttribute& attribute = m_attributes[i];
        // The attribute's name need only be the start of the name asked for.
        if (attribute.nameLength < 0 || attribute.nameLength > asked) continue;
        // Compares as many units as the attribute's name has, and the first match in file order
        // wins. "ref_id" is not taken for "id", because its 6 units exceed the 2 asked for.
        if (std::memcmp(attribute.name, name, static_cast<zk_size_t>(attribute.nameLength) * sizeof(zk_wchar)) == 0)
            return &attribute;
    }
    return nullptr;
}

zk_int32 ZKXmlArchiveLoader::DeserialSaxEventListener::GetAttributeLength(const zk_wchar* name) const {
    const ZKUT::ZKSaxAttribute* attribute = FindAttribute(name);
    return attribute != nullptr && attribute->valueLength >= 0 ? attribute->valueLength : -1;
}

zk_int32 ZKXmlArchiveLoader::DeserialSaxEventListener::GetAttribute(const zk_wchar* name, zk_wchar* buffer,
                                                                    zk_int32 room) const {
    const ZKUT::ZKSaxAttribute* attribute = FindAttribute(name);
    if (attribute == nullptr || attribute->valueLength < 0) return -1;
    // On a negative answer the buffer is untouched, so a caller must not read it then.
    if (attribute->valueLength > room) return -2;
    std::memcpy(buffer, attribute->value, static_cast<zk_size_t>(attribute->valueLength) * sizeof(zk_wchar));
    buffer[attribute->valueLength] = 0;
    return attribute->valueLength;
}

// Body of the parser thread: one call of Parse covers the whole input, with the pauses happening
// inside the listener's events.
void ZKXmlArchiveLoader::ParserTask::Run(ZKKR::ZKThreadMessagePort&) {
    if (m_parser != nullptr) m_parser->Parse();
    // Whatever ended the parse, the loading thread must not wait for another element.
    if (m_listener != nullptr) m_listener->Finish();
}

// ---- The loader -------------------------------------------------------------------------------

ZKXmlArchiveLoader::ZKXmlArchiveLoader(ZKIO::ZKReader* input, ZKSZ::ZKSerializer* serializer)
    : ZKArchiveLoader(serializer),
      m_parser(input),
      m_task(&m_parser, &m_listener),
      m_thread(nullptr),
      m_recordedDepth(0),
      m_stale(false) {
    // Leaves m_thread null, which is what the operations test before they touch the listener.
    if (!m_listener.Create()) return;
    // Set before the thread starts, since the parser reports to the listener from its first event
    // on.
    m_parser.SetListener(&m_listener);
    m_thread = NewOnHeap<ZKKR::ZKThread>(ZKRF::GetReflectionHeap(), &m_task, kStackSize, 0,
                                         "Ext.Serialize.XMLArchiveLoader", 0);
    if (m_thread != nullptr) m_thread->Start();
}

ZKXmlArchiveLoader::~ZKXmlArchiveLoader() {
    if (m_thread != nullptr) {
        // Has to come before the join: a parser waiting at a hand-off would otherwise never end,
        // and the join would not return.
        m_listener.Deactivate();
        m_thread->Wait(ZKKR::kSyncInfinite);
        DeleteFromOwningHeap(m_thread);
        m_thread = nullptr;
    }
}

// Works in place because a replaced form is longer than its one character, so out never passes in.
// "a.lt;b" with length 6 becomes "a<b" and answers 3.
zk_int32 ZKXmlArchiveLoader::UnescapeName(zk_wchar* text, zk_int32 length) {
    zk_int32 out = 0;
    for (zk_int32 in = 0; in < length;) {
        bool replaced = false;
        if (text[in] == u'.') {
            for (const ZKXmlArchiveSaver::NameForm& form : ZKXmlArchiveSaver::kNameForms) {
                if (in + form.length <= length &&
                    std::memcmp(text + in, form.form, static_cast<zk_size_t>(form.length) * sizeof(zk_wchar)) == 0) {
                    text[out++] = form.character;
                    in += form.length;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) text[out++] = text[in++];
    }
    // Terminates the text where it became shorter; at an unchanged length the caller's terminator
    // still stands.
    if (out < length) text[out] = 0;
    return out;
}

// The first element is waited for here and not in the constructor. Later ones were already
// delivered by the Advance of the previous operation.
void ZKXmlArchiveLoader::Look() {
    if (!m_listener.HasWaitedFirst()) m_stale = !m_listener.WaitForDelivery();
    // Nothing is left in the file to read.
    if (m_stale) m_serializer->Fail(ZKSZ::kSerializeDataMissing);
}

// Notes the end without failing, so the last element of a file can be read and passed normally.
void ZKXmlArchiveLoader::Advance() { m_stale = !m_listener.Advance(); }

void ZKXmlArchiveLoader::LookAt(const zk_wchar* name) {
    Look();
    // Checked before the copy, whose size is computed from the name length and would be wrong for
    // -1.
    if (m_listener.IsNameTooLong()) m_serializer->Fail(ZKSZ::kSerializeDataMissing);
    // A copy, because unescaping changes the text in place and the listener's name belongs to the
    // shared state.
    zk_wchar current[kNameRoom + 1];
    const zk_int32 length = m_listener.GetNameLength();
    std::memcpy(current, m_listener.GetName(), static_cast<zk_size_t>(length + 1) * sizeof(zk_wchar));
    const zk_int32 unescaped = UnescapeName(current, length);
    if (!ZKXmlArchiveLoaderDetail::SameText(current, unescaped, name))
        m_serializer->Fail(ZKSZ::kSerializeNameMismatch);
}

zk_int64 ZKXmlArchiveLoader::NumberAttribute(const zk_wchar* name) {
    zk_wchar digits[kNumberRoom + 1];
    // Covers an absent attribute and one longer than kNumberRoom alike. Fail leaves the run, so
    // digits is not read unset.
    if (m_listener.GetAttribute(name, digits, kNumberRoom) < 0) m_serializer->Fail(ZKSZ::kSerializeDataMissing);
    return ZKXmlArchiveLoaderDetail::ParseInteger(digits);
}

// ---- Primitives -------------------------------------------------------------------------------

void ZKXmlArchiveLoader::PrimitiveText(const zk_wchar* typeName, zk_wchar (&text)[kValueRoom + 1]) {
    Look();
    if (m_listener.IsNameTooLong()) m_serializer->Fail(ZKSZ::kSerializeDataMissing);
    // Compares the name as it stands in the file, without unescaping. For an item of a sized text
    // this is the name StartElement took from "type".
    if (!ZKXmlArchiveLoaderDetail::SameText(m_listener.GetName(), m_listener.GetNameLength(), typeName))
        m_serializer->Fail(ZKSZ::kSerializeNameMismatch);
    if (m_listener.GetAttribute(u"value", text, kValueRoom) < 0) m_serializer->Fail(ZKSZ::kSerializeDataMissing);
}

// Copies the text, converts it, stores it and then moves on. When a check fails the run is left
// before the store, so *value keeps its old content.
template <class T, class Convert>
bool ZKXmlArchiveLoader::LoadPrimitive(T* value, Convert convert) {
    if (m_thread == nullptr) return false;
    zk_wchar text[kValueRoom + 1];
    PrimitiveText(ZKXmlArchiveSaver::PrimitiveName<T>(), text);
    *value = convert(text);
    Advance();
    return true;
}

template <class T>
bool ZKXmlArchiveLoader::LoadInteger(T* value) {
    // The low bits of the 64-bit value.
    return LoadPrimitive(value, [](const zk_wchar* text) {
        // Going through the unsigned type keeps the low bits for narrow targets: "-1" read into 16
        // unsigned bits gives 65535, and "300" into 8 unsigned bits gives 44.
        return static_cast<T>(static_cast<zk_uint64>(ZKXmlArchiveLoaderDetail::ParseInteger(text)));
    });
}

bool ZKXmlArchiveLoader::Load(bool* value) {
    // Any number other than 0 is true; a word such as "true" has no digits and reads as false.
    return LoadPrimitive(value, [](const zk_wchar* text) { return ZKXmlArchiveLoaderDetail::ParseInteger(text) != 0; });
}
// The character is stored as its decimal code, so "65" reads as the letter A.
bool ZKXmlArchiveLoader::Load(zk_wchar* value) { return LoadInteger(value); }
bool ZKXmlArchiveLoader::Load(zk_float64* value) { return LoadPrimitive(value, &ZKXmlArchiveLoaderDetail::ParseReal); }
bool ZKXmlArchiveLoader::Load(zk_float32* value) {
    return LoadPrimitive(value, [](const zk_wchar* text) {
        return static_cast<zk_float32>(ZKXmlArchiveLoaderDetail::ParseReal(text));
    });
}
bool ZKXmlArchiveLoader::Load(char* value) { return LoadInteger(value); }
bool ZKXmlArchiveLoader::Load(zk_uint64* value) { return LoadInteger(value); }
bool ZKXmlArchiveLoader::Load(zk_uint32* value) { return LoadInteger(value); }
bool ZKXmlArchiveLoader::Load(zk_uint16* value) { return LoadInteger(value); }
bool ZKXmlArchiveLoader::Load(zk_uint8* value) { return LoadInteger(value); }
bool ZKXmlArchiveLoader::Load(zk_int64* value) { return LoadInteger(value); }
bool ZKXmlArchiveLoader::Load(zk_int32* value) { return LoadInteger(value); }
bool ZKXmlArchiveLoader::Load(zk_int16* value) { return LoadInteger(value); }
bool ZKXmlArchiveLoader::Load(zk_int8* value) { return LoadInteger(value); }

// ---- Elements ---------------------------------------------------------------------------------

void ZKXmlArchiveLoader::BeginElement(const zk_wchar* name, const zk_wchar* numberName, zk_uint32* number) {
    if (m_thread == nullptr) return;
    LookAt(name);
    if (numberName != nullptr) *number = static_cast<zk_uint32>(NumberAttribute(numberName));
    RecordDepth();
    Advance();
}

void ZKXmlArchiveLoader::BeginObject(const zk_wchar* className, zk_uint32& version) {
    BeginElement(className, u"version", &version);
}

void ZKXmlArchiveLoader::Begin(const zk_wchar* name) { BeginElement(name, nullptr, nullptr); }

void ZKXmlArchiveLoader::BeginSized(const zk_wchar* name, zk_uint32& count) { BeginElement(name, u"size", &count); }

// Needed because the attribute's text belongs to the parser and has no terminator of its own to
// rely on. An empty value gives a block holding just the terminator. On failure the run is left,
// so a returned block is never null.
zk_wchar* ZKXmlArchiveLoader::CopyValue(zk_int32& length) {
    length = m_listener.GetAttributeLength(u"value");
    if (length < 0) m_serializer->Fail(ZKSZ::kSerializeDataMissing);
    ZKKR::ZKAllocator* heap = m_serializer->GetHeap();
    zk_wchar* text = static_cast<zk_wchar*>(heap->AllocateAligned((static_cast<zk_size_t>(length) + 1) * 2, 2));
    if (text == nullptr) m_serializer->Fail(ZKSZ::kSerializeResourceFailed);
    m_listener.GetAttribute(u"value", text, length);
    return text;
}

void ZKXmlArchiveLoader::BeginWideString(const zk_wchar* name, ZKTX::ZKWString& string) {
    if (m_thread == nullptr) return;
    LookAt(name);
    zk_int32 length = 0;
    zk_wchar* text = CopyValue(length);
    // A failing assignment is caught here so that the temporary block can be freed before the run
    // is left; otherwise it would leak.
    const bool assigned = ZKKR::TransactionPoint([&] { string.assign(text, static_cast<zk_size_t>(length)); });
    m_serializer->GetHeap()->Free(text);
    if (!assigned) m_serializer->Fail(ZKSZ::kSerializeResourceFailed);
    RecordDepth();
    Advance();
}

void ZKXmlArchiveLoader::BeginNarrowString(const zk_wchar* name, ZKTX::ZKString& string) {
    if (m_thread == nullptr) return;
    LookAt(name);
    zk_int32 length = 0;
    ZKKR::ZKAllocator* heap = m_serializer->GetHeap();
    zk_wchar* text = CopyValue(length);
    zk_uint8 code = string.GetEncoding();
    if (code == ZKTX::CS_UTF16) code = ZKTX::CS_PLATFORM;  // a narrow string's "own" encoding
    // Measures the encoded text first, plus one byte for the terminator. An empty value skips the
    // conversion and needs that one byte.
    const zk_int32 room = (length != 0 ? ZKTX::EncodedLengthFromWide(text, length, code) : 0) + 1;
    char* narrow = static_cast<char*>(heap->AllocateAligned(static_cast<zk_size_t>(room), 1));
    if (narrow == nullptr) {
        // Fail does not come back, so the block already held is released first.
        heap->Free(text);
        m_serializer->Fail(ZKSZ::kSerializeResourceFailed);
    }
    zk_int32 consumed = length;
    const zk_int32 written = length != 0 ? ZKTX::EncodeFromWide(code, narrow, room, text, consumed) : 0;
    // Terminates after the written bytes; a negative or too large result gives an empty string
    // instead of a write outside the block.
    narrow[written >= 0 && written < room ? written : 0] = 0;
    heap->Free(text);
    const bool assigned = ZKKR::TransactionPoint([&] { string.assign(narrow); });
    heap->Free(narrow);
    if (!assigned) m_serializer->Fail(ZKSZ::kSerializeResourceFailed);
    RecordDepth();
    Advance();
}

// Accepts either pointer element name and gives back the number and the type name. The type
// travels as text in typeName; the answer itself is 0 in every case.
zk_uint16 ZKXmlArchiveLoader::BeginPointer(zk_wchar* typeName, zk_uint32 capacity, zk_uint32& id) {
    if (m_thread == nullptr) return 0;
    Look();
    if (m_listener.IsNameTooLong()) m_serializer->Fail(ZKSZ::kSerializeDataMissing);
    const zk_wchar* name = m_listener.GetName();
    const zk_int32 nameLength = m_listener.GetNameLength();
    if (!ZKXmlArchiveLoaderDetail::SameText(name, nameLength, u"pointer") &&
        !ZKXmlArchiveLoaderDetail::SameText(name, nameLength, u"ZKSharedPtr"))
        m_serializer->Fail(ZKSZ::kSerializeNameMismatch);
    // An element without "id" must carry "ref_id"; with neither, NumberAttribute fails the run.
    id = static_cast<zk_uint32>(NumberAttribute(m_listener.GetAttributeLength(u"id") >= 0 ? u"id" : u"ref_id"));
    const zk_int32 typeLength = m_listener.GetAttributeLength(u"type");
    if (typeLength >= 0) {
        // The type name and its terminator must fit the caller's buffer.
        if (capacity == 0 || static_cast<zk_uint32>(typeLength) >= capacity)
            m_serializer->Fail(ZKSZ::kSerializeDataMissing);
        // The bound applies to the escaped text: with a capacity of 8, at most 7 units are
        // accepted, even if unescaping would shorten a longer one enough to fit.
        m_listener.GetAttribute(u"type", typeName, typeLength);
        UnescapeName(typeName, typeLength);
    } else if (capacity != 0) {
        // Without a "type" the caller gets an empty name and not what its buffer held before.
        typeName[0] = 0;
    }
    RecordDepth();
    Advance();
    return 0;
}

void ZKXmlArchiveLoader::EndObject(const zk_wchar* className, zk_uint32) { End(className); }

// Closes the element by depth alone; the name is not compared. If the element was begun at depth 2
// and the parser stands on an unread child at depth 3, the loop moves on until an element at depth
// 2 or less arrives or the input ends. Running out of input is no failure here, so the last
// elements can be closed.
void ZKXmlArchiveLoader::End(const zk_wchar*) {
    if (m_thread == nullptr) return;
    if (!m_listener.HasWaitedFirst()) m_stale = !m_listener.WaitForDelivery();
    // The parser stands inside the element on a child that was not read: move it past.
    m_listener.SetSkipping(true);
    while (!m_stale && m_recordedDepth < m_listener.GetDepth()) Advance();
    // Switched off again before the next load, or a sized text would stop after its first item.
    m_listener.SetSkipping(false);
    // Now the depth of the enclosing element, ready for that element's own End.
    --m_recordedDepth;
}

// Expects "xml", then "document" with the right "type", and leaves the parser on the first element
// after them. A mismatch answers false and does not fail the run, so the caller decides what
// follows.
bool ZKXmlArchiveLoader::ReadHeader(ZKSZ::ArchiveHeader& header) {
    // Set before the checks, so the counts are defined even when the answer is false.
    header.deferredCount = 0;
    header.idTableSize = 0;
    if (m_thread == nullptr) return false;
    if (!m_listener.HasWaitedFirst()) m_stale = !m_listener.WaitForDelivery();
    if (m_stale || !ZKXmlArchiveLoaderDetail::SameText(m_listener.GetName(), m_listener.GetNameLength(), u"xml"))
        return false;
    Advance();
    if (m_stale ||
        !ZKXmlArchiveLoaderDetail::SameText(m_listener.GetName(), m_listener.GetNameLength(), u"document"))
        return false;
    zk_wchar type[kNumberRoom + 1];
    if (m_listener.GetAttribute(u"type", type, kNumberRoom) < 0 ||
        !ZKXmlArchiveLoaderDetail::SameText(type, ZKXmlArchiveLoaderDetail::WideLength(type), u"zk2_serialize"))
        return false;
    Advance();
    return true;
}

// Reads the element the parser stands on as hexadecimal text, two digits a byte, high digit first.
// For size 3, "0aff10" gives the bytes 10, 255 and 16.
void ZKXmlArchiveLoader::LoadBuffer(void* data, zk_uint32 size) {
    if (m_thread == nullptr) return;
    Look();
    const zk_int32 length = m_listener.GetAttributeLength(u"value");
    // Compared in 64 bits, because twice a large size would wrap in 32 bits and could match a
    // short text.
    if (length < 0 || static_cast<zk_uint64>(length) != 2 * static_cast<zk_uint64>(size))
        m_serializer->Fail(ZKSZ::kSerializeDataMissing);
    ZKKR::ZKAllocator* heap = m_serializer->GetHeap();
    const zk_size_t units = static_cast<zk_size_t>(length) + 1;
    char* narrow = static_cast<char*>(heap->AllocateAligned(units, 1));
    if (narrow == nullptr) m_serializer->Fail(ZKSZ::kSerializeResourceFailed);
    zk_wchar* wide = static_cast<zk_wchar*>(heap->AllocateAligned(units * 2, 2));
    if (wide == nullptr) {
        heap->Free(narrow);
        m_serializer->Fail(ZKSZ::kSerializeResourceFailed);
    }
    m_listener.GetAttribute(u"value", wide, length);
    // Characters the 8-bit form cannot hold end it; the digits they leave out read as 0.
    std::memset(narrow, 0, units);
    zk_int32 consumed = length;
    // The digits are ASCII and take one byte each in this encoding, so narrow[2 * i] lines up with
    // the digits of byte i.
    if (length != 0) ZKTX::EncodeFromWide(ZKTX::CS_SHIFT_JIS, narrow, static_cast<zk_int32>(units), wide, consumed);
    zk_uint8* bytes = static_cast<zk_uint8*>(data);
    for (zk_uint32 i = 0; i < size; ++i)
        bytes[i] = static_cast<zk_uint8>(ZKXmlArchiveLoaderDetail::HexDigit(narrow[2 * i]) * 16 +
                                         ZKXmlArchiveLoaderDetail::HexDigit(narrow[2 * i + 1]));
    heap->Free(wide);
    heap->Free(narrow);
    Advance();
}

// The block comes from the heap passed in, not from the serializer's, and the caller owns it.
void ZKXmlArchiveLoader::LoadBufferBlock(ZKKR::ZKAllocator* heap, zk_uint32 size, void*& block) {
    if (m_thread != nullptr) {
        // The text is in hand already: two digits a byte, or the element is refused unread.
        Look();
        const zk_int32 length = m_listener.GetAttributeLength(u"value");
        if (length < 0 || static_cast<zk_uint64>(length) != 2 * static_cast<zk_uint64>(size))
            m_serializer->Fail(ZKSZ::kSerializeDataMissing);
    }
    // Stored in the caller's variable before the data is read, so the caller still holds the block
    // if LoadBuffer leaves the run. A null block is accepted for size 0, where no byte is written.
    block = heap->AllocateAligned(size, 1);
    if (block == nullptr && size != 0) m_serializer->Fail(ZKSZ::kSerializeResourceFailed);
    LoadBuffer(block, size);
}

ZKKR::ZKAllocator* ZKXmlArchiveLoader::GetObjectHeap() { return m_serializer->GetHeap(); }

}  // namespace ZKSZD
