// The spoon's mixing, run in every drag step of the SpoonDrag on the piece
// named "Spoon" after it has followed the pointer (the drag's StirEvent). Inside the plate area the
// stirring animation and the "Ice scapper" sound run and the four sheet
// stages (entries 1 to 4 of the process's makingFruitMixture) fade in one
// after the other by 0.01 alpha per frame; outside, animation and sound stop
// and nothing moves. When stage 4 is opaque the spoon's drag component removes
// itself and the process controller's makingDone is called.
#pragma once

namespace cr {

class SpoonDrag;

namespace mixing {
// The plate area, strict bounds in world units.
inline constexpr float kMinX = -2.37f, kMaxX = 1.71f, kMinY = -1.28f, kMaxY = 1.62f;
inline constexpr float kAlphaStep = 0.01f;

bool insidePlate(float x, float y);
// From now on the spoon's drag steps stir: step() listens to its StirEvent.
void listen(SpoonDrag& spoon);
void step(SpoonDrag& spoon);
}  // namespace mixing

}  // namespace cr
