// The machine step's controller: the on button, the cooling sequence, offering
// the ingredients one at a time and the hand-over to the process controller.
#pragma once
#include <vector>

#include "platform/content/Schema.h"
#include "platform/render/SpriteField.h"

namespace cr {

class IceCreamMaking : public Component {
 public:
  // Its object also carries the IceCreamMakingProcess, disabled until the last ingredient.
  Ref<IceCreamMaking> iceCreamMakingObject;
  int machineItem = 0;                               // index of the next cooling step
  std::vector<Ref<SceneObject>> makingIngredients;   // head = the ingredient on offer
  std::vector<SpriteRef> machineTemperatureSprites;  // one per cooling step
  std::vector<Ref<SceneObject>> machineLights;       // one per cooling step
  Ref<SceneObject> makingMachine;                    // its trigger collider takes the ingredients
  Ref<SceneObject> btnMachineOn;                     // sprite + collider
  Ref<SceneObject> machineCold;                      // frost overlay
  Ref<SceneObject> machineTemperature;               // temperature display
  Ref<SceneObject> adLoading;                        // not read
  SpriteRef machineButtonOff;

  static constexpr float kCameraAspect = 0.6666667f;
  static constexpr float kFrostSeconds = 8.0f;
  static constexpr double kCoolingStepSeconds = 2.0;
  static constexpr float kOfferY = -3.35f;
  static constexpr float kOfferSeconds = 1.5f;
  static constexpr float kCapY = 6.12f;
  static constexpr float kCapSeconds = 0.5f;

  void start() override;
  void update() override;  // the button test

  // The cooling sequence: every 2 s one temperature step until the frost is opaque.
  Sequence turnOnMachine();
  // Brings the head ingredient to its offered place and enables it.
  void comeIngredients();
  // An ingredient has been poured and put away.
  void afterCollision(SceneObject* myObject);
  void randomSound();

  static void describe(Schema<IceCreamMaking>& s);

 private:
  void switchOn();
};

}  // namespace cr
