// The ice cream machine (first step of the scene "IceCreamMaking").
//
// IceCreamMaking is the step's controller: it asks for the banner, pulses the
// machine's on button, and on the press cools the machine down (frost fading
// in, one temperature sprite and one light per 2 s) before it offers the
// ingredients one at a time. MakingMachineCollision sits on the machine's
// trigger collider: it takes the ingredient that is dragged onto it (the
// ingredient's MakingItemsDrag from src/shell is removed), tips and pours it
// and puts it away, then hands back to the controller. After the last
// ingredient the controller enables the process controller
// (IceCreamMakingProcess, src/process) on its own object.
//
// Talks to: the engine (tweens, sequences, sounds and particles by object
// name, colliders, the camera), the ad manager's banner (src/ads) and the
// process controller (src/process). process/WorkshopParts.h holds the small
// scene helpers that this step and the process share (sounds, particles, colliders,
// the idle pulse, the drop hint, the random praise).
#pragma once

namespace cr {

class ComponentRegistry;

void registerMachineComponents(ComponentRegistry& r);

}  // namespace cr
