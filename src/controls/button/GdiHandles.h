#pragma once
// Small owners for the GDI objects the button creates around each drawing step.

#include <windows.h>

#include <utility>

namespace controls::button {

// Deletes its GDI object (pen, brush, bitmap, region) with DeleteObject.
template <class T>
class GdiObject {
   public:
    GdiObject() = default;
    explicit GdiObject(T handle) : handle_(handle) {}
    ~GdiObject() { Reset(); }
    GdiObject(GdiObject&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    GdiObject& operator=(GdiObject&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    T get() const { return handle_; }
    T release() { return std::exchange(handle_, nullptr); }
    explicit operator bool() const { return handle_ != nullptr; }
    void Reset(T handle = nullptr) {
        if (handle_) {
            DeleteObject(handle_);
        }
        handle_ = handle;
    }

   private:
    T handle_ = nullptr;
};

// A memory device context, deleted with DeleteDC.
class MemoryDc {
   public:
    explicit MemoryDc(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
    ~MemoryDc() {
        if (dc_) {
            DeleteDC(dc_);
        }
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

   private:
    HDC dc_;
};

// The screen's device context, released with ReleaseDC.
class ScreenDc {
   public:
    ScreenDc() : dc_(GetDC(nullptr)) {}
    ~ScreenDc() {
        if (dc_) {
            ReleaseDC(nullptr, dc_);
        }
    }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

   private:
    HDC dc_;
};

// Selects an object into a device context and puts the previous one back.
class SelectGuard {
   public:
    SelectGuard(HDC dc, HGDIOBJ obj) : dc_(dc), previous_(SelectObject(dc, obj)) {}
    ~SelectGuard() {
        if (previous_) {
            SelectObject(dc_, previous_);
        }
    }
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;

   private:
    HDC dc_;
    HGDIOBJ previous_;
};

// Destroys an icon with DestroyIcon.
class IconHandle {
   public:
    explicit IconHandle(HICON icon = nullptr) : icon_(icon) {}
    ~IconHandle() {
        if (icon_) {
            DestroyIcon(icon_);
        }
    }
    IconHandle(const IconHandle&) = delete;
    IconHandle& operator=(const IconHandle&) = delete;
    HICON get() const { return icon_; }

   private:
    HICON icon_;
};

}  // namespace controls::button
