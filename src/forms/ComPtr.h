#pragma once
// Owns one COM interface pointer; Release in the destructor.

namespace forms {

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() {
        if (p_) {
            p_->Release();
        }
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    // Where a creating call writes the new pointer; only for an empty holder.
    T** Put() { return &p_; }
    T* operator->() const { return p_; }
    T* get() const { return p_; }
    // Releases the pointer now, leaving the holder empty.
    void Reset() {
        if (p_) {
            p_->Release();
            p_ = nullptr;
        }
    }

private:
    T* p_ = nullptr;
};

}  // namespace forms
