// The window-message hook with real windows and messages under Wine.

#include "services/MessageHook.h"

#include <gtest/gtest.h>

#include "HookTestSupport.h"

using namespace hooktest;
using services::ALL_MESSAGES;
using services::cMessageHook;
using services::MSG_AFTER;
using services::MSG_BEFORE;
using services::MSG_BEFORE_AND_AFTER;
using Lines = std::vector<std::string>;

namespace {

// This exact text is expected from CallOriginalWndProc and from GetSubclassUserParam alike when
// they are given a window the hook does not hold.
constexpr char kNotSubclassed[] = "ZelButton.zMap_hWnd: Window handle isn't subclassed";

// One row of the routing table: which entry is added to the hook, what the owner does in its
// callback, and the trace and result that must follow. The test sends kAnswer for each row, so msg
// alone decides whether the entry matches.
struct RoutingCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters and digits.
    const char* name;
    LONG msg;  // table entry
    LONG when;
    bool handleBefore;  // the before call sets bHandled
    // Takes effect only when handleBefore is set; otherwise the owner leaves its result untouched.
    LRESULT beforeReturn;
    LRESULT afterReturn;  // -1: the after call leaves lReturn alone
    Lines trace;
    // What the sender must get back. 42 is the window procedure's own answer to kAnswer, so
    // another number shows that the owner's value won.
    LRESULT result;
};

class HookRouting : public ::testing::TestWithParam<RoutingCase> {};

// Runs one row from start to finish. The owner gets its action first, then the window is
// subclassed and the entry added, and only then is the one message sent whose trace and result are
// compared.
TEST_P(HookRouting, CallsOwnerAndProcedureInOrder) {
    const RoutingCase& c = GetParam();
    RecordingLog log;
    TestWindow window;
    RecordingOwner owner;
    owner.action = [&](bool before, bool& handled, LRESULT& ret, HWND, UINT, LONG_PTR&) {
        if (before && c.handleBefore) {
            handled = true;
            ret = c.beforeReturn;
        }
        // Negative means leave the result alone, so a row can make the after call return 0 but not
        // a negative number.
        if (!before && c.afterReturn >= 0) ret = c.afterReturn;
        if (!before) handled = true;  // no effect after the procedure
    };
    // Declared after the window and the owner, so it is destroyed before them and its cleanup
    // still finds both alive. The other tests here keep this order too.
    cMessageHook hook("ZelButton", &owner);
    ASSERT_TRUE(hook.sc_Subclass(window.Hwnd()));
    hook.AddSubclassMessage(window.Hwnd(), c.msg, c.when);
    // The window procedure and the owner write to the same trace. Clearing it after the setup
    // leaves only the lines that the next send causes.
    Trace().clear();
    EXPECT_EQ(window.Send(kAnswer), c.result);
    EXPECT_EQ(Trace(), c.trace);
    EXPECT_EQ(log.lines, Lines{});
}

// HandledWithoutResult separates "handled with result 0" from "not handled": 0 must come back, not
// the procedure's 42. OtherMessageOnly has an entry for kOther while kAnswer is sent, so its
// handled flag and its 5 never come into play and the procedure answers 42.
INSTANTIATE_TEST_SUITE_P(
    Table, HookRouting,
    ::testing::Values(
        RoutingCase{
            "Before", kAnswer, MSG_BEFORE, false, 0, -1, {"before answer", "proc answer"}, 42},
        RoutingCase{
            "After", kAnswer, MSG_AFTER, false, 0, -1, {"proc answer", "after answer 42"}, 42},
        RoutingCase{"Both",
                    kAnswer,
                    MSG_BEFORE_AND_AFTER,
                    false,
                    0,
                    -1,
                    {"before answer", "proc answer", "after answer 42"},
                    42},
        RoutingCase{"AfterReplacesResult",
                    kAnswer,
                    MSG_AFTER,
                    false,
                    0,
                    7,
                    {"proc answer", "after answer 42"},
                    7},
        RoutingCase{
            "HandledBefore", kAnswer, MSG_BEFORE_AND_AFTER, true, 5, -1, {"before answer"}, 5},
        RoutingCase{"HandledWithoutResult",
                    kAnswer,
                    MSG_BEFORE_AND_AFTER,
                    true,
                    0,
                    -1,
                    {"before answer"},
                    0},
        RoutingCase{"AllMessages",
                    ALL_MESSAGES,
                    MSG_AFTER,
                    false,
                    0,
                    8,
                    {"proc answer", "after answer 42"},
                    8},
        RoutingCase{
            "OtherMessageOnly", kOther, MSG_BEFORE_AND_AFTER, true, 5, -1, {"proc answer"}, 42}),
    [](const auto& info) { return std::string(info.param.name); });

