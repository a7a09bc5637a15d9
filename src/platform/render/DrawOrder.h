// The order things are drawn in, worked out from the scene each frame: world
// sprites, particle systems and canvases sort together by sorting layer
// ("Background" < "Default" < "Canvas"), then sorting order, ties in scene order
// (depth first). A canvas draws its UI elements in hierarchy order. Sprite
// masks are collected apart: they draw nothing themselves. The same walk
// gathers the canvases and buttons the renderer lays out and tints first.
#pragma once
#include <cstddef>
#include <vector>

namespace cr {

class Engine;
class Component;
class SpriteRenderer;
class ParticleSystem;
class Canvas;
class Graphic;
class SpriteMask;
class Button;

struct DrawItem {
  enum Kind { Sprite, Particles, CanvasGroup } kind;
  Component* component;  // SpriteRenderer, ParticleSystem or Canvas
  int layer;
  int order;
  size_t sceneIndex;
  std::vector<Graphic*> graphics;  // CanvasGroup: the canvas's elements, back to front
};

struct DrawList {
  std::vector<DrawItem> items;  // back to front
  std::vector<SpriteMask*> masks;
  // Every canvas and button on an active object in scene order (enabled or
  // not; objects being destroyed too), as findObjectsOfType would give them.
  std::vector<Canvas*> canvases;
  std::vector<Button*> buttons;
};

// Active, enabled things with something to draw.
DrawList buildDrawList(Engine& e);
// The same into `out`, reusing its storage (the renderer builds one a frame).
void buildDrawList(Engine& e, DrawList& out);
// Only the canvas items with their graphics, in the order buildDrawList gives
// them (sprites, particles, masks and the canvas and button lists left out):
// what a UI hit test reads, for a fraction of the walk.
void buildUiDrawOrder(Engine& e, DrawList& out);

}  // namespace cr
