#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <map>
#include <string>

class CColourButton;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace Ogre
{
class ParticleEmitter;
class ParticleSystem;
} // namespace Ogre

/// The parameter pages of a particle-system template: its system values, one emitter and one affector at a
/// time. It shows what the engine's template holds and writes the shown values back only when asked
/// (ApplyTemplateValues); typing alone changes nothing. Every control is named "c" + its id.
class CTemplatePage : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        /// The small edits beside the index combos show the emitter (affector) chosen in the combo.
        bool triggerEdits = true;
        /// Parameter names shown with capitals, colours given to the buttons as their defaults only.
        bool secondEditorLook = false;
        /// "New" and "Delete" buttons below the emitter values (ids 1107, 1108) and below the affector rows
        /// (1109, 1110); none of them does anything.
        bool newDeleteButtons = false;
    };

    explicit CTemplatePage(Options options, QWidget* parent = nullptr);

    /// Clears the view and shows the template of that name with its emitter 0 and affector 0; the view stays
    /// cleared when the engine has no such template.
    void ShowTemplate(const std::string& name);
    void ClearTemplateView();
    /// Shows the emitter (affector) of the index; an index the template does not have changes nothing.
    void ShowEmitter(int index);
    void ShowAffector(int index);
    /// Writes the shown values into the current template: system values, the current emitter and (unless
    /// left out) the current affector's rows.
    void ApplyTemplateValues(bool withAffector = true);

    const std::string& CurrentTemplate() const { return currentTemplate_; }
    const QString& TemplateNameText() const { return templateNameText_; }
    int CurrentEmitter() const { return currentEmitter_; }
    int CurrentAffector() const { return currentAffector_; }

    static constexpr int kNone = -1;

protected:
    bool event(QEvent* event) override;

private:
    /// The template and material name edits, which grow with their text.
    static constexpr std::array<int, 2> kGrowingNames{1005, 1002};
    /// The width of a name edit with a short name or none.
    static constexpr int kNameWidth = 110;

    Ogre::ParticleSystem* Template() const;
    /// Gives the name edits the width of their whole text as far as the screen leaves room beside the editor.
    void FitNames();
    void BuildSystemGroup(QFormLayout* form);
    void BuildEmitterGroup(QFormLayout* form);
    void BuildAffectorGroup(QFormLayout* form);
    QLineEdit* AddEdit(QFormLayout* form, int id, const QString& label);
    QComboBox* AddFlagCombo(QFormLayout* form, int id, const QString& label);
    void AddInertButtons(QFormLayout* form, int newId, int deleteId);
    QLineEdit* Edit(int id) const { return edits_.at(id); }
    QString Name(const std::string& parameter) const;

    void ReadEmitter(const Ogre::ParticleEmitter& emitter);
    void ApplyEmitterValues(Ogre::ParticleSystem& system);
    void ApplyAffectorValues(Ogre::ParticleSystem& system);

    Options options_;
    std::string currentTemplate_;
    QString templateNameText_;
    int currentEmitter_ = kNone;
    int currentAffector_ = kNone;

    std::map<int, QLineEdit*> edits_;
    QComboBox* localSpace_ = nullptr;
    QComboBox* cullEach_ = nullptr;
    QComboBox* sorted_ = nullptr;
    QComboBox* renderer_ = nullptr;
    QComboBox* emitterIndex_ = nullptr;
    QComboBox* affectorIndex_ = nullptr;
    QLabel* emitterType_ = nullptr;
    QLabel* affectorType_ = nullptr;
    std::array<CColourButton*, 3> colours_{}; // colour, range start, range end
    std::array<QLabel*, 3> dimensionLabels_{};
    std::array<std::string, 3> dimensionNames_;
    std::array<QLabel*, 9> rowLabels_{};
    std::array<QLineEdit*, 9> rowEdits_{};
    std::array<std::string, 9> rowNames_;
    std::array<int, 2> wholeNames_{}; // the width of each growing name's whole text; 0 before any template
};
