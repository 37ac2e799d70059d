// Forms: the form's own KeyDown, with and without KeyPreview.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/DoEvents.h"
#include "forms/Form.h"
#include "forms/PictureBox.h"

namespace {

// Records separately which keys reach the form's OnKeyDown and which reach the picture box, so the
// tests can compare the two with KeyPreview on and off. The two switches, dropKey and unloadOnKey,
// make the form swallow a key or close itself while handling it.
class KeyForm : public forms::Form {
   public:
    KeyForm() : Form("Keys") {
        SetDescription("Keys.form", R"(Form Keys
    ClientWidth = 3000
    ClientHeight = 2000
    Begin PictureBox Picture1
        Width = 1500
        Height = 1000
    End
End
)");
    }
    std::vector<int> formKeys;
    std::vector<int> boxKeys;
    // No virtual key code is negative, so by default nothing is dropped.
    int dropKey = -1;
    bool unloadOnKey = false;

   protected:
    void OnLoad() override {
        Get<forms::PictureBox>("Picture1").onKeyDown = [this](int key, int) {
            boxKeys.push_back(key);
        };
    }
    void OnKeyDown(int& key, int) override {
        formKeys.push_back(key);
        if (key == dropKey) {
            // The key comes by reference, and setting it to 0 keeps it from the control. It was
            // recorded before that, so formKeys holds dropped keys too.
            key = 0;
        }
        if (unloadOnKey) {
            Unload();
        }
    }
};

// Posts a key to a window and lets the message loop deliver it.
void PressKey(HWND target, int key) {
    // Posted rather than sent, because SendMessageA would call the window procedure directly and
    // bypass the loop.
    PostMessageA(target, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
    forms::PumpPendingMessages();
}

TEST(FormKeys, PreviewSeesTheControlsKeysFirstAndMayDropThem) {
    KeyForm f;
    f.SetKeyPreview(true);
    f.dropKey = VK_ESCAPE;
    f.Show();
    const HWND box = f.Get<forms::PictureBox>("Picture1").Hwnd();
    PressKey(box, VK_SPACE);
    PressKey(box, VK_ESCAPE);
    EXPECT_EQ(f.formKeys, (std::vector<int>{VK_SPACE, VK_ESCAPE}));
    EXPECT_EQ(f.boxKeys, (std::vector<int>{VK_SPACE}));
    f.Unload();
}

TEST(FormKeys, WithoutPreviewOnlyTheFormsOwnKeys) {
    KeyForm f;
    f.Show();
    PressKey(f.Get<forms::PictureBox>("Picture1").Hwnd(), VK_BACK);
    PressKey(f.Hwnd(), VK_SPACE);
    EXPECT_EQ(f.formKeys, (std::vector<int>{VK_SPACE}));
    EXPECT_EQ(f.boxKeys, (std::vector<int>{VK_BACK}));
    f.Unload();
}

TEST(FormKeys, AFormClosedByItsKeyDropsTheKey) {
    KeyForm f;
    f.SetKeyPreview(true);
    f.unloadOnKey = true;
    f.Show();
    // The form unloads while the key is still on its way to the box, so the loop must not deliver
    // it afterwards.
    PressKey(f.Get<forms::PictureBox>("Picture1").Hwnd(), VK_ESCAPE);
    EXPECT_FALSE(f.Loaded());
    EXPECT_TRUE(f.boxKeys.empty());
}

}  // namespace
