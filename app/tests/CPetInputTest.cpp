#include "app/input/CPetInput.h"
#include "app/tests/InputFixture.h"

#include <gmock/gmock.h>

#include <algorithm>

using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
using namespace inputtest;

enum : int
{
    kSetDownMove = 3,
    kLeftDown = 5,
    kLeftUp = 6,
    kRightDown = 8,
    kEdgeReached = 9,
    kEdgeLeft = 10,
    kEdgeHover = 11,
    kCaught = 12,
    kTouched = 13,
    kReleased = 14,
    kCursorOverPet = 15,
    kSetDown = 18,
    kConsole = 28,
    kBodyClick = 48,
};

class RecordingUi : public IPetInputUi
{
public:
    void SetCursor(Cursor c) override { cursors.push_back(c); }
    void SetCapture(bool on) override { captured = on; }
    void Activate() override { ++activations; }
    void ShowPopupMenu(int, int, int menuId) override { menus.push_back(menuId); }
    void FollowDraggedPet() override { ++follows; }
    void AskAbortGuide() override { ++guideQuestions; }
    std::vector<Cursor> cursors;
    bool captured = false;
    std::vector<int> menus;
    int follows = 0;
    int guideQuestions = 0;
    int activations = 0;
};

class CPetInputTest : public InputFixture
{
protected:
    void SetUp() override
    {
        InputFixture::SetUp();
        auto ui = std::make_unique<RecordingUi>();
        ui_ = ui.get();
        Input().SetUi(std::move(ui));
    }
    void Mouse(UINT message, WPARAM keys, int x, int y)
    {
        listener_->OnMouseMessage(kPet, message, keys, MAKELPARAM(x, y));
    }
    void MoveTo(const RECT& r)
    {
        window_->Move(static_cast<int>(r.left), static_cast<int>(r.top));
        Input().OnMove();
    }
    /// Press at (50, 50) after resting there, then drag the left button `distance` pixels to the right. The
    /// screen's pointer stays where the press was: the window stays in its place.
    void DragBy(int distance)
    {
        desktop_.cursor = POINT{window_->window.left + 50, window_->window.top + 50};
        Mouse(WM_MOUSEMOVE, 0, 50, 50);
        Mouse(WM_LBUTTONDOWN, MK_LBUTTON, 50, 50);
        for (int x = 51; x <= 50 + distance; ++x)
            Mouse(WM_MOUSEMOVE, MK_LBUTTON, x, 50);
    }
    int Count(int id) const
    {
        int n = 0;
        for (int posted : Posted())
            n += posted == id;
        return n;
    }

    RecordingUi* ui_ = nullptr;
};

TEST_F(CPetInputTest, ClickPostsBodyClickPressAndReleaseOnly)
{
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, 100, 120);
    EXPECT_TRUE(ui_->captured);
    EXPECT_EQ(ui_->activations, 1) << "the press asks for the keyboard focus";
    Mouse(WM_LBUTTONUP, 0, 100, 120);
    EXPECT_THAT(Posted(), ElementsAre(kBodyClick, kLeftDown, kLeftUp));
    EXPECT_THAT(ParamsOf(kBodyClick), ElementsAre("100", "120"));
    EXPECT_FALSE(ui_->captured);
    EXPECT_FALSE(Input().IsDragging());
    EXPECT_EQ(Input().GetCursorMode(), CPetInput::ModeNone);
}

TEST_F(CPetInputTest, CatchNeedsMoreThanEightPixels)
{
    DragBy(8);
    EXPECT_EQ(Count(kCaught), 0);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, 59, 50);
    EXPECT_EQ(Count(kCaught), 1);
    EXPECT_TRUE(Input().IsCaught());
    // Once caught, further moves do not catch again.
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, 90, 50);
    EXPECT_EQ(Count(kCaught), 1);
    Mouse(WM_LBUTTONUP, 0, 90, 50);
    EXPECT_EQ(Count(kReleased), 1);
    EXPECT_FALSE(Input().IsCaught());
}

TEST_F(CPetInputTest, DraggedWindowFollowsTheCursorUnlessCtrlIsHeld)
{
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, 100, 100);
    desktop_.cursor = POINT{750, 520};
    Mouse(WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, 150, 120);
    EXPECT_EQ(window_->window.left, 600);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, 150, 120);
    EXPECT_EQ(window_->window.left, 650);
    EXPECT_EQ(window_->window.top, 420);
    EXPECT_EQ(ui_->follows, 1);
}

TEST_F(CPetInputTest, ADragKeepsTheGripOfThePressTakenLate)
{
    // Taken late, the press finds the pointer already 60 pixels on its way: the window follows the pointer
    // from where the press was, so that it stands under the pointer as it did at the press.
    desktop_.cursor = POINT{760, 500};
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, 100, 100);
    desktop_.cursor = POINT{800, 540};
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, 200, 140);
    EXPECT_EQ(window_->window.left, 700);
    EXPECT_EQ(window_->window.top, 440);
}

struct TouchCase
{
    std::uint32_t heldMs;
    bool touched;
};

