#pragma once
// Form8, the scan details window: the last scan's finds summed per format, 24 rows in the side
// bar's order. It exists only while it is shown.

#include <array>
#include <string>

#include "forms/Form.h"
#include "mainwindow/core/ScanDetails.h"

namespace forms {
class ListView;
}

namespace mainwindow {

class Form8 : public forms::Form {
public:
    explicit Form8(double gradientColor);

    // Label11's click: the caption, the rows, then the modal show; returns when it has closed.
    static void ShowDetails(const std::string& caption, const std::array<DetailsRow, kDetailsRowCount>& rows,
                            double gradientColor);

protected:
    void OnLoad() override;

private:
    double gradientColor_;
};

// The rows of a results list (Type and Size columns) as the summary reads them.
std::vector<DetailsInput> DetailsInputOf(const forms::ListView& results);

}  // namespace mainwindow
