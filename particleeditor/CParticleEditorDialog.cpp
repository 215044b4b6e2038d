/*
 * Builds the shared particle-template editor: a script group on the left and a template page on
 * the right. The script group lists the script files the engine's templates came from and the
 * templates of the chosen file. Choosing a file refills the template list from the engine's
 * template registry, and choosing a template shows it on the page. Save All writes the page's
 * values into the template, then asks the saveScript link to rewrite the current script file and
 * reports the outcome in the status label. Subclasses add their own group through the left column.
 */
#include "particleeditor/CParticleEditorDialog.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "particlefx/QuorParticleEffectManager.h"
#include "particlefx/QuorParticleSystem.h"

#include <OGRE/OgreParticleSystem.h>
#include <OGRE/OgreParticleSystemManager.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// The save link returns false, rather than throwing, when the particle plug-in's singleton does
// not exist.
ParticleEditorLinks ParticleEditorLinks::Client()
{
    ParticleEditorLinks links;
    links.saveScript = [](const std::string& templateName, const std::string& scriptFile)
    {
        Quor::QuorParticleSystem* system = Quor::QuorParticleSystem::getSingletonPtr();
        return system && system->getParticleEffectManager()->_saveTemplate(templateName, scriptFile);
    };
    links.log = [](const std::string& line, const char* colour)
    { CMessageSystem::Instance().Post(Msg::ConsoleLine, "%s%s", line.c_str(), colour); };
    return links;
}

CParticleEditorDialog::CParticleEditorDialog(CTemplatePage::Options pageOptions, ParticleEditorLinks links,
                                             QWidget* parent)
    : QDialog(parent), links_(std::move(links))
{
    setWindowTitle(QStringLiteral("粒子编辑"));
    // Not modal, so the rest of the client keeps taking input while the editor is open.
    setModal(false);
    auto* columns = new QHBoxLayout(this);
    left_ = new QVBoxLayout;
    columns->addLayout(left_);

    auto* script = new QGroupBox(QStringLiteral("Script"));
    script->setObjectName("c1083");
    auto* scriptLayout = new QVBoxLayout(script);
    scriptLayout->addWidget(new QLabel(QStringLiteral("Script File:")));
    scriptList_ = new QListWidget;
    scriptList_->setObjectName("c1093");
    // Both lists sort themselves, so their rows follow the text and not the order of the engine's
    // template iterator.
    scriptList_->setSortingEnabled(true);
    scriptLayout->addWidget(scriptList_);
    scriptLayout->addWidget(new QLabel(QStringLiteral("Template Name:")));
    templateList_ = new QListWidget;
    templateList_->setObjectName("c1094");
    templateList_->setSortingEnabled(true);
    scriptLayout->addWidget(templateList_);
    auto* buttons = new QHBoxLayout;
    save_ = new QPushButton(QStringLiteral("Save"));
    save_->setObjectName("c1088");
    // Save is never connected; only Save All writes.
    save_->setEnabled(false);
    saveAll_ = new QPushButton(QStringLiteral("Save All"));
    saveAll_->setObjectName("c1089");
    buttons->addWidget(save_);
    buttons->addWidget(saveAll_);
    scriptLayout->addLayout(buttons);
    saveStatus_ = new QLabel;
    saveStatus_->setObjectName("saveStatus");
    saveStatus_->setWordWrap(true);
    scriptLayout->addWidget(saveStatus_);
    left_->addWidget(script);

    page_ = new CTemplatePage(pageOptions);
    columns->addWidget(page_, 1);

    connect(scriptList_, &QListWidget::itemSelectionChanged, this, &CParticleEditorDialog::OnScriptChosen);
    connect(templateList_, &QListWidget::itemSelectionChanged, this, &CParticleEditorDialog::OnTemplateChosen);
    connect(saveAll_, &QPushButton::clicked, this, &CParticleEditorDialog::OnSaveAll);

    // At first only the script files are listed. The template list fills once a file is chosen.
    FillScriptLists(1);
}

void CParticleEditorDialog::FillScriptLists(int mode)
{
    // Any mode other than 1 fills the template list. Only mode 2 filters by origin, so any other
    // mode would list every template's name.
    QListWidget* list = mode == 1 ? scriptList_ : templateList_;
    // Every call walks all of the engine's templates, and Lists drops repeats. Three templates
    // from one script file therefore give one entry in the script list.
    auto templates = Ogre::ParticleSystemManager::getSingleton().getTemplateIterator();
    while (templates.hasMoreElements())
    {
        const std::string name = templates.peekNextKey();
        const Ogre::ParticleSystem* system = templates.getNext();
        const std::string& origin = system->getOrigin();
        if (mode == 2 && origin != currentScript_)
            continue;
        const QString text = QString::fromStdString(mode == 1 ? origin : name);
        if (!Lists(list, text))
            list->addItem(text);
    }
}

bool CParticleEditorDialog::Lists(const QListWidget* list, const QString& text)
{
    // A list finds a text when one of its entries begins with it, in any case. Taken alone, that would hide
    // every template whose name begins another template's name, and every script file whose name begins
    // another's with all its templates; those are listed, and only an exact entry stands for them. What the
    // prefix search still keeps out is the empty origin of templates that came from no script file.
    if (!list->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
        return true;
    // An empty text is added only to an empty list. An empty origin met first is listed; met after
    // any other entry, it is skipped.
    return text.isEmpty() && list->count() > 0;
}

void CParticleEditorDialog::OnScriptChosen()
{
    // When the selection goes empty, the previous script file stays current and its templates are
    // listed again.
    const QList<QListWidgetItem*> chosen = scriptList_->selectedItems();
    if (!chosen.isEmpty())
        currentScript_ = chosen.front()->text().toStdString();
    // FillScriptLists only adds entries, so the old templates must be removed first.
    templateList_->clear();
    FillScriptLists(2);
}

void CParticleEditorDialog::OnTemplateChosen()
{
    const QList<QListWidgetItem*> chosen = templateList_->selectedItems();
    // Clearing the list empties the selection without changing the page, which keeps showing the
    // last template.
    if (!chosen.isEmpty())
        page_->ShowTemplate(chosen.front()->text().toStdString());
}

void CParticleEditorDialog::OnSaveAll()
{
    // Values reach the template in memory before the file check, so they are applied even when no
    // script file is chosen and nothing is written.
    page_->ApplyTemplateValues(AppliesAffectorRows());
    if (currentScript_.empty())
    {
        saveStatus_->setText(QStringLiteral("No script file chosen: nothing was saved."));
        return;
    }
    // An empty saveScript link counts as a failed save.
    const bool saved = links_.saveScript && links_.saveScript(page_->CurrentTemplate(), currentScript_);
    const QString file = QString::fromStdString(currentScript_);
    if (saved)
    {
        // Clears the red style that an earlier failure left on the label.
        saveStatus_->setStyleSheet(QString());
        saveStatus_->setText(QStringLiteral("Saved %1.").arg(file));
        return;
    }
    // The plug-in replaces a script only as a whole, so the old file is still there.
    saveStatus_->setStyleSheet(QStringLiteral("color: #b00000;"));
    saveStatus_->setText(QStringLiteral("Could not save %1; the old script is kept.").arg(file));
    // The log link is optional. Without it, the failure is shown only in the dialog.
    if (links_.log)
        links_.log("particle editor: could not save " + currentScript_ + "; the old script is kept", "light red");
}
