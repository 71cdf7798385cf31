#pragma once

// A test on the page open in a viewport tall enough for the open panel
// below the canvas (nothing scrolls), its first frame drawn; what the page
// reported fails the test at its end.
#include <gtest/gtest.h>

#include <string>

#include "page.h"

class TallPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(web::open(), "") << "expected the page open in Chromium";
        ASSERT_TRUE(devtools::setViewport(1000, 1600)) << "expected the viewport sized";
        ASSERT_TRUE(devtools::waitForFrames(1, 60)) << "expected a first frame within 60 s";
    }

    void TearDown() override
    {
        for (const std::string& p : devtools::problems())
            ADD_FAILURE() << "the page reported: " << p;
    }

    web::Session session;
};
