#include "particleeditor/CTemplatePage.h"

#include "particleeditor/CColourButton.h"
#include "particleeditor/ParticleTypeTables.h"
#include "particleeditor/TextForms.h"
#include "particlefx/QuorParticleValueCheck.h"

#include <OGRE/OgreParticleAffector.h>
#include <OGRE/OgreParticleEmitter.h>
#include <OGRE/OgreParticleSystem.h>
#include <OGRE/OgreParticleSystemManager.h>
#include <OGRE/OgreStringConverter.h>

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
using Emitter = Ogre::ParticleEmitter;

using Quor::QuorParticleValueCheck;

/// One float of an emitter: its edit, its label, its script name, how it is read and how it is set.
struct EmitterFloat
{
    int id;
    const char* label;
    const char* parameter;
    std::function<float(const Emitter&)> get;
    std::function<void(Emitter&, float)> set;
};

/// In the order the values are set: the one-value setters first, so the maximum and minimum edits decide. A value
/// the engine cannot take (a negative time to live, single, minimum or maximum) is not set, and its edit shows the
/// emitter's own again.
const std::vector<EmitterFloat>& EmitterFloats()
{
    static const std::vector<EmitterFloat> fields = {
        {1057, "Emit_Rate:", "emission_rate", [](const Emitter& e) { return e.getEmissionRate(); },
         [](Emitter& e, float v) { e.setEmissionRate(v); }},
        {1061, "Velocity:", "velocity", [](const Emitter& e) { return e.getParticleVelocity(); },
         [](Emitter& e, float v) { e.setParticleVelocity(v); }},
        {1063, "TimeToLive:", "time_to_live", [](const Emitter& e) { return e.getTimeToLive(); },
         [](Emitter& e, float v) { e.setTimeToLive(v); }},
        {1065, "Duration:", "duration", [](const Emitter& e) { return e.getDuration(); },
         [](Emitter& e, float v) { e.setDuration(v); }},
        {1067, "RepeatDelay:", "repeat_delay", [](const Emitter& e) { return e.getRepeatDelay(); },
         [](Emitter& e, float v) { e.setRepeatDelay(v); }},
        {1098, "MaxVelocity:", "velocity_max", [](const Emitter& e) { return e.getMaxParticleVelocity(); },
         [](Emitter& e, float v) { e.setMaxParticleVelocity(v); }},
        {1100, "MinVelocity:", "velocity_min", [](const Emitter& e) { return e.getMinParticleVelocity(); },
         [](Emitter& e, float v) { e.setMinParticleVelocity(v); }},
        {1092, "MaxTimeToLive:", "time_to_live_max", [](const Emitter& e) { return e.getMaxTimeToLive(); },
         [](Emitter& e, float v) { e.setMaxTimeToLive(v); }},
        {1096, "MinTimeToLive:", "time_to_live_min", [](const Emitter& e) { return e.getMinTimeToLive(); },
         [](Emitter& e, float v) { e.setMinTimeToLive(v); }},
        {1084, "MaxDuration:", "duration_max", [](const Emitter& e) { return e.getMaxDuration(); },
         [](Emitter& e, float v) { e.setMaxDuration(v); }},
        {1090, "MinDuration:", "duration_min", [](const Emitter& e) { return e.getMinDuration(); },
         [](Emitter& e, float v) { e.setMinDuration(v); }},
        {1079, "MaxRepeatDelay:", "repeat_delay_max", [](const Emitter& e) { return e.getMaxRepeatDelay(); },
         [](Emitter& e, float v) { e.setMaxRepeatDelay(v); }},
        {1081, "MinRepeatDelay:", "repeat_delay_min", [](const Emitter& e) { return e.getMinRepeatDelay(); },
         [](Emitter& e, float v) { e.setMinRepeatDelay(v); }},
    };
    return fields;
}

constexpr int kDirection[3] = {1052, 1054, 1055};
constexpr int kPosition[3] = {1059, 1075, 1076};
constexpr int kDimensionEdits[3] = {1069, 1071, 1073};
constexpr int kDimensionLabels[3] = {1068, 1070, 1072};
constexpr const char* kDimensionTexts[3] = {"Width:", "Height:", "Depth:"};
constexpr int kRowLabels[9] = {1028, 1029, 1030, 1031, 1043, 1046, 1036, 1045, 1051};
constexpr int kRowEdits[9] = {1013, 1014, 1015, 1016, 1044, 1047, 1038, 1049, 1077};
constexpr int kColourButtons[3] = {1050, 1104, 1106};

