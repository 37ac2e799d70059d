// The system colours a paint reads.

#include "controls/button/ButtonLook.h"

namespace controls::button {

SystemPalette SystemPalette::Current() {
    return {GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_BTNSHADOW),
            GetSysColor(COLOR_WINDOW),  GetSysColor(COLOR_BTNTEXT),   GetSysColor(COLOR_GRAYTEXT)};
}

}  // namespace controls::button
