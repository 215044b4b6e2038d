#include "ui/toys/CToyConsole.h"

#include "skin/CDialogImages.h"
#include "skin/CPetBitmapButton.h"
#include "skin/SkinStyle.h"
#include "ui/toys/ToyArtwork.h"

CToyConsole::CToyConsole(Tire tire) : tire_(std::move(tire))
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    CDialogImages& images = CDialogImages::Instance();
    images.Load();
    picture_ = ToyArtwork::ConsolePicture(images.Background(ToyArtwork::kConsoleBackground));
    SetUpSkin(&picture_);
    setMask(SkinStyle::RoundedRegion(rect(), 3, 3));
    width_ = width();
    height_ = height();
    CPetBitmapButton* stop = AddButton(kTireButton, images.SecondStrip(ToyArtwork::kStopStrip), QPoint(137, 108),
                                       QString::fromUtf8(ToyArtwork::kStopCaption));
    // The toy panels' strips put the pressed look third and the hover look second.
    stop->SetImages(0, 2, 1);
    CentreOverParent();
    hide();
}

void CToyConsole::OnCommand(int id, int code)
{
    // Once per click: the press alone does nothing, so the toy is tired once.
    if (id != kTireButton || code != kClicked)
        return;
    if (tire_)
        tire_();
    hide();
}

void CToyConsole::ExplainToy(const std::string& className)
{
    if (className == explained_)
        return;
    explained_ = className;
    picture_ =
        ToyArtwork::ConsolePicture(CDialogImages::Instance().Background(ToyArtwork::kConsoleBackground), className);
    update();
}

void CToyConsole::MoveTo(int x, int y)
{
    setGeometry(x, y, width_, height_);
    update();
}

void CToyConsole::BringToTop()
{
    raise();
}

void CToyConsole::ShowAt(int x, int y)
{
    MoveTo(x, y);
    ShowWithoutActivating();
    BringToTop();
}
