/*
 * Points the NCGP_REGISTRY environment variable at a path private to the running test for as long
 * as the object lives, so it must be created inside a test.
 */
#pragma once
// A registry file of its own for each test, removed afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class TemporaryRegistry {
  public:
    TemporaryRegistry() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ =
            std::filesystem::path(::testing::TempDir()) /
            ("ncgp_reg_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        // Clears leftovers and leaves even "sub" missing, so whatever writes the file has to make
        // its folders first.
        std::filesystem::remove_all(folder_);
        file_ = (folder_ / "sub" / "registry.json").string();
        ::setenv("NCGP_REGISTRY", file_.c_str(), 1);
    }
    ~TemporaryRegistry() {
        ::unsetenv("NCGP_REGISTRY");
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    const std::string& File() const { return file_; }
    const std::filesystem::path& Folder() const { return folder_; }

  private:
    std::filesystem::path folder_;
    std::string file_;
};