// A refused call must change nothing: the hook stays unstarted and the window keeps its procedure.
TEST(MessageHook, RefusesWindowsItCannotHook) {
    RecordingLog log;
    TestWindow window;
    RecordingOwner owner;
    cMessageHook noOwner("ZelButton", nullptr);
    // Both the handle and the owner are unusable here, and the log names the handle. This fixes
    // the order of the checks: first the window, then the owner.
    EXPECT_FALSE(noOwner.sc_Subclass(reinterpret_cast<HWND>(0x7777)));
    EXPECT_FALSE(noOwner.sc_Subclass(window.Hwnd()));
    EXPECT_FALSE(noOwner.IsStarted());
    EXPECT_EQ(log.lines, (Lines{"ZelButton.sc_Subclass: Invalid window handle",
                                "ZelButton.sc_Subclass: Callback method not found"}));
    EXPECT_EQ(window.Proc(), &TestProc);

    // An owner given with the call stands in for the missing default.
    EXPECT_TRUE(noOwner.sc_Subclass(window.Hwnd(), 0, &owner));
}

TEST(MessageHook, RefusesAWindowOfAnotherProcess) {
    RecordingLog log;
    RecordingOwner owner;
    cMessageHook hook("ZelButton", &owner);
    DWORD pid = 0;
    GetWindowThreadProcessId(GetDesktopWindow(), &pid);
    // The refusal can only be provoked with a window of a different process, so the test is
    // skipped where the desktop window belongs to this one.
    if (pid == GetCurrentProcessId()) GTEST_SKIP() << "the desktop window is ours here";
    EXPECT_FALSE(hook.sc_Subclass(GetDesktopWindow()));
    EXPECT_EQ(log.lines, Lines{"ZelButton.sc_Subclass: Window handle belongs to another process"});
}

TEST(MessageHook, SameWindowTwiceIsRefusedAndRoutedOnce) {
    RecordingLog log;
    TestWindow window;
    RecordingOwner owner;
    cMessageHook hook("ZelButton", &owner);
    ASSERT_TRUE(hook.sc_Subclass(window.Hwnd(), 11));
    // The second call must leave the first registration as it was: the user value read below is
    // still 11, not 22.
    EXPECT_FALSE(hook.sc_Subclass(window.Hwnd(), 22));
    EXPECT_EQ(log.lines, Lines{"ZelButton.sc_Subclass: Window handle is already subclassed"});
    EXPECT_EQ(hook.GetSubclassUserParam(window.Hwnd()), 11);
    hook.AddSubclassMessage(window.Hwnd(), kAnswer, MSG_BEFORE);
    Trace().clear();
    window.Send(kAnswer);
    // One before line for one send shows that the refused call did not put the hook into the chain
    // a second time.
    EXPECT_EQ(Trace(), (Lines{"before answer", "proc answer"}));
}

