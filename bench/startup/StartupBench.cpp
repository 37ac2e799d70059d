// Times the start-up of the real program: from its start until the main window shows, the
// median of several runs. Usage: startup_bench <program folder> [runs] [argument]
// (the argument, e.g. a folder to scan, is passed on the program's command line, quoted).

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Driver.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup_bench <program folder> [runs] [argument]\n");
        return 2;
    }
    const std::string exe = std::string(argv[1]) + "\\Kelglean.exe";
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string argument = argc > 3 ? "\"" + std::string(argv[3]) + "\"" : std::string();
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        acceptance::Program program(exe, argument);
        HWND main = program.WaitForWindow("Kelvora Gleaner v6.3", {}, std::chrono::minutes(5));
        const auto shown = std::chrono::steady_clock::now();
        if (!main) {
            std::fprintf(stderr, "the main window did not show\n");
            return 1;
        }
        seconds.push_back(std::chrono::duration<double>(shown - start).count());
        if (argument.empty()) {
            acceptance::Close(main);
            program.WaitForExit(std::chrono::minutes(1));
        }  // else the scan refuses a close: the program is ended as it goes out of scope
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("%.3f\n", seconds[seconds.size() / 2]);
    return 0;
}
