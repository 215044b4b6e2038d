#pragma once

#include <OGRE/OgreColourValue.h>

#include <QString>

#include <cstdint>

/// The text forms of the editor's fields: integers "%d", floats "%f", typed text read like the C runtime's
/// atoi and atof (a text that does not start with a number is 0), and the flags, which the combos show as
/// "True" and "False".
namespace TextForms
{
QString Int(int value);
QString Float(float value);
int ToInt(const QString& text);
float ToFloat(const QString& text);

/// A text of blank-separated numbers (an affector parameter) with each number that is not finite ("nan",
/// "inf", "1e39") put as 0; every other word stays as typed.
QString FiniteNumbers(const QString& typed);

QString Flag(bool on);
/// "True" and "False" (any case) as chosen; otherwise a number, on when it is not 0.
bool ToFlag(const QString& text);

/// A Windows colour value (red in the low byte, then green, then blue): each channel times 255, cut
/// toward zero, low 8 bits; alpha dropped.
std::uint32_t ToColorRef(const Ogre::ColourValue& colour);
/// Back, channels scaled by 1/255, with the alpha given.
Ogre::ColourValue FromColorRef(std::uint32_t colorRef, float alpha);
} // namespace TextForms
