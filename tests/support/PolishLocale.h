// The C library's whole locale set to Polish, whose decimal separator is a comma, for the tests
// that show the number texts never follow it; ctest makes the locale and points LOCPATH at it.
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
        GTEST_SKIP() << "the Windows runs have no Polish locale of their own yet";
#else
        ASSERT_NE(std::setlocale(LC_ALL, "pl_PL.UTF-8"), nullptr)
            << "no pl_PL.UTF-8: run the suite through ctest, which makes it";
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
#endif
    }
    void TearDown() override {
        std::setlocale(LC_ALL, previous.c_str());
    }

private:
    std::string previous;
};
