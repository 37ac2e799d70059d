/*
 * Checks that a form without a description loads and says so.
 */
#include <gtest/gtest.h>

#include "forms/Form.h"

TEST(FormSmoke, LoadsEmpty) {
    forms::Form f("Smoke");
    f.Load();
    EXPECT_TRUE(f.Loaded());
}
