// The state machine: what presses, releases, keys, focus and pointer tracking do, in order.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "controls/button/ButtonInput.h"
#include "controls/button/ButtonLook.h"

namespace controls::button {
namespace {

// Records every request with the drawing state at the time of each repaint.
class RecordingHost : public ButtonInputHost {
   public:
    // Refers to the same status that the state machine changes, so each repaint is logged with the
    // state current at that moment: paint1 is normal, paint2 hot and paint3 pressed.
    explicit RecordingHost(ButtonStatus& s) : s_(s) {}
    std::string log;
    // Runs inside PumpPendingMessages and so plays a message that is handled in the middle of a
    // release.
    std::function<void()> onPump;
    // Makes RaiseClick return false, the sign that the handler destroyed the window and the state
    // machine must make no further request for this input.
    bool clickDestroys = false;
    bool pointerOver = true;
    // The pointer leaves while the Click handler runs (a modal window, say), unheard.
    bool pointerGoesDuringClick = false;

    void Repaint() override { Add("paint" + std::to_string(s_.state)); }
    bool PumpPendingMessages() override {
        Add("pump");
        if (onPump) {
            onPump();
        }
        return true;
    }
    void TrackMouseLeave() override { Add("track"); }
    bool RaiseClick() override {
        // Logs whether the toggle was still on at the time of the click, which shows if the value
        // flips before or after the event.
        Add(s_.value ? "click(on)" : "click");
        // The pointer can only go away here, never come back. The state machine is not told and
        // has to ask PointerOver.
        pointerOver = pointerOver && !pointerGoesDuringClick;
        return !clickDestroys;
    }
    bool RaiseMouseEnter() override {
        Add("enter");
        return true;
    }
    bool RaiseMouseLeave() override {
        Add("leave");
        return true;
    }
    void BuildTip() override { Add("tip+"); }
    void RemoveTip() override { Add("tip-"); }
    void MoveFocus(bool backward) override { Add(backward ? "focus<" : "focus>"); }
    bool PointerOver() override { return pointerOver; }

   private:
    // Everything goes into one string separated by spaces, so a single comparison checks the
    // requests, their number and their order.
    void Add(const std::string& s) { log += (log.empty() ? "" : " ") + s; }
    ButtonStatus& s_;
};

// The members are built in the order they are declared, and that order matters: host and input
// keep references to status, and input also to host. The flags are set after input exists, so it
// has to read them from status at each call. Pass a fixture by reference, since the references in
// a copy would still point into the first one.
struct Fixture {
    ButtonStatus status;
    RecordingHost host{status};
    ButtonInput input{status, host};
    Fixture(bool toggle, bool value, bool over) {
        status.isToggle = toggle;
        status.value = value;
        status.isMouseOver = over;
    }
    // A whole left click over the control: press, release, the framework's click.
    void LeftClick() {
        input.MouseDown(kLeftButton);
        input.MouseUp(kLeftButton);
        // Comes after the release, as a separate call. For a push button it adds only the last
        // repaint to the log, which is why tests that leave it out end one paint earlier.
        input.FrameworkClick();
    }
};

// A push button repaints pressed, handles waiting messages, raises Click and then returns to the
// hot look because the pointer is still over it. Switching a toggle on raises no Click at all.
// Switching it off does, and the handler still sees the value as on.
TEST(ButtonInputMachine, MouseClicksOfPushAndToggleButtons) {
    struct Case {
        const char* name;
        bool toggle, value;
        std::string log;
        bool valueAfter;
    } cases[] = {
        {"push", false, false, "paint3 pump track click track paint2 paint2", false},
        {"toggle switched on: no Click", true, false, "paint3 paint3 paint2", true},
        {"toggle switched off: Click while still on", true, true,
         "paint3 pump track click(on) track paint2 paint2", false},
    };
    for (const Case& c : cases) {
        Fixture f(c.toggle, c.value, true);
        f.LeftClick();
        EXPECT_EQ(f.host.log, c.log) << c.name;
        EXPECT_EQ(f.status.value, c.valueAfter) << c.name;
    }
}

// A modal window of the last Click ended the tracking, and the pointer rests on the button: the
// next press is over it all the same, and its release clicks.
TEST(ButtonInputMachine, APressWithNoMoveHeardFirstStillClicks) {
    Fixture f(false, false, false);
    f.LeftClick();
    // The press first makes up for the unheard entry with the same requests as a pointer move,
    // "track paint2 enter tip+". From paint3 on it is an ordinary click.
    EXPECT_EQ(f.host.log, "track paint2 enter tip+ paint3 pump track click track paint2 paint2");
    EXPECT_TRUE(f.status.isMouseOver);
}

TEST(ButtonInputMachine, LeaveHandledDuringTheReleaseCancelsClick) {
    Fixture f(false, false, true);
    // The leave arrives while the release is handling waiting messages, after the press but before
    // Click would be raised. Click must then not follow, and the button ends normal instead of
    // hot.
    f.host.onPump = [&] { f.input.PointerLeft(); };
    f.input.MouseDown(kLeftButton);
    f.input.MouseUp(kLeftButton);
    EXPECT_EQ(f.host.log, "paint3 pump tip- paint1 leave track paint1");
}

TEST(ButtonInputMachine, NothingMoreAfterAClickHandlerClosedTheWindow) {
    Fixture f(false, false, true);
    f.host.clickDestroys = true;
    f.input.MouseDown(kLeftButton);
    f.input.MouseUp(kLeftButton);
    f.input.KeyDown(kKeySpace);
    f.input.KeyUp(kKeySpace);
    // After the first click there is no "track paint2", and after the second no closing repaint,
    // because both handlers reported the window as gone.
    EXPECT_EQ(f.host.log, "paint3 pump track click paint3 paint2 click");
}

// The pointer leaves while a Click handler holds a modal window, and no leave message comes:
// the hot look ends when the handler returns, or at the next focus change.
TEST(ButtonInputMachine, APointerThatLeftUnheardEndsTheHotLook) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> act;
        std::string log;
    } cases[] = {
        {"release", [](Fixture& f) { f.LeftClick(); },
         "paint3 pump track click tip- paint1 leave paint1"},
        {"access key", [](Fixture& f) { f.input.AccessKey(); }, "paint2 click tip- paint1 leave"},
        {"focus", [](Fixture& f) { f.input.Focus(true); }, "tip- paint1 leave"},
    };
    for (const Case& c : cases) {
        Fixture f(false, false, true);
        f.host.pointerGoesDuringClick = true;
        // The focus case raises no Click that could move the pointer away, so it starts with the
        // pointer already gone while the status still says it is over. The name is compared as a
        // string, not as a pointer.
        f.host.pointerOver = c.name != std::string("focus");
        c.act(f);
        EXPECT_EQ(f.host.log, c.log) << c.name;
        EXPECT_FALSE(f.status.isMouseOver) << c.name;
        EXPECT_EQ(f.status.state, kNormal) << c.name;
    }
}

