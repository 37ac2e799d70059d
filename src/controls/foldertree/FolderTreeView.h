#pragma once
// The folder tree's inner tree view: the forms tree view plus what the folder tree relays or
// sets beyond it (label edits, key-up, clicks, selection by the user only, window styles).

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>

#include "forms/TreeView.h"

namespace controls::foldertree {

class FolderTreeView : public forms::TreeView {
   public:
    // The user picked a node (mouse or keyboard); selections made by code are not reported.
    std::function<void(forms::TreeNode&)> onUserSelect;
    std::function<void(std::int16_t& cancel)> onBeforeLabelEdit;
    std::function<void(std::int16_t& cancel, std::string& newName)> onAfterLabelEdit;
    std::function<void()> onClick;
    std::function<void(int key, int shift)> onKeyUp;

    // Sets or clears window style bits.
    void SetStyleBits(DWORD bits, bool on);
    bool HasStyleBits(DWORD bits) const;

   protected:
    bool OnReflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

   private:
    bool LabelEdit(UINT code, LPARAM lp, LRESULT& result);
    LRESULT CustomDraw(NMTVCUSTOMDRAW& draw) const;
};

}  // namespace controls::foldertree
