#pragma once

#include "particleeditor/CTemplatePage.h"

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QListWidget;
class QPushButton;
class QVBoxLayout;

/// What an editor reaches outside itself; the defaults are the client's own (the particle plug-in's
/// script writer, the console on the message bus).
struct ParticleEditorLinks
{
    /// Rewrites the particle script of that name with its templates; false when the old file stays.
    std::function<bool(const std::string& templateName, const std::string& scriptFile)> saveScript;
    /// Shows a line on the debug console.
    std::function<void(const std::string& line, const char* colour)> log;

    static ParticleEditorLinks Client();
};

/// The particle-template editor: the script files the engine's templates came from, the templates of the
/// chosen file, their parameter pages, and Save All, which applies the shown values and rewrites the
/// script file. Modeless; closing it only hides it.
class CParticleEditorDialog : public QDialog
{
    Q_OBJECT
public:
    CParticleEditorDialog(CTemplatePage::Options pageOptions, ParticleEditorLinks links, QWidget* parent = nullptr);

    /// Lists the script files (mode 1) or the templates of the current script file (mode 2).
    void FillScriptLists(int mode);
    /// Applies the shown values and writes the script file; a failure is shown in the dialog.
    void OnSaveAll();

    CTemplatePage& Page() { return *page_; }
    const std::string& CurrentScriptFile() const { return currentScript_; }
    QListWidget* ScriptList() const { return scriptList_; }
    QListWidget* TemplateList() const { return templateList_; }
    QLabel* SaveStatus() const { return saveStatus_; }

protected:
    /// Save All writes the affector rows too (the second editor leaves them out).
    virtual bool AppliesAffectorRows() const { return true; }
    /// The left column, where a subclass adds its own group below the script group.
    QVBoxLayout* LeftColumn() const { return left_; }
    void reject() override { hide(); }

private:
    /// Whether the list already stands for the text, so that it is not added again.
    static bool Lists(const QListWidget* list, const QString& text);
    void OnScriptChosen();
    void OnTemplateChosen();

    ParticleEditorLinks links_;
    CTemplatePage* page_;
    QVBoxLayout* left_;
    QListWidget* scriptList_;
    QListWidget* templateList_;
    QPushButton* save_;
    QPushButton* saveAll_;
    QLabel* saveStatus_;
    std::string currentScript_;
};