QString Id(int id)
{
    return QStringLiteral("c%1").arg(id);
}

/// Reads a float edit; a number that is not finite would be written into the script and end the client that
/// reads it, so it is put as 0 and the edit shows what is applied.
float ReadFinite(QLineEdit* edit)
{
    const float typed = TextForms::ToFloat(edit->text());
    if (std::isfinite(typed))
        return typed;
    edit->setText(TextForms::Float(0.f));
    return 0.f;
}

/// The engine ends the client on a negative particle size; 0 stands for it, and the edit shows it.
float ReadSize(QLineEdit* edit, const char* parameter)
{
    const float value = ReadFinite(edit);
    if (QuorParticleValueCheck::accepts(parameter, value))
        return value;
    edit->setText(TextForms::Float(0.f));
    return 0.f;
}

/// The width that shows a field's whole text, so long template and material names are not cut off.
int WholeTextWidth(const QLineEdit* edit, int minimum)
{
    const int margins = 2 * edit->fontMetrics().averageCharWidth() + 12;
    return std::max(minimum, edit->fontMetrics().horizontalAdvance(edit->text()) + margins);
}

QColor ToQColor(const Ogre::ColourValue& colour)
{
    const std::uint32_t ref = TextForms::ToColorRef(colour);
    return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

Ogre::ColourValue ToOgre(const QColor& colour, float alpha)
{
    return TextForms::FromColorRef(colour.red() | (colour.green() << 8) | (colour.blue() << 16), alpha);
}

/// Keeps a number field at least as wide as its whole text: a float shows with six decimals ("200000.000000"), and
/// a layout squeezed onto a small screen cut such numbers to their last digits. Where there is room the field keeps
/// the width it was given.
class WholeText : public QObject
{
public:
    explicit WholeText(QLineEdit* edit) : QObject(edit), edit_(edit), width_(edit->maximumWidth())
    {
        connect(edit, &QLineEdit::textChanged, this, [this] { Fit(); });
        Fit();
    }

private:
    void Fit()
    {
        const int frame =
            edit_->hasFrame() ? edit_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit_) : 0;
        const QMargins margins = edit_->textMargins();
        // The edit keeps two pixels beside its text on each side, and one for the cursor after the last digit.
        const int needed = edit_->fontMetrics().horizontalAdvance(edit_->text()) + 2 * frame + margins.left() +
                           margins.right() + 2 * 2 + 1;
        edit_->setMinimumWidth(needed);
        edit_->setMaximumWidth(std::max(width_, needed));
    }

    QLineEdit* edit_;
    int width_;
};

/// Calls back when the watched edit gains the focus: the trigger edits beside the index combos.
class FocusTrigger : public QObject
{
public:
    FocusTrigger(QObject* parent, std::function<void()> fire) : QObject(parent), fire_(std::move(fire)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            fire_();
        return false;
    }

private:
    std::function<void()> fire_;
};
} // namespace

CTemplatePage::CTemplatePage(Options options, QWidget* parent) : QWidget(parent), options_(options)
{
    auto* columns = new QHBoxLayout(this);
    // In the second editor the ids 1107 and 1108 are its New and Delete buttons, not these group boxes.
    auto group = [this, columns](const QString& title, int id)
    {
        auto* box = new QGroupBox(title);
        if (!options_.newDeleteButtons)
            box->setObjectName(Id(id));
        columns->addWidget(box, 0, Qt::AlignTop);
        return new QFormLayout(box);
    };
    BuildSystemGroup(group(QStringLiteral("基本信息"), 1108));
    BuildEmitterGroup(group(QString(), 1023));
    BuildAffectorGroup(group(QStringLiteral("其他效果"), 1107));
    // The template and material name edits (1005, 1002) already grow with their text (FitNames).
    for (auto& [id, edit] : edits_)
        if (id != 1005 && id != 1002)
            new WholeText(edit);
    for (QLineEdit* edit : rowEdits_)
        new WholeText(edit);
    ClearTemplateView();
}

