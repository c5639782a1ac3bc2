// The AI's link to the generator entry of its character: the home (placement or first position),
// its navigation triangle and radius, the settings values its scripts read, and the entry's shared
// state block, which the link keeps in step with the AI's script flags, home and group values and,
// online, sends to the peers. Its enabled flag gates the AI's thinking. Every operation is O(1)
// but the flag count, which walks the entry's block.
//
// The entry is the record the character's generator keeps for it (EnemyGeneratorChrRecord, which
// outlives the character); its settings are the generator's parameter row, and its shared state
// block lives in the record's fields:
// - the eight 6-bit script flags: packedValues (flag i in bits 6i..6i+5 of the little-endian
//   48-bit value) and unpackedValues;
// - the 8-byte home record: words1 and words2 as little-endian bytes: x, y, z as signed 16-bit
//   tenths, then the state word (bit 0 active, which is the record's bit for a character this
//   machine controls; bit 1 home stored; bits 2-5 the assist count);
// - the four 6-bit group values in bytes 0-2 of words3 and the flag byte in its byte 3.
// The link finds its entry from the character's generator reference at Initialize and again at
// every Update, so a map block that goes takes the entry and its settings from the link. Main
// thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;
class ChrAi;
class EnemyGeneratorChrRecord;
class EnemyGeneratorCtrl;
class GameEntity;
class TargetCtrl;

class ChrAiGeneratorLink {
public:
    // The sync messages' packet types and size (8 data bytes, then the entry id).
    static constexpr zk_uint8 kPacketAiFlag = 41;
    static constexpr zk_uint8 kPacketAiData = 42;
    static constexpr zk_size_t kMessageSize = 12;
    static constexpr zk_float32 kDefaultHomeRadius = 60.0f;
    static constexpr zk_uint8 kInitialAssistCount = 10;
    static constexpr zk_int32 kScriptFlagCount = 8;
    static constexpr zk_int32 kGroupValueCount = 4;
    // The home record's state word.
    static constexpr zk_uint16 kStateActive = 0x1;
    static constexpr zk_uint16 kStateHomeStored = 0x2;
    static constexpr zk_uint16 kStateAssistMask = 0x3C;
    static constexpr zk_int32 kAssistShift = 2;
    // The flag byte: the scripts' flag, and the bits that leave the entry out of flag counts.
    static constexpr zk_uint8 kFlagByteScript = 0x4;
    static constexpr zk_uint8 kFlagByteLeftOut = 0x3;
    // The settings the AI reads of the generator's parameter row, by byte offset.
    static constexpr zk_uint32 kSettingsGroupId = 3;
    static constexpr zk_uint32 kSettingsLinkLocationIds = 44;
    static constexpr zk_uint32 kSettingsWatchIds = 76;
    static constexpr zk_uint32 kSettingsExtraIds = 92;
    static constexpr zk_uint32 kSettingsLinkLocationIds2 = 108;
    static constexpr zk_uint32 kSettingsHomeRadius = 116;
    static constexpr zk_uint32 kSettingsExtraValue = 120;
    // Bytes 124-127: two event-object indices of the entry's map block, then two global ones.
    static constexpr zk_uint32 kSettingsEventObjects = 124;
    // The bytes a settings row must hold.
    static constexpr zk_uint32 kSettingsSize = 128;

    explicit ChrAiGeneratorLink(EnemyGeneratorChrRecord* generatorEntry = nullptr) : entry(generatorEntry) {}

    // Binds the AI and takes the home; whether settings are known.
    bool Initialize(ChrAi* owner);
    // A generated character's entry and settings looked up again; first call: initialised,
    // flags and home loaded; then the block's active bit switches the link off and on (on
    // reloads and resets the AI).
    void Update();
    bool IsReady() const { return entry != nullptr && settings != nullptr; }
    bool IsInitialised() const { return initialised != 0; }
    bool IsEnabled() const { return enabled != 0; }

    void SetHomePosition(const Vector4& position, bool publish);
    const Vector4& GetHomePosition() const { return homePosition; }
    // Computed once per home position (navigation answers -1 until it lands).
    zk_int32 GetHomeTriangle();
    zk_float32 GetHomeRadius() const;
    zk_float32 GetExtraValue() const;
    zk_uint8 GetAssistCount() const { return assistCount; }
    // Nothing once the count is 0.
    void SetAssistCount(zk_uint8 value);