// Takes one before table through its states in turn: full, full with a freed entry, all messages,
// narrowed to one message, emptied and filled again. Each part relies on the state the previous
// one left, so the parts cannot be reordered.
TEST(MessageHook, MessageTables) {
    RecordingLog log;
    TestWindow window;
    RecordingOwner owner;
    cMessageHook hook("ZelButton", &owner);
    const HWND h = window.Hwnd();
    ASSERT_TRUE(hook.sc_Subclass(h));

    // 32 entries, the same message twice taking one; a 33rd is refused.
    hook.AddSubclassMessage(h, kAnswer, MSG_BEFORE);
    hook.AddSubclassMessage(h, kAnswer, MSG_BEFORE);
    // These 31 and the single kAnswer entry make exactly 32. The sum holds only while kAnswer and
    // kOther lie outside WM_USER + 1 to WM_USER + 31, since a repeated message takes no new entry.
    for (UINT m = 1; m <= 31; ++m) hook.AddSubclassMessage(h, WM_USER + m, MSG_BEFORE);
    EXPECT_EQ(log.lines, Lines{});
    hook.AddSubclassMessage(h, kOther, MSG_BEFORE);
    EXPECT_EQ(log.lines,
              Lines{"ZelButton.zAddMsg: Message table overflow. Either increase the value "
                    "of Const MSG_ENTRIES or use ALL_MESSAGES instead of specific "
                    "message values"});
    // A full table stays full even with a freed entry.
    hook.RemoveSubclassMessage(h, kAnswer, MSG_BEFORE);
    hook.AddSubclassMessage(h, kOther, MSG_BEFORE);
    // The second addition of kOther is refused like the first, so the log has grown from one line
    // to two.
    EXPECT_EQ(log.lines.size(), 2u);
    Trace().clear();
    window.Send(kAnswer);
    window.Send(kOther);
    // No before line for either message: kAnswer has been removed, and kOther never got into the
    // table.
    EXPECT_EQ(Trace(), (Lines{"proc answer", "proc other"}));

    // Every message can still be chosen; then one message narrows it to that one.
    hook.AddSubclassMessage(h, ALL_MESSAGES, MSG_BEFORE);
    Trace().clear();
    window.Send(kOther);
    EXPECT_EQ(Trace(), (Lines{"before other", "proc other"}));
    // A single message added to a table set to ALL_MESSAGES replaces that setting, so kOther,
    // caught a moment ago, now goes straight to the procedure.
    hook.AddSubclassMessage(h, 0x200, MSG_BEFORE);
    Trace().clear();
    window.Send(kOther);
    EXPECT_EQ(Trace(), Lines{"proc other"});

    // A removed entry is taken by the next addition: 3 entries, one freed and reused, then 29
    // more fill the table without overflow.
    log.lines.clear();
    // Removing ALL_MESSAGES clears the table even though it now holds a single message. If the
    // 0x200 entry survived, the 32 entries added below would need 33 places and log an overflow.
    hook.RemoveSubclassMessage(h, ALL_MESSAGES, MSG_BEFORE);
    for (UINT m = 1; m <= 3; ++m) hook.AddSubclassMessage(h, WM_USER + m, MSG_BEFORE);
    hook.RemoveSubclassMessage(h, WM_USER + 2, MSG_BEFORE);
    hook.AddSubclassMessage(h, kOther, MSG_BEFORE);
    for (UINT m = 4; m <= 32; ++m) hook.AddSubclassMessage(h, WM_USER + m, MSG_BEFORE);
    EXPECT_EQ(log.lines, Lines{});
    Trace().clear();
    window.Send(kOther);
    EXPECT_EQ(Trace(), (Lines{"before other", "proc other"}));
}

// A table set to ALL_MESSAGES does not contain the single messages it covers, so removing one of
// them is reported and takes nothing away. One call goes to each table, and the number is logged
// in hexadecimal without leading zeros.
TEST(MessageHook, RemovingAMessageNotInTheTableIsLogged) {
    RecordingLog log;
    TestWindow window;
    RecordingOwner owner;
    cMessageHook hook("ZelButton", &owner);
    ASSERT_TRUE(hook.sc_Subclass(window.Hwnd()));
    hook.AddSubclassMessage(window.Hwnd(), ALL_MESSAGES, MSG_BEFORE_AND_AFTER);
    hook.RemoveSubclassMessage(window.Hwnd(), 0x200, MSG_BEFORE);
    hook.RemoveSubclassMessage(window.Hwnd(), 0x1A, MSG_AFTER);
    EXPECT_EQ(log.lines, (Lines{"ZelButton.zDelMsg: Message &H200 not found in table",
                                "ZelButton.zDelMsg: Message &H1A not found in table"}));
}

// The owner lets go of the window while its own before call is running. The message must still
// reach the window procedure and return 42, the after call is dropped, and the window has its own
// procedure back.
TEST(MessageHook, UnSubclassInsideTheBeforeCall) {
    RecordingLog log;
    TestWindow window;
    RecordingOwner owner;
    cMessageHook hook("ZelButton", &owner);
    owner.action = [&](bool before, bool&, LRESULT&, HWND h, UINT, LONG_PTR&) {
        if (before) hook.sc_UnSubclass(h);
    };
    ASSERT_TRUE(hook.sc_Subclass(window.Hwnd()));
    hook.AddSubclassMessage(window.Hwnd(), kAnswer, MSG_BEFORE_AND_AFTER);
    Trace().clear();
    EXPECT_EQ(window.Send(kAnswer), 42);
    EXPECT_EQ(Trace(), (Lines{"before answer", "proc answer"}));
    EXPECT_EQ(window.Proc(), &TestProc);
    EXPECT_EQ(log.lines, Lines{});
}