QLineEdit* CTemplatePage::AddEdit(QFormLayout* form, int id, const QString& label)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(Id(id));
    edit->setMaximumWidth(110);
    form->addRow(label, edit);
    edits_[id] = edit;
    return edit;
}

QComboBox* CTemplatePage::AddFlagCombo(QFormLayout* form, int id, const QString& label)
{
    auto* combo = new QComboBox;
    combo->setObjectName(Id(id));
    combo->setEditable(true);
    combo->addItems({QStringLiteral("True"), QStringLiteral("False")});
    form->addRow(label, combo);
    return combo;
}

void CTemplatePage::BuildSystemGroup(QFormLayout* form)
{
    // Name and Material grow with their text (see FitNames).
    AddEdit(form, 1005, "Name:")->setEnabled(false);
    Edit(1005)->setMaximumWidth(QWIDGETSIZE_MAX);
    AddEdit(form, 1001, "Quota:")->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this));
    AddEdit(form, 1002, "Material:")->setEnabled(false);
    Edit(1002)->setMaximumWidth(QWIDGETSIZE_MAX);
    AddEdit(form, 1003, "Width:");
    AddEdit(form, 1004, "Height:");
    localSpace_ = AddFlagCombo(form, 1009, "LocalSpace:");
    cullEach_ = AddFlagCombo(form, 1033, "Cull_Each:");
    renderer_ = new QComboBox;
    renderer_->setObjectName(Id(1012));
    renderer_->setEditable(true);
    renderer_->addItem(QStringLiteral("Billboard"));
    form->addRow("Renderer:", renderer_);
    sorted_ = AddFlagCombo(form, 1035, "Sorted:");
    AddEdit(form, 1040, "Interval:");
    AddEdit(form, 1042, "Unvisible:");
}

void CTemplatePage::BuildEmitterGroup(QFormLayout* form)
{
    auto* indexRow = new QHBoxLayout;
    emitterIndex_ = new QComboBox;
    emitterIndex_->setObjectName(Id(1008));
    indexRow->addWidget(emitterIndex_);
    if (options_.triggerEdits)
    {
        auto* trigger = new QLineEdit;
        trigger->setObjectName(Id(2047));
        trigger->setMaximumWidth(24);
        trigger->setToolTip(QStringLiteral("Click here to show the emitter chosen in the list"));
        auto show = [this]
        {
            if (emitterIndex_->currentIndex() >= 0)
                ShowEmitter(emitterIndex_->currentIndex());
        };
        trigger->installEventFilter(new FocusTrigger(trigger, show));
        connect(trigger, &QLineEdit::textChanged, this, show);
        indexRow->addWidget(trigger);
    }
    form->addRow("Index:", indexRow);
    emitterType_ = new QLabel;
    emitterType_->setObjectName(Id(1074));
    form->addRow("Type:", emitterType_);
    auto* angleRow = new QHBoxLayout;
    auto* angle = new QLineEdit;
    angle->setObjectName(Id(1010));
    angle->setMaximumWidth(110);
    edits_[1010] = angle;
    angleRow->addWidget(angle);
    angleRow->addWidget(new QLabel(QStringLiteral("Degree")));
    form->addRow("Angle:", angleRow);
    const char* colourLabels[3] = {"Colour:", "ColourRangeStart:", "ColourRangeEnd:"};
    for (int i = 0; i < 3; ++i)
    {
        colours_[i] = new CColourButton;
        colours_[i]->setObjectName(Id(kColourButtons[i]));
        form->addRow(colourLabels[i], colours_[i]);
    }
    auto triple = [this, form](const int(&ids)[3], const QString& label)
    {
        auto* row = new QHBoxLayout;
        for (int id : ids)
        {
            auto* edit = new QLineEdit;
            edit->setObjectName(Id(id));
            edit->setMaximumWidth(80);
            edits_[id] = edit;
            row->addWidget(edit);
        }
        form->addRow(label, row);
    };
    triple(kDirection, "Direction:");
    AddEdit(form, 1057, "Emit_Rate:");
    triple(kPosition, "Position:");
    for (const EmitterFloat& f : EmitterFloats())
        if (f.id != 1057)
            AddEdit(form, f.id, f.label);
    for (int i = 0; i < 3; ++i)
    {
        dimensionLabels_[i] = new QLabel(kDimensionTexts[i]);
        dimensionLabels_[i]->setObjectName(Id(kDimensionLabels[i]));
        auto* edit = new QLineEdit;
        edit->setObjectName(Id(kDimensionEdits[i]));
        edit->setMaximumWidth(110);
        edits_[kDimensionEdits[i]] = edit;
        form->addRow(dimensionLabels_[i], edit);
    }
    if (options_.newDeleteButtons)
        AddInertButtons(form, 1107, 1108);
}

