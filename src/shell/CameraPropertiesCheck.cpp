/*
 * Decides the main camera's orthographic size at start, either from the stored preference or by a
 * stepwise search. The search changes the size, places both markers again and measures the
 * distance between them, so each decision rests on the camera as it now is. A size that is found
 * goes to both ShellState and the preferences; a failed search stores nothing.
 */
#include "shell/CameraPropertiesCheck.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "shell/ShellState.h"

namespace cr {

namespace {
std::string decimal(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}
}  // namespace

void CameraPropertiesCheck::placeMarkers() {
  Vec3 left = mainCam->screenToWorld({0, 0, kMarkerDepth});
  Vec3 right = mainCam->screenToWorld({static_cast<float>(engine().screenWidth()), 0, kMarkerDepth});
  leftSide->setPosition(left);
  rightSide->setPosition(right);
}

float CameraPropertiesCheck::measure() const {
  Vec3 a = leftSide->position(), b = rightSide->position();
  float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Returns false when the walk had to be stopped.
bool CameraPropertiesCheck::fit() {
  placeMarkers();
  float d = measure();
  if (d < kTargetWidth) {
    for (int i = 0;; ++i) {
      // A camera whose measured width never reaches the target would loop forever, so the walk
      // gives up and start() puts the configured size back.
      if (i >= kMaxSteps) return false;
      d = measure();
      if (d < kTargetWidth) {
        mainCam->orthographicSize += kStep;
        placeMarkers();
      } else {
        // On a 3:2 view the width is three times the size: 3.41 gives 10.23 and 3.42 gives 10.26,
        // so growing steps back to 3.41, while shrinking ends at 3.42.
        mainCam->orthographicSize -= kStep;
        break;
      }
    }
  } else if (d > kTargetWidth) {
    for (int i = 0;; ++i) {
      // The size check comes before the subtraction, so the walk cannot bring the size to zero or
      // below.
      if (i >= kMaxSteps || mainCam->orthographicSize <= kStep) return false;
      d = measure();
      if (d > kTargetWidth) {
        mainCam->orthographicSize -= kStep;
        placeMarkers();
        engine().log().log(decimal(measure()));
      } else {
        mainCam->orthographicSize += kStep;
        break;
      }
    }
  }
  return true;
}

// With the constants as set, accepts about 1.27 to 20.49, both ends included.
bool CameraPropertiesCheck::isFitSize(float size) {
  return std::isfinite(size) && size >= kMinFitSize && size <= kMaxFitSize;
}

void CameraPropertiesCheck::start() {
  if (!mainCam) {
    engine().log().error("CameraPropertiesCheck: mainCam is not set; the camera is not fitted");
    return;
  }
  auto& prefs = engine().prefs();
  float stored = prefs.getFloat(kPrefKey, 0.0f);
  // Zero doubles as "nothing stored", so it goes to the fit without a warning. NaN compares
  // unequal to zero and is therefore caught here.
  if (stored != 0.0f && !isFitSize(stored)) {
    engine().log().warning("CameraPropertiesCheck: the stored CameraSize " + decimal(stored) +
                           " is not a size a fit can give; fitting again");
    stored = 0.0f;
  }
  if (stored != 0.0f) {
    engine().state().get<ShellState>().cameraSize = stored;
    mainCam->orthographicSize = stored;
    engine().log().log("Getting Player Pref");
    return;
  }
  // The markers are needed only for measuring; a usable stored size has already returned above
  // without them.
  if (!leftSide || !rightSide) {
    engine().log().error("CameraPropertiesCheck: leftSide or rightSide is not set; the camera is not fitted");
    return;
  }
  float configured = mainCam->orthographicSize;
  if (!fit()) {
    // Nothing sensible was found: keep the configured size and store nothing,
    // so the next start tries again.
    engine().log().error("CameraPropertiesCheck: the camera cannot be fitted to a width of 10.24; keeping size " +
                         decimal(configured));
    mainCam->orthographicSize = configured;
    return;
  }
  const float fitted = mainCam->orthographicSize;
  engine().state().get<ShellState>().cameraSize = fitted;
  prefs.setFloat(kPrefKey, fitted);
  engine().log().log("Setting Player Pref");
  mainCam->orthographicSize = fitted;
}

void CameraPropertiesCheck::describe(Schema<CameraPropertiesCheck>& s) {
  s.field("mainCam", &CameraPropertiesCheck::mainCam);
  s.field("leftSide", &CameraPropertiesCheck::leftSide);
  s.field("rightSide", &CameraPropertiesCheck::rightSide);
}

}  // namespace cr
