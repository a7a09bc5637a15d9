// Fits the main camera's orthographic size once per installation so that the
// visible width along the bottom of the screen is 10.24 world units, and keeps
// the result under the preference key "CameraSize". Every later start applies
// the stored size without measuring, as long as it is one a fit can give: a
// stored size that is not finite, or so small or large that no screen could
// have produced it, locks the view (taps land nowhere), so it is fitted again.
//
// The fit walks the size in 0.01 steps from the configured one, placing the
// two markers at the bottom corners (depth 10) and measuring between them:
// growing ends one step back (just below 10.24), shrinking ends one step back
// (just above it); a width of exactly 10.24 keeps the size.
#pragma once
#include "platform/content/Schema.h"

namespace cr {

class Camera;

class CameraPropertiesCheck : public Component {
 public:
  Ref<Camera> mainCam;
  Ref<SceneObject> leftSide;   // placed at the bottom-left corner during the fit
  Ref<SceneObject> rightSide;  // placed at the bottom-right corner

  static constexpr const char* kPrefKey = "CameraSize";
  static constexpr float kTargetWidth = 10.24f;
  static constexpr float kStep = 0.01f;
  static constexpr float kMarkerDepth = 10;
  // Stops a fit that cannot converge (a camera with no width, say).
  static constexpr int kMaxSteps = 100000;
  // The sizes a fit can give: 10.24 wide on views from 4:1 (landscape) to 1:4
  // (portrait), one step either side.
  static constexpr float kMaxAspect = 4.0f;
  static constexpr float kMinFitSize = kTargetWidth / (2 * kMaxAspect) - kStep;
  static constexpr float kMaxFitSize = kTargetWidth * kMaxAspect / 2 + kStep;
  static bool isFitSize(float size);

  void start() override;

  static void describe(Schema<CameraPropertiesCheck>& s);

 private:
  void placeMarkers();
  float measure() const;
  bool fit();
};

}  // namespace cr