void CTemplatePage::AddInertButtons(QFormLayout* form, int newId, int deleteId)
{
    auto* row = new QHBoxLayout;
    for (auto [id, text] : {std::pair{newId, "New"}, std::pair{deleteId, "Delete"}})
    {
        auto* button = new QPushButton(QString::fromLatin1(text));
        button->setObjectName(Id(id));
        row->addWidget(button);
    }
    form->addRow(row);
}

void CTemplatePage::BuildAffectorGroup(QFormLayout* form)
{
    auto* indexRow = new QHBoxLayout;
    affectorIndex_ = new QComboBox;
    affectorIndex_->setObjectName(Id(1011));
    indexRow->addWidget(affectorIndex_);
    if (options_.triggerEdits)
    {
        auto* trigger = new QLineEdit;
        trigger->setObjectName(Id(2050));
        trigger->setMaximumWidth(24);
        trigger->setToolTip(QStringLiteral("Click here to show the affector chosen in the list"));
        auto show = [this]
        {
            if (affectorIndex_->currentIndex() >= 0)
                ShowAffector(affectorIndex_->currentIndex());
        };
        trigger->installEventFilter(new FocusTrigger(trigger, show));
        connect(trigger, &QLineEdit::textChanged, this, show);
        indexRow->addWidget(trigger);
    }
    form->addRow("Index:", indexRow);
    affectorType_ = new QLabel;
    affectorType_->setObjectName(Id(1032));
    form->addRow("Type:", affectorType_);
    for (int i = 0; i < ParticleTypeTables::kAffectorRows; ++i)
    {
        rowLabels_[i] = new QLabel;
        rowLabels_[i]->setObjectName(Id(kRowLabels[i]));
        rowLabels_[i]->setMinimumWidth(160);
        rowEdits_[i] = new QLineEdit;
        rowEdits_[i]->setObjectName(Id(kRowEdits[i]));
        rowEdits_[i]->setMaximumWidth(130);
        form->addRow(rowLabels_[i], rowEdits_[i]);
    }
    if (options_.newDeleteButtons)
        AddInertButtons(form, 1109, 1110);
}

QString CTemplatePage::Name(const std::string& parameter) const
{
    return QString::fromStdString(options_.secondEditorLook ? ParticleTypeTables::Capitalised(parameter) : parameter);
}

Ogre::ParticleSystem* CTemplatePage::Template() const
{
    if (currentTemplate_.empty())
        return nullptr;
    return Ogre::ParticleSystemManager::getSingleton().getTemplate(currentTemplate_);
}

void CTemplatePage::ClearTemplateView()
{
    templateNameText_.clear();
    for (int id : {1005, 1002})
        Edit(id)->clear();
    for (auto& [id, edit] : edits_)
        if (id != 1005 && id != 1002)
            edit->setText(TextForms::Float(0));
    Edit(1001)->setText(TextForms::Int(0));
    for (QComboBox* flag : {localSpace_, cullEach_, sorted_})
        flag->setCurrentText(TextForms::Flag(false));
    renderer_->setCurrentText(QString());
    emitterType_->clear();
    affectorType_->clear();
    for (CColourButton* button : colours_)
        button->SetDefaultColour(Qt::black);
    for (int i = 0; i < 3; ++i)
        Edit(kDimensionEdits[i])->setEnabled(false);
    for (int i = 0; i < ParticleTypeTables::kAffectorRows; ++i)
    {
        rowNames_[i].clear();
        rowLabels_[i]->clear();
        rowEdits_[i]->setEnabled(false);
    }
    emitterIndex_->clear();
    affectorIndex_->clear();
}