class CPetInputTouchTest : public CPetInputTest, public testing::WithParamInterface<TouchCase>
{
};

TEST_P(CPetInputTouchTest, CtrlTouchCountsOnlyAboveHalfASecond)
{
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, 10, 10);
    EXPECT_EQ(Input().GetCursorMode(), CPetInput::ModeTouching);
    clock_.advance(GetParam().heldMs);
    Mouse(WM_LBUTTONUP, MK_CONTROL, 10, 10);
    if (GetParam().touched)
        EXPECT_THAT(Posted(), ElementsAre(kLeftDown, kTouched, kLeftUp));
    else
        EXPECT_THAT(Posted(), ElementsAre(kLeftDown, kLeftUp));
}

INSTANTIATE_TEST_SUITE_P(input, CPetInputTouchTest, testing::Values(TouchCase{500, false}, TouchCase{501, true}));

TEST_F(CPetInputTest, CtrlReleaseEndsADragWithoutTouching)
{
    DragBy(20);
    ASSERT_EQ(Count(kCaught), 1);
    clock_.advance(2000);
    Mouse(WM_LBUTTONUP, MK_CONTROL, 70, 50);
    EXPECT_EQ(Count(kReleased), 1);
    EXPECT_EQ(Count(kTouched), 0);
    EXPECT_FALSE(Input().IsDragging());
    EXPECT_FALSE(Input().IsCaught());
    EXPECT_FALSE(ui_->captured);
}

TEST_F(CPetInputTest, CursorOverThePetShowsTheBarUnlessAToyPlaysOrAtAnEdge)
{
    Mouse(WM_MOUSEMOVE, 0, 10, 10);
    Mouse(WM_MOUSEMOVE, MK_RBUTTON, 11, 10);
    EXPECT_THAT(Posted(), ElementsAre(kCursorOverPet));
    ClearBus();
    toys_->active = true;
    Mouse(WM_MOUSEMOVE, 0, 12, 10);
    EXPECT_THAT(Posted(), IsEmpty());
    toys_->active = false;
    MoveTo(RECT{-150, 400, 250, 700});
    ClearBus();
    Mouse(WM_MOUSEMOVE, 0, 13, 10);
    EXPECT_THAT(Posted(), IsEmpty());
}

struct EdgeCase
{
    const char* name;
    long left, top;
    bool atBorder;
    int side;
};

class CPetInputEdgeTest : public CPetInputTest, public testing::WithParamInterface<EdgeCase>
{
};

TEST_P(CPetInputEdgeTest, BodyRectangleIsClassifiedAgainstTheDesktop)
{
    const EdgeCase& c = GetParam();
    MoveTo(RECT{c.left, c.top, c.left + 400, c.top + 300});
    EXPECT_EQ(Input().IsAtBorder(), c.atBorder);
    EXPECT_EQ(Input().GetBorderSide(), c.side);
    EXPECT_EQ(Count(kEdgeReached), c.atBorder ? 1 : 0);
}

// A 400 x 300 window's body spans x + 133 .. x + 200 and y + 166 .. y + 225 (300 / 1.8 truncated).
INSTANTIATE_TEST_SUITE_P(input, CPetInputEdgeTest,
                         testing::Values(EdgeCase{"inside", 600, 400, false, 5}, EdgeCase{"right", 1720, 400, true, 2},
                                         EdgeCase{"left", -150, 400, true, 1}, EdgeCase{"bottom", 600, 900, true, 4},
                                         EdgeCase{"top", 600, -166, true, 3},
                                         EdgeCase{"justBelowTop", 600, -165, false, 5}),
                         [](const testing::TestParamInfo<EdgeCase>& info) { return info.param.name; });

TEST_F(CPetInputTest, LeavingTheEdgeAndHoveringThere)
{
    MoveTo(RECT{-150, 400, 250, 700});
    // The first stay at an edge posts no hover until a leave has reset it.
    Input().OnMouseHover();
    EXPECT_EQ(Count(kEdgeHover), 0);
    Input().OnMouseLeave();
    Input().OnMouseHover();
    Input().OnMouseHover();
    EXPECT_EQ(Count(kEdgeHover), 1);
    // Moving along the edge keeps the state; wholly inside the desktop again leaves it.
    MoveTo(RECT{-140, 420, 260, 720});
    EXPECT_EQ(Count(kEdgeLeft), 0);
    MoveTo(RECT{300, 400, 700, 700});
    EXPECT_EQ(Count(kEdgeLeft), 1);
    EXPECT_FALSE(Input().IsAtBorder());
    EXPECT_EQ(Input().GetBorderSide(), 0);
}

TEST_F(CPetInputTest, LeaveDuringTheDragKeepsThePetHeldUntilTheButtonGoesUp)
{
    // The pet's outline moves under the cursor while it is carried: the pointer leaving the shaped window
    // is no release, or the pet would never stay in its held pose.
    DragBy(12);
    Input().OnMouseLeave();
    EXPECT_EQ(Count(kReleased), 0);
    EXPECT_TRUE(Input().IsCaught());
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, 70, 50);
    Mouse(WM_LBUTTONUP, 0, 70, 50);
    EXPECT_EQ(Count(kReleased), 1);
    EXPECT_FALSE(Input().IsCaught());
}

