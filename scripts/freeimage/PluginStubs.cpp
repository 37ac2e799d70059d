// Placeholders for the plugins left out of our FreeImage.dll (EXR, J2K, JP2,
// RAW, WebP, JXR). Plugin.cpp registers plugins in FREE_IMAGE_FORMAT order, so
// each slot still needs a plugin for the later format numbers to match the
// header. They only name their format and extensions: no load, save or
// signature check, so FreeImage_GetFileType never picks them and
// FreeImage_FIFSupportsReading reports FALSE.
#include "FreeImage.h"
#include "Plugin.h"

#define STUB_PLUGIN(INIT, FORMAT, DESCRIPTION, EXTENSIONS, MIME)               \
    namespace INIT##_stub {                                                    \
    static const char *DLL_CALLCONV Format() { return FORMAT; }                \
    static const char *DLL_CALLCONV Description() { return DESCRIPTION; }      \
    static const char *DLL_CALLCONV Extension() { return EXTENSIONS; }         \
    static const char *DLL_CALLCONV MimeType() { return MIME; }                \
    }                                                                          \
    void DLL_CALLCONV INIT(Plugin *plugin, int) {                              \
        plugin->format_proc = INIT##_stub::Format;                             \
        plugin->description_proc = INIT##_stub::Description;                   \
        plugin->extension_proc = INIT##_stub::Extension;                       \
        plugin->mime_proc = INIT##_stub::MimeType;                             \
    }

// Names and extension lists as in the original plugins.
STUB_PLUGIN(InitEXR, "EXR", "ILM OpenEXR", "exr", "image/x-exr")
STUB_PLUGIN(InitJ2K, "J2K", "JPEG-2000 codestream", "j2k,j2c", "image/j2k")
STUB_PLUGIN(InitJP2, "JP2", "JPEG-2000 File Format", "jp2", "image/jp2")
STUB_PLUGIN(InitRAW, "RAW", "RAW camera image",
            "3fr,arw,bay,bmq,cap,cine,cr2,crw,cs1,dc2,dcr,drf,dsc,dng,erf,fff,ia,iiq,"
            "k25,kc2,kdc,mdc,mef,mos,mrw,nef,nrw,orf,pef,ptx,pxn,qtk,raf,raw,rdc,rw2,"
            "rwl,rwz,sr2,srf,srw,sti,x3f",
            "image/x-dcraw")
STUB_PLUGIN(InitWEBP, "WebP", "Google WebP image format", "webp", "image/webp")
STUB_PLUGIN(InitJXR, "JPEG-XR", "JPEG XR image format", "jxr,wdp,hdp", "image/vnd.ms-photo")
