// The rolled ice cream process in the scene "IceCreamMaking", from the
// machine's hand-over to the tap-to-eat popup.
//
// IceCreamMakingProcess is the controller: it brings the mixture and the spoon
// in, reacts to the end of the mixing, runs the topping step, forms the rolls
// as the scraper cuts, takes them into the cup and runs the decoration step.
// The spoon's mixing (SpoonMixing) runs in the drag step of the shell's
// SpoonDrag. CuttingSpoonCollision, CupCollision and GroundCollider report
// trigger contacts of the cuttings, the cup and the ground. FlavorHandling
// paints the ordered flavour's sprites on the process objects when the scene
// starts.
//
// Talks to: the engine (tweens, sequences, physics bodies, sounds and
// particles by name), the shell (drag components, the fade-only sequence and
// its fader), the order screen's carried flavour (LevelSelection), the ad
// manager's banner, and the eating step, whose controller sits in the
// tap-to-eat popup that the process shows last.
#pragma once

namespace cr {

class ComponentRegistry;

void registerProcessComponents(ComponentRegistry& r);

}  // namespace cr
