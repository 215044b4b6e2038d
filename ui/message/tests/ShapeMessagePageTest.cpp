/*
 * Checks that ShapeMessagePage wraps the body in its fixed XHTML page. The doctype comes first,
 * the body follows the styled body tag byte for byte, and the head holds only the UTF-8
 * content-type declaration.
 */
#include "ui/message/ShapeMessagePage.h"

#include <gtest/gtest.h>

TEST(ShapeMessagePageTest, WrapsTheBodyUnchangedInTheMessagePage)
{
    // Markup, an ampersand and quotes must come through unescaped.
    const std::string body = "<p>双击<b>你的狗狗</b> & \"quotes\" <a href=\"x\">link</a></p>";
    const std::string page = ShapeMessagePage::Build(body);
    // rfind from position 0 can only match at the start, so this is a starts-with check.
    EXPECT_EQ(page.rfind("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"", 0), 0u);
    EXPECT_NE(page.find("<html xmlns=\"http://www.w3.org/1999/xhtml\">"), std::string::npos);
    const std::string bodyOpen =
        "<body style=\"color:green;font-size:12px;height:50px;background-color:#fdeea6;overflow:hidden;\" "
        "scroll=\"no\">";
    const size_t open = page.find(bodyOpen);
    ASSERT_NE(open, std::string::npos);
    EXPECT_EQ(page.substr(open + bodyOpen.size()), body + "</body></html>");
    // The head declares the text's encoding and holds nothing else.
    const size_t head = page.find("<head>");
    // Compares the whole head, so any element added to it fails here.
    EXPECT_EQ(page.substr(head, open - head),
              "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" /></head>");
}
