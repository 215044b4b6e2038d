#pragma once
#include <QPixmap>

#include <string>
#include <vector>

/// The toy windows' pictures, drawn by the program: the console's how-to-play card, the pad's cross of
/// arrows, and the frames of the cover's dust cloud.
namespace ToyArtwork
{
constexpr int kPadBackground = 13;     // shared background slot (240 x 180)
constexpr int kConsoleBackground = 14; // shared background slot (240 x 180)
constexpr int kStopStrip = 5;          // second image-list slot of the stop button
constexpr const char* kStopCaption = "不玩了";
constexpr int kCoverWidth = 650;
constexpr int kCoverHeight = 320;
constexpr int kCoverFrames = 11;
/// The dust round the pet's feet: its middle in the cover, how far its puffs spread to either side, their
/// largest radius and their number. The farthest puff's edge stays 10 px inside the picture.
constexpr int kCoverDustX = 300;
constexpr int kCoverDustY = 230;
constexpr int kCoverDustSpread = 80;
constexpr int kCoverPuffRadius = 32;
constexpr int kCoverPuffs = 9;

/// The small drawing of the toy on the console's card.
enum class ToyPicture
{
    Ball,
    Disk,
    Cube,
    Rope,
    Top,
    Bubble,
    Vase,
    DragonFly
};

/// What the console says for a toy: a title, four steps and the toy's picture.
struct ConsoleTexts
{
    const char* title;
    const char* steps[4];
    ToyPicture picture;
};
/// The texts for the toy of that class and name: the fetch game's class ("CToy") plays the ball, the flying disk
/// ("flydisk") and the cube by their names; the ball's texts for any toy without texts of its own.
const ConsoleTexts& TextsFor(const std::string& className, const std::string& toyName = std::string());
/// The paper of the shared background (or plain paper without one) with the toy's title, four steps and picture.
QPixmap ConsolePicture(const QPixmap* background, const std::string& className = "CToy",
                       const std::string& toyName = std::string());
/// The paper with the pad's cross drawn under the direction buttons.
QPixmap PadPicture(const QPixmap* background);
/// The cover's frames: a cloud of dust at the pet's feet that puffs up and clears, on a transparent ground.
std::vector<QPixmap> CoverFrames();
} // namespace ToyArtwork
