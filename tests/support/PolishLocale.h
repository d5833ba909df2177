// The C library's whole locale set to Polish, whose decimal separator is a comma, for the tests
// that show the number texts never follow it; on Linux ctest makes the
// locale and points LOCPATH at it.
#pragma once

#include <clocale>
#include <string>

#include <gtest/gtest.h>

class PolishLocale : public ::testing::Test {
protected:
    void SetUp() override {
        const char* current = std::setlocale(LC_ALL, nullptr);
        previous = current ? current : "C";
#ifdef _WIN32
        // The C runtime on Windows names its locales after the language and the code page.
        ASSERT_NE(std::setlocale(LC_ALL, "Polish_Poland.1250"), nullptr);
#else
        ASSERT_NE(std::setlocale(LC_ALL, "pl_PL.UTF-8"), nullptr)
            << "no pl_PL.UTF-8: run the suite through ctest, which makes it";
#endif
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
    void TearDown() override {
        std::setlocale(LC_ALL, previous.c_str());
    }

private:
    std::string previous;
};
