/*
 * Copies bytes into a movable global block and puts an OLE stream over it, which from then on owns
 * the block.
 */
#include "pictures/win/MemoryStream.h"

#include <windows.h>

#include <cstring>

namespace pictures {

IStream* StreamOnCopy(base::ByteView bytes) {
    HGLOBAL memory = bytes.empty() ? nullptr : GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    void* data = memory ? GlobalLock(memory) : nullptr;
    if (!data) {
        if (memory) GlobalFree(memory);
        return nullptr;
    }
    std::memcpy(data, bytes.data(), bytes.size());
    GlobalUnlock(memory);
    IStream* stream = nullptr;
    // TRUE gives the block to the stream; if creation fails it is still ours to free.
    if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
        GlobalFree(memory);
        return nullptr;
    }
    return stream;
}

}  // namespace pictures
