/*
 * Sets the animated-cursor reader's yield callback to a captureless lambda running DoEvents.
 */
#include "pictures/win/AniReaderWin.h"

#include "forms/DoEvents.h"
#include "pictures/AniReader.h"

namespace pictures {

void ConnectAniReaderToMessageLoop() {
    SetAniYield([] { forms::DoEvents(); });
}

}  // namespace pictures
