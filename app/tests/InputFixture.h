/*
 * Builds a frame listener for input tests over objects the test owns and can inspect: a pet window
 * whose rectangle follows Move and Resize at once, toys whose activity is a flag, and window
 * states read from two sets. SetUp installs a manual clock as a scoped service and hands the
 * window and toys to the listener while keeping raw pointers to them. It then gives the listener's
 * input the window states and the pet handle. Helpers read the bus queue by id and empty it.
 */
#pragma once
#include "app/frame/HLFrameListener.h"
#include "app/input/IWindowStateQuery.h"
#include "app/settings/CSystemSetting.h"
#include "bus/CMessageSystem.h"
#include "platform/Services.h"
#include "platform/desktop/tests/FakeDesktopQuery.h"
#include "presentation/CPetWidgetManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace inputtest
{
/// The pet window on a desktop the test arranges; moves and sizes are applied at once.
class FakePetWindow : public IPetWindowHost
{
public:
    RECT WindowRect() override { return window; }
    RECT DesktopRect() override { return desktop; }
    // Right and bottom shift by the same distance before left and top are overwritten, so the size
    // stays: from {600,400,1000,700}, Move(100,50) gives {100,50,500,350}, still 400 by 300.
    void Move(int left, int top) override
    {
        window.right += left - window.left;
        window.bottom += top - window.top;
        window.left = left;
        window.top = top;
        ++moves;
    }
    // Keeps the top-left corner and does not count as a move.
    void Resize(int width, int height) override
    {
        window.right = window.left + width;
        window.bottom = window.top + height;
    }
    void SetTopmost(bool on) override { topmost = on; }

    RECT window{600, 400, 1000, 700};
    RECT desktop{0, 0, 1920, 1080};
    int moves = 0;
    bool topmost = false;
};

class FakeToys : public IFrameToys
{
public:
    bool HasActiveToy() override { return active; }
    bool Update(float) override { return false; }
    void StopToy() override {}
    void TireToy() override {}
    bool active = false;
};

class FakeStates : public IWindowStateQuery
{
public:
    bool IsMaximised(HWND w) override { return maximised.count(w) > 0; }
    bool IsHidden(HWND w) override { return hidden.count(w) > 0; }
    std::set<HWND> maximised;
    std::set<HWND> hidden;
};

/// A frame listener over fakes: its bus, widgets, settings, pet window, toys and desktop belong to the test;
/// the clock is a manual one.
class InputFixture : public testing::Test
{
protected:
    static constexpr HWND kPet = 77;

    void SetUp() override
    {
        // The clock is set before the scope is built from services_, so the manual clock is in
        // place before the listener is created.
        services_.clock = &clock_;
        scoped_ = std::make_unique<hl::ScopedServices>(services_);
        HLFrameServices services;
        services.bus = &bus_;
        services.widgets = &widgets_;
        services.settings = &settings_;
        // Ownership of the window and toys passes to the listener; window_ and toys_ stay valid
        // only while listener_ lives.
        auto window = std::make_unique<FakePetWindow>();
        window_ = window.get();
        services.window = std::move(window);
        auto toys = std::make_unique<FakeToys>();
        toys_ = toys.get();
        services.toys = std::move(toys);
        listener_ = std::make_unique<HLFrameListener>(nullptr, nullptr, std::move(services));
        auto states = std::make_unique<FakeStates>();
        states_ = states.get();
        Input().SetWindowStates(std::move(states));
        Input().GetContext().petWindow = kPet;
        // The cursor starts inside the initial window rectangle.
        desktop_.cursor = POINT{700, 500};
    }

    CPetInput& Input() { return listener_->Input(); }

    /// The ids waiting on the bus, front first.
    std::vector<int> Posted() const
    {
        std::vector<int> ids;
        ParamList params;
        // The walk stops at the first index for which GetMessageAt returns id 0, so the bus is
        // read without being changed.
        for (int i = 0; const int id = bus_.GetMessageAt(i, params); ++i)
            ids.push_back(id);
        return ids;
    }
    ParamList ParamsOf(int wanted) const
    {
        ParamList params;
        for (int i = 0; const int id = bus_.GetMessageAt(i, params); ++i)
            if (id == wanted)
                return params;
        // An empty list when no message has the id.
        return {};
    }
    void ClearBus()
    {
        ParamList params;
        while (bus_.PopFront(params) != 0)
        {
        }
    }

    hl::ManualClock clock_;
    hl::Services services_;
    std::unique_ptr<hl::ScopedServices> scoped_;
    CMessageSystem bus_;
    CPetWidgetManager widgets_;
    CSystemSetting settings_{"/tmp"};
    FakeDesktopQuery desktop_;
    FakePetWindow* window_ = nullptr;
    FakeToys* toys_ = nullptr;
    FakeStates* states_ = nullptr;
    // Declared last so it is destroyed first, before the bus, widgets, settings and scoped
    // services it was given.
    std::unique_ptr<HLFrameListener> listener_;
};
} // namespace inputtest
