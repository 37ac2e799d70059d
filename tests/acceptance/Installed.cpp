// The program folder of the build installed for one test (apart from Driver.cpp, which the
// benchmarks build without a program folder).

#include <filesystem>
#include <utility>

#include "Driver.h"

namespace acceptance {

Installed::Installed(std::string root, std::string programFolder)
    : root_(std::move(root)), programFolder_(std::move(programFolder)) {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    ok_ = CopyFolder(KG_PROGRAM_DIR, programFolder_);
    DeleteRegistryKey(HKEY_CURRENT_USER, kSettingsKey);
}

Installed::~Installed() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    DeleteRegistryKey(HKEY_CURRENT_USER, kSettingsKey);
}

}  // namespace acceptance
