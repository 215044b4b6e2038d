/*
 * Builds the client's particle editor: the shared script group and template page, plus a group of
 * test actions that try the edited templates on the pet. Choosing a row in the action list copies
 * that action's default distance and attach node into two edits. The start button reads those
 * edits back, reloads the action's effects in the care widget, sends the bath command, and then
 * either opens a script-event URL or posts a message on the bus. Everything outside the dialog is
 * reached through the TestActionLinks callbacks, and any of them may be empty.
 */
#include "particleeditor/CDlgEditParticle.h"

#include "bus/CMessageSystem.h"
#include "bus/MessageIds.h"
#include "care/FoamParticleEffectManager.h"
#include "care/ParticleEffectManager.h"
#include "particleeditor/TextForms.h"
#include "platform/Services.h"
#include "platform/UrlOpener.h"
#include "presentation/CPetWidgetManager.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Widgets are looked up by name on every call. A widget that is absent or of another type gives a
// null care widget or a dropped bath command.
TestActionLinks TestActionLinks::Client()
{
    TestActionLinks links;
    links.careWidget = []
    {
        return dynamic_cast<ParticleEffectManager*>(
            CPetWidgetManager::Instance().FindWidget(ParticleEffectManager::kWidgetName));
    };
    links.bathCommand = [](char command)
    {
        if (auto* bath = dynamic_cast<FoamParticleEffectManager*>(
                CPetWidgetManager::Instance().FindWidget(FoamParticleEffectManager::kWidgetName)))
            bath->OnBathCommand(command);
    };
    links.bus = &CMessageSystem::Instance();
    links.openUrl = [](const std::string& url)
    {
        hl::IUrlOpener* urls = hl::Services::current().urls;
        // Without a URL opener service, the call reports false instead of failing.
        return urls && urls->open(url);
    };
    return links;
}

// Built once on first use. The row index is shared by the list, selected_ and this table, and
// OnStartParticle treats row 3 specially, so reordering rows changes what the fourth one does.
const std::vector<CDlgEditParticle::TestAction>& CDlgEditParticle::TestActions()
{
    // The bath's soap and flying soap belong to the bath widget, which rebuilds them on its command 'r'.
    static const std::vector<TestAction> actions = {
        {"吃饭", "", 0, {"Eatting"}, 0, "event_aEat1"},
        {"喝水", "", 0, {"Drinking"}, 0, "event_aDrink1"},
        {"洗澡", "DogNode", 0, {"Bath", "Aureola"}, 'r', "event_aWash"},
        {"掉渣", "DogNode", 0, {"Shaking"}, 0, nullptr},
        {"大便", "DogNode", 0, {"Shit"}, 0, "event_sBigshit"},
        {"小便男", "DogNode", 0, {}, 0, "event_sSmallshit1"},
        {"小便女", "DogNode", 0, {}, 0, "event_sSmallshit0"},
        {"任意", "", -500, {}, 0, nullptr},
    };
    return actions;
}

CDlgEditParticle::CDlgEditParticle(ParticleEditorLinks links, TestActionLinks actions, QWidget* parent)
    : CParticleEditorDialog(CTemplatePage::Options{}, std::move(links), parent), actions_(std::move(actions))
{
    auto* group = new QGroupBox(QStringLiteral("粒子参数"));
    group->setObjectName("c1102");
    auto* grid = new QGridLayout(group);
    actionList_ = new QListWidget;
    actionList_->setObjectName("c1101");
    for (const TestAction& action : TestActions())
        actionList_->addItem(QString::fromUtf8(action.text));
    actionList_->setMaximumHeight(150);
    grid->addWidget(actionList_, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("距离:")), 1, 0);
    distanceEdit_ = new QLineEdit;
    distanceEdit_->setObjectName("c2048");
    grid->addWidget(distanceEdit_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("依附结点:")), 2, 0);
    nodeEdit_ = new QLineEdit;
    nodeEdit_->setObjectName("c2049");
    grid->addWidget(nodeEdit_, 2, 1);
    auto* start = new QPushButton(QStringLiteral("启动粒子"));
    start->setObjectName("c1111");
    grid->addWidget(start, 3, 0, 1, 2);
    LeftColumn()->addWidget(group);

    auto* ok = new QPushButton(QStringLiteral("确定"));
    ok->setObjectName("c1");
    ok->setDefault(true);
    LeftColumn()->addWidget(ok);

    connect(actionList_, &QListWidget::itemSelectionChanged, this, &CDlgEditParticle::SelectTestAction);
    connect(start, &QPushButton::clicked, this, &CDlgEditParticle::OnStartParticle);
    connect(ok, &QPushButton::clicked, this, &QWidget::hide);
}

void CDlgEditParticle::SelectTestAction()
{
    const int row = actionList_->currentRow();
    // currentRow is -1 when nothing is current, for example after the selection is cleared; the
    // edits then keep their text.
    if (row < 0 || row >= static_cast<int>(TestActions().size()))
        return;
    const TestAction& action = TestActions()[static_cast<size_t>(row)];
    selected_ = row;
    distance_ = action.distance;
    node_ = action.node;
    distanceEdit_->setText(TextForms::Int(distance_));
    nodeEdit_->setText(QString::fromUtf8(action.node));
}

void CDlgEditParticle::OnStartParticle()
{
    // The edits are read before the selection check, so typed values are stored even when no
    // action is selected.
    distance_ = TextForms::ToInt(distanceEdit_->text());
    node_ = nodeEdit_->text().toStdString();
    if (selected_ < 0 || selected_ >= static_cast<int>(TestActions().size()))
        return;
    const TestAction& action = TestActions()[static_cast<size_t>(selected_)];
    // Effects are reloaded before the bath command is sent. A missing care widget skips only the
    // reload.
    if (ParticleEffectManager* care = actions_.careWidget ? actions_.careWidget() : nullptr)
        for (const char* effect : action.effects)
            care->ReloadEffect(effect);
    if (action.bathCommand && actions_.bathCommand)
        actions_.bathCommand(action.bathCommand);
    // An action with a script event opens a URL naming that event. Actions without one post a
    // message instead: row 3 posts the dirt message, and any other row posts a play-effect message
    // carrying "any", the template name shown on the page, the typed node and the distance.
    if (action.luaFunction)
    {
        if (actions_.openUrl)
            actions_.openUrl(std::string("tumblekin://doaction/id=5&luaFun=") + action.luaFunction);
    }
    else if (actions_.bus && selected_ == 3)
        actions_.bus->Post(Msg::Dirt, "%d", 3);
    else if (actions_.bus)
        actions_.bus->Post(Msg::PlayEffect, "%s%s%s%d", "any", Page().TemplateNameText().toUtf8().constData(),
                           node_.c_str(), distance_);
}
