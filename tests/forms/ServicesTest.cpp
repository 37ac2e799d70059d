// Message boxes, DoEvents throttling, the application object and the property bag.

#include <gtest/gtest.h>

#include "forms/Application.h"
#include "forms/DoEvents.h"
#include "forms/MsgBox.h"
#include "forms/PropertyBag.h"
#include "forms/Window.h"

namespace {

// The first box gets the queued answer, IDNO; the second finds the queue empty and answers IDOK. A
// box without a title of its own takes the application's title.
TEST(MsgBox, SinkRecordsTitleTextAndIconAndAnswers) {
    forms::RecordingMessageSink sink;
    sink.QueueAnswer(IDNO);
    forms::Application::SetTitle("Kelvora Gleaner");
    EXPECT_EQ(forms::MsgBox("Delete?", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(forms::MsgBox("Done", MB_OK | MB_ICONINFORMATION, "Own title"), IDOK);
    ASSERT_EQ(sink.Calls().size(), 2u);
    EXPECT_EQ(sink.Calls()[0].title, "Kelvora Gleaner");
    EXPECT_EQ(sink.Calls()[0].prompt, "Delete?");
    // The recorded flags also hold MB_YESNO; Icon() gives the icon part alone.
    EXPECT_EQ(sink.Calls()[0].Icon(), UINT(MB_ICONQUESTION));
    EXPECT_EQ(sink.Calls()[1].title, "Own title");
}

// Time for the pump test. It stands still unless the test moves it, so the result doesn't depend
// on how fast the machine runs.
DWORD gFakeNow = 1000;
DWORD FakeClock() { return gFakeNow; }

// Counts the WM_APP messages that reach the window, which shows whether DoEvents dispatched
// anything.
class Counter : public forms::Window {
public:
    int seen = 0;

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_APP) {
            ++seen;
        }
        return Window::OnMessage(msg, wp, lp);
    }
};

TEST(DoEvents, PumpsAtMostOncePerInterval) {
    Counter w;
    ASSERT_TRUE(w.Create({.style = WS_POPUP}));
    forms::SetPumpClock(&FakeClock);
    forms::DoEvents();  // starts an interval
    // Posted, not sent: the message stays in the queue until something pumps it.
    PostMessageA(w.Hwnd(), WM_APP, 0, 0);
    // One millisecond short of the interval, so this DoEvents must leave the queue alone. The
    // single millisecond added next completes the interval, and the same message arrives.
    gFakeNow += forms::kPumpIntervalMs - 1;
    forms::DoEvents();
    EXPECT_EQ(w.seen, 0);
    gFakeNow += 1;
    forms::DoEvents();
    EXPECT_EQ(w.seen, 1);
    forms::SetPumpClock(nullptr);
}

TEST(Application, KnowsItsFolderNameAndVersion) {
    EXPECT_EQ(forms::Application::ExeName(), "forms_tests");
    // A path ends in a backslash only at the root of a drive, as in "C:\", which has three
    // characters. Any other folder comes without one.
    EXPECT_EQ(forms::Application::Path().back() == '\\', forms::Application::Path().size() == 3);
    EXPECT_EQ(forms::Application::kMajor, 6);
    EXPECT_EQ(forms::Application::kMinor, 3);
    EXPECT_FALSE(forms::Application::PrevInstance());
}

// The last argument of each Write call is the default, and a value equal to it isn't stored. A
// reader must therefore pass the same default as the writer: "Enabled" was written as true, is
// absent, and reads as true only because the reader says so.
TEST(PropertyBag, DefaultsAreElidedAndKeysIgnoreCase) {
    forms::PropertyBag bag;
    bag.WriteLong("Style", 5, 0);
    bag.WriteLong("Value", 0, 0);
    bag.WriteBool("Enabled", true, true);
    bag.WriteString("Caption", "Scan", "");
    bag.WriteInteger("Radius", -3, 0);
    EXPECT_FALSE(bag.Contains("Value"));
    EXPECT_FALSE(bag.Contains("enabled"));
    EXPECT_EQ(bag.ReadLong("STYLE", 0), 5);
    EXPECT_EQ(bag.ReadString("caption", "x"), "Scan");
    EXPECT_EQ(bag.ReadInteger("radius", 0), -3);
    EXPECT_EQ(bag.ReadLong("Missing", 42), 42);
    EXPECT_TRUE(bag.ReadBool("Enabled", true));
    bag.WriteLong("Style", 0, 0);  // back to the default: removed
    EXPECT_FALSE(bag.Contains("Style"));
}

TEST(PropertyBag, ReadsDescriptionTextsOfEachKind) {
    forms::PropertyBag bag;
    // SetText takes the value as it stands in a form description: strings in quotes, with a quote
    // inside them doubled. ReadString undoes both.
    bag.SetText("Caption", "\"Say \"\"hi\"\"\"");
    bag.SetText("Big", "70000");
    bag.SetText("Flag", "True");
    bag.SetText("Font", "\"Tahoma\" 9 Bold");
    EXPECT_EQ(bag.ReadString("caption", ""), "Say \"hi\"");
    EXPECT_EQ(bag.ReadInteger("Big", 7), 7);  // out of a 16-bit range: the default
    // The same text is within range for a Long, so the stored value comes back and not the
    // default.
    EXPECT_EQ(bag.ReadLong("Big", 7), 70000);
    EXPECT_TRUE(bag.ReadBool("flag", false));
    EXPECT_EQ(bag.ReadBool("Caption", false), false);
    const forms::Font f = bag.ReadFont("FONT", forms::Font());
    EXPECT_EQ(f.Description().name, "Tahoma");
    EXPECT_TRUE(f.Description().bold);
    const auto texts = bag.Texts();
    ASSERT_EQ(texts.size(), 4u);
    // "Caption" was set first but comes second, after "Big", so the order isn't that of insertion.
    // Texts gives the stored form, with its quotes still doubled.
    EXPECT_EQ(texts[1], (std::pair<std::string, std::string>{"Caption", "\"Say \"\"hi\"\"\""}));
}

TEST(Font, CopiesShareChangesClonesDoNot) {
    forms::Font a;
    forms::Font b = a;
    forms::Font c = a.Clone();
    // Changed after both copies were made: b refers to the same font as a and turns bold too,
    // while the clone c keeps its own state.
    a.SetBold(true);
    EXPECT_TRUE(b.Description().bold);
    EXPECT_FALSE(c.Description().bold);
    EXPECT_NE(a.Handle(), nullptr);
}

}  // namespace