void CTemplatePage::ShowTemplate(const std::string& name)
{
    ClearTemplateView();
    currentTemplate_ = name;
    const Ogre::ParticleSystem* system = Template();
    if (!system)
        return;
    templateNameText_ = QString::fromStdString(name);
    Edit(1005)->setText(templateNameText_);
    Edit(1001)->setText(TextForms::Int(static_cast<int>(system->getParticleQuota())));
    Edit(1002)->setText(QString::fromStdString(system->getMaterialName()));
    Edit(1003)->setText(TextForms::Float(system->getDefaultWidth()));
    Edit(1004)->setText(TextForms::Float(system->getDefaultHeight()));
    localSpace_->setCurrentText(TextForms::Flag(system->getKeepParticlesInLocalSpace()));
    cullEach_->setCurrentText(TextForms::Flag(system->getCullIndividually()));
    renderer_->setCurrentText(QString::fromStdString(system->getRendererName()));
    sorted_->setCurrentText(TextForms::Flag(system->getSortingEnabled()));
    Edit(1040)->setText(TextForms::Float(system->getIterationInterval()));
    Edit(1042)->setText(TextForms::Float(system->getNonVisibleUpdateTimeout()));

    for (unsigned short i = 0; i < system->getNumEmitters(); ++i)
        emitterIndex_->addItem(TextForms::Int(i));
    if (system->getNumEmitters() > 0)
    {
        currentEmitter_ = 0;
        ShowEmitter(0);
    }
    else
        emitterIndex_->setCurrentIndex(-1);
    for (unsigned short i = 0; i < system->getNumAffectors(); ++i)
        affectorIndex_->addItem(TextForms::Int(i));
    if (system->getNumAffectors() > 0)
        ShowAffector(0);
    else
        affectorIndex_->setCurrentIndex(-1);
    // Once every value is shown: the room the names have is what the values leave.
    for (std::size_t i = 0; i < kGrowingNames.size(); ++i)
        wholeNames_[i] = WholeTextWidth(Edit(kGrowingNames[i]), kNameWidth);
    FitNames();
}

bool CTemplatePage::event(QEvent* event)
{
    // Whatever made the page lay itself out anew (a value wider than before, an emitter of other parameters) may
    // have taken the room of the names: it is shared out before the page takes its new size.
    if (event->type() == QEvent::LayoutRequest)
        FitNames();
    return QWidget::event(event);
}

void CTemplatePage::FitNames()
{
    // The group boxes take the sizes their fields now ask for, so that the page's least width is the one of now.
    for (QGroupBox* box : findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly))
        if (box->layout())
            box->layout()->activate();
    // The two names share the system values' field column; the width it may take is the width it has and what the
    // working area of the screen the editor stands on leaves beside the editor's least width.
    int column = 0;
    for (int id : kGrowingNames)
        column = std::max(column, Edit(id)->minimumWidth());
    int room = QWIDGETSIZE_MAX;
    QWidget* window = this->window();
    if (const QScreen* screen = window->screen())
    {
        if (window != this)
            updateGeometry();
        const int frame = window->frameGeometry().width() - window->width();
        room = column + screen->availableGeometry().width() - frame - window->minimumSizeHint().width();
    }
    for (std::size_t i = 0; i < kGrowingNames.size(); ++i)
    {
        // Until a template was shown the names keep the width the layout gives them.
        if (wholeNames_[i] == 0)
            continue;
        QLineEdit* edit = Edit(kGrowingNames[i]);
        const int width = std::max(kNameWidth, std::min(wholeNames_[i], room));
        if (width != edit->minimumWidth())
        {
            // A name cut here scrolls in its field, as the template list cuts it.
            edit->setMinimumWidth(width);
            edit->parentWidget()->layout()->activate();
        }
    }
}

void CTemplatePage::ShowEmitter(int index)
{
    Ogre::ParticleSystem* system = Template();
    if (!system || index < 0 || index >= system->getNumEmitters())
    {
        emitterIndex_->setCurrentIndex(currentEmitter_ < emitterIndex_->count() ? currentEmitter_ : -1);
        return;
    }
    currentEmitter_ = index;
    emitterIndex_->setCurrentIndex(index);
    ReadEmitter(*system->getEmitter(static_cast<unsigned short>(index)));
}

