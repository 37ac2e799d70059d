/*
 * Loads the image library from the program folder, once by hand and once through
 * LoadFreeImageFrom, and checks its answers on file names and header-only reading.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "pictures/win/FreeImageApi.h"

namespace {

TEST(FreeImageDll, LoadsFromTheProgramFolderAndNamesFormats) {
    const std::string path = std::string(KG_PROGRAM_DIR) + "/FreeImage.dll";
    HMODULE lib = LoadLibraryA(path.c_str());
    ASSERT_NE(lib, nullptr) << path << " error " << GetLastError();
    using GetFif = int(__stdcall*)(const char*);
    // The signature and __stdcall must match the library's function, because GetProcAddress gives
    // an untyped address and the compiler can't check the call.
    auto getFif = reinterpret_cast<GetFif>(
        reinterpret_cast<void*>(GetProcAddress(lib, "FreeImage_GetFIFFromFilename")));
    ASSERT_NE(getFif, nullptr);
    EXPECT_EQ(getFif("x.tga"), 17);  // targa
    // The upper-case extension shows that case is ignored.
    EXPECT_EQ(getFif("x.PCX"), 10);
    EXPECT_EQ(getFif("x.unknown"), -1);
    FreeLibrary(lib);
}

// The loader skips the header-only pass only for readers that say they cannot stop there.
TEST(FreeImageDll, TellsWhichReadersStopAtTheHeader) {
    const pictures::FreeImageApi* fi =
        pictures::LoadFreeImageFrom(std::string(KG_PROGRAM_DIR) + "/FreeImage.dll");
    ASSERT_NE(fi, nullptr);
    ASSERT_NE(fi->FIFSupportsNoPixels, nullptr);
    EXPECT_TRUE(fi->FIFSupportsNoPixels(fi->GetFIFFromFilename("x.jpg")));
    EXPECT_TRUE(fi->FIFSupportsNoPixels(fi->GetFIFFromFilename("x.png")));
}

}  // namespace