// Here the release comes in the after call, when the procedure has already answered. The running
// message keeps its result 42, and the second send finds no hook, which is why the trace ends with
// a bare procedure line.
TEST(MessageHook, UnSubclassInsideTheAfterCall) {
    RecordingLog log;
    TestWindow window;
    RecordingOwner owner;
    cMessageHook hook("ZelButton", &owner);
    owner.action = [&](bool before, bool&, LRESULT&, HWND h, UINT, LONG_PTR&) {
        if (!before) hook.sc_UnSubclass(h);
    };
    ASSERT_TRUE(hook.sc_Subclass(window.Hwnd()));
    hook.AddSubclassMessage(window.Hwnd(), kAnswer, MSG_BEFORE_AND_AFTER);
    Trace().clear();
    EXPECT_EQ(window.Send(kAnswer), 42);
    EXPECT_EQ(window.Send(kAnswer), 42);
    EXPECT_EQ(Trace(), (Lines{"before answer", "proc answer", "after answer 42", "proc answer"}));
    EXPECT_EQ(window.Proc(), &TestProc);
}

// The procedure of kNested sends kInner to the same window, so two calls of the hook are active
// when the owner releases it in the after call of kInner.
TEST(MessageHook, ReleaseWaitsForTheOutermostCall) {
    RecordingLog log;
    TestWindow window;
    RecordingOwner owner;
    cMessageHook hook("ZelButton", &owner);
    ASSERT_TRUE(hook.sc_Subclass(window.Hwnd()));
    hook.AddSubclassMessage(window.Hwnd(), ALL_MESSAGES, MSG_AFTER);
    // Released while the procedure of kNested is still running: the inner message passes
    // straight through and the window gets its procedure back only when kNested returns.
    owner.action = [&](bool, bool&, LRESULT&, HWND h, UINT msg, LONG_PTR&) {
        // Limiting the release to kInner makes it happen one level down, while the outer kNested
        // call still has to return through the hook.
        if (msg == kInner) hook.sc_UnSubclass(h);
    };
    Trace().clear();
    EXPECT_EQ(window.Send(kNested), 9);
    // There is no after line for kNested: the hook was given up before that call came back, and
    // the result 9 passes through unchanged.
    EXPECT_EQ(Trace(), (Lines{"proc nested", "proc inner", "after inner 3"}));
    EXPECT_EQ(window.Proc(), &TestProc);
}

TEST(MessageHook, UserValueTravelsWithTheMessages) {
    RecordingLog log;
    TestWindow window;
    RecordingOwner owner;
    // The user value arrives by reference, so the increment is stored in the hook. The first send
    // returns 100 and leaves 101, the second returns 101 and leaves 102.
    owner.action = [](bool, bool&, LRESULT& ret, HWND, UINT, LONG_PTR& user) { ret = user++; };
    cMessageHook hook("ZelButton", &owner);
    ASSERT_TRUE(hook.sc_Subclass(window.Hwnd(), 100));
    hook.AddSubclassMessage(window.Hwnd(), kAnswer, MSG_AFTER);
    EXPECT_EQ(window.Send(kAnswer), 100);
    EXPECT_EQ(window.Send(kAnswer), 101);
    EXPECT_EQ(hook.GetSubclassUserParam(window.Hwnd()), 102);
    hook.SetSubclassUserParam(window.Hwnd(), 7);
    EXPECT_EQ(window.Send(kAnswer), 7);
}

// Calling the original procedure directly must reach the window without either callback, although
// both tables hold the message. For a window the hook does not know, the call returns 0 and logs
// the reason.
TEST(MessageHook, CallOriginalWndProcBypassesTheTables) {
    RecordingLog log;
    TestWindow window;
    TestWindow stranger;
    RecordingOwner owner;
    cMessageHook hook("ZelButton", &owner);
    // Nothing has been subclassed yet, which gives a different message from the one for an unknown
    // window once the hook is in use.
    EXPECT_EQ(hook.CallOriginalWndProc(window.Hwnd(), kAnswer, 0, 0), 0);
    EXPECT_EQ(log.lines, Lines{"ZelButton.zMap_hWnd: Subclassing hasn't been started"});
    ASSERT_TRUE(hook.sc_Subclass(window.Hwnd()));
    hook.AddSubclassMessage(window.Hwnd(), kAnswer, MSG_BEFORE_AND_AFTER);
    Trace().clear();
    EXPECT_EQ(hook.CallOriginalWndProc(window.Hwnd(), kAnswer, 0, 0), 42);
    EXPECT_EQ(Trace(), Lines{"proc answer"});
    log.lines.clear();
    EXPECT_EQ(hook.CallOriginalWndProc(stranger.Hwnd(), kAnswer, 0, 0), 0);
    EXPECT_EQ(hook.GetSubclassUserParam(stranger.Hwnd()), 0);
    // One line for each of the two calls above. Since 0 is also a possible real result or user
    // value, the log is what tells the failure apart.
    EXPECT_EQ(log.lines, (Lines{kNotSubclassed, kNotSubclassed}));
}

