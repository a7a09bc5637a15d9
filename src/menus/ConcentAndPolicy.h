// A consent panel with its own privacy panel. The consent question is asked
// once, and never on top of the privacy popup: when its scene starts the panel
// shows when the preference store has no "ConsentSet" and the privacy popup has
// been confirmed; otherwise the privacy popup's OK asks it (AskIfUnanswered)
// once that popup has gone. Accept stores 1 and decline 0 (the answer the ad
// networks use), either closes the panel, and the ad managers hear of it. A
// grown-up changes the answer later through the privacy popup, behind the
// grown-up check (AskAgain). The privacy panel opens and closes with its two
// buttons.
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

  // Shows the consent panel if the question has no answer yet.
  void AskIfUnanswered();
  // Shows the consent panel whatever the answer (a grown-up changes it).
  void AskAgain();

  static void describe(Schema<ConcentAndPolicy>& s);
};

}  // namespace cr
