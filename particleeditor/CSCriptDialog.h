#pragma once

#include "particleeditor/CParticleEditorDialog.h"

/// The second particle editor: the editor without test actions, emitter and affector choice or the
/// affector rows in Save All. The client creates it hidden and nothing shows it.
class CSCriptDialog : public CParticleEditorDialog
{
    Q_OBJECT
public:
    explicit CSCriptDialog(ParticleEditorLinks links = ParticleEditorLinks::Client(), QWidget* parent = nullptr);

protected:
    bool AppliesAffectorRows() const override { return false; }
};
