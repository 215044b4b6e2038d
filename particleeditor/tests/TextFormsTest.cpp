/*
 * Pins down TextForms' conversions between editor text and values: flags read from free text,
 * numbers shown and read by C-runtime rules, and colours packed into a Windows COLORREF and back.
 */
#include "particleeditor/TextForms.h"

#include <gtest/gtest.h>

namespace
{
struct FlagCase
{
    const char* text;
    bool on;
};

class TextFormsFlagTest : public testing::TestWithParam<FlagCase>
{
};

TEST_P(TextFormsFlagTest, AFlagIsSavedAsChosen)
{
    EXPECT_EQ(TextForms::ToFlag(QString::fromUtf8(GetParam().text)), GetParam().on) << GetParam().text;
}

// A flag is on for "true" in any case with surrounding spaces ignored, or for text that starts
// with a non-zero integer such as "7x"; "yes", "0" and empty text give off.
INSTANTIATE_TEST_SUITE_P(Texts, TextFormsFlagTest,
                         testing::Values(FlagCase{"True", true}, FlagCase{"False", false}, FlagCase{" true ", true},
                                         FlagCase{"FALSE", false}, FlagCase{"1", true}, FlagCase{"0", false},
                                         FlagCase{"7x", true}, FlagCase{"yes", false}, FlagCase{"", false}));

TEST(TextFormsTest, NumbersShowAndReadLikeTheCRuntime)
{
    EXPECT_EQ(TextForms::Float(1.5f), "1.500000");
    EXPECT_EQ(TextForms::Int(-12), "-12");
    EXPECT_EQ(TextForms::ToInt("42abc"), 42);
    EXPECT_EQ(TextForms::ToInt("abc"), 0);
    EXPECT_FLOAT_EQ(TextForms::ToFloat(" -2.25e1x"), -22.5f);
    EXPECT_FLOAT_EQ(TextForms::ToFloat("x1"), 0.f);
    EXPECT_EQ(TextForms::Flag(true), "True");
    EXPECT_EQ(TextForms::Flag(false), "False");
}

TEST(TextFormsTest, ColoursBecomeWindowsColourValuesAndBack)
{
    // COLORREF keeps red in the low byte, so red 1.0 gives 0xFF there and green 0.5 gives 0x7F
    // (127, not 128) in the next byte; alpha is dropped, which is why FromColorRef takes it back
    // as a separate argument.
    EXPECT_EQ(TextForms::ToColorRef(Ogre::ColourValue(1.f, 0.5f, 0.f, 0.3f)), 0x007FFFu);
    const Ogre::ColourValue back = TextForms::FromColorRef(0x007FFFu, 0.3f);
    EXPECT_FLOAT_EQ(back.r, 1.f);
    EXPECT_FLOAT_EQ(back.g, 127.f / 255.f);
    EXPECT_FLOAT_EQ(back.b, 0.f);
    EXPECT_FLOAT_EQ(back.a, 0.3f);
}
} // namespace
