/*
 * A frameless, always-on-top skinned card that paints eleven text rows, read fresh at each paint
 * through the Context callbacks. RowTexts builds the rows from the pet record: server text fields
 * are bounded by their arrays, the status words come from StatusRows, and the online times are
 * advanced by the minutes elapsed since the record arrived. ShowAtCursor puts the card's
 * bottom-right corner at the cursor, and hides it only when IsUnder says the cursor is off the
 * masked shape. Leaving the card starts an opacity animation, created on first use, that hides the
 * card when it finishes; showing the card stops that animation.
 */
#include "ui/status/CStatusDlg.h"

#include "platform/tetherline/PetDog.h"
#include "skin/CDialogImages.h"
#include "skin/SkinStyle.h"
#include "ui/browser/StatusRows.h"

#include <QCursor>
#include <QPainter>
#include <QPropertyAnimation>

#include <cstring>

namespace
{
// left, top, right, bottom of each row's value.
constexpr int kRowRects[CStatusDlg::kRows][4] = {
    {37, 30, 134, 46},   {37, 48, 134, 63},   {37, 65, 134, 82},   {37, 85, 134, 98},
    {37, 100, 134, 117}, {37, 120, 134, 134}, {37, 136, 134, 153}, {37, 155, 134, 171},
    {37, 173, 134, 189}, {60, 191, 134, 207}, {60, 209, 134, 225},
};
// Row 2 always shows this breed, whatever the record says.
constexpr const char* kBreed = "西伯利亚哈士奇";

/// A server text field: at most `size` bytes, up to its first zero.
template <std::size_t N> std::string Field(const char (&field)[N])
{
    // strnlen stops at N, so a field filled to its end with no zero is read as all N bytes and
    // never beyond.
    return std::string(field, ::strnlen(field, N));
}
} // namespace

CStatusDlg::CStatusDlg(Context context) : context_(std::move(context))
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    CDialogImages& art = CDialogImages::Instance();
    art.Load();
    SetUpSkin(art.Background(kBackgroundSlot), 1);
    statusFont_ = SkinStyle::Font(12);
    CentreOverParent();
}

CStatusDlg::~CStatusDlg() = default;

// Worked examples: 1500 gives "1天", leaves 60 for "1小时", and then drops the remaining minutes
// because days were written. 60 without days gives "1小时0分钟". A negative count passes every test
// and yields an empty string.
std::string CStatusDlg::FormatDuration(long long minutes)
{
    std::string text;
    bool days = false;
    if (minutes >= 1440)
    {
        text += std::to_string(minutes / 1440) + "天";
        minutes %= 1440;
        days = true;
    }
    if (minutes >= 60)
    {
        text += std::to_string(minutes / 60) + "小时";
        minutes %= 60;
    }
    if (minutes >= 0 && !days)
        text += std::to_string(minutes) + "分钟";
    return text;
}

QRect CStatusDlg::RowRect(int row)
{
    if (row < 0 || row >= kRows)
        return QRect();
    const int* r = kRowRects[row];
    // The table's right and bottom edges are exclusive, while QRect corners are inclusive. So row
    // 9, (60,191)-(134,207), becomes (60,191)-(133,206).
    return QRect(QPoint(r[0], r[1]), QPoint(r[2] - 1, r[3] - 1));
}

std::array<std::string, CStatusDlg::kRows> CStatusDlg::RowTexts() const
{
    std::array<std::string, kRows> rows;
    const PetDog* pet = context_.record ? context_.record() : nullptr;
    // With no record, all eleven rows are empty.
    if (!pet)
        return rows;
    rows[0] = Field(pet->firstLine);
    rows[1] = Field(pet->name);
    rows[2] = kBreed;
    rows[3] = std::to_string(pet->level);
    const StatusRows status = StatusRows::Read(pet->statusText, sizeof pet->statusText);
    // The four status rows and the growth row are filled only when a status text was decoded.
    if (status.hasStatus)
    {
        rows[4] = status.hunger;
        rows[5] = status.thirst;
        rows[6] = status.cleanliness;
        rows[7] = status.mood;
        rows[8] = context_.pauseGrowth && context_.pauseGrowth() ? "暂停成长" : "正常";
    }
    // Unsigned, so a clock that wrapped since the record came still gives the minutes in between.
    const std::uint32_t now = context_.now ? context_.now() : 0;
    const std::uint32_t last = context_.lastUpdate ? context_.lastUpdate() : 0;
    // Worked: with last = 2^32 - 60000 and now = 120000, the unsigned difference is 180000, giving
    // 3 minutes.
    const long long minutes = (now - last) / 60000u;
    rows[9] = FormatDuration(pet->attendTimeToday + minutes);
    rows[10] = FormatDuration(pet->attendTime + minutes);
    return rows;
}

QPoint CStatusDlg::Cursor() const
{
    return context_.cursor ? context_.cursor() : QCursor::pos();
}

bool CStatusDlg::IsUnder(const QPoint& cursor) const
{
    // frameGeometry is in desktop coordinates, the same space as the cursor.
    if (!frameGeometry().contains(cursor))
        return false;
    // The card is cut to rounded corners: a cursor in a corner cut off is beside the card, which then never sees
    // it come, nor leave, and would stay.
    const QRegion shape = mask();
    // With no mask, the whole rectangle counts as the card.
    return shape.isEmpty() || shape.contains(mapFromGlobal(cursor));
}

void CStatusDlg::ShowAtCursor(bool show)
{
    if (!show)
    {
        if (!IsUnder(Cursor()))
            hide();
        return;
    }
    // Stops any fade first and resets the opacity, so a card shown in the middle of fading comes
    // back fully opaque.
    StopFade();
    const QPoint cursor = Cursor();
    // For example, a cursor at (700,500) on a 142 x 233 card puts its top-left at (558,267).
    move(cursor.x() - width(), cursor.y() - height());
    ShowWithoutActivating();
    update();
}

bool CStatusDlg::IsFading() const
{
    return fade_ && fade_->state() == QAbstractAnimation::Running;
}

void CStatusDlg::StopFade()
{
    if (fade_)
        fade_->stop();
    setWindowOpacity(1.0);
}

void CStatusDlg::leaveEvent(QEvent* event)
{
    CSkinDialog::leaveEvent(event);
    // Skipped when hidden or already fading, so repeated leave events do not restart the fade.
    if (!isVisible() || IsFading())
        return;
    if (!fade_)
    {
        // Created on the first leave and reused afterwards.
        fade_ = std::make_unique<QPropertyAnimation>(this, "windowOpacity");
        fade_->setDuration(kFadeMs);
        fade_->setStartValue(1.0);
        fade_->setEndValue(0.0);
        QObject::connect(fade_.get(), &QPropertyAnimation::finished, this,
                         [this]
                         {
                             // Restores full opacity after hiding, so the next show does not start
                             // transparent.
                             hide();
                             setWindowOpacity(1.0);
                         });
    }
    fade_->start();
}

void CStatusDlg::paintEvent(QPaintEvent* event)
{
    CSkinDialog::paintEvent(event);
    if (isMinimized())
        return;
    QPainter p(this);
    p.setFont(statusFont_);
    p.setPen(Qt::black);
    // Read at every paint, so the card reflects the record as it is now.
    const std::array<std::string, kRows> rows = RowTexts();
    for (int row = 0; row < kRows; ++row)
        if (!rows[row].empty())
            p.drawText(RowRect(row), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       QString::fromStdString(rows[row]));
}
