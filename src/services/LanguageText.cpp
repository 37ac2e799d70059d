/*
 * Supplies language texts from an INI file, with a compiled-in English table behind it.
 * ReadLanguageValue does the file access for single keys, and the text and caption readers build
 * on it, passing "##" as the default so that an absent, blank or deliberately kept entry reaches
 * them as one and the same value. They then look the key up in the table and differ only in what
 * they return when it is not there either. The two functions at the end use the same table as a
 * yardstick for how complete a file is. The table is constant, so no call depends on an earlier
 * one.
 */
#include "services/LanguageText.h"

#include <algorithm>
#include <array>
#include <set>

#include "base/Text.h"
#include "services/Text.h"

namespace services {
namespace {

// As the program's English file "Language\English.ini" holds them.
constexpr std::array<LanguageText, 146> kEnglish = {{
    {"Language", "English"},
    {"TranslatedBy", "Zelk"},
    {"Form1.ZelButton1", "&Saved Files"},
    {"Form1.ZelButton2", "&Search File(s)"},
    {"Form1.ZelButton3", "&Search Folder"},
    {"Form1.ZelButton4", "&Back"},
    {"Form1.ZelButton5", "&Delete Saved Files"},
    {"Form1.ZelButton7", "&Cancel"},
    {"Form1.Label4", "File Progress:"},
    {"Form1.Label5", "Overall Progress:"},
    {"Form1.Label8", "Filter:"},
    {"Form1.LabelFirst", "First"},
    {"Form1.LabelLast", "Last"},
    {"Form1.Label_Groups.1", "Images / Icons"},
    {"Form1.Label_Groups.2", "Sounds / Video"},
    {"Form1.file_menu", "File"},
    {"Form1.show_cache_files_menu", "Saved Files"},
    {"Form1.clear_cache_menu", "Delete Saved Files"},
    {"Form1.exit_menu", "Exit"},
    {"Form1.epiloges_menu", "Options"},
    {"Form1.select_formats_menu", "Settings"},
    {"Form1.view_size_menu", "View Size"},
    {"Form1.menu32x32", "32x32"},
    {"Form1.metafrash_menu", "Translate Program"},
    {"Form1.select_language_menu", "Select Language"},
    {"Form1.edit_menu", "Edit"},
    {"Form1.show_picture_inside_menu", "View"},
    {"Form1.play_now_menu", "Open"},
    {"Form1.save_as_menu", "Save As ..."},
    {"Form1.copy_to_folder_menu", "Copy To Folder"},
    {"Form1.move_to_folder_menu", "Move To Folder"},
    {"Form1.rename_menu", "Rename"},
    {"Form1.delete_item_menu", "Delete"},
    {"Form1.delete_all_menu", "Delete All"},
    {"Form1.select_all_menu", "Select All"},
    {"Form1.select_none_menu", "Select None"},
    {"Form1.help_menu_up", "Help"},
    {"Form1.help_menu", "Contents"},
    {"Form1.about_form", "About..."},
    {"Form1.check_for_update_menu", "Check For Updates"},
    {"Form1.home_page_menu", "Home Page"},
    {"Form1.copy_image_to_clipboard_menu", "Copy Image To Clipboard"},
    {"Form1.set_picture_as_wallpaper", "Set Wallpaper"},
    {"Form1.explore_folder_menu", "Explore Folder"},
    {"Form2.Command1", "&OK"},
    {"Form2.Command2", "&Cancel"},
    {"Form2.Frame1", "Dimension"},
    {"Form2.Label4", "Width (Pixels)"},
    {"Form2.Label5", "Height (Pixels)"},
    {"Form2.Frame2", "Colors"},
    {"Form2.Label6", "File Type:"},
    {"Form2.Label1", "Filename:"},
    {"Form3.CloseButton", "Close"},
    {"Form3.NextButton", "Next"},
    {"Form3.BackButton", "Back"},
    {"Form5.Command1", "&Cancel"},
    {"Form5.Command2", "&OK"},
    {"Form5.ZelkButton1", "Select All"},
    {"Form5.ZelkButton2", "Select None"},
    {"Form5.Check11", "Search Sub-Folders."},
    {"Form5.Check12", "Integrate Kelvora Gleaner into Windows Shell."},
    {"Form5.Check13", "Search only the first:"},
    {"Form5.Check14", "Delete Saved Files on Exit."},
    {"Form5.Check24", "Automatically check for updates"},
    {"Form5.tabstrip1.1", "Formats"},
    {"Form5.tabstrip1.2", "General"},
    {"Form5.Check1", "Search ICO."},
    {"Form5.Check2", "Search BMP."},
    {"Form5.Check3", "Search JPG."},
    {"Form5.Check4", "Search CUR."},
    {"Form5.Check5", "Search GIF."},
    {"Form5.Check6", "Search PNG."},
    {"Form5.Check7", "Search WAV."},
    {"Form5.Check8", "Search AVI."},
    {"Form5.Check9", "Search MID."},
    {"Form5.Check10", "Search ANI."},
    {"Form5.Check15", "Search TIF."},
    {"Form5.Check16", "Search WMF."},
    {"Form5.Check17", "Search MP3."},
    {"Form5.Check18", "Search PCX."},
    {"Form5.Check19", "Search BIK."},
    {"Form5.Check20", "Search FLC."},
    {"Form5.Check21", "Search IFF."},
    {"Form5.Check22", "Search SWF."},
    {"Form5.Check23", "Search TGA."},
    {"Form5.Check25", "Search OGG."},
    {"Form5.Check26", "Search EMF."},
    {"Form5.Check27", "Search ASF/WMV."},
    {"Form5.Check28", "Search PPM."},
    {"Form5.Check29", "Search XM."},
    {"Form6.Label1", "New Filename"},
    {"message_1", "Can't create directory"},
    {"message_2", "Search"},
    {"message_3", "File"},
    {"message_4", "found"},
    {"message_5", "Files"},
    {"message_6", "All Files"},
    {"message_7", "Applications"},
    {"message_8", "Library Files"},
    {"message_9", "already exists. would you like to overwrite?"},
    {"message_10", "Choose a valid Filename."},
    {"message_11", "Are you sure you want to delete all files?"},
    {"message_12", "Are you sure you want to delete all %%% files?"},
    {"message_13", "Are you sure you want to delete"},
    {"message_14", "Are you sure you want to delete all of the Saved Files?"},
    {"message_15", "Select Drive/Folder or File(s) to scan."},
    {"message_16", "Searching..."},
    {"message_17", "Filename"},
    {"message_18", "Size"},
    {"message_19", "Type"},
    {"message_20", "Deleting Files..."},
    {"message_21", "Scan Finished."},
    {"message_22", "Extracted Filename"},
    {"message_23", "files found."},
    {"Scan.Stopped", "Scan stopped."},
    {"Scan.NotScanned", "Not scanned:"},
    {"Scan.RestOf", "the rest of"},
    {"Scan.MoreFile", "more file"},
    {"Scan.MoreFiles", "more files"},
    {"Scan.Folder", "folder"},
    {"Scan.Folders", "folders"},
    {"Scan.And", "and"},
    {"ICO", "Windows Icon"},
    {"CUR", "Windows Cursor"},
    {"ANI", "Animated Cursor"},
    {"BMP", "Bitmap Image"},
    {"JPG", "JPEG Image"},
    {"GIF", "GIF Image"},
    {"PNG", "Port. Network"},
    {"TIF", "Tragged Image"},
    {"WMF", "Meta File"},
    {"AVI", "Microsoft Video"},
    {"MID", "Midi"},
    {"MP3", "MPEG Audio"},
    {"WAV", "Wave Audio"},
    {"PCX", "ZSoft Paintbrush"},
    {"IFF", "Interchange File Format"},
    {"BIK", "Bink video"},
    {"FLC", "Flic Animation"},
    {"SWF", "ShockWave Flash"},
    {"TGA", "TrueVision Targa"},
    {"OGG", "Vordis File"},
    {"EMF", "Windows Enhanced Matafile"},
    {"ASF", "Advanced Systems Format"},
    {"PPM", "Portable Pixel Map"},
    {"XM", "Extended Module"},
}};

}  // namespace

// The span views the constant table itself, so it stays valid for the whole run and callers have
// nothing to free.
std::span<const LanguageText> BuiltInEnglishTexts() { return kEnglish; }

// The match is exact, case included: "form1.file_menu" does not find "Form1.file_menu", although
// an INI lookup would accept either spelling. Callers should pass keys spelled as in the table.
// The returned view points at a string literal and does not expire.
std::string_view BuiltInEnglish(std::string_view key) {
    for (const LanguageText& t : kEnglish) {
        if (t.key == key) return t.english;
    }
    // An empty view can only mean an unknown key, because no entry of the table has an empty text;
    // ReadLanguageCaption relies on this. An entry added with an empty text would be treated as
    // unknown there.
    return {};
}

std::string ReadLanguageValue(const std::string& key, const std::string& missing, const std::string& file) {
    // `missing` covers an absent key here, but a key present with nothing after the "=" can come
    // back as an empty string, which the next line handles.
    std::string value = ReadIniString(kLanguageSection, key, missing, file);
    // The result is therefore empty only when `missing` itself is empty.
    return value.empty() ? missing : value;
}

// For a key that is neither in the file nor in the table the result is "", so a caller gets no
// text rather than a marker.
std::string ReadLanguageText(const std::string& key, const std::string& file) {
    const std::string value = ReadLanguageValue(key, kKeepText, file);
    // Only a value of exactly "##" counts as the marker; a longer text that merely contains it,
    // such as "## files", is returned as written.
    return value == kKeepText ? std::string(BuiltInEnglish(key)) : value;
}

// Unlike ReadLanguageText, this can return kKeepText, so the caller has to test for it and leave
// the caption alone instead of displaying it.
std::string ReadLanguageCaption(const std::string& key, const std::string& file) {
    const std::string value = ReadLanguageValue(key, kKeepText, file);
    if (value != kKeepText) return value;
    const std::string_view english = BuiltInEnglish(key);
    // Testing the English text for emptiness separates the two cases: "Form2.Command1" falls back
    // to "&OK", while a key outside the table yields "##".
    return english.empty() ? std::string(kKeepText) : std::string(english);
}

// Only key names are compared, so an entry left blank or set to "##" still counts as held.
std::size_t LanguageKeysHeld(const std::string& file) {
    // The platform's INI keys match without regard to case.
    std::set<std::string> held;
    // A set of lower-cased names makes repeated keys, or keys differing only in case, count once.
    for (const std::string& key : ReadIniKeys(kLanguageSection, file)) held.insert(base::LowerCase(key));
    // The count runs over the table and not over the file's keys, so unknown keys in the file add
    // nothing and the result cannot exceed the table's 146 entries.
    return static_cast<std::size_t>(std::count_if(kEnglish.begin(), kEnglish.end(), [&](const LanguageText& t) {
        // The table's key needs the same folding as the names in the set, or keys with capitals
        // such as "Form1.Label4" would never match.
        return held.count(base::LowerCase(std::string(t.key))) != 0;
    }));
}

// Doubling the count avoids the rounding of an integer division: with 146 entries 73 keys are
// enough (146 >= 146) and 72 are not (144). Were the table to grow to 147, 74 would be needed,
// whereas halving the size would still let 73 pass. The limit follows the table, so adding texts
// raises what an existing language file must hold to be accepted.
bool HoldsMostLanguageKeys(const std::string& file) { return LanguageKeysHeld(file) * 2 >= kEnglish.size(); }

}  // namespace services
