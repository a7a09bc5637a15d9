// Fill as a figure: for each screen the autoplay child reaches (the end of each
// phase of a visit), one frame drawn offscreen with its SDL work recorded
// (SdlRenderer::recordDraws), and from the record the pixels shaded: every
// quad and triangle clipped to its target and clip rectangle, every clear,
// fill and copy, divided by the view's pixels (the overdraw; the window adds
// one clear and one copy of the view when it shows the frame, not counted).
// Then the rasteriser's cost: the frame drawn again and finished (a pixel read
// back waits for llvmpipe) against a clear-only floor on the same renderer,
// CPU of the whole process (llvmpipe's threads included) per frame. Each
// screen is measured as drawn and again with the renderer's cull turned off
// (SdlRenderer::setCulling: every draw as the scene lists it), in the same run.
//   overdraw [WIDTH HEIGHT] [--draws]   (default 720 1080; 1536 2048 gives an
//   iPad's view; --draws lists every draw that shades 1% of the view or more)
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DecorationScene.h"
#include "platform/backends/sdl/DrawReplay.h"
#include "platform/backends/sdl/Offscreen.h"
#include "platform/backends/sdl/SdlRenderer.h"

namespace {

double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
double wallMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct P {
  double x, y;
};

// Area of a convex polygon clipped to a rectangle (Sutherland-Hodgman).
double clippedArea(std::vector<P> poly, double x0, double y0, double x1, double y1) {
  auto clip = [&](auto inside, auto cut) {
    std::vector<P> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      P a = poly[i], b = poly[(i + 1) % poly.size()];
      const bool ia = inside(a), ib = inside(b);
      if (ia) out.push_back(a);
      if (ia != ib) out.push_back(cut(a, b));
    }
    poly = out;
  };
  auto atX = [](P a, P b, double x) { return P{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
  auto atY = [](P a, P b, double y) { return P{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
  clip([&](P p) { return p.x >= x0; }, [&](P a, P b) { return atX(a, b, x0); });
  clip([&](P p) { return p.x <= x1; }, [&](P a, P b) { return atX(a, b, x1); });
  clip([&](P p) { return p.y >= y0; }, [&](P a, P b) { return atY(a, b, y0); });
  clip([&](P p) { return p.y <= y1; }, [&](P a, P b) { return atY(a, b, y1); });
  double area = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    P a = poly[i], b = poly[(i + 1) % poly.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return std::abs(area) / 2;
}

struct Fill {
  double shaded = 0;  // pixels
  int quads = 0, blendedFull = 0;
};

Fill shadedPixels(const std::vector<cr::DrawRecord>& records, int w, int h, bool list) {
  Fill f;
  double before = 0;
  SDL_Rect clip{0, 0, w, h};
  bool clipped = false;
  auto bounds = [&](double& x0, double& y0, double& x1, double& y1) {
    x0 = 0, y0 = 0, x1 = w, y1 = h;
    if (clipped) {
      x0 = std::max(x0, static_cast<double>(clip.x)), y0 = std::max(y0, static_cast<double>(clip.y));
      x1 = std::min(x1, static_cast<double>(clip.x + clip.w)), y1 = std::min(y1, static_cast<double>(clip.y + clip.h));
    }
  };
  for (const cr::DrawRecord& r : records) {
    double x0, y0, x1, y1;
    bounds(x0, y0, x1, y1);
    switch (r.kind) {
      case cr::DrawRecord::Clip:
        clipped = r.hasRect;
        if (r.hasRect) clip = r.rect;
        break;
      case cr::DrawRecord::Target: clipped = false; break;
      case cr::DrawRecord::Clear: f.shaded += (x1 - x0) * (y1 - y0); break;
      case cr::DrawRecord::Fill:
      case cr::DrawRecord::Copy:
        f.shaded += clippedArea({{static_cast<double>(r.rect.x), static_cast<double>(r.rect.y)},
                                 {static_cast<double>(r.rect.x + r.rect.w), static_cast<double>(r.rect.y)},
                                 {static_cast<double>(r.rect.x + r.rect.w), static_cast<double>(r.rect.y + r.rect.h)},
                                 {static_cast<double>(r.rect.x), static_cast<double>(r.rect.y + r.rect.h)}},
                                x0, y0, x1, y1);
        break;
      case cr::DrawRecord::Quad: {
        std::vector<P> q;
        for (int i = 0; i < 4; ++i) q.push_back({r.v[i].position.x, r.v[i].position.y});
        const double a = clippedArea(q, x0, y0, x1, y1);
        f.shaded += a;
        ++f.quads;
        if (a > 0.9 * w * h) ++f.blendedFull;
        break;
      }
      case cr::DrawRecord::Triangle: {
        std::vector<P> t;
        for (int i = 0; i < 3; ++i) t.push_back({r.v[i].position.x, r.v[i].position.y});
        f.shaded += clippedArea(t, x0, y0, x1, y1);
        break;
      }
      case cr::DrawRecord::TextureBlend: break;
    }
    if (list && f.shaded - before >= 0.01 * w * h) {
      int tw = 0, th = 0;
      if (r.texture) SDL_QueryTexture(r.texture, nullptr, nullptr, &tw, &th);
      std::printf("    draw kind %d, texture %d x %d: %.3f of the view, from (%.0f, %.0f) to (%.0f, %.0f), alpha %d\n",
                  r.kind, tw, th, (f.shaded - before) / (static_cast<double>(w) * h), r.v[3].position.x, r.v[3].position.y,
                  r.v[1].position.x, r.v[1].position.y, r.v[0].color.a);
    }
    before = f.shaded;
  }
  return f;
}

void finish(SDL_Renderer* sdl) {
  SDL_Rect one{0, 0, 1, 1};
  Uint32 px = 0;
  SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_ABGR8888, &px, 4);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool list = std::erase(args, "--draws") > 0;
  const int w = args.size() >= 2 ? std::atoi(args[0].c_str()) : 720,
            h = args.size() >= 2 ? std::atoi(args[1].c_str()) : 1080;
  cr::HeadlessOptions o;
  o.contentDir = benchscene::contentDir();
  o.width = w;
  o.height = h;
  auto settings = o.contentDir / "settings.json";
  if (std::filesystem::exists(settings)) cr::loadSettingsFile(settings, o.settings);
  cr::HeadlessRunner game(o, cr::EngineServices{}, [](cr::ComponentRegistry& r) { cr::registerGameComponents(r); });
  cr::Engine& e = game.engine();
  std::string error;
  auto made = cr::makeOffscreenRenderer({e.screenWidth(), e.screenHeight(), false, &game.log()}, &error);
  if (!made) {
    std::fprintf(stderr, "no renderer: %s\n", error.c_str());
    return 1;
  }
  auto* ours = dynamic_cast<cr::SdlRenderer*>(made.get());
  e.attachRenderer(std::move(made));
  std::printf("view %d x %d\n%-26s %9s %6s %12s %12s %12s %9s\n", e.screenWidth(), e.screenHeight(), "screen (end of phase)",
              "overdraw", "quads", "frame CPU ms", "floor CPU ms", "frame wall", "fps");
  cr::app::AutoplayPlan plan;
  plan.onPhase = [&](const cr::app::PhaseTime& t) {
    if (t.visit != 1) return;
    game.step(2);
    // The workers' decodes ahead for the next scene would count as the frame's CPU: let them finish first
    // (drawing only, the game does not move on).
    for (int i = 0; i < 400 && e.preparingAhead(); ++i) {
      ours->render(e);
      finish(ours->sdl());
      SDL_Delay(5);
    }
    SDL_Renderer* sdl = ours->sdl();
    const int frames = 20;
    struct Measured {
      Fill fill;
      double cpu = 0, wall = 0;
    };
    auto measure = [&](bool cull) {
      Measured m;
      ours->setCulling(cull);
      std::vector<cr::DrawRecord> records;
      ours->recordDraws(&records);
      ours->render(e);
      ours->recordDraws(nullptr);
      int vw = 0, vh = 0;
      for (const cr::DrawRecord& r : records)
        if (r.kind == cr::DrawRecord::Target && r.texture) {
          SDL_QueryTexture(r.texture, nullptr, nullptr, &vw, &vh);
          break;
        }
      if (vw == 0) return m;
      m.fill = shadedPixels(records, vw, vh, list && cull);
      m.fill.shaded /= static_cast<double>(vw) * vh;
      double c0 = cpuMs(), w0 = wallMs();
      for (int i = 0; i < frames; ++i) {
        ours->render(e);
        finish(sdl);
      }
      m.cpu = (cpuMs() - c0) / frames;
      m.wall = (wallMs() - w0) / frames;
      ours->setCulling(true);
      return m;
    };
    const Measured uncut = measure(false), drawn = measure(true);
    if (drawn.fill.shaded <= 0) return;
    double c0 = cpuMs();
    for (int i = 0; i < frames; ++i) {
      SDL_RenderClear(sdl);
      finish(sdl);
    }
    const double floorCpu = (cpuMs() - c0) / frames;
    std::printf("%-26s %9.2f %6d %12.2f %12.2f %12.2f %9.0f\n", t.phase.c_str(), drawn.fill.shaded, drawn.fill.quads,
                drawn.cpu, floorCpu, drawn.wall, 1000 / drawn.wall);
    std::printf("  %-24s %9.2f %6d %12.2f %12s %12.2f %9.0f\n", "(without the cull)", uncut.fill.shaded, uncut.fill.quads,
                uncut.cpu, "", uncut.wall, 1000 / uncut.wall);
    std::fflush(stdout);
  };
  plan.stopBefore = "";
  e.loadSceneNow("MainMenu");
  game.step();
  cr::app::autoplay(game, plan);
  return 0;
}
