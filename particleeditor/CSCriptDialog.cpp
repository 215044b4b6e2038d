#include "particleeditor/CSCriptDialog.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CSCriptDialog::CSCriptDialog(ParticleEditorLinks links, QWidget* parent)
    : CParticleEditorDialog(CTemplatePage::Options{false, true, true}, std::move(links), parent)
{
    // Its "Save" button is enabled and does nothing; its log list stays empty.
    if (auto* save = findChild<QPushButton*>("c1088"))
        save->setEnabled(true);
    auto* log = new QGroupBox(QStringLiteral("Log"));
    log->setObjectName("c1102");
    auto* layout = new QVBoxLayout(log);
    auto* list = new QListWidget;
    list->setObjectName("c1101");
    layout->addWidget(list);
    LeftColumn()->addWidget(log);
}
