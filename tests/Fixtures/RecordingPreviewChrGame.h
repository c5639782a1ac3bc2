// A character manager for the preview characters that records what is asked of it. Characters are
// numbered 1, 2, 3 ... in creation order and handed out as opaque pointers that are never
// dereferenced; a character's reference is its number. The test sets the answers (manager and demo
// present, demo playing, display count, models still loading, faded out, appearance readable).
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "Title/Source/Network/Server/AppPlayerCharacterInfo.h"
#include "Title/Source/Network/Server/NetSvrPreviewChrGame.h"

namespace ZKTest {

// Stands in for the game's character manager by keeping a Made record per character in live, keyed
// by number. The create calls add a record and return its number dressed up as a pointer; the
// setters turn that pointer back into the number and write to the record, which the test then
// inspects through Get. Destroying or deleting removes the record and notes the number in a
// separate list, so the history outlives the character. The yes/no and count answers come from
// public fields that the test sets beforehand.
class RecordingPreviewChrGame : public INetSvrPreviewChrGame {
public:
    // Multiplying by 16 gives each number a distinct, non-null pointer value, and Number divides
    // it back: character 3 becomes 0x30, and 0x30 / 16 is 3 again. Number 0 is never given to a
    // character, so it can mean "none".
    static CharacterCtrl* Character(zk_uint32 number) {
        return reinterpret_cast<CharacterCtrl*>(static_cast<std::uintptr_t>(number) * 16u);
    }
    static zk_uint32 Number(CharacterCtrl* character) {
        return zk_uint32(reinterpret_cast<std::uintptr_t>(character) / 16u);
    }

    // What was asked for one character. The defaults are the state before any setter has run, so a
    // test can tell an untouched field from a written one.
    struct Made {
        zk_uint32 number = 0;
        bool npc = false;
        zk_float32 position[3] = {0, 0, 0};
        zk_float32 rotation[4] = {0, 0, 0, 1};
        zk_uint8 creationByte = 0;
        zk_float32 scale = 0.0f;
        // Filled only for characters made by CreateNpcDisplayGhost; for those, position, rotation,
        // creationByte and scale keep their defaults.
        NetSvrNpcDisplayGhostRecord npcRecord;
        bool beingCreated = false;
        bool visible = true;
        // -1 means SetDisplayFlag was never called. The flag itself is an unsigned byte, so no
        // real value can collide with it.
        zk_int32 displayFlag = -1;
        bool hasPlayerData = false;
        App_PlayerCharacterInfo playerData;
        bool fading = false;
    };

    bool characterManager = true;
    bool demoManager = true;
    bool demoPlaying = false;
    zk_int32 displayCount = 0;
    bool failCreation = false;
    bool appearanceReads = true;
    bool loading = false;
    bool fadedOut = false;
    std::map<zk_int32, NetSvrNpcParamParts> npcParams;

    std::map<zk_uint32, Made> live;
    std::vector<zk_uint32> destroyed;
    std::vector<zk_uint32> deleted;
    std::vector<zk_uint32> appearanceReadsOf;
    // Only goes up, so a number is not used again after its character is removed, and an old
    // reference cannot find a newer character.
    zk_uint32 next = 1;

    bool IsLive(zk_uint32 number) const { return live.count(number) != 0; }
    // Uses at(), which throws std::out_of_range for a number that is not live. A setter called on
    // a character already destroyed or deleted therefore fails the test loudly and does not create
    // an empty record.
    Made& Get(zk_uint32 number) { return live.at(number); }

    bool HasCharacterManager() override { return characterManager; }
    zk_int32 CountDisplayCharacters() override { return displayCount; }
    bool HasDemoManager() override { return demoManager; }
    bool IsDemoPlaying() override { return demoPlaying; }
    CharacterCtrl* CreateDisplayGhost(const zk_float32 (&position)[3], const zk_float32 (&rotation)[4],
                                      zk_uint8 creationByte, zk_float32 scale) override {
        // Checked before the number is taken, so a failed creation leaves no gap: if 1 exists and
        // the next attempt fails, the following success is 2.
        if (failCreation) return nullptr;
        Made made;
        made.number = next++;
        std::copy(position, position + 3, made.position);
        std::copy(rotation, rotation + 4, made.rotation);
        made.creationByte = creationByte;
        made.scale = scale;
        live[made.number] = made;
        return Character(made.number);
    }
    CharacterCtrl* CreateNpcDisplayGhost(const NetSvrNpcDisplayGhostRecord& record) override {
        if (failCreation) return nullptr;
        Made made;
        made.number = next++;
        made.npc = true;
        made.npcRecord = record;
        live[made.number] = made;
        return Character(made.number);
    }
    // On a miss, out is left as the caller passed it.
    bool FindNpcParam(zk_int32 paramId, NetSvrNpcParamParts& out) override {
        const auto found = npcParams.find(paramId);
        if (found == npcParams.end()) return false;
        out = found->second;
        return true;
    }
    // The character is noted before the answer is decided, so failed reads are listed too. Success
    // needs both the test's consent and a size of exactly kEquipmentBytes; the bytes themselves
    // are not looked at.
    bool ReadAppearance(CharacterCtrl* character, const zk_uint8*, zk_size_t size) override {
        appearanceReadsOf.push_back(Number(character));
        return appearanceReads && size == App_PlayerCharacterInfo::kEquipmentBytes;
    }
    void SetDisplayFlag(CharacterCtrl* character, zk_uint8 flag) override { Get(Number(character)).displayFlag = flag; }
    void SetPlayerData(CharacterCtrl* character, const App_PlayerCharacterInfo& info) override {
        Get(Number(character)).hasPlayerData = true;
        Get(Number(character)).playerData = info;
    }
    void SetBeingCreated(CharacterCtrl* character, bool on) override { Get(Number(character)).beingCreated = on; }
    void SetModelVisible(CharacterCtrl* character, bool visible) override { Get(Number(character)).visible = visible; }
    // One answer for all characters, whichever is asked about; IsFadedOut works the same way.
    bool IsModelLoading(CharacterCtrl*) override { return loading; }
    void DestroyCharacter(CharacterCtrl* character) override {
        // Destroyed and deleted are separate lists so that a test can check which of the two
        // removal paths was taken.
        destroyed.push_back(Number(character));
        live.erase(Number(character));
    }
    // Returns 0 for a character that is no longer live, and also for a null pointer, since live
    // never holds number 0.
    zk_uint32 ReferenceOf(CharacterCtrl* character) override { return IsLive(Number(character)) ? Number(character) : 0; }
    CharacterCtrl* FindCharacter(zk_uint32 reference) override { return IsLive(reference) ? Character(reference) : nullptr; }
    void DeleteCharacter(CharacterCtrl* character) override {
        deleted.push_back(Number(character));
        live.erase(Number(character));
    }
    // Only marks the record. IsFadedOut does not follow from it: the test sets fadedOut when the
    // fade should count as complete.
    void StartFadeOut(CharacterCtrl* character) override { Get(Number(character)).fading = true; }
    bool IsFadedOut(CharacterCtrl*) override { return fadedOut; }
};

}  // namespace ZKTest
