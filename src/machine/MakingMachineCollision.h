// The machine's trigger: takes the ingredient that is dragged onto it, tips it,
// pours it (stream particles, sound, the bowl's content growing) and puts it
// away to the left, then tells the controller.
#pragma once
#include <vector>

#include "platform/content/Schema.h"

namespace cr {

class IceCreamMaking;

class MakingMachineCollision : public Component {
 public:
  Ref<IceCreamMaking> iceCreamMaking;
  // What shows in the bowl, one per ingredient in pour order; the head belongs
  // to the ingredient that pours and leaves once that one is put away.
  std::vector<Ref<SceneObject>> pouredItems;

  static constexpr Vec3 kPourPoint{1.57f, 1.13f, 0};
  static constexpr float kToPourPointSeconds = 0.2f;
  static constexpr float kTipDegrees = 65.0f;
  static constexpr float kTipSeconds = 1.0f;
  static constexpr float kPourDegrees = 102.0f;  // every ingredient but "Sugar"
  static constexpr float kPourSeconds = 0.5f;
  static constexpr Vec3 kMilkPourPoint{0.88f, 1.98f, 0};
  static constexpr float kMilkMoveSeconds = 0.2f;
  static constexpr float kBowlGrowSeconds = 3.0f;
  static constexpr double kStreamSeconds = 2.0;
  static constexpr float kTurnBackDelay = 0.5f;
  static constexpr float kTurnBackSeconds = 1.0f;
  static constexpr Vec3 kPutAwayPoint{-5.37f, 1.13f, 0};
  static constexpr float kPutAwaySeconds = 1.0f;

  void onTriggerStay(Collider& other) override;
  // The after-pour sequence of one ingredient.
  Sequence afterCollision(Ref<SceneObject> temp);

  static void describe(Schema<MakingMachineCollision>& s);

 private:
  void take(SceneObject& ingredient);
  void pour(SceneObject& ingredient, const char* sound);
};

}  // namespace cr
