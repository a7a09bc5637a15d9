// The served customer's face in the eating step: `rest` while waiting, and at
// every bite the mouth opens (`open`) and chews (`chew`, `rest`, `chew`)
// before it rests again; `cheer` once the cup is empty. A bite during the
// chewing starts it again. Sits on each customer figure; Eating drives it.
#pragma once
#include "platform/content/Schema.h"
#include "platform/render/SpriteField.h"

namespace cr {

class CustomerFace : public Component {
 public:
  SpriteRef rest;
  SpriteRef open;
  SpriteRef chew;
  SpriteRef cheer;

  static constexpr float kOpenSeconds = 0.22f;
  static constexpr float kChewSeconds = 0.16f;

  void bite();
  void cheerUp();
  static void describe(Schema<CustomerFace>& s);

 private:
  Sequence chewing();
  void show(const SpriteRef& s);
  SequenceId running_ = 0;
};

}  // namespace cr
