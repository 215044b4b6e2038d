#pragma once

class CDlgEditParticle;
class CSCriptDialog;

/// The client's two particle editors as modeless dialogs: joined to the dialog registry, which creates them
/// hidden at start-up and destroys them at exit, and the first one shown by the URL command for "edit".
class ParticleEditors
{
public:
    /// Registers both editors and the URL command's way to show the first.
    static void Join();

    /// The editors while their windows exist; null before creation and after destruction.
    static CDlgEditParticle* Editor();
    static CSCriptDialog* SecondEditor();
    /// Shows the editor normally, in front (the URL command). A hidden one opens where it was, the first time
    /// centred on the screen, and always wholly on the screen.
    static void ShowEditor();
};
