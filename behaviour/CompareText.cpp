/*
 * Folds only A to Z, so bytes outside ASCII compare by their raw values.
 */
#include "behaviour/CompareText.h"

namespace
{
unsigned char Fold(unsigned char c, bool caseSensitive)
{
    return (!caseSensitive && c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}
} // namespace

int CompareText(const std::string& a, const std::string& b, bool caseSensitive)
{
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        const int d = Fold(static_cast<unsigned char>(a[i]), caseSensitive) -
                      Fold(static_cast<unsigned char>(b[i]), caseSensitive);
        // The byte difference is returned as it is: 'a' against 'c' gives -2.
        if (d != 0)
            return d;
    }
    // When the shared prefix matches, the shorter text sorts first: "ab" against "abc" gives -1.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
