// The XML archive loader: reads what ZKXmlArchiveSaver writes, with the SAX parser running on a
// thread of its own that hands the elements over one at a time.
#pragma once

#include <atomic>

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Serialize/Archive/ZKArchiveLoader.h"
#include "ClassLibrary/Serialize/Xml/ZKSaxParser.h"

namespace ZKIO {
class ZKReader;
}

namespace ZKSZD {

// The parser thread ("Ext.Serialize.XMLArchiveLoader", 64 KiB stack) starts with the loader and
// stops at every element, and at every blank-separated item of a sized element's text, until the
// loading thread has used it; so the load is the same sequence of calls as the save. Each load
// operation looks at the element the parser stands on, checks its name and attributes, and moves
// the parser on. End and EndObject skip the children that were not read.
//
// Texts taken from the file are bounded before they are copied: element names (and a "type" that
// replaces one) 1024 units, primitive values 31, "version", "size", "id" and "ref_id" 15, a
// pointer's type name the caller's buffer; longer ones leave the run with 8. So does a sized text
// that the parser hands over in more than one chunk (2048 units each), whose items could not be
// told apart at the chunks' ends. After the parser has finished (end of input or a syntax error)
// every further read leaves the run with 8.
//
// Cost: each element and text item is one hand-off between the two threads (two signal waits).
// Destroying the loader lets the parser run to the end of its input without stopping and joins
// the thread. Without a parser thread every operation does nothing (the Load forms and
// ReadHeader answer false).
class ZKXmlArchiveLoader : public ZKSZ::ZKArchiveLoader {
public:
    static constexpr zk_int32 kNameRoom = 1024;
    static constexpr zk_int32 kValueRoom = 31;
    static constexpr zk_int32 kNumberRoom = 15;
    static constexpr zk_int32 kMaxAttributes = 4;
    static constexpr zk_uint32 kStackSize = 65536;

    ZKXmlArchiveLoader(ZKIO::ZKReader* input, ZKSZ::ZKSerializer* serializer);
    ~ZKXmlArchiveLoader() override;

    ZKSZ_ARCHIVE_PRIMITIVES(ZKSZ_ARCHIVE_LOAD_OVERRIDE)
    void BeginWideString(const zk_wchar* name, ZKTX::ZKWString& string) override;
    void BeginNarrowString(const zk_wchar* name, ZKTX::ZKString& string) override;
    zk_uint16 BeginPointer(zk_wchar* typeName, zk_uint32 capacity, zk_uint32& id) override;
    void BeginSized(const zk_wchar* name, zk_uint32& count) override;
    void BeginObject(const zk_wchar* className, zk_uint32& version) override;
    void Begin(const zk_wchar* name) override;
    void EndObject(const zk_wchar* className, zk_uint32 version) override;
    void End(const zk_wchar* name) override;
    bool ReadHeader(ZKSZ::ArchiveHeader& header) override;
    bool EndDocument() override { return true; }
    void SkipNextName() override {}
    ZKKR::ZKAllocator* GetObjectHeap() override;
    ZKRF::ZKRuntimeClass* GetClassByIndex(zk_uint16) override { return nullptr; }
    const zk_wchar* GetNameByIndex(zk_uint16) override { return nullptr; }
    bool PrefersBulkBytes() override { return false; }
    void LoadBuffer(void* data, zk_uint32 size) override;
    // Checks the hex text's length against size before the block is made.
    void LoadBufferBlock(ZKKR::ZKAllocator* heap, zk_uint32 size, void*& block) override;

    bool HasParserThread() const { return m_thread != nullptr; }

    // Replaces the dotted forms ".apos;", ".quot;", ".amp;", ".lt;" and ".gt;" by their
    // characters, in place; answers the new length.
    static zk_int32 UnescapeName(zk_wchar* text, zk_int32 length);

    // Stands between the parser thread and the loading thread. The parser thread holds the lock
    // while it parses and lets go of it only while it waits at a hand-off; the loading thread
    // looks at the current element only then.
    class DeserialSaxEventListener : public ZKUT::ZKSaxEventListener {
    public:
        DeserialSaxEventListener();
        ~DeserialSaxEventListener() override;
        // False when a signal could not be made (the loader then runs no thread).
        bool Create();

        zk_int32 StartDocument() override;
        zk_int32 EndDocument() override;
        zk_int32 StartElement(const zk_wchar* name, zk_int32 nameLength, const ZKUT::ZKSaxAttribute* attributes,
                              zk_int32 attributeCount) override;
        zk_int32 Characters(const zk_wchar* text, zk_int32 length, bool more) override;
        zk_int32 EndElement(const zk_wchar* name, zk_int32 nameLength) override;
        zk_int32 Error(zk_int32 code, const char* message) override;

