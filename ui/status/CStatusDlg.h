#pragma once
#include "skin/CSkinDialog.h"

#include <QFont>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct PetDog;
class QPropertyAnimation;

/// The pet's status card: owner, name, breed, level, hunger, thirst, cleanliness, mood, growth and the time
/// online today and in total, read from the pet record when it paints. The tray icon shows it at the cursor;
/// it fades out when the cursor leaves it.
class CStatusDlg : public CSkinDialog
{
public:
    static constexpr int kBackgroundSlot = 6;
    static constexpr int kFadeMs = 400;
    static constexpr int kRows = 11;

    /// What the card reads. Empty members read as nothing (no record, time 0, growth not paused).
    struct Context
    {
        /// The pet record, or null.
        std::function<const PetDog*()> record;
        /// Milliseconds now, and when the record last arrived, on the same clock.
        std::function<std::uint32_t()> now;
        std::function<std::uint32_t()> lastUpdate;
        std::function<bool()> pauseGrowth;
        /// The cursor on the desktop; the toolkit's cursor when empty.
        std::function<QPoint()> cursor;
    };

    explicit CStatusDlg(Context context);
    ~CStatusDlg() override;

    /// Minutes as "N天", "N小时", "N分钟" (minutes only without days); empty for a negative count.
    static std::string FormatDuration(long long minutes);
    /// Where row `row` (0 to 10) is drawn, in client pixels.
    static QRect RowRect(int row);
    /// The texts of the eleven rows as they would be painted now; empty where a row draws nothing.
    std::array<std::string, kRows> RowTexts() const;

    /// Show: the card's bottom-right corner goes to the cursor and it shows without taking the keyboard.
    /// Hide: it hides unless the cursor is on it (not in one of its cut corners).
    void ShowAtCursor(bool show);
    bool IsFading() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPoint Cursor() const;
    /// Whether the cursor is on the card as it shows, its cut corners left out.
    bool IsUnder(const QPoint& cursor) const;
    void StopFade();

    Context context_;
    QFont statusFont_;
    std::unique_ptr<QPropertyAnimation> fade_;
};