TEST(MessageHook, EndAllSubclassingRestoresEveryWindowAndLogsNothing) {
    RecordingLog log;
    TestWindow first;
    TestWindow second;
    RecordingOwner owner;
    cMessageHook hook("ZelButton", &owner);
    // Ending before anything was started, and ending twice as below, must do nothing and log
    // nothing, so cleanup code may call it at any time.
    hook.EndAllSubclassing();
    ASSERT_TRUE(hook.sc_Subclass(first.Hwnd()));
    ASSERT_TRUE(hook.sc_Subclass(second.Hwnd()));
    hook.EndAllSubclassing();
    hook.EndAllSubclassing();
    EXPECT_EQ(log.lines, Lines{});
    EXPECT_FALSE(hook.IsStarted());
    EXPECT_EQ(first.Proc(), &TestProc);
    EXPECT_EQ(second.Proc(), &TestProc);
    // Releasing one named window that is not held is an error and is logged, unlike the general
    // EndAllSubclassing.
    hook.sc_UnSubclass(first.Hwnd());
    EXPECT_EQ(log.lines, Lines{"ZelButton.sc_UnSubclass: Window handle isn't subclassed"});
}

// The hook added last sits on top and sees a message first, so the high line precedes the low one.
TEST(MessageHook, TwoHooksOnOneWindowReleaseInAnyOrder) {
    RecordingLog log;
    TestWindow window;
    RecordingOwner lowOwner("low ");
    RecordingOwner highOwner("high ");
    cMessageHook low("KelvoraBar", &lowOwner);
    cMessageHook high("ThemedScrollBar", &highOwner);
    ASSERT_TRUE(low.sc_Subclass(window.Hwnd()));
    ASSERT_TRUE(high.sc_Subclass(window.Hwnd()));
    low.AddSubclassMessage(window.Hwnd(), kAnswer, MSG_BEFORE);
    high.AddSubclassMessage(window.Hwnd(), kAnswer, MSG_BEFORE);
    Trace().clear();
    EXPECT_EQ(window.Send(kAnswer), 42);
    EXPECT_EQ(Trace(), (Lines{"high before answer", "low before answer", "proc answer"}));

    // If the low hook simply put back the procedure it had found, the high hook would be cut off
    // here. The next trace shows that it still gets the message.
    low.sc_UnSubclass(window.Hwnd());  // the lower one goes first
    Trace().clear();
    EXPECT_EQ(window.Send(kAnswer), 42);
    EXPECT_EQ(Trace(), (Lines{"high before answer", "proc answer"}));
    high.sc_UnSubclass(window.Hwnd());
    EXPECT_EQ(window.Proc(), &TestProc);
    EXPECT_EQ(log.lines, Lines{});
}

// Other code that replaces the window's procedure with its own, the usual way.
WNDPROC gForeignPrevious = nullptr;
// Records only kAnswer but passes each message on, so the nested traces below show no foreign line
// even though those messages go through here as well.
LRESULT CALLBACK ForeignProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kAnswer) Trace().push_back("foreign answer");
    return CallWindowProcA(gForeignPrevious, hwnd, msg, wp, lp);
}

