// A test fixture for Win32 tests of the class library: one application object
// for the test program, with the standard classes registered, and the error
// boxes that would have appeared collected in `shown` instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ui/Forms.h"
#include "ui/StdCtrls.h"

class ApplicationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!Application) {
            new TApplication(nullptr);
            RegisterStandardClasses();
        }
    }
    void SetUp() override {
        Application->OnShowException = [this](const char* className, std::string_view message) {
            shown.push_back(std::string(className) + ": " + std::string(message));
        };
    }
    void TearDown() override { Application->OnShowException = nullptr; }

    std::vector<std::string> shown;  // error boxes that would have appeared
};
