/*
 * Checks that CheckingThread runs work off the calling thread while the caller keeps yielding,
 * hands exceptions back, and runs work asked for from inside a yield on the caller itself.
 */
#include "scan/win/CheckingThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <thread>

namespace scan::win {
namespace {

using namespace std::chrono_literals;

TEST(CheckingThread, TheCallerYieldsWhileTheWorkRunsElsewhere) {
    CheckingThread checking;
    std::atomic<int> yields = 0;
    std::thread::id worker;
    checking.Run(
        [&] {
            worker = std::this_thread::get_id();
            // Waits for three yields, but at most 10,000 sleeps, so a caller that never yields
            // fails the check below instead of hanging.
            for (int i = 0; i < 10000 && yields < 3; ++i) std::this_thread::sleep_for(1ms);
        },
        [&] { ++yields; });
    EXPECT_GE(yields, 3);
    EXPECT_NE(worker, std::this_thread::get_id());

    // What the work throws reaches the caller, and the thread takes the next work.
    EXPECT_THROW(checking.Run([] { throw std::bad_alloc(); }, [] {}), std::bad_alloc);
    int done = 0;
    checking.Run([&] { done = 1; }, [] {});
    EXPECT_EQ(done, 1);
}

TEST(CheckingThread, WorkAskedForWhileYieldingRunsAtOnceOnTheCaller) {
    CheckingThread checking;
    std::atomic<bool> inner = false;
    std::thread::id innerThread;
    checking.Run(
        [&] {
            // Keeps the thread busy until the nested Run has returned, so that work cannot have
            // waited its turn there.
            for (int i = 0; i < 10000 && !inner; ++i) std::this_thread::sleep_for(1ms);
        },
        [&] {
            // Yields can come again before the work sees the flag; only the first nests a Run.
            if (inner) return;
            checking.Run([&] { innerThread = std::this_thread::get_id(); }, [] {});
            inner = true;
        });
    EXPECT_TRUE(inner);
    EXPECT_EQ(innerThread, std::this_thread::get_id());
}

}  // namespace
}  // namespace scan::win
