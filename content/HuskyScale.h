#pragma once

/// How much larger than modelled the husky stands in the pet's scene. The model, its props (bowl, food,
/// water, shadow) and its particle effects are placed relative to one another at scale 1; the scene scales
/// the pet's node, so they grow together. At 400 x 300 pixels the standing husky is about 120 pixels tall and
/// its feet stay on the foot line of the window-top walk.
constexpr float kHuskySceneScale = 1.8f;
