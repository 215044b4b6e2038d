/*
 * Declares the wizard's welcome page, which holds fixed text only.
 */
#pragma once
#include "renewhand/ui/CStepPage.h"

/// Welcome.
class CStep1 : public CStepPage
{
public:
    explicit CStep1(QWidget* parent);
};
