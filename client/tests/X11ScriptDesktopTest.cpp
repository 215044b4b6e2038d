#include "client/X11ScriptDesktop.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(X11ScriptDesktopTest, ScreenSizeComesFromTheSourceTheClientGives)
{
    // The client hands the desktop the screen its window moves are checked against (the primary monitor),
    // where the X root window would span every monitor.
    X11ScriptDesktop desktop([] { return Ogre::Vector2(1280, 1024); });
    EXPECT_EQ(Ogre::Vector2(1280, 1024), desktop.ScreenSize());
}

TEST(X11ScriptDesktopTest, WithoutASourceBothSizesAreTheRootWindow)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";
    X11ScriptDesktop desktop;
    const Ogre::Vector2 root = desktop.DesktopWindowSize();
    EXPECT_GT(root.x, 0.0f);
    EXPECT_GT(root.y, 0.0f);
    EXPECT_EQ(root, desktop.ScreenSize());
}
