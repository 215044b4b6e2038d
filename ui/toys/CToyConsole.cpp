#include "ui/toys/CToyConsole.h"

#include "skin/CDialogImages.h"
#include "skin/CPetBitmapButton.h"
#include "ui/toys/ToyArtwork.h"

CToyConsole::CToyConsole(Tire tire) : tire_(std::move(tire))
{
    CDialogImages& images = Artwork();
    picture_ = ToyArtwork::ConsolePicture(images.Background(ToyArtwork::kConsoleBackground));
    SetUpToolSkin(&picture_, 1, 3);
    CPetBitmapButton* stop = AddButton(kTireButton, images.SecondStrip(ToyArtwork::kStopStrip), QPoint(137, 108),
                                       QString::fromUtf8(ToyArtwork::kStopCaption));
    // The toy panels' strips put the pressed look third and the hover look second.
    stop->SetImages(0, 2, 1);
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

void CToyConsole::ExplainToy(const std::string& className, const std::string& toyName)
{
    if (className == explained_ && toyName == explainedName_)
        return;
    explained_ = className;
    explainedName_ = toyName;
    picture_ = ToyArtwork::ConsolePicture(CDialogImages::Instance().Background(ToyArtwork::kConsoleBackground),
                                          className, toyName);
    update();
}
