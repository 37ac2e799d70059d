#pragma once
// The rename window: the new name part of a saved find, tested to be one that a file name of
// the store can hold before it is handed back.

#include <cstddef>
#include <string>

#include "forms/Form.h"

namespace browser {

class ViewerHost;

class Form6 : public forms::Form {
   public:
    explicit Form6(ViewerHost& host);

    // Shows the window modal with `offeredText`; returns the accepted text (RenameNewName),
    // empty when the user cancelled or closed it. Texts longer than `maxLength` are refused.
    std::string OpenWith(const std::string& offeredText, std::size_t maxLength);

    // The text handed back: empty means the find keeps its name.
    std::string RenameNewName;

    // The buttons, as a click on them does.
    void OkClick();
    void CancelClick();

   protected:
    void OnLoad() override;

   private:
    ViewerHost& host_;
    std::size_t maxLength_ = 255;
};

}  // namespace browser
