// A consent panel with its own privacy panel. When its scene starts the
// consent panel shows exactly when the preference store has no "ConsentSet";
// accept stores 1 and decline 0, and either closes the panel. The privacy
// panel opens and closes with its two buttons.
#pragma once
#include "platform/content/Schema.h"

namespace cr {

class ConcentAndPolicy : public Component {
 public:
  Ref<SceneObject> consentPanel;
  Ref<SceneObject> privacyPanel;

  void start() override;

  // Button hooks.
  void Accept();
  void Decline();
  void ShowPrivacy();
  void PrivacyOkay();

  static void describe(Schema<ConcentAndPolicy>& s);
};

}  // namespace cr
