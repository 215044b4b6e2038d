#pragma once

#include "particleeditor/CParticleEditorDialog.h"

#include <functional>
#include <string>

class CMessageSystem;
class ParticleEffectManager;
class QLineEdit;
class QListWidget;

/// What the test actions reach: the care-effect widget, the bath widget's commands, the message bus and the URL
/// opener.
struct TestActionLinks
{
    std::function<ParticleEffectManager*()> careWidget;
    /// A command to the bath widget ("FoamParticleEffectManager"); 'r' rebuilds the soap and the flying soap.
    std::function<void(char)> bathCommand;
    CMessageSystem* bus = nullptr;
    std::function<bool(const std::string&)> openUrl;

    static TestActionLinks Client();
};

/// The client's particle editor (shown by the URL command "doAction" id 16 with action "edit"): the editor
/// with the test actions that try the edited templates on the pet.
class CDlgEditParticle : public CParticleEditorDialog
{
    Q_OBJECT
public:
    explicit CDlgEditParticle(ParticleEditorLinks links = ParticleEditorLinks::Client(),
                              TestActionLinks actions = TestActionLinks::Client(), QWidget* parent = nullptr);

    /// One test action: its list text, its default attach node and distance, the effects it rebuilds first
    /// (and the bath widget's command after them, 0 for none) and the script event it starts (or the message it
    /// posts).
    struct TestAction
    {
        const char* text;
        const char* node;
        int distance;
        std::vector<const char*> effects;
        char bathCommand;
        const char* luaFunction; // null: a message instead
    };
    static const std::vector<TestAction>& TestActions();

    /// Puts the chosen test action's defaults into the distance and attach-node edits.
    void SelectTestAction();
    /// Runs the selected test action; nothing without a selection.
    void OnStartParticle();

    int SelectedTestAction() const { return selected_; }
    QListWidget* TestActionList() const { return actionList_; }

private:
    TestActionLinks actions_;
    QListWidget* actionList_;
    QLineEdit* distanceEdit_;
    QLineEdit* nodeEdit_;
    int selected_ = -1;
    int distance_ = 0;
    std::string node_;
};