void CTemplatePage::ReadEmitter(const Ogre::ParticleEmitter& emitter)
{
    emitterType_->setText(QString::fromStdString(emitter.getType()));
    Edit(1010)->setText(TextForms::Float(emitter.getAngle().valueDegrees()));
    const Ogre::ColourValue colours[3] = {emitter.getColour(), emitter.getColourRangeStart(),
                                          emitter.getColourRangeEnd()};
    for (int i = 0; i < 3; ++i)
    {
        colours_[i]->SetDefaultColour(ToQColor(colours[i]));
        if (!options_.secondEditorLook)
            colours_[i]->SetColour(ToQColor(colours[i]));
    }
    for (int i = 0; i < 3; ++i)
    {
        Edit(kDirection[i])->setText(TextForms::Float(emitter.getDirection()[i]));
        Edit(kPosition[i])->setText(TextForms::Float(emitter.getPosition()[i]));
    }
    for (const EmitterFloat& f : EmitterFloats())
        Edit(f.id)->setText(TextForms::Float(f.get(emitter)));

    const ParticleTypeTables::EmitterDimensions* shape = ParticleTypeTables::FindEmitter(emitter.getType());
    if (!shape)
        return; // an emitter type of its own: the dimension edits stay as they were
    for (int i = 0; i < 3; ++i)
    {
        const char* name = shape->names[i];
        dimensionNames_[i] = name ? name : "";
        Edit(kDimensionEdits[i])->setEnabled(name != nullptr);
        // The second editor names the parameter behind each edit; the first keeps its fixed labels.
        if (options_.secondEditorLook && name)
            dimensionLabels_[i]->setText(Name(name));
        if (name)
            Edit(kDimensionEdits[i])
                ->setText(TextForms::Float(Ogre::StringConverter::parseReal(emitter.getParameter(name))));
    }
}

void CTemplatePage::ShowAffector(int index)
{
    Ogre::ParticleSystem* system = Template();
    // Only an index the template has becomes current: a later apply must not reach past its affectors.
    if (!system || index < 0 || index >= system->getNumAffectors())
    {
        affectorIndex_->setCurrentIndex(currentAffector_ < affectorIndex_->count() ? currentAffector_ : -1);
        return;
    }
    currentAffector_ = index;
    affectorIndex_->setCurrentIndex(index);
    const Ogre::ParticleAffector* affector = system->getAffector(static_cast<unsigned short>(index));
    affectorType_->setText(QString::fromStdString(affector->getType()));
    const std::vector<std::string>* rows = ParticleTypeTables::FindAffector(affector->getType());
    if (!rows)
        return; // an affector type of its own: the rows stay as they were
    for (int i = 0; i < ParticleTypeTables::kAffectorRows; ++i)
    {
        const bool named = i < static_cast<int>(rows->size());
        rowNames_[i] = named ? (*rows)[i] : std::string();
        rowLabels_[i]->setText(Name(rowNames_[i]));
        rowEdits_[i]->setEnabled(named);
        rowEdits_[i]->setText(named ? QString::fromStdString(affector->getParameter(rowNames_[i])) : QString());
    }
}

void CTemplatePage::ApplyTemplateValues(bool withAffector)
{
    Ogre::ParticleSystem* system = Template();
    if (!system)
        return;
    templateNameText_ = Edit(1005)->text();
    const int typedQuota = TextForms::ToInt(Edit(1001)->text());
    // The engine cannot allocate the pool of a larger quota for every system of the template.
    const int quota = std::clamp(typedQuota, 0, static_cast<int>(QuorParticleValueCheck::kMaxQuota));
    if (quota != typedQuota)
        Edit(1001)->setText(TextForms::Int(quota));
    system->setParticleQuota(static_cast<size_t>(quota));
    system->setDefaultWidth(ReadSize(Edit(1003), "particle_width"));
    system->setDefaultHeight(ReadSize(Edit(1004), "particle_height"));
    system->setKeepParticlesInLocalSpace(TextForms::ToFlag(localSpace_->currentText()));
    system->setCullIndividually(TextForms::ToFlag(cullEach_->currentText()));
    system->setSortingEnabled(TextForms::ToFlag(sorted_->currentText()));
    // Zero or less updates with every frame; a positive interval is kept from being tiny.
    float interval = ReadFinite(Edit(1040));
    if (!QuorParticleValueCheck::accepts("iteration_interval", interval))
    {
        interval = QuorParticleValueCheck::kShortestInterval;
        Edit(1040)->setText(TextForms::Float(interval));
    }
    system->setIterationInterval(interval);
    system->setNonVisibleUpdateTimeout(ReadFinite(Edit(1042)));
    ApplyEmitterValues(*system);
    if (withAffector)
        ApplyAffectorValues(*system);
}