// Builds the chain high, foreign, low, window procedure. The hooks do not control the middle link,
// so neither may assume that the procedure set on the window is its own.
TEST(MessageHook, OtherCodeBetweenTwoHooks) {
    RecordingLog log;
    TestWindow window;
    RecordingOwner lowOwner("low ");
    RecordingOwner highOwner("high ");
    cMessageHook low("KelvoraBar", &lowOwner);
    cMessageHook high("ThemedScrollBar", &highOwner);
    ASSERT_TRUE(low.sc_Subclass(window.Hwnd()));
    // The value returned is the procedure in place so far, which is the low hook's. The foreign
    // procedure keeps calling it to the end of the test, so it has to work after the low hook has
    // been released and even destroyed, because the window is destroyed last.
    gForeignPrevious = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window.Hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ForeignProc)));
    ASSERT_TRUE(high.sc_Subclass(window.Hwnd()));
    low.AddSubclassMessage(window.Hwnd(), ALL_MESSAGES, MSG_BEFORE);
    high.AddSubclassMessage(window.Hwnd(), ALL_MESSAGES, MSG_BEFORE);

    Trace().clear();
    EXPECT_EQ(window.Send(kAnswer), 42);
    EXPECT_EQ(Trace(),
              (Lines{"high before answer", "foreign answer", "low before answer", "proc answer"}));
    // A message the window's own procedure sends while the chain runs starts at the top again.
    Trace().clear();
    EXPECT_EQ(window.Send(kNested), 9);
    EXPECT_EQ(Trace(), (Lines{"high before nested", "low before nested", "proc nested",
                              "high before inner", "low before inner", "proc inner"}));

    low.sc_UnSubclass(window.Hwnd());  // other code still calls back for it: it passes through
    Trace().clear();
    EXPECT_EQ(window.Send(kAnswer), 42);
    EXPECT_EQ(Trace(), (Lines{"high before answer", "foreign answer", "proc answer"}));
    high.sc_UnSubclass(window.Hwnd());  // the top goes: the other code's procedure is back
    EXPECT_EQ(window.Proc(), &ForeignProc);
    Trace().clear();
    EXPECT_EQ(window.Send(kAnswer), 42);
    EXPECT_EQ(Trace(), (Lines{"foreign answer", "proc answer"}));
    EXPECT_EQ(log.lines, Lines{});
}

// A window can go away while it is still subclassed. The hook must deliver the last message and
// then forget the window by itself.
TEST(MessageHook, ADestroyedWindowLeavesTheHook) {
    RecordingLog log;
    RecordingOwner owner;
    cMessageHook hook("ZelButton", &owner);
    HWND gone = nullptr;
    {
        TestWindow window;
        gone = window.Hwnd();
        ASSERT_TRUE(hook.sc_Subclass(gone));
        // WM_NCDESTROY is the last message a window receives, so an after call for it runs at the
        // latest moment at which the hook can still see the window.
        hook.AddSubclassMessage(gone, WM_NCDESTROY, MSG_AFTER);
        Trace().clear();
    }
    // 130 is the number of WM_NCDESTROY and 0 its result. The trace was cleared before the scope
    // ended, so this line comes from the destruction alone.
    EXPECT_EQ(Trace(), Lines{"after 130 0"});
    hook.EndAllSubclassing();
    EXPECT_EQ(log.lines, Lines{});

    TestWindow next;  // may get the same handle back
    // If the hook still listed the old handle and the system gave it out again, this call would be
    // refused as already subclassed.
    EXPECT_TRUE(hook.sc_Subclass(next.Hwnd()));
}

TEST(MessageHook, IsApiExported) {
    EXPECT_TRUE(cMessageHook::IsApiExported("GetProcAddress", "kernel32"));
    EXPECT_FALSE(cMessageHook::IsApiExported("NoSuchFunctionHere", "kernel32"));
    EXPECT_FALSE(cMessageHook::IsApiExported("Anything", "kg_no_such_library"));
    EXPECT_FALSE(cMessageHook::IsApiExported("Anything", ".\\kernel32.dll"));

    // A library the test has not loaded: loaded for the question, then released again.
    const std::pair<const char*, const char*> candidates[] = {{"version", "GetFileVersionInfoA"},
                                                              {"mpr", "WNetGetConnectionA"},
                                                              {"dbghelp", "SymInitialize"}};
    bool tried = false;
    for (const auto& [module, function] : candidates) {
        // A module that is already loaded would stay loaded in any case, so it could not show
        // whether the question releases what it loads.
        if (GetModuleHandleA(module)) continue;
        tried = true;
        EXPECT_TRUE(cMessageHook::IsApiExported(function, module)) << module;
        EXPECT_FALSE(cMessageHook::IsApiExported("NoSuchFunctionHere", module)) << module;
        // A null handle shows that both calls, the one that found the function and the one that
        // did not, gave back the library they had loaded.
        EXPECT_EQ(GetModuleHandleA(module), nullptr) << module << " left loaded";
        break;
    }
    // Fails if each candidate was already loaded, so the test cannot pass without having checked
    // anything.
    EXPECT_TRUE(tried);
}

}  // namespace