#include "forms/Settings.h"

namespace {

TEST(Settings, RoundTripsUnderTheApplicationsSection) {
    constexpr const char* kApp = "KgFormsTest";
    // The registry outlives the process, so a value left by an interrupted run is removed first.
    // It may well be absent, so the result isn't checked.
    forms::DeleteSetting(kApp, "Section", "Language");
    EXPECT_EQ(forms::GetSetting(kApp, "Section", "Language", "English.ini"), "English.ini");
    ASSERT_TRUE(forms::SaveSetting(kApp, "Section", "Language", "Greek.ini"));
    EXPECT_EQ(forms::GetSetting(kApp, "Section", "LANGUAGE", "x"), "Greek.ini");
    char data[32] = {};
    DWORD size = sizeof data;
    // Reads the value past the forms functions, to pin down where it is stored and that it is a
    // plain string.
    EXPECT_EQ(RegGetValueA(HKEY_CURRENT_USER, "Software\\KgFormsTest\\Section", "Language",
                           RRF_RT_REG_SZ, nullptr, data, &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(data, "Greek.ini");
    EXPECT_TRUE(forms::DeleteSetting(kApp, "Section", "Language"));
    EXPECT_EQ(forms::GetSetting(kApp, "Section", "Language", ""), "");
    // RegDeleteKey refuses a key that still has subkeys, so the section goes before its parent.
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\KgFormsTest\\Section");
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\KgFormsTest");
}

}  // namespace

namespace {

// Keeps the entries in memory, so the test can read them back and nothing goes to another log.
class RecordingLog : public forms::EventLogSink {
public:
    std::vector<std::pair<forms::EventType, std::string>> entries;
    void Write(forms::EventType type, const std::string& text) override {
        entries.emplace_back(type, text);
    }
};

TEST(Application, EventLogGoesThroughTheSink) {
    RecordingLog log;
    forms::EventLogSink* previous = forms::Application::SetEventLogSink(&log);
    forms::Application::LogEvent("cMessageHook.Attach: failed", forms::EventType::Error);
    // Must come before log goes out of scope; otherwise the application would keep a pointer to a
    // destroyed sink.
    forms::Application::SetEventLogSink(previous);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].first, forms::EventType::Error);
    EXPECT_EQ(log.entries[0].second, "cMessageHook.Attach: failed");
}

}  // namespace