struct SnapCase
{
    long left;
    long expectedLeft;
};

class CPetInputSnapTest : public CPetInputTest, public testing::WithParamInterface<SnapCase>
{
};

TEST_P(CPetInputSnapTest, ReleaseAtASideEdgeLeavesFortyPercentOffScreen)
{
    MoveTo(RECT{GetParam().left, 400, GetParam().left + 400, 700});
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, 10, 10);
    Mouse(WM_LBUTTONUP, 0, 10, 10);
    EXPECT_EQ(window_->window.left, GetParam().expectedLeft);
    EXPECT_EQ(window_->window.top, 400);
    EXPECT_EQ(window_->window.right - window_->window.left, 400);
}

INSTANTIATE_TEST_SUITE_P(input, CPetInputSnapTest, testing::Values(SnapCase{-150, -160}, SnapCase{1720, 1760}));

TEST_F(CPetInputTest, CaughtPetIsSetDownOnAWindowTopUnderItsFeet)
{
    // Preset 2: the feet stand at y 210, between x 160 and 200 of the window at (600, 400).
    desktop_.windows = {{RECT{500, 615, 999, 900}, 5, "narrow"}, {RECT{500, 615, 1000, 900}, 6, "editor"}};
    DragBy(12);
    Mouse(WM_LBUTTONUP, 0, 62, 50);
    EXPECT_THAT(Posted(), testing::Contains(kSetDown));
    EXPECT_THAT(ParamsOf(kSetDownMove), ElementsAre("600", "400"));
    EXPECT_THAT(ParamsOf(kConsole), ElementsAre("touch", "light yellow"));
    const std::vector<int> ids = Posted();
    const auto released = std::find(ids.begin(), ids.end(), kReleased);
    ASSERT_NE(released, ids.end());
    EXPECT_THAT(std::vector<int>(released, ids.end()),
                ElementsAre(kReleased, kSetDownMove, kSetDown, kConsole, kLeftUp));
}

TEST_F(CPetInputTest, ReleaseWithoutCatchSearchesNoWindowTop)
{
    desktop_.windows = {{RECT{500, 615, 1200, 900}, 6, "editor"}};
    DragBy(5);
    Mouse(WM_LBUTTONUP, 0, 55, 50);
    EXPECT_EQ(Count(kSetDown), 0);
}

TEST_F(CPetInputTest, RightButtonOpensTheMenuOfTheLoginState)
{
    Mouse(WM_RBUTTONDOWN, MK_RBUTTON, 30, 40);
    EXPECT_THAT(Posted(), ElementsAre(kRightDown));
    Input().GetContext().loggedIn = [] { return true; };
    Mouse(WM_RBUTTONDOWN, MK_RBUTTON, 30, 40);
    EXPECT_THAT(ui_->menus, ElementsAre(130, 2035));
}

TEST_F(CPetInputTest, KeysTurnThePetAndEscapeOrQAnswerFalse)
{
    std::vector<float> turns;
    Input().GetContext().lastFrameTime = [] { return 0.05f; };
    Input().GetContext().turnPet = [&turns](float r) { turns.push_back(r); };
    EXPECT_TRUE(listener_->OnKeyMessage(kPet, WM_KEYDOWN, VK_LEFT, 1));
    EXPECT_TRUE(listener_->OnKeyMessage(kPet, WM_KEYDOWN, VK_RIGHT, 1));
    EXPECT_THAT(turns, ElementsAre(testing::FloatEq(-0.5f), testing::FloatEq(0.5f)));

    EXPECT_TRUE(listener_->OnKeyMessage(kPet, WM_KEYDOWN, VK_CONTROL, 1));
    EXPECT_EQ(Input().GetCursorMode(), CPetInput::ModeTouching);
    EXPECT_TRUE(listener_->OnKeyMessage(kPet, WM_KEYUP, VK_CONTROL, 1));
    EXPECT_EQ(Input().GetCursorMode(), CPetInput::ModeNone);

    EXPECT_FALSE(listener_->OnKeyMessage(kPet, WM_KEYDOWN, 0x1B, 1));
    EXPECT_EQ(ui_->guideQuestions, 0);
    Input().GetContext().guideRunning = [] { return true; };
    Input().GetContext().loggedIn = [] { return true; };
    EXPECT_FALSE(listener_->OnKeyMessage(kPet, WM_KEYDOWN, 'Q', 1));
    EXPECT_EQ(ui_->guideQuestions, 1);
}

TEST_F(CPetInputTest, HoverIsDueOnceAfterTheCursorRests)
{
    clock_.set(1000);
    Mouse(WM_MOUSEMOVE, 0, 10, 10);
    EXPECT_FALSE(Input().HoverDue(1029));
    EXPECT_TRUE(Input().HoverDue(1030));
    EXPECT_FALSE(Input().HoverDue(2000));
    Mouse(WM_MOUSEMOVE, 0, 11, 10);
    Input().OnMouseLeave();
    EXPECT_FALSE(Input().HoverDue(3000));
}
} // namespace
