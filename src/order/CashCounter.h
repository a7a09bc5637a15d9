// The cash counter of the payment popup: when it starts it picks an even
// amount from 2 to 10, shows it and lays out one banknote per 2 of it, all on
// the cashPosition spot, each pulsing and draggable (CashDrag). A banknote
// dragged strictly inside the payment area at the till is taken: it snaps onto
// the till and rings the register, and the price tag counts down by the 2 it
// was worth; the last one brings the thank-you, a happy tick on the tag in
// place of the number, and the next button, which fades and hands over to the
// workshop scene.
#pragma once
#include <string>
#include <vector>

#include "platform/content/Schema.h"
#include "shell/CashDrag.h"

namespace cr {

class Text;

class CashCounter : public Component, public BanknoteTaker {
 public:
  int randomlyGenerated = 0;                    // the amount to pay: even, 2 to 10
  int left = 0;                                 // amount not yet laid out as banknotes
  int answer = 0;                               // banknotes laid out by the last generateCash
  int total = 0;                                // amount laid out by the last generateCash
  int cashOnTable = 0;                          // banknotes laid out so far
  Ref<SceneObject> cashPosition;                // every banknote is created at its world position
  Ref<Text> cashText;                           // shows the amount
  Ref<SceneObject> cashObject;                  // the banknote template: sprite, collider, tag "Cash"
  Ref<SceneObject> nextButton;                  // inactive until the payment is complete
  Ref<SceneObject> paidTick;                    // on the price tag, inactive until the payment is complete
  std::vector<Ref<SceneObject>> generatedCash;  // banknotes still to be paid

  // The payment area (strictly inside) and the till, in world units.
  static constexpr float kAreaMinX = -0.65f, kAreaMaxX = 2.85f;
  static constexpr float kAreaMinY = -2.03f, kAreaMaxY = -0.64f;
  static constexpr Vec3 kTillPosition{0.73f, -1.41f, 0};
  static constexpr const char* kCashTag = "Cash";
  static constexpr float kTickPopSeconds = 0.35f;  // the tick grows in, overshooting a little

  void start() override { machineGeneratingCash(); }

  // Picks the amount and lays out its banknotes.
  void machineGeneratingCash();
  // Lays out banknotes for the amount in `left`.
  void generateCash();
  // A banknote was taken.
  void afterCollision(SceneObject* myObject);
  // The next button's hook; the argument is ignored.
  void nextButtonClickEvent(const std::string& scene);
  // The fade-and-load sequence to "IceCreamMaking"; the argument is ignored.
  Sequence NextScene(const std::string& scene);

  static bool insidePaymentArea(Vec3 p) { return p.x > kAreaMinX && p.x < kAreaMaxX && p.y > kAreaMinY && p.y < kAreaMaxY; }
  // The banknote step of a CashDrag's drag: a note tagged "Cash" whose own
  // position is inside the payment area is taken off the drag cycle and put
  // on the till. True when it was taken.
  bool takeBanknote(CashDrag& drag) override;

  static void describe(Schema<CashCounter>& s);
};

}  // namespace cr
