#include "care/CCareEffects.h"

#include "care/ParticleEffectManager.h"

std::string CCareEffects::GetEffectFiles(const std::string& effect)
{
    // The handler's download gate takes the files as one text, each followed by a blank; the item's own
    // name heads the stored row and is not a file.
    std::vector<std::string> files;
    widget_.GetEffectFiles(files, effect);
    std::string text;
    for (size_t i = 1; i < files.size(); ++i)
        text += files[i] + " ";
    return text;
}

std::string CCareEffects::PlayCustomEffect(const std::string& name, const std::string& effect, const std::string& node,
                                           float x)
{
    // x comes from outside: a value no int can hold (or not a number) is refused, not converted.
    if (!(x > -1e6f && x < 1e6f))
        return "position out of range";
    return widget_.PlayCustomEffect(name, effect, node, static_cast<int>(x));
}

void CCareEffects::StopCustomEffect()
{
    widget_.StopCustomEffect();
}
void CCareEffects::CreateEatingEffect()
{
    widget_.CreateEatingEffect();
}
void CCareEffects::CreateDrinkingEffect()
{
    widget_.CreateDrinkingEffect();
}
void CCareEffects::CreateShakingEffect()
{
    widget_.CreateShakingEffect();
}
void CCareEffects::CreateBathEffects()
{
    widget_.CreateBathEffects();
}
void CCareEffects::CreateExcretionEffect(int kind)
{
    widget_.Excretion().CreateExcretionEffect(kind);
}
void CCareEffects::PlayEffect(int kind)
{
    widget_.PlayEffect(kind);
}
void CCareEffects::StopEffect(int kind)
{
    widget_.StopEffect(kind);
}
void CCareEffects::PlayExcretionEffect(int kind, bool immediately)
{
    widget_.Excretion().PlayExcretionEffect(kind, immediately);
}
void CCareEffects::StopExcretionEffect(int kind, bool immediately)
{
    widget_.Excretion().StopExcretionEffect(kind, immediately);
}
void CCareEffects::HideExcrement(bool hide)
{
    widget_.Excretion().HideExcrement(hide);
}
