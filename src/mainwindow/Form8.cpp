/*
 * Shows a table of scan results in a modal window and reads such rows out of a results list.
 * ShowDetails loads the window, which makes OnLoad create the columns, and only then adds the rows
 * and waits for it to close.
 */
#include "mainwindow/Form8.h"

#include "controls/button/ZelButton.h"
#include "forms/Graphics.h"
#include "forms/ListView.h"
#include "services/CenterForm.h"
#include "services/Gradient.h"

namespace mainwindow {

Form8::Form8(double gradientColor) : Form("Form8"), gradientColor_(gradientColor) {
    controls::ZelButton::Register();
}

void Form8::ShowDetails(const std::string& caption, const std::array<DetailsRow, kDetailsRowCount>& rows,
                        double gradientColor) {
    Form8 window(gradientColor);
    window.Load();
    window.SetCaption(caption);
    auto& list = window.Get<forms::ListView>("ListView1");
    for (const DetailsRow& row : rows) {
        const int k = list.AddItem(row.category);
        // AddItem fills the first column and returns the row's index; sub-items 1 and 2 are the
        // second and third columns.
        list.SetSubItem(k, 1, row.files);
        list.SetSubItem(k, 2, row.size);
    }
    window.ShowModal();
    // The OK button has normally unloaded the window by now.
    if (window.Loaded()) window.Unload();
}

void Form8::OnLoad() {
    auto& ok = Get<controls::ZelButton>("ZelButton1");
    ok.SetIcon(Get<forms::Image>("Image3").Picture());
    ok.onClick = [this] { Unload(); };
    auto& list = Get<forms::ListView>("ListView1");
    list.AddColumn("Category", 3300);
    list.AddColumn("Files", 1200, 1);
    list.AddColumn("Size", 1600, 1);
    services::CenterForm(Hwnd());
    services::PaintGradient(Surface(), gradientColor_, 16777215, 1);
}

std::vector<DetailsInput> DetailsInputOf(const forms::ListView& results) {
    std::vector<DetailsInput> out;
    const int n = results.Count();
    out.reserve(static_cast<std::size_t>(n));
    // Rows of the list count from 1, so the loop includes n; an empty list gives an empty vector.
    for (int i = 1; i <= n; ++i) out.push_back({results.SubItem(i, 1), results.SubItem(i, 2)});
    return out;
}

}  // namespace mainwindow
