/*
 * Checks the per-thread error slot: an error object is filled through ICreateErrorInfo, queried
 * for IErrorInfo, and stored with SetErrorInfo. Reading it on the same thread yields the same
 * object and empties the slot, while another thread sees nothing.
 */
#include "platform/com/IErrorInfo.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"

namespace {
std::u16string Description(IErrorInfo* info) {
    BSTR text = nullptr;
    EXPECT_EQ(info->GetDescription(&text), S_OK);
    // Copies by the BSTR's own length before freeing it, since the caller owns the returned text.
    std::u16string r(text, SysStringLen(text));
    SysFreeString(text);
    return r;
}

TEST(ErrorInfo, SetThenGetHandsOverAndClears) {
    ComPtr<ICreateErrorInfo> create;
    ASSERT_EQ(CreateErrorInfo(create.Put()), S_OK);
    create->SetDescription(u"cannot open file");
    create->SetSource(u"ncgp");
    const GUID iid = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    create->SetGUID(iid);
    auto info = ComPtr<IErrorInfo>::QueryFrom(create);
    ASSERT_TRUE(info);
    ASSERT_EQ(SetErrorInfo(0, info.Get()), S_OK);

    // Another thread has its own (empty) slot.
    std::thread([] {
        // A non-null start value shows that GetErrorInfo itself writes null when the slot is
        // empty.
        IErrorInfo* other = reinterpret_cast<IErrorInfo*>(1);
        EXPECT_EQ(GetErrorInfo(0, &other), S_FALSE);
        EXPECT_EQ(other, nullptr);
    }).join();

    ComPtr<IErrorInfo> got;
    ASSERT_EQ(GetErrorInfo(0, got.Put()), S_OK);
    EXPECT_EQ(got.Get(), info.Get());
    EXPECT_EQ(Description(got.Get()), u"cannot open file");
    GUID back{};
    got->GetGUID(&back);
    EXPECT_EQ(back, iid);
    ComPtr<IErrorInfo> none;
    EXPECT_EQ(GetErrorInfo(0, none.Put()), S_FALSE);  // taken by the first call
    EXPECT_FALSE(none);
    EXPECT_EQ(GetErrorInfo(0, nullptr), E_POINTER);
    EXPECT_EQ(SetErrorInfo(1, nullptr), E_INVALIDARG);
}
}  // namespace
