// The sample data set the run script starts the game on, made with the fixture writers from the
// game's own lists of what it asks for, so the folder cannot drift from the code: every parameter
// table a consumer requests (named by the consumer's name table, rows as long as its reader
// needs) and the sixteen special-effect files in the encrypted regulation; the shared parts
// binders, the decal archive, the material binder, the filter textures asked for by fixed id,
// the face generation's resident binder, presets and full-detail face binders and the default
// environment in the archives; the shader binders, the effect binders, the simple and font
// shaders and the sealed word-filter lexicon in the folder; and the three key files that open
// them.
//
// The keys are the folder's own: made from the OS random source by the tool (or by a test), never
// built in and never logged. A folder is a few tens of kilobytes and takes a few hundredths of a second.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/RegulationBinderWriter.h"
#include "Fixtures/TitleFolderWriter.h"

namespace ZKTest {

// The key files of the folder, in the form the game reads them (32 hexadecimal digits and a line
// end).
struct SampleTitleKeys {
    zk_uint8 regulation[16] = {};
    zk_uint8 wordFilter[16] = {};
    zk_uint8 saveData[16] = {};
};
inline constexpr const char* kRegulationKeyFile = "RegulationKey.txt";
inline constexpr const char* kWordFilterKeyFile = "WordFilterKey.txt";
inline constexpr const char* kSaveDataKeyFile = "SaveDataKey.txt";

// Fills bytes from the OS random source; false when it cannot.
bool FillFromRandomSource(zk_uint8* bytes, zk_size_t count);
// Three fresh keys; false when the random source fails.
bool MakeSampleTitleKeys(SampleTitleKeys& keys);
// The key as its file holds it: 32 lower-case hexadecimal digits, then "\n".
std::string KeyFileText(const zk_uint8 (&key)[16]);
// The key of a key file's first line when it is 32 hexadecimal digits (trailing blanks and line
// end aside), as the game takes it; false otherwise.
bool ParseKeyFileText(const std::string& text, zk_uint8 (&key)[16]);

// One parameter table of the regulation: its entry name ("ChrParam.param"), the bytes each of its
// rows must own for its reader, and the table image.
struct SampleParamTable {
    std::string name;
    zk_size_t rowSize = 0;
    Bytes image;
};
// The version in the regulation's signature ("AB304560", shown as 30.45).
inline constexpr zk_uint32 kSampleRegulationVersion = 304560;
// Every table the game requests through "param:/": the character manager's 82, the damage
// container's 23, the bullet manager's 4, the rumble manager's 2, the decal table, the three
// appearance tables, the level-of-detail table and the eight face-edit tables.
std::vector<SampleParamTable> SampleParamTables();
// The special-effect files (one event at the first id of each file's range, no instructions).
std::vector<RegulationFile> SampleSpEffectFiles();
// The binder image: the tables, then the special-effect files.
Bytes SampleRegulationImage();
// The word-filter lexicon (one word a line, at least one word).
Bytes SampleWordFilterLexicon();
// The English message file of a resident category slot (0-22) of the message repository or of the
// title's categories 23 and 24, and its
// path ("menu:/Text/English/<name>.fmg").
Bytes SampleMessageFile(zk_int32 category);
std::string SampleMessageFilePath(zk_int32 category);

// The layout of HUD binder item 0-23: the equipment panel's (item 4) and the key guide's (item 7)
// carry the elements their scenes look for, every other item has the plain labelled layout.
Bytes SampleHudLayout(zk_int32 item);
// The title binder (17, compressed) of its one layout, whose title scenes, progress bars and linked
// scenes all show the title's elements.
Bytes SampleTitleLayout();
// The common binder (99) before its compression: a labelled layout for each of items 0-9 and the
// key guide's context menu as item 10 (a cell 99992544 + i per entry, its caption group 99992608
// holding the text, and the hit area 99993600).
Bytes SampleCommonBindBinder();
Bytes SampleTitleBinder();
// The now-loading tips page's layout (binder 20's one layout): scene 0 shows the tip area with
// its picture, name and description.
Bytes SampleNowLoadingTipsLayout();

// Adds the sample data set to options: the archives' entries and the folder's files, with the
// regulation and word-filter files sealed under the keys and the three key files. False when a
// file has no place in the folder or could not be sealed.
bool AddSampleTitleData(TitleFolderOptions& options, const SampleTitleKeys& keys);

// One file of a sample map area: its game path, its bytes, whether the area's resource set holds
// it (the data halves of the split archives are read through their headers) and whether it is
// written on its own (the acb travels inside the model archive).
struct SampleAreaFile {
    std::string path;
    Bytes bytes;
    bool counted = true;
    bool own = true;
};
// The instance row of the sample area's bonfire object.
constexpr zk_int32 kSampleBonfireInstanceId = 1000;
// The network parameter block's one row, as long as the signs read it (the caps at 432-434), and
// the main effect of the fixed blood message's sign type, which the common effect binder holds.
constexpr zk_size_t kSampleNetworkParamRowSize = 436;
constexpr zk_int32 kSampleBloodMessageEffectId = 205;
// The effects a summon sign of type 1 appears and stands with (the active signs' table).
constexpr zk_int32 kSampleSummonSignAppearEffectId = 1101;
constexpr zk_int32 kSampleSummonSignEffectId = 1102;
// How far above the ground at the origin the area's start point lies (the start's probe takes the
// player down onto the ground).
inline constexpr zk_float32 kSampleStartHeight = 0.5f;
// The files of the map's area (name "mAA_BB_CC_DD"): its layout, navigation graph, five split
// archives and low-resolution textures, eleven tables, two scripts, three sound banks, breakable
// objects, filter parameters and environment textures; then its talk texts and map messages, the
// cut scene its event plays (its binder, tables and voice banks) and the resident prefab files,
// which its prefab set asks for (none of these counted).
std::vector<SampleAreaFile> SampleMapAreaFiles(const std::string& mapName);
// One effect binder of the sample folder: its game path and its bytes.
struct SampleSfxBinder {
    std::string path;
    Bytes bytes;
};
// The effect binders the model test scene names, for both texture qualities, and its shader
// binder: the common binder with resident effect 2000, the scene's compressed binder with 2001,
// the normal and the high-quality resource binders with 2002 and one texture each, and the shader
// binder of the default sprite and point-sprite programs. Empty when a binder the scene names has
// no contents here.
std::vector<SampleSfxBinder> SampleSfxBinders();
// The properties of the sample folder ("Title.Graphics.Screen.Width" 1280, height 720, and the
// entry table's probe size "Game.EntryTable.100.ProbeSize" 0.5).
std::vector<std::pair<std::string, std::string>> SampleTitleProperties();

}  // namespace ZKTest
