#include "mainwindow/Settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <functional>
#include <stdexcept>

#include "base/Rounding.h"
#include "base/Text.h"
#include "forms/Settings.h"
#include "mainwindow/Language.h"

namespace mainwindow {
namespace {

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A decimal number: sign, digits, an optional fraction and exponent; blanks around it allowed.
std::optional<double> TextToNumber(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty() || text.find_first_not_of("0123456789.-eE+") != std::string_view::npos) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Runs one step of LoadSettings or SaveSettings; a step that fails is skipped.
bool Step(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string_view DefaultOf(std::string_view key) {
    for (const SettingKey& k : kSettingKeys) {
        if (k.name == key) {
            return k.defaultValue;
        }
    }
    return {};
}

std::string Read(const SettingsStore& store, std::string_view key) {
    return store.Get(key, DefaultOf(key));
}

// The key's value as `convert` reads it. A value it cannot read counts as a missing one: the
// key's default, which the next close then writes back.
template <class Convert>
auto ReadAs(const SettingsStore& store, std::string_view key, Convert convert) {
    const auto value = convert(Read(store, key));
    return value ? value : convert(DefaultOf(key));
}

std::optional<bool> ReadBoolean(const SettingsStore& store, std::string_view key) {
    return ReadAs(store, key, TextToBoolean);
}

std::optional<std::int32_t> ReadInteger16(const SettingsStore& store, std::string_view key) {
    return ReadAs(store, key, [](std::string_view t) { return TextToInteger(t, INT16_MIN, INT16_MAX); });
}

std::optional<std::int32_t> ReadInteger32(const SettingsStore& store, std::string_view key) {
    return ReadAs(store, key, [](std::string_view t) { return TextToInteger(t, INT32_MIN, INT32_MAX); });
}

std::optional<float> ReadSingle(const SettingsStore& store, std::string_view key) {
    return ReadAs(store, key, TextToSingle);
}

void LoadScanFormats(const SettingsStore& store, scan::ScanOptions& options) {
    for (const scan::FormatInfo& info : scan::kFormats) {
        if (const auto on = ReadBoolean(store, ScanSettingName(info.format))) {
            options.ScanFormatFlags.Set(info.format, *on);
        }
    }
}

void LoadWindowPlacement(SettingsHost& host, const SettingsStore& store) {
    const auto state = ReadInteger16(store, "FormState");
    if (state && *state >= 0 && *state <= 2) {
        host.SetWindowState(*state);
    }
    host.DoEvents();
    if (host.WindowState() == 0) {
        const auto height = ReadInteger32(store, "FormHeight");
        const auto width = ReadInteger32(store, "FormWidth");
        if (height && width && *height > kMinRestoredSize && *width > kMinRestoredSize) {
            host.SetWindowSize(*height, *width);
        }
    }
    host.Form_Resize();
    host.DoEvents();
}

// The text that SaveSettings writes for a key; nothing for a key that the window state skips.
std::optional<std::string> SavedText(SettingsHost& host, std::string_view key, int state) {
    const SettingsTargets t = host.Targets();
    const scan::ScanOptions& o = t.scan;
    if (key.starts_with("SCAN_") && key != "SCAN_SUB-FOLDERS") {
        const auto format = scan::FormatFromCode(key.substr(5));
        return BooleanToText(format && o.ScanFormatFlags.Chosen(*format));
    }
    if (key == "FormState") {
        return state == 1 ? std::nullopt : std::optional(std::to_string(state));
    }
    if (key == "FormHeight" || key == "FormWidth") {
        if (state != 0) {
            return std::nullopt;
        }
        return std::to_string(key == "FormHeight" ? host.WindowHeight() : host.WindowWidth());
    }
    const std::pair<std::string_view, std::function<std::string()>> others[] = {
        {"FileFolderSplit",
         [&] { return SingleToText(host.FolderSplitLeft() + kSplitStoreOffset); }},
        {"LastSelectedFolder", [&] { return t.LastSelectedFolder; }},
        {"AddToShell", [&] { return std::to_string(t.AddToShell); }},
        {"ImageThumbSize", [&] { return std::to_string(host.ThumbWidth()); }},
        {"LastFolder", [&] { return t.LastFolder; }},
        {"Delete_On_Exit", [&] { return BooleanToText(t.DeleteOnExit); }},
        {"Language", [&] { return base::FileNameOfPath(t.LanguageFile); }},
        {"SCAN_SUB-FOLDERS", [&] { return BooleanToText(o.ScanSubFolders); }},
        {"limit_search", [&] { return BooleanToText(o.LimitSearch); }},
        {"limit_search_value", [&] { return std::to_string(o.LimitSearchValue); }},
        {"LvDir_View", [&] { return std::to_string(host.FileListView()); }},
        {"Update", [&] { return BooleanToText(t.AutoUpdateCheck); }},
        {"EnableExclude", [&] { return std::string(o.EnableExclude ? "-1" : "0"); }},
    };
    for (const auto& [name, text] : others) {
        if (name == key) {
            return text();
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<bool> TextToBoolean(std::string_view text) {
    const std::string lower = base::LowerCase(Trim(text));
    if (lower == "true") {
        return true;
    }
    if (lower == "false") {
        return false;
    }
    if (const auto n = TextToNumber(text)) {
        return *n != 0;
    }
    return std::nullopt;
}

std::optional<std::int32_t> TextToInteger(std::string_view text, std::int32_t low,
                                          std::int32_t high) {
    const auto n = TextToNumber(text);
    if (!n) {
        return std::nullopt;
    }
    const double rounded = base::RoundHalfEven(*n);
    if (rounded < low || rounded > high) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(rounded);
}

std::optional<float> TextToSingle(std::string_view text) {
    const auto n = TextToNumber(text);
    if (!n || std::fabs(*n) > 3.402823e38) {
        return std::nullopt;
    }
    return static_cast<float>(*n);
}

std::string BooleanToText(bool value) { return value ? "True" : "False"; }

std::string SingleToText(float value) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : "0";
}

const std::array<SettingKey, 40> kSettingKeys = {{
    {"LvDir_View", "3", SettingKind::Integer16},
    {"AddToShell", "1", SettingKind::Integer16},
    {"LastFolder", "C:\\", SettingKind::Text},
    {"SCAN_ICO", "True", SettingKind::Boolean},
    {"SCAN_BMP", "True", SettingKind::Boolean},
    {"SCAN_GIF", "True", SettingKind::Boolean},
    {"SCAN_JPG", "True", SettingKind::Boolean},
    {"SCAN_PNG", "True", SettingKind::Boolean},
    {"SCAN_WAV", "True", SettingKind::Boolean},
    {"SCAN_AVI", "True", SettingKind::Boolean},
    {"SCAN_CUR", "True", SettingKind::Boolean},
    {"SCAN_MID", "True", SettingKind::Boolean},
    {"SCAN_ANI", "True", SettingKind::Boolean},
    {"SCAN_TIF", "True", SettingKind::Boolean},
    {"SCAN_WMF", "True", SettingKind::Boolean},
    {"SCAN_MP3", "True", SettingKind::Boolean},
    {"SCAN_PCX", "True", SettingKind::Boolean},
    {"SCAN_BIK", "True", SettingKind::Boolean},
    {"SCAN_FLC", "True", SettingKind::Boolean},
    {"SCAN_IFF", "True", SettingKind::Boolean},
    {"SCAN_SWF", "True", SettingKind::Boolean},
    {"SCAN_TGA", "True", SettingKind::Boolean},
    {"SCAN_OGG", "True", SettingKind::Boolean},
    {"SCAN_EMF", "True", SettingKind::Boolean},
    {"SCAN_ASF", "True", SettingKind::Boolean},
    {"SCAN_PPM", "True", SettingKind::Boolean},
    {"SCAN_XM", "True", SettingKind::Boolean},
    {"ImageThumbSize", "60", SettingKind::Integer32},
    {"LastSelectedFolder", "C:\\", SettingKind::Text},
    {"Delete_On_Exit", "False", SettingKind::Boolean},
    {"SCAN_SUB-FOLDERS", "True", SettingKind::Boolean},
    {"limit_search", "False", SettingKind::Boolean},
    {"limit_search_value", "100", SettingKind::Integer32},
    {"Language", "English.ini", SettingKind::Text},
    {"FormState", "0", SettingKind::Integer16},
    {"FormHeight", "-1", SettingKind::Integer32},
    {"FormWidth", "-1", SettingKind::Integer32},
    {"Update", "True", SettingKind::Boolean},
    {"EnableExclude", "-1", SettingKind::Integer16},
    {"FileFolderSplit", "4000", SettingKind::Single},
}};

const std::array<std::string_view, 40> kSettingsWriteOrder = {
    "FileFolderSplit", "LastSelectedFolder", "AddToShell", "ImageThumbSize",
    "LastFolder",      "SCAN_ICO",           "SCAN_BMP",   "SCAN_GIF",
    "SCAN_JPG",        "SCAN_PNG",           "SCAN_WAV",   "SCAN_AVI",
    "SCAN_CUR",        "SCAN_MID",           "SCAN_ANI",   "SCAN_MP3",
    "SCAN_WMF",        "SCAN_TIF",           "SCAN_PCX",   "SCAN_BIK",
    "SCAN_FLC",        "SCAN_IFF",           "SCAN_SWF",   "SCAN_TGA",
    "SCAN_OGG",        "SCAN_EMF",           "SCAN_ASF",   "SCAN_PPM",
    "SCAN_XM",         "Delete_On_Exit",     "Language",   "SCAN_SUB-FOLDERS",
    "limit_search",    "limit_search_value", "LvDir_View", "FormState",
    "Update",          "EnableExclude",      "FormHeight", "FormWidth",
};

std::string ScanSettingName(scan::Format format) {
    return "SCAN_" + std::string(scan::Info(format).code);
}

std::string RegistrySettingsStore::Get(std::string_view key, std::string_view defaultValue) const {
    return forms::GetSetting(app_, section_, key, defaultValue);
}

bool RegistrySettingsStore::Save(std::string_view key, std::string_view value) {
    return forms::SaveSetting(app_, section_, key, value);
}

std::string MemorySettingsStore::Get(std::string_view key, std::string_view defaultValue) const {
    const auto it = values.find(key);
    return it == values.end() ? std::string(defaultValue) : it->second;
}

bool MemorySettingsStore::Save(std::string_view key, std::string_view value) {
    if (refuseWrites) {
        return false;
    }
    values[std::string(key)] = std::string(value);
    return true;
}

void LoadSettings(SettingsHost& host, const SettingsStore& store) {
    const SettingsTargets t = host.Targets();
    // Nothing read yet: a step that fails leaves its target off or 0.
    t.scan.ScanFormatFlags = scan::FormatFlags::None();
    t.scan.ScanSubFolders = t.scan.LimitSearch = false;
    t.scan.LimitSearchValue = 0;
    t.AddToShell = 0;
    t.DeleteOnExit = t.AutoUpdateCheck = false;
    const auto assign = [](auto& target, const auto& value) {
        if (value) {
            target = static_cast<std::remove_reference_t<decltype(target)>>(*value);
        }
    };
    Step([&] {
        if (const auto view = ReadInteger16(store, "LvDir_View");
            view && *view >= 1 && *view <= 3) {
            host.SetFileListView(*view);
        }
    });
    Step([&] {
        assign(t.AddToShell, ReadInteger16(store, "AddToShell"));
        if (t.AddToShell == 1) {
            host.AssociateInWindows();
        }
    });
    Step([&] { t.LastFolder = Read(store, "LastFolder"); });
    Step([&] { LoadScanFormats(store, t.scan); });
    Step([&] {
        const auto width = ReadInteger32(store, "ImageThumbSize");
        if (width &&
            std::find(kThumbWidths.begin(), kThumbWidths.end(), *width) != kThumbWidths.end()) {
            host.SetThumbSize(*width);
        }
    });
    Step([&] { t.LastSelectedFolder = Read(store, "LastSelectedFolder"); });
    Step([&] { assign(t.DeleteOnExit, ReadBoolean(store, "Delete_On_Exit")); });
    Step([&] { assign(t.scan.ScanSubFolders, ReadBoolean(store, "SCAN_SUB-FOLDERS")); });
    Step([&] { assign(t.scan.LimitSearch, ReadBoolean(store, "limit_search")); });
    Step([&] {
        // The settings window writes a limit of 1 MB or more: anything else is read as the default.
        const auto limit = ReadInteger32(store, "limit_search_value");
        t.scan.LimitSearchValue = limit && *limit > 0 ? *limit : scan::ScanOptions{}.LimitSearchValue;
    });
    Step([&] {
        t.LanguageFile = StartupLanguageFile(host.AppFolder(), Read(store, "Language"));
        host.Set_New_Language(EnglishLanguageFile(host.AppFolder()));
        host.Set_New_Language(t.LanguageFile);
    });
    Step([&] { LoadWindowPlacement(host, store); });
    Step([&] {
        assign(t.AutoUpdateCheck, ReadBoolean(store, "Update"));
        if (t.AutoUpdateCheck && host.IsOnline()) {
            host.CheckForUpdatesSilently();
        }
    });
    // EnableExclude is read but not obeyed: the exclusion list is always in force.
    Step([&] { t.scan.EnableExclude = true; });
    Step([&] {
        if (const auto left = ReadSingle(store, "FileFolderSplit")) {
            host.ApplyFolderSplit(*left);
        }
    });
}

bool SaveSettings(SettingsHost& host, SettingsStore& store) {
    int state = 0;
    Step([&] { state = host.WindowState(); });
    bool allWritten = true;
    for (std::string_view key : kSettingsWriteOrder) {
        const bool written = Step([&] {
            const std::optional<std::string> text = SavedText(host, key, state);
            if (text && !store.Save(key, *text)) {
                throw std::runtime_error("the store refused " + std::string(key));
            }
        });
        allWritten = allWritten && written;
    }
    return allWritten;
}

}  // namespace mainwindow
