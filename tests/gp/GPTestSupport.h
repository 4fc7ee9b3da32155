/*
 * Creates framework objects by class id, builds values and parameters from text, and reads the
 * outcome back from message lists. A test usually makes a data type, turns text into a value of
 * it, puts both into a parameter and passes an array of parameters to the code under test. It then
 * picks the message at the parameter's index and compares its number or level. Files come from a
 * temporary folder that is named after the running test, so that folder can only be built while a
 * test runs.
 */
#pragma once
// Building blocks of the framework tests: objects by class, parameters with values from text, and temporary
// folders.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/com/ComPtr.h"
#include "platform/gp/IArray.h"
#include "platform/gp/IGPDataType.h"
#include "platform/gp/IGPDomain.h"
#include "platform/gp/IGPMessages.h"
#include "platform/gp/IGPParameter.h"
#include "platform/gp/IGPValue.h"
#include "platform/runtime/BString.h"
#include "platform/runtime/ClassTable.h"

// Uses EXPECT because the fatal checks of googletest work only in functions that return void.
// After a failed creation the test goes on with whatever pointer came back, null if none was set.
template <class I>
ComPtr<I> Make(REFCLSID clsid) {
    ComPtr<I> object;
    EXPECT_EQ(AfCreateInstance(clsid, object.Put()), S_OK);
    return object;
}

inline std::u16string U16(const std::string& text) {
    return BString::FromUtf8(text).Str();
}

// A null value gives the same empty text as an empty one; a test that must tell them apart has to
// check the pointer.
inline std::u16string TextOf(IGPValue* value) {
    BString text;
    if (value) {
        EXPECT_EQ(value->GetAsText(&text), S_OK);
    }
    return text.Str();
}

inline ComPtr<IGPValue> ValueFromText(IGPDataType* type, const std::u16string& text) {
    ComPtr<IGPValue> value;
    EXPECT_EQ(type->CreateValue(text.c_str(), value.Put()), S_OK);
    return value;
}

inline ComPtr<IGPParameterEdit> MakeParameter(const char16_t* name, LONG direction, LONG kind,
                                              ComPtr<IGPDataType> type, ComPtr<IGPValue> value = nullptr,
                                              ComPtr<IGPDomain> domain = nullptr) {
    auto parameter = Make<IGPParameterEdit>(CLSID_GPParameterObject);
    parameter->PutName(name);
    parameter->PutDirection(direction);
    parameter->PutParameterType(kind);
    parameter->PutDataType(type.Get());
    // A parameter made without a value gets an empty value of its type and not null, so the
    // required rule has something to judge.
    if (!value) type->CreateEmptyValue(value.Put());
    parameter->PutValue(value.Get());
    if (domain) parameter->PutDomain(domain.Get());
    return parameter;
}

// The elements are borrowed pointers, often from temporaries that die with the calling statement.
// From then on the reference taken by the array is what keeps them alive.
inline ComPtr<IArray> ArrayOf(std::initializer_list<IUnknown*> elements) {
    auto array = Make<IArray>(CLSID_ArrayObject);
    for (IUnknown* element : elements) array->Add(element);
    return array;
}

// The result code is dropped on purpose: an index without a message is left to NumberOf and
// LevelOf to show.
inline ComPtr<IGPMessage> ParameterMessage(IGPMessages* messages, LONG index) {
    ComPtr<IGPMessage> message;
    messages->GetParameterMessage(index, message.Put());
    return message;
}

// Gives -1 for no message at all, as LevelOf does. An empty message has number 0, so a missing one
// cannot pass for a fine parameter.
inline LONG NumberOf(IGPMessage* message) {
    LONG number = -1;
    if (message) message->GetErrorCode(&number);
    return number;
}

inline LONG LevelOf(IGPMessage* message) {
    LONG level = -1;
    if (message) message->GetType(&level);
    return level;
}

// A folder of its own under the system's temporary folder, removed at the end of the test.
class TempFolder {
  public:
    TempFolder() {
        // One folder per test: a second TempFolder in the same test would get the same name and
        // wipe the first.
        path_ = std::filesystem::temp_directory_path() /
                ("ncgp-gp-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left, so a test always starts with an empty
        // folder.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::string File(const std::string& name, const std::string& content = "x") const {
        const auto file = path_ / name;
        // The stream is a temporary, so the file is closed and its content written before the path
        // is returned. Folders within the name must already exist, since a stream creates none.
        std::ofstream(file) << content;
        return file.string();
    }
    // Only composes a path and creates nothing. With an empty name the result ends in a separator,
    // so "{dir}/in.nc" expands to a path with a double slash, which the system reads as one.
    std::string Path(const std::string& name = "") const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};
