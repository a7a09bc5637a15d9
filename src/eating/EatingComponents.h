// Eating (the last step of a visit, inside the scene "IceCreamMaking").
//
// Eating sits in the workshop's tap-to-eat popup and starts when the
// decoration step first shows that popup: it asks the ad manager for the
// banner and runs the arrival chain (the customer who ordered, chosen by the
// order screen (OrderState::chosenCustomer), slides to the centre; the tap hint
// drops in and leaves). After that every press anywhere leaves a copy of the
// bite-mark template where it landed and plays "eating"; the first bite shows
// the home and next-customer buttons, which hand over through the loading
// scene to "MainMenu" or "LevelSelection".
//
// The rate-us popup (RateUsPopup, registered by src/menus) serves this step:
// the tap-to-eat button asks it to appear, and whatever it decides ends in
// Eating::sceneStart.
//
// Talks to: the engine (tweens, input, main camera, sound objects, URL
// opener, connectivity, preference store), the ad manager (src/ads), the
// order screen's carried order (src/order) and the scene flow (src/shell).
#pragma once

namespace cr {

class ComponentRegistry;

void registerEatingComponents(ComponentRegistry& r);

}  // namespace cr