void CTemplatePage::ApplyEmitterValues(Ogre::ParticleSystem& system)
{
    if (currentEmitter_ < 0 || currentEmitter_ >= system.getNumEmitters())
        return;
    Ogre::ParticleEmitter& emitter = *system.getEmitter(static_cast<unsigned short>(currentEmitter_));
    auto vector = [this](const int(&ids)[3])
    { return Ogre::Vector3(ReadFinite(Edit(ids[0])), ReadFinite(Edit(ids[1])), ReadFinite(Edit(ids[2]))); };
    const EmitterFloat& rate = EmitterFloats().front();
    emitter.setAngle(Ogre::Degree(ReadFinite(Edit(1010))));
    // Setting the direction also turns the emitter's up vector to one of the engine's choosing: a direction left
    // as it is is not set again, so Save All keeps the up vector of the script.
    const Ogre::Vector3 direction = vector(kDirection);
    if (direction != emitter.getDirection())
        emitter.setDirection(direction);
    emitter.setEmissionRate(ReadFinite(Edit(rate.id)));
    emitter.setPosition(vector(kPosition));
    std::vector<const EmitterFloat*> refused;
    for (const EmitterFloat& f : EmitterFloats())
    {
        if (f.id == rate.id)
            continue;
        const float value = ReadFinite(Edit(f.id));
        if (QuorParticleValueCheck::accepts(f.parameter, value))
            f.set(emitter, value);
        else
            refused.push_back(&f);
    }
    // A refused field showing what was typed would tell the user it was saved: it shows what the emitter keeps,
    // read once every other value is set (a minimum and maximum also set the single time to live).
    for (const EmitterFloat* f : refused)
        Edit(f->id)->setText(TextForms::Float(f->get(emitter)));

    // Colours reach the template only when picked, keeping the emitter's alpha; the single colour sets both
    // range ends, so a picked range end comes after it.
    if (!options_.secondEditorLook)
    {
        if (colours_[0]->Picked())
            emitter.setColour(ToOgre(colours_[0]->Colour(), emitter.getColour().a));
        if (colours_[1]->Picked())
            emitter.setColourRangeStart(ToOgre(colours_[1]->Colour(), emitter.getColourRangeStart().a));
        if (colours_[2]->Picked())
            emitter.setColourRangeEnd(ToOgre(colours_[2]->Colour(), emitter.getColourRangeEnd().a));
    }

    const ParticleTypeTables::EmitterDimensions* shape = ParticleTypeTables::FindEmitter(emitter.getType());
    if (!shape)
        return;
    for (int i = 0; i < 3; ++i)
    {
        const char* name = shape->names[i];
        QLineEdit* edit = Edit(kDimensionEdits[i]);
        edit->setEnabled(name != nullptr);
        if (!name)
            continue;
        const float value = ReadFinite(edit);
        // An inner size the engine cannot take is not set: the edit shows the emitter's own again.
        if (!QuorParticleValueCheck::accepts(name, value))
            edit->setText(TextForms::Float(Ogre::StringConverter::parseReal(emitter.getParameter(name))));
        else
            emitter.setParameter(name, Ogre::StringConverter::toString(value));
    }
}

void CTemplatePage::ApplyAffectorValues(Ogre::ParticleSystem& system)
{
    if (currentAffector_ < 0 || currentAffector_ >= system.getNumAffectors())
        return;
    Ogre::ParticleAffector& affector = *system.getAffector(static_cast<unsigned short>(currentAffector_));
    for (int i = 0; i < ParticleTypeTables::kAffectorRows; ++i)
    {
        if (rowNames_[i].empty())
            continue;
        // A number that is not finite would be written into the script and end the client that reads it: it is
        // put as 0 and shown as applied. Every other text goes to the engine as typed.
        const QString held = ParticleTypeTables::HoldsNumbers(rowNames_[i])
                                 ? TextForms::FiniteNumbers(rowEdits_[i]->text())
                                 : rowEdits_[i]->text();
        if (held != rowEdits_[i]->text())
            rowEdits_[i]->setText(held);
        affector.setParameter(rowNames_[i], held.toStdString());
    }
}
