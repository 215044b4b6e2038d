/*
 * Checks that the exchanged records keep fixed sizes and field offsets, and how PetDog reads and
 * writes single status flags in its status text.
 */
#include "platform/tetherline/PetDog.h"
#include "platform/tetherline/PetMessage.h"
#include "platform/tetherline/PetUser.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

TEST(PetDogTest, SizesAndOffsetsMatchTheExchangedRecords)
{
    EXPECT_EQ(sizeof(PetUser), 208u);
    EXPECT_EQ(sizeof(PetDog), 616u);
    EXPECT_EQ(sizeof(PetMessage), 65816u);
    EXPECT_EQ(offsetof(PetUser, passwordDigest), 40u);
    EXPECT_EQ(offsetof(PetDog, statusText), 545u);
    EXPECT_EQ(offsetof(PetDog, nature), 612u);
    EXPECT_EQ(offsetof(PetMessage, body), 273u);
    EXPECT_EQ(offsetof(PetMessage, displayTime), 65810u);
}

TEST(PetDogTest, StatusFlagsCountFromTheEndAndShortTextsAreNotWritten)
{
    PetDog dog;
    std::strcpy(dog.statusText, "100001000100");
    EXPECT_EQ(dog.StatusFlag(PetDog::kWorkingFlag), '1') << "a 12-character text has its working flag first";
    EXPECT_EQ(dog.StatusFlag(PetDog::kIconFlag), '1');
    EXPECT_EQ(dog.StatusFlag(PetDog::kDirtFlag), '1');
    // Setting a flag rewrites only its own character; the rest of the text stays as it was.
    EXPECT_TRUE(dog.SetStatusFlag(PetDog::kWorkingFlag, '0'));
    EXPECT_STREQ(dog.statusText, "000001000100");

    PetDog shortText;
    // Eleven characters are one too few: reading gives 0, writing fails, and the byte comparison
    // with the copy shows nothing in the record changed.
    std::strcpy(shortText.statusText, "12345678901");
    const PetDog before = shortText;
    EXPECT_EQ(shortText.StatusFlag(PetDog::kWorkingFlag), 0);
    EXPECT_FALSE(shortText.SetStatusFlag(PetDog::kWorkingFlag, '0'));
    EXPECT_EQ(std::memcmp(&before, &shortText, sizeof before), 0);
    EXPECT_EQ(dog.userId, 0) << "nothing before the text was touched";
}