TEST(ButtonInputMachine, OtherButtonsChangeNothing) {
    for (const int button : {kRightButton, kMiddleButton}) {
        Fixture f(true, false, true);
        f.input.MouseDown(button);
        f.input.MouseUp(button);
        // Even the framework's click after a right or middle press must not flip the toggle or
        // raise anything; only the button's number is remembered.
        f.input.FrameworkClick();
        EXPECT_EQ(f.host.log, "");
        EXPECT_EQ(f.status.lastMouseButton, button);
        EXPECT_FALSE(f.status.value);
    }
}

TEST(ButtonInputMachine, DoubleClickOnPushButtonClicksTwice) {
    Fixture f(false, false, true);
    f.LeftClick();
    // Takes the place of the second press, so it has to show the pressed look and prepare the
    // release just as MouseDown does. The log ends with one paint2 because no framework click
    // follows.
    f.input.DoubleClick();
    f.input.MouseUp(kLeftButton);
    EXPECT_EQ(f.host.log,
              "paint3 pump track click track paint2 paint2 paint3 pump track click track paint2");
}

// Space and the access key flip a toggle before Click, so the handler sees the new value: off to
// on logs "click(on)", on to off logs "click". This differs from the mouse, where switching on
// raises no Click. The pointer is not over the button, so these cases end in the normal look.
TEST(ButtonInputMachine, KeysAndAccessKey) {
    struct Case {
        const char* name;
        bool toggle, value;
        std::function<void(ButtonInput&)> act;
        std::string log;
        bool valueAfter;
    } cases[] = {
        {"space on push", false, false,
         [](ButtonInput& in) {
             in.KeyDown(kKeySpace);
             in.KeyUp(kKeySpace);
         },
         "paint3 paint2 click paint1", false},
        {"space flips toggle first", true, false,
         [](ButtonInput& in) {
             in.KeyDown(kKeySpace);
             in.KeyUp(kKeySpace);
         },
         "paint3 paint2 click(on) paint1", true},
        {"access key flips, clicks, then ends the hot look", true, true,
         [](ButtonInput& in) { in.AccessKey(); }, "paint2 click paint1", false},
        {"tab raises MouseLeave only", false, false, [](ButtonInput& in) { in.KeyDown(kKeyTab); },
         "leave", false},
        {"arrows move the focus", false, false,
         [](ButtonInput& in) {
             // Five keys go down but only four requests follow: right and down move the focus
             // forward, left and up backward, and a letter does nothing. Releasing an arrow key
             // adds nothing either.
             for (int key : {kKeyRight, kKeyDown, kKeyLeft, kKeyUp, int{'A'}}) {
                 in.KeyDown(key);
             }
             in.KeyUp(kKeyRight);
         },
         "focus> focus> focus< focus<", false},
    };
    for (const Case& c : cases) {
        Fixture f(c.toggle, c.value, false);
        c.act(f.input);
        EXPECT_EQ(f.host.log, c.log) << c.name;
        EXPECT_EQ(f.status.value, c.valueAfter) << c.name;
    }
}

TEST(ButtonInputMachine, PointerEntersOnceAndLeaves) {
    Fixture f(false, false, false);
    f.input.PointerMoved();
    // The second move finds isMouseOver already set and makes no request, so entering is reported
    // once until the pointer leaves.
    f.input.PointerMoved();
    EXPECT_TRUE(f.status.isMouseOver);
    f.input.PointerLeft();
    EXPECT_FALSE(f.status.isMouseOver);
    EXPECT_EQ(f.host.log, "track paint2 enter tip+ tip- paint1 leave");
}

// Disabled comes before everything else, even with a switched-on toggle at design time. At design
// time an enabled button is shown hot unless its style is 5, and a switched-on toggle is shown
// pressed at run time. In the last row none of this applies and the given state is kept.
TEST(ButtonInputMachine, StateCorrectionBeforePaint) {
    struct Case {
        int state;
        bool userMode;
        int style;
        bool toggle, value, enabled;
        int want;
    } cases[] = {
        {kNormal, false, 0, false, false, true, kHot},     // design time
        {kNormal, false, 5, false, false, true, kNormal},  // style 5 is not forced hot
        {kNormal, true, 0, true, true, true, kPressed},    // toggle on
        {kHot, false, 8, true, true, false, kDisabled},    // disabled wins
        {kPressed, true, 8, true, false, true, kPressed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CorrectedState(c.state, c.userMode, c.style, c.toggle, c.value, c.enabled),
                  c.want);
    }
}

}  // namespace
}  // namespace controls::button
