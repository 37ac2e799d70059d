// Stored properties: bag names and defaults, the ButtonsMode presets, a round trip.

#include <gtest/gtest.h>

#include "controls/toolbar/ToolbarProperties.h"

namespace controls::toolbar {
namespace {

TEST(ToolbarProperties, ButtonsModePresets) {
    struct Case {
        int mode;
        int border, buttonsGradient;
        forms::Color buttonsBack, gradientCol, hover;
    } cases[] = {
        {0, 0, 0, 0x123456, 0x654321, 0x111111},     {3, 1, 0, 0x123456, 0x654321, 0x111111},
        {4, 0, 0, 0x123456, 0x654321, 0xFF8080},     {5, 0, 3, 0xE1F2F2, 0xFFFFFF, 0x80C0FF},
        {6, 1, 3, 0x80000004, 0x8000000F, 0x800000},
    };
    for (const Case& c : cases) {
        // A new object with odd starting colours for each mode shows which fields a preset leaves
        // alone: modes 0 and 3 keep all three button colours, and mode 4 changes just the hover
        // colour.
        ToolbarProperties p;
        p.BackColor = 0xABCDEF;
        p.BackGradient = 2;
        p.ButtonsBackColor = 0x123456;
        p.ButtonsGradientCol = 0x654321;
        p.HoverColor = 0x111111;
        ApplyButtonsModePreset(p, c.mode);
        // The bar's own background goes back to the default in each of these modes, whatever it
        // was before.
        EXPECT_EQ(p.BackColor, kDefaultBack) << c.mode;
        EXPECT_EQ(p.BackGradient, 0) << c.mode;
        EXPECT_EQ(p.BorderStyle, c.border) << c.mode;
        EXPECT_EQ(p.ButtonsGradient, c.buttonsGradient) << c.mode;
        EXPECT_EQ(p.ButtonsBackColor, c.buttonsBack) << c.mode;
        EXPECT_EQ(p.ButtonsGradientCol, c.gradientCol) << c.mode;
        EXPECT_EQ(p.HoverColor, c.hover) << c.mode;
    }
    ToolbarProperties p;
    // The presets tested above set 0 or 1, so a remaining 2 shows that nothing was assigned.
    p.BorderStyle = 2;
    ApplyButtonsModePreset(p, 7);
    EXPECT_EQ(p.BorderStyle, 2) << "modes outside 0..6 change nothing";
}

TEST(ToolbarProperties, MissingKeysReadTheBagDefaults) {
    forms::PropertyBag bag;
    // The keys are in lower case on purpose: names in the bag are found whatever their case.
    bag.SetText("button_count", "3");
    bag.SetText("buttonsmode", "5");
    bag.SetText("buttonsbackcolor", "0x00112233");
    bag.SetText("ButtonToolTipIcon2", "1");
    bag.SetText("buttoncaption3", "\"Go\"");
    ToolbarProperties p;
    ButtonList buttons;
    std::int32_t index = 0;
    ReadToolbar(bag, forms::Font(), p, buttons, index);
    EXPECT_EQ(buttons.Count(), 3);
    EXPECT_EQ(p.TooTipStyle, 2);
    EXPECT_EQ(p.ButtonsMode, 5);
    // Applying the preset of mode 5 would have replaced this with 0xE1F2F2, so loading must store
    // the mode without running it.
    EXPECT_EQ(p.ButtonsBackColor, 0x112233u) << "no preset on load";
    EXPECT_EQ(buttons[3].ToolTipIcon, 0) << "the bag default, not the new button's 1";
    EXPECT_EQ(buttons[2].ToolTipIcon, 1);
    EXPECT_EQ(buttons[3].Caption, "Go");
    EXPECT_EQ(buttons[1].Caption, "B");
    EXPECT_EQ(buttons[1].IconAllignment, 4);
    // The index was passed in as 0 and comes back as 1, the default for a missing key.
    EXPECT_EQ(index, 1);
}

TEST(ToolbarProperties, NewControlStoresBalloonStyleAndElidesDefaults) {
    ToolbarProperties p = NewControlProperties(forms::Font());
    ButtonList buttons;
    buttons.Reset(2);
    // A value is left out when it equals the bag default, not the new button's value. A new button
    // has icon 1 and the bag default is 0, so item 1 is written and this one is not.
    buttons[2].ToolTipIcon = 0;
    buttons[2].Type = 1;
    buttons[2].ToolTipText = "Exit";
    forms::PropertyBag bag;
    WriteToolbar(bag, p, buttons, 1);
    // A control made new has style 0, but a missing key reads as 2, so the 0 must be written out.
    // The fallback of -7 tells a stored 0 from a missing key.
    EXPECT_EQ(bag.ReadLong("TooTipStyle", -7), 0);
    EXPECT_TRUE(bag.Contains("TooTipStyle"));
    EXPECT_TRUE(bag.Contains("ButtonToolTipIcon1"));
    EXPECT_FALSE(bag.Contains("ButtonToolTipIcon2"));
    EXPECT_FALSE(bag.Contains("ButtonsMode"));
    EXPECT_EQ(bag.ReadLong("Button_Count", 1), 2);
    EXPECT_EQ(bag.ReadString("ButtonToolTipText2", ""), "Exit");
    EXPECT_EQ(bag.ReadLong("Button_Type2", 0), 1);

    // Reading into fresh objects proves that the omitted values come back as well as the stored
    // ones.
    ToolbarProperties back;
    ButtonList read;
    std::int32_t index = 0;
    ReadToolbar(bag, forms::Font(), back, read, index);
    EXPECT_EQ(read.Count(), 2);
    EXPECT_EQ(back.TooTipStyle, 0);
    EXPECT_EQ(read[2].ToolTipText, "Exit");
    EXPECT_EQ(read[2].ToolTipIcon, 0);
    EXPECT_EQ(read[1].ToolTipIcon, 1);
}

TEST(ToolbarProperties, AStoredCountIsKeptWithinBounds) {
    // Zero and a negative number fall below the minimum of one button; the huge count would
    // otherwise ask for that many items. The test fixes the bounds, not the exact count chosen.
    for (const char* stored : {"0", "-5", "999999999"}) {
        forms::PropertyBag bag;
        bag.SetText("Button_Count", stored);
        ToolbarProperties p;
        ButtonList buttons;
        std::int32_t index = 0;
        ReadToolbar(bag, forms::Font(), p, buttons, index);
        EXPECT_GE(buttons.Count(), 1) << stored;
        EXPECT_LE(buttons.Count(), kMaxButtons) << stored;
    }
}

}  // namespace
}  // namespace controls::toolbar
