/*
 * Converts the editor's field values to and from text, and packs colours into a 24-bit value and
 * back. Numbers are written with printf formats and read with the C runtime's leading-number
 * parsing, so a text that does not start with a number reads as 0. ToFlag and FiniteNumbers both
 * build on these readers.
 */
#include "particleeditor/TextForms.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace TextForms
{
QString Int(int value)
{
    return QString::asprintf("%d", value);
}

QString Float(float value)
{
    // "%f" always writes six decimals: 90 becomes "90.000000" and 0.2f becomes "0.200000".
    return QString::asprintf("%f", static_cast<double>(value));
}

int ToInt(const QString& text)
{
    // Like atoi, but a number beyond the range of int is held at its end instead of being undefined.
    const long long value = std::strtoll(text.toUtf8().constData(), nullptr, 10);
    return static_cast<int>(
        std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

float ToFloat(const QString& text)
{
    // LC_NUMERIC stays "C" in the client, so atof reads '.' as the decimal point.
    return static_cast<float>(std::atof(text.toUtf8().constData()));
}

QString FiniteNumbers(const QString& typed)
{
    // Runs of blanks separate words, and leading or trailing blanks give no empty word.
    QStringList words = typed.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    bool changed = false;
    for (QString& word : words)
        if (!std::isfinite(ToFloat(word)))
        {
            word = QStringLiteral("0");
            changed = true;
        }
    // When every word is finite, the typed text comes back untouched, with its spacing and forms
    // such as "1e9". Otherwise the words are rejoined with single spaces, so "0 nan 1e9" becomes
    // "0 0 1e9".
    return changed ? words.join(' ') : typed;
}

QString Flag(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

bool ToFlag(const QString& text)
{
    const QString word = text.trimmed();
    if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Any other word goes through ToInt: "1" is on, "0" is off, and a word that is not a number
    // reads as 0, so off.
    return ToInt(word) != 0;
}

std::uint32_t ToColorRef(const Ogre::ColourValue& colour)
{
    // The product is cut toward zero, so 0.5 gives 127 and 1.0 gives 255; the mask keeps one byte
    // per channel.
    auto channel = [](float v) { return static_cast<std::uint32_t>(static_cast<int>(v * 255.f)) & 0xFFu; };
    return channel(colour.r) | (channel(colour.g) << 8) | (channel(colour.b) << 16);
}

Ogre::ColourValue FromColorRef(std::uint32_t colorRef, float alpha)
{
    // Each byte is divided back by 255, so 127 returns as about 0.498 rather than the 0.5 that
    // went out.
    return Ogre::ColourValue(static_cast<float>(colorRef & 0xFF) / 255.f,
                             static_cast<float>((colorRef >> 8) & 0xFF) / 255.f,
                             static_cast<float>((colorRef >> 16) & 0xFF) / 255.f, alpha);
}
} // namespace TextForms
