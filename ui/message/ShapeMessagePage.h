#pragma once
#include <string>

/// The page the shaped message window shows around the guide's text.
namespace ShapeMessagePage
{
/// An XHTML page with the message's look (green 12 px text on the bubble's colour, no scrolling) and the body
/// text unchanged inside its body element.
std::string Build(const std::string& body);
} // namespace ShapeMessagePage
