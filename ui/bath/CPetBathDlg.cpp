#include "ui/bath/CPetBathDlg.h"

#include "skin/CDialogImages.h"
#include "skin/CPetBitmapButton.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
struct ButtonRow
{
    int id;
    const char* caption;
    int strip; // first-array artwork slot
};
const ButtonRow kButtons[] = {
    {CPetBathDlg::kShower, "放水", 16},
    {CPetBathDlg::kCleanser, "擦清洁剂", 15},
    {CPetBathDlg::kExit, "退出", 17},
};
constexpr int kButtonSize = 32;
/// Between a button and its caption, and after a caption.
constexpr int kCaptionGap = 2;
constexpr int kAfterCaption = 7;
/// The artwork's ends, kept as they are when the band is drawn longer.
constexpr int kBandEnd = 6;
/// The caption font's characters are square, 12 pixels.
constexpr int kCharWidth = 12;

int CaptionWidth(const QString& caption)
{
    return static_cast<int>(caption.size()) * kCharWidth;
}

QFont CaptionFont()
{
    QFont font(QStringLiteral("新宋体"));
    font.setPixelSize(12);
    return font;
}

/// The band drawn `width` long: its two ends as the artwork has them, its middle stretched between them.
QPixmap LongBand(const QPixmap* artwork, int width)
{
    if (!artwork || artwork->isNull())
        return QPixmap();
    QPixmap band(width, artwork->height());
    band.fill(Qt::transparent);
    QPainter p(&band);
    const int h = artwork->height();
    const int end = std::min(kBandEnd, artwork->width() / 3);
    p.drawPixmap(QRect(0, 0, end, h), *artwork, QRect(0, 0, end, h));
    p.drawPixmap(QRect(end, 0, width - 2 * end, h), *artwork, QRect(end, 0, artwork->width() - 2 * end, h));
    p.drawPixmap(QRect(width - end, 0, end, h), *artwork, QRect(artwork->width() - end, 0, end, h));
    return band;
}
} // namespace

CPetBathDlg::CPetBathDlg(Context context) : context_(std::move(context))
{
    CDialogImages& art = Artwork();
    // Each caption stands on one line beside its button: over the round icon a caption hides it, and the
    // cleanser's is wider than its button.
    int x = 1;
    std::vector<std::pair<const ButtonRow*, int>> places;
    for (const ButtonRow& row : kButtons)
    {
        places.emplace_back(&row, x);
        x += kButtonSize + kCaptionGap + CaptionWidth(QString::fromUtf8(row.caption)) + kAfterCaption;
    }
    const QPixmap* artwork = art.Background(kBackgroundSlot);
    background_ = LongBand(artwork, x);
    SetUpToolSkin(background_.isNull() ? artwork : &background_, 1, 2);
    StandUnderPet(context_, 10, 10);
    for (const auto& [row, at] : places)
    {
        const QString caption = QString::fromUtf8(row->caption);
        CPetBitmapButton* button = AddButton(row->id, art.FirstStrip(row->strip), QPoint(at, 1));
        // The strips have three looks: normal, pushed, hover; a marked tool shows pushed.
        button->SetImages(0, 1, 2, 2, 1);
        button->SetTooltipText(caption);
        button->setAccessibleName(caption);
        auto* label = new QLabel(caption, this);
        label->setFont(CaptionFont());
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
        label->setGeometry(at + kButtonSize + kCaptionGap, 1, CaptionWidth(caption) + 2, kButtonSize);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
        captions_[row->id] = label;
    }
}

QLabel* CPetBathDlg::Caption(int id) const
{
    const auto found = captions_.find(id);
    return found == captions_.end() ? nullptr : found->second;
}

bool CPetBathDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A click on a caption is a click on its button.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        for (const auto& [id, label] : captions_)
            if (label == watched && label->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            {
                if (auto* button = ControlAs<CPetBitmapButton>(id))
                    button->click();
                return true;
            }
    return CPetToolWindow::eventFilter(watched, event);
}

CPetBathDlg::~CPetBathDlg() = default;

void CPetBathDlg::ShowNearPet(HWND pet, bool show)
{
    SetPetWindow(pet);
    if (!show)
    {
        hide();
        return;
    }
    if (!ShowUnderPet())
        return;
    // The bar overlaps the pet window's bottom: the pet stays above every other window beside it.
    if (context_.raisePet)
        context_.raisePet();
}

void CPetBathDlg::ShowDuringBath(bool show)
{
    if (show && !isVisible())
        ShowWithoutActivating();
    else if (!show && isVisible())
        hide();
}

void CPetBathDlg::Choose(int chosen, int other, char command)
{
    if (context_.bathCommand)
        context_.bathCommand(command);
    for (const auto& [id, selected] : {std::pair{chosen, true}, std::pair{other, false}})
    {
        auto* button = ControlAs<CPetBitmapButton>(id);
        button->SetSelected(selected);
        button->update();
    }
}

void CPetBathDlg::OnCommand(int id, int code)
{
    // One command per click: the press alone does nothing (it used to send a second one at the release).
    if (code != kClicked)
        return;
    switch (id)
    {
    case kShower:
        return Choose(kShower, kCleanser, 'c');
    case kCleanser:
        return Choose(kCleanser, kShower, 'a');
    case kExit:
        if (context_.bathCommand)
            context_.bathCommand('b');
        if (context_.clearActiveWidget)
            context_.clearActiveWidget();
        hide();
        return;
    default:
        return;
    }
}