    zk_int32 GetGroupId() const;
    // An index outside an accessor's range gives the first id.
    zk_int32 GetLinkLocationId(zk_int32 index) const;
    zk_int32 GetLinkLocationId2(zk_int32 index) const;
    zk_int32 GetExtraId(zk_int32 index) const;
    zk_int32 GetWatchId(zk_int32 index) const;
    TargetCtrl* GetRegisteredTarget() const;
    // The settings' event-object index i: 0 and 1 into the global table (bytes 126, 127), 2 and 3
    // into the entry's map block's (bytes 124, 125); 0 for other i or without settings.
    zk_uint8 GetEventObjectIndex(zk_int32 index) const;
    // The object that index names in the game's event manager: i 0 and 1 in its global object
    // table, 2 and 3 in the table of the entry's map block (slot below 42). Null for other i, an
    // index of 0 or not below the table's count, and without an event manager.
    GameEntity* GetEventObject(zk_int32 index) const;
    // -1 without an entry.
    zk_int32 GetMapBlock() const;
    // Byte i (0-3) of the generator record's AI bytes; 0 otherwise or without an entry.
    zk_uint8 GetGeneratorByte(zk_int32 index) const;
    // Among the generator's entries of the same group id whose block takes part (flag byte bits
    // 0-1 clear), this one only with includeSelf: those whose script flag i equals value.
    zk_int32 CountEntriesWithScriptFlag(zk_int32 index, zk_uint8 value, bool includeSelf) const;
    // Bit 2 of the block's flag byte.
    bool IsBlockFlagSet() const;
    void ClearBlockFlag();

    void PublishScriptFlags();
    void PublishGroupValues();

    // The six packed bytes of eight 6-bit values and back.
    static void PackFlags(const zk_uint8 (&flags)[8], zk_uint8 (&packed)[6]);
    static void UnpackFlags(const zk_uint8 (&packed)[6], zk_uint8 (&flags)[8]);

    // ---- The entry and its shared state block
    // The entry of the character's generator reference; null for a character no generator made,
    // or outside a world with enemy generators.
    static EnemyGeneratorChrRecord* FindEntry(const CharacterCtrl* character);
    // The entry of the 16-bit id in the first map block (by slot) whose generators hold it; null
    // when none does.
    static EnemyGeneratorChrRecord* FindEntryById(zk_uint32 id);
    // The entry's generator and its parameter row (null when the generator is gone).
    static EnemyGeneratorCtrl* GeneratorOf(const EnemyGeneratorChrRecord* record);
    static const void* SettingsOf(const EnemyGeneratorChrRecord* record);
    static void ReadHomeRecord(const EnemyGeneratorChrRecord& record, zk_uint8 (&out)[8]);
    static void WriteHomeRecord(EnemyGeneratorChrRecord& record, const zk_uint8 (&in)[8]);
    static zk_uint8 GetFlagByte(const EnemyGeneratorChrRecord& record);
    static void SetFlagByte(EnemyGeneratorChrRecord& record, zk_uint8 value);
    // The 24 bits of the four group values.
    static zk_uint32 GetGroupValueBits(const EnemyGeneratorChrRecord& record);
    static void SetGroupValueBits(EnemyGeneratorChrRecord& record, zk_uint32 bits);
    // The six packed script-flag bytes a peer sent: packed and unpacked copies.
    static void StoreScriptFlags(EnemyGeneratorChrRecord& record, const zk_uint8 (&packed)[6]);

    EnemyGeneratorChrRecord* entry = nullptr;
    ChrAi* ai = nullptr;
    // The generator's parameter row (at least kSettingsSize bytes).
    const void* settings = nullptr;
    zk_uint8 initialised = 0;
    zk_int32 homeTriangle = -1;
    zk_uint8 homeValid = 0;
    Vector4 homePosition = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 homeDirection = {0.0f, 0.0f, 1.0f, 0.0f};
    zk_uint8 enabled = 1;
    zk_uint8 homeTriangleKnown = 0;
    zk_uint8 assistCount = kInitialAssistCount;

private:
    bool HasBlock() const;
    void LoadScriptFlags();
    void LoadHome();
    void LoadGroupValues();
    void PublishHome();
    void Send(zk_uint8 type, const zk_uint8 (&data)[8]) const;
};
