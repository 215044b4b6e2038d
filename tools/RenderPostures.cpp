// render-postures: pictures of the husky in each posture for the documentation; given
// animation:seconds arguments, pictures of those frames instead (to look at an animation).
#include "tools/PostureRenderer.h"

#include "particlefx/QuorParticlePrerequisites.h"

#include <iostream>
#include <string>
#include <utility>

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::cerr << "usage: render-postures <Content folder> <OGRE plug-in folder> <output folder> "
                     "[animation:seconds ...]\n";
        return 2;
    }
    // Posture, animation, time into it.
    const std::pair<const char*, const char*> postures[] = {
        {"stand", "c_Stand"}, {"sit", "c_Sit"}, {"grovel", "c_Grovel"}, {"supine", "c_Supine"}};
    try
    {
        PostureRenderer renderer(argv[1], argv[2], 320, 240);
        if (argc > 4)
        {
            for (int i = 4; i < argc; ++i)
            {
                const std::string frame = argv[i];
                const auto colon = frame.find(':');
                const std::string animation = frame.substr(0, colon);
                const float time = colon == std::string::npos ? 0.0f : std::stof(frame.substr(colon + 1));
                PostureRenderer::SavePng(renderer.Render(animation, time),
                                         std::string(argv[3]) + "/" + animation + "-" + std::to_string(i - 3) + ".png");
            }
            return 0;
        }
        for (const auto& [posture, animation] : postures)
            PostureRenderer::SavePng(renderer.Render(animation, 0.4f),
                                     std::string(argv[3]) + "/husky-" + posture + ".png");
        const char* coats[] = {"dog_hsq", "dog_hsq2", "dog_hsq3"};
        for (const char* coat : coats)
            PostureRenderer::SavePng(renderer.Render("c_Sit", 0.4f, coat),
                                     std::string(argv[3]) + "/husky-coat-" + coat + ".png");
    }
    catch (const std::exception& e)
    {
        std::cerr << "render-postures: " << e.what() << "\n";
        return 1;
    }
    // One engine at a time: the pet window's view comes after the close look is gone.
    try
    {
        // The clean pet's effects as the pet window shows them: the halo in both colours, the flash stars.
        PostureRenderer window(argv[1], argv[2], 400, 300, PostureRenderer::View::Client);
        const struct
        {
            const char* name;
            Quor::EffectTemplate effect;
            int style;
            float seconds;
        } effects[] = {{"halo-yellow", Quor::Aureola, 0, 0.3f},
                       {"halo-silver", Quor::Aureola, 1, 0.3f},
                       {"flash-stars", Quor::FlashStar, 0, 2.6f}};
        for (const auto& e : effects)
            PostureRenderer::SavePng(window.RenderEffect(e.effect, e.style, e.seconds, true),
                                     std::string(argv[3]) + "/effect-" + e.name + ".png");
    }
    catch (const std::exception& e)
    {
        std::cerr << "render-postures: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
