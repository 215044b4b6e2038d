#pragma once
#include "platform/WindowMessage.h"

#include <optional>

class QEvent;

/// Turns the pet window's Qt events into the window messages its window procedure handles. This is the
/// only place that reads a QEvent; nothing behind the window sees one.
class CPetInputTranslator
{
public:
    /// The message for an input or close event; empty for events the window procedure does not take.
    static std::optional<hl::WindowMessage> Translate(const QEvent& event);
};