        // Parser thread, after the parse: ends the document if no event did.
        void Finish();
        // Loading thread: lets the parser go on by one element or item and waits until it has
        // handed the next one over or finished. Answers false when it finished without one.
        bool Advance();
        // Loading thread: waits until the parser has handed an element over or finished; false
        // when no element came since the last one taken.
        bool WaitForDelivery();
        bool HasWaitedFirst() const { return m_waitedFirst; }
        // Loading thread: stops the hand-offs for good and lets a waiting parser go on.
        void Deactivate();
        // Loading thread, while the parser waits: while on, a text's remaining items are not
        // handed over one by one (End passes over unread children).
        void SetSkipping(bool on) { m_skipping.store(on, std::memory_order_release); }

        // Loading thread, while the parser waits.
        bool IsNameTooLong() const { return m_nameLength < 0; }
        const zk_wchar* GetName() const { return m_name; }
        zk_int32 GetNameLength() const { return m_nameLength; }
        // The value's length of the first attribute matching name, or -1.
        zk_int32 GetAttributeLength(const zk_wchar* name) const;
        // The value of the first attribute matching name copied into buffer (room units and a
        // terminator): its length, -1 when absent, -2 when longer than room (nothing copied).
        zk_int32 GetAttribute(const zk_wchar* name, zk_wchar* buffer, zk_int32 room) const;
        zk_int32 GetDepth() const { return m_depth; }
        bool IsFinished() const { return m_finished.load(std::memory_order_acquire); }

    private:
        // Parser thread: hands the current element over and waits until the loading thread
        // moves on; false when the loader stopped the hand-offs meanwhile.
        bool HandOff();
        const ZKUT::ZKSaxAttribute* FindAttribute(const zk_wchar* name) const;

        ZKKR::ZKPlainSingleSignal m_handOff;    // loading thread -> parser: go on
        ZKKR::ZKPlainSingleSignal m_delivered;  // parser -> loading thread: next element or end
        ZKKR::ZKPlainLightMutex m_lock;
        std::atomic<bool> m_active;
        zk_wchar m_name[kNameRoom + 1];
        zk_int32 m_nameLength;  // -1: the file's name did not fit
        ZKUT::ZKSaxAttribute m_attributes[kMaxAttributes];
        zk_int32 m_attributeCount;
        std::atomic<bool> m_started;
        std::atomic<bool> m_finished;
        std::atomic<zk_int32> m_eventCount;
        zk_int32 m_depth;
        zk_int32 m_itemCount;
        bool m_textRefused;  // the rest of a sized text longer than one parser chunk is dropped
        std::atomic<bool> m_skipping;
        zk_int32 m_seenCount;  // loading thread: the event count of the last hand-off it took
        bool m_waitedFirst;
    };

    class ParserTask : public ZKKR::ZKRunnable {
    public:
        ParserTask(ZKUT::ZKSaxParser* parser, DeserialSaxEventListener* listener)
            : m_parser(parser), m_listener(listener) {}
        void Run(ZKKR::ZKThreadMessagePort& port) override;

    private:
        ZKUT::ZKSaxParser* m_parser;
        DeserialSaxEventListener* m_listener;
    };

private:
    // Waits for the parser's element; leaves the run with 8 when there is none left.
    void Look();
    void Advance();
    // Looks and checks the unescaped current name against name (1 when it differs).
    void LookAt(const zk_wchar* name);
    // The Begin forms: checks the name, reads the number attribute when one is named, records the
    // depth and moves on.
    void BeginElement(const zk_wchar* name, const zk_wchar* numberName, zk_uint32* number);
    // The decimal value of a short attribute (8 when absent or too long).
    zk_int64 NumberAttribute(const zk_wchar* name);
    // The primitive's "value" text after the name check, terminated.
    void PrimitiveText(const zk_wchar* typeName, zk_wchar (&text)[kValueRoom + 1]);
    // Reads the primitive element of T's name and stores convert(value text).
    template <class T, class Convert>
    bool LoadPrimitive(T* value, Convert convert);
    template <class T>
    bool LoadInteger(T* value);
    void RecordDepth() { m_recordedDepth = m_listener.GetDepth(); }
    // The "value" attribute in a block of the heap (length + 1 units); the caller frees it.
    zk_wchar* CopyValue(zk_int32& length);

    ZKUT::ZKSaxParser m_parser;
    DeserialSaxEventListener m_listener;
    ParserTask m_task;
    ZKKR::ZKThread* m_thread;
    zk_int32 m_recordedDepth;
    bool m_stale;  // the parser finished and the last element has been used
};

}  // namespace ZKSZD
