#pragma once
// Owner of one BSTR: frees it at the end of its scope. An empty BString holds a null BSTR.

#include <string>
#include <string_view>
#include <utility>

#include "platform/com/Bstr.h"

class BString {
  public:
    BString() = default;
    BString(const OLECHAR* text) : b_(SysAllocString(text)) {}
    BString(std::u16string_view text) : b_(SysAllocString(text)) {}
    BString(const std::u16string& text) : b_(SysAllocString(std::u16string_view(text))) {}
    // UTF-8 text.
    static BString FromUtf8(std::string_view text);
    BString(const BString& o) : b_(o.b_ ? SysAllocStringLen(o.b_, SysStringLen(o.b_)) : nullptr) {}
    BString(BString&& o) noexcept : b_(std::exchange(o.b_, nullptr)) {}
    ~BString() { SysFreeString(b_); }
    BString& operator=(BString o) noexcept {
        std::swap(b_, o.b_);
        return *this;
    }

    // Adopts a BSTR that the caller owns.
    static BString Attach(BSTR b) {
        BString r;
        r.b_ = b;
        return r;
    }
    BSTR Detach() { return std::exchange(b_, nullptr); }
    // Frees the current text and returns the address for an out-parameter.
    BSTR* operator&() {
        Reset();
        return &b_;
    }
    void Reset() { SysFreeString(std::exchange(b_, nullptr)); }
    // A new copy for an out-parameter; E_POINTER for null, E_OUTOFMEMORY when the copy fails.
    HRESULT CopyTo(BSTR* out) const;

    BSTR Get() const { return b_; }
    operator BSTR() const { return b_; }
    std::uint32_t Length() const { return SysStringLen(b_); }
    // Empty when the BSTR holds fewer than two bytes.
    bool IsEmpty() const { return SysStringByteLen(b_) < 2; }
    std::u16string_view View() const {
        return b_ ? std::u16string_view(b_, Length()) : std::u16string_view();
    }
    std::u16string Str() const { return std::u16string(View()); }
    std::string Utf8() const;

    // 0 when equal without regard to case (the simple case folding of String::CompareNoCase), else the sign
    // of the first difference of the folded texts.
    int CompareNoCase(std::u16string_view other) const;

    friend bool operator==(const BString& a, const BString& b) { return a.View() == b.View(); }

  private:
    BSTR b_ = nullptr;
};
