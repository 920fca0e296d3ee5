/*
 * Gives each test a reset headless platform with a 16-bit screen and a scratch folder of its own,
 * and clears both away afterwards.
 */
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/headless.h"

namespace korvane::testing {

// A fresh headless machine with an open screen, and a scratch folder for files.
class Platform : public ::testing::Test {
protected:
    void SetUp() override {
        headless::reset();
        ASSERT_TRUE(openScreen(ScreenWidth, ScreenHeight, 16, "Korvane"));
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test's name keep runs side by side from sharing a folder.
        dir = std::filesystem::temp_directory_path() /
              ("korvane-platform-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        shutdownPlatform();
        std::error_code ignored;
        // The error_code overload does not throw when a file cannot be removed.
        std::filesystem::remove_all(dir, ignored);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }

    // Rows lie ScreenWidth pixels apart; x and y are not checked.
    static Pixel visibleAt(int x, int y) { return visibleBuffer()[y * ScreenWidth + x]; }
    static Pixel backAt(int x, int y) { return backBuffer()[y * ScreenWidth + x]; }

    std::filesystem::path dir;
};

}  // namespace korvane::testing
