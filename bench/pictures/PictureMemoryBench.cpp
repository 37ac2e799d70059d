// The most memory one picture costs where it is shown: in the viewer (loaded into the hidden
// box, fitted into the shown one, as the viewer shows a still picture) and as a thumbnail of a
// page. Prints the most private memory the process held above its level before, sampled every
// millisecond, and what it still holds after. (bench/run-picture-memory-bench.sh adds the
// process's peak resident memory, where all Wine's memory shows.)
// Usage: picture_memory_bench viewer|page <picture-file>
// One picture a run: the boxes keep what they grew to, as the viewer's do.

#include <windows.h>
// after windows.h, which it needs
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "PrivateMemory.h"
#include "base/RuntimeError.h"
#include "forms/Form.h"
#include "forms/PictureBox.h"
#include "pictures/win/FreeImageApi.h"
#include "pictures/win/PictureLoader.h"
#include "pictures/win/ThumbnailLoader.h"

namespace {

using bench::PrivateBytes;

// The boxes of the viewer: the hidden one a picture is loaded into, and the shown one.
constexpr const char* kForm = R"(Form Viewer
    ClientWidth = 9300
    ClientHeight = 6000
    Begin PictureBox picThumb
        Width = 9000
        Height = 5000
        BorderStyle = 0
        AutoRedraw = True
        BackColor = 0x00FFFFFF
        ScaleMode = 3
    End
    Begin PictureBox picLoad
        Visible = False
        BorderStyle = 0
        AutoSize = True
        ScaleMode = 3
    End
End
)";

// As the viewer shows a still picture: loaded, fitted into the shown box, let go.
void ShowInViewer(const std::string& path, forms::PictureBox& load, forms::PictureBox& thumb) {
    pictures::LoadPictureFile(path, load);
    thumb.Surface().Cls();
    const forms::Picture pic = load.Picture();
    const RECT box = thumb.ClientRect();
    const double scale = std::min({1.0, double(box.right) / pic.WidthPixels(), double(box.bottom) / pic.HeightPixels()});
    thumb.Surface().PaintPicture(pic, {.x = 0, .y = 0, .width = pic.WidthPixels() * scale,
                                       .height = pic.HeightPixels() * scale});
    load.SetPicture(forms::Picture());
    load.Surface().Cls();
}

// As a page shows a thumbnail of 80 x 60.
void ShowOnPage(const std::string& path, forms::PictureBox& load, forms::PictureBox& thumb) {
    pictures::ThumbnailLoader loader;
    const pictures::ThumbnailPicture got = loader.Load(path, load);
    const RECT to{0, 0, 80, 60};
    if (got.held) {
        loader.DrawHeld(thumb.Surface().hDC(), to);
    } else {
        load.Picture().Render(thumb.Surface().hDC(), to, {}, SRCCOPY);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 3 ? argv[1] : "";
    if (mode != "viewer" && mode != "page") {
        std::fprintf(stderr, "usage: %s viewer|page <picture-file>\n", argv[0]);
        return 2;
    }
    const std::string path = argv[2];
    forms::Form form("Viewer");
    form.SetDescription("Viewer.form", kForm);
    form.Load();
    auto& load = form.Get<forms::PictureBox>("picLoad");
    auto& thumb = form.Get<forms::PictureBox>("picThumb");
    pictures::LoadFreeImage();
    const std::uint64_t before = PrivateBytes();
    const auto start = std::chrono::steady_clock::now();
    bool shown = true;
    const std::uint64_t most = bench::MostAbove([&] {
        try {
            (mode == "viewer" ? ShowInViewer : ShowOnPage)(path, load, thumb);
        } catch (const base::RuntimeError&) {
            shown = false;
        }
    });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double mib = 1048576.0;
    std::printf("%-6s %-32s %s peak %6.1f MiB, held after %6.1f MiB, %.2f s",
                mode.c_str(), path.substr(path.find_last_of("/\\") + 1).c_str(), shown ? "shown  " : "refused",
                static_cast<double>(most) / mib,
                (static_cast<double>(PrivateBytes()) - static_cast<double>(before)) / mib, seconds);
    std::fflush(stdout);
    return 0;
}
