// Minimal stand-in for OpenEXR's half type: Debian's TIFF plugin only needs
// setBits() and the conversion to float, and we build without OpenEXR.
#ifndef KELVORA_IMATH_HALF_H
#define KELVORA_IMATH_HALF_H

#include <string.h>

class half {
public:
    half() : h_(0) {}
    unsigned short bits() const { return h_; }
    void setBits(unsigned short b) { h_ = b; }

    operator float() const {
        unsigned int sign = (unsigned int)(h_ & 0x8000u) << 16;
        unsigned int exp = (h_ >> 10) & 0x1fu;
        unsigned int man = h_ & 0x3ffu;
        unsigned int f;
        if (exp == 0x1f) {                 // infinity / NaN
            f = sign | 0x7f800000u | (man << 13);
        } else if (exp != 0) {             // normal
            f = sign | ((exp + 112u) << 23) | (man << 13);
        } else if (man == 0) {             // signed zero
            f = sign;
        } else {                           // subnormal: normalise the mantissa
            exp = 113;
            while (!(man & 0x400u)) { man <<= 1; --exp; }
            f = sign | (exp << 23) | ((man & 0x3ffu) << 13);
        }
        float out;
        memcpy(&out, &f, sizeof out);
        return out;
    }

private:
    unsigned short h_;
};

#endif
