#pragma once
// Lets the animated-cursor reader yield to the message loop during its byte searches, so the
// window stays responsive while a large file is read.

namespace pictures {

// Called once by the program at start-up; the reader then calls DoEvents now and then.
void ConnectAniReaderToMessageLoop();

}  // namespace pictures
