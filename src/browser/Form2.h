#pragma once
// The save-as window: converts one saved picture into an icon of one image (a chosen size and
// colour depth, grey 150,150,150 transparent) or a bitmap of a chosen size.

#include <initializer_list>
#include <string>

#include "browser/rules/SaveAsRules.h"
#include "forms/Form.h"

namespace forms {
class PictureBox;
}

namespace browser {

class ViewerHost;

class Form2 : public forms::Form {
   public:
    explicit Form2(ViewerHost& host);

    // The openers' sequence: the save-as values cleared, Tag, the icon type, the preview, and
    // the window shown modal; returns when it is gone.
    void OpenFor(const std::string& sourcePath);

    // Shows the preview and the source's size, and preselects a size.
    void CreateThumbs(const std::string& sFileName);

    const std::string& Tag() const { return tag_; }
    void SetTag(std::string path) { tag_ = std::move(path); }

    // The buttons, as a click on them does.
    void OkClick();
    void CancelClick();

   protected:
    void OnLoad() override;
    void OnActivate() override;

   private:
    void TranslateForm2(const std::string& file);
    void ApplyMainLook();
    void WireEvents();
    // The custom width and height with their labels and box, enabled or disabled together.
    void EnableCustomSize(bool on);
    SaveAsType SelectedType() const;
    // The option of a group that is set; -1 for none.
    int SelectedOption(std::initializer_list<int> group) const;
    bool ReadCustomSize(long& width, long& height);
    bool CheckTarget(const std::string& target);
    bool DrawConverted();
    bool SaveAsBitmap(const std::string& path);
    bool SaveAsIcon(const std::string& path);
    forms::PictureBox& Box(const char* name) const;

    ViewerHost& host_;
    std::string tag_;
};

}  // namespace browser
