#pragma once
// The status bar (comctl32 6) with panels; docked to the bottom of its form by default.

#include <string>
#include <vector>

#include "forms/Control.h"

namespace forms {

// Panel sizing: None keeps its width, Spring shares the room left, Contents fits its text.
enum class PanelAutoSize { None = 0, Spring = 1, Contents = 2 };

class StatusBar : public Control {
public:
    StatusBar();

    // Returns the 1-based panel number.
    int AddPanel(std::string_view text, int widthTwips = 1440,
                 PanelAutoSize autoSize = PanelAutoSize::None);
    int PanelCount() const { return static_cast<int>(panels_.size()); }
    std::string PanelText(int panel) const;
    void SetPanelText(int panel, std::string_view text);
    // Simple style shows one text over the whole bar instead of the panels.
    void SetSimpleText(std::string_view text);
    void SetSimple(bool on);

    bool Place(const PlaceArgs& args) override;
    std::string_view TypeName() const override { return "StatusBar"; }

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    bool ApplyProperty(std::string_view key, std::string_view value, std::string& error) override;

private:
    struct Panel {
        std::string text;
        int width = 96;  // pixels
        PanelAutoSize autoSize = PanelAutoSize::None;
    };
    void Layout();

    std::vector<Panel> panels_;
    bool simple_ = false;
    std::string simpleText_;
};

}  // namespace forms
