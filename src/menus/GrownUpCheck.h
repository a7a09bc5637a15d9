// GrownUpCheck: the grown-up popup that stands before every address the game
// opens (the engine's UrlGate; see platform/net/UrlGate.h).
//
// It asks a multiplication of two numbers from `minFactor` to `maxFactor`, new
// ones each time, whose answer always has two digits, written in words so a
// child who cannot read has nothing to copy ("What is seven times eight?"),
// in the current language: the question is the string table's
// "grownup.question" with its {left} and {right} the number words "number.N".
// The grown-up types the answer on a number pad and taps OK. The entry holds two
// digits at most (more are ignored, there is no delete); OK with anything but
// the answer ends the attempt, as do the close button and the back key. So
// random taps pass an attempt at most 1 time in 100, and each failed attempt
// makes the check rest a little longer before it asks again (`restSeconds`,
// doubling, up to `maxRestSeconds`, real time; a pass starts over).
//
// While it asks, its full-screen shade takes every press (nothing under it is
// reached) and the back key is its own (Input hands it over).
//
// Made by the engine on first need from the resource "GrownUpCheck"; the first
// one made registers itself, is kept in the engine's state (`Kept`,
// platform/core/Persistent.h) and keeps its object for the run.
#pragma once
#include <functional>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/content/Schema.h"
#include "platform/core/Component.h"
#include "platform/net/UrlGate.h"

namespace cr {

class Text;

class GrownUpCheck : public Component, public net::UrlGate {
 public:
  Ref<SceneObject> popup;  // the shade with the panel; active while asking
  Ref<Text> question;
  Ref<Text> entry;         // the digits typed so far
  Ref<AudioSource> click;  // its own click: the check opens over scenes that hold none
  int minFactor = 3;
  int maxFactor = 9;
  float restSeconds = 2.0f;  // after the first failed attempt
  float maxRestSeconds = 60.0f;

  // Hooks of the pad.
  void Digit(int digit);
  void Ok();
  void Close();

  // UrlGate.
  bool ask(const std::string& url, std::function<void(bool passed)> decided) override;
  bool asking() const override { return asking_; }
  void cancel() override { finish(false); }

  // The question asked now (a grown-up reads it): its two factors.
  int left() const { return left_; }
  int right() const { return right_; }
  const std::string& typed() const { return typed_; }

  void awake() override;
  void onDestroy() override;

  static void describe(Schema<GrownUpCheck>& s);
  // The string table key of a factor's word ("number.7").
  static std::string numberKey(int n);

 private:
  void finish(bool passed);
  void showEntry();
  void playClick();

  bool asking_ = false;
  int left_ = 0, right_ = 0;
  std::string typed_;
  std::string url_;
  std::function<void(bool)> decided_;
  int failures_ = 0;
  double restUntil_ = -1;  // unscaled time before which no new check is asked
};

}  // namespace cr
