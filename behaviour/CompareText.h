#pragma once
#include <string>

/// Compares two texts byte by byte, ignoring ASCII case unless caseSensitive is set; 0 when equal,
/// otherwise negative or positive like strcmp.
int CompareText(const std::string& a, const std::string& b, bool caseSensitive);
