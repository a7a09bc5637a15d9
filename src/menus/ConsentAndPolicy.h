// A consent panel with its own privacy panel, kept for content that carries
// one. The game asks no consent question of its players (young children): the
// panel never shows by itself, and ads are never personalised whatever it
// stores. Its hooks keep their stored effect for old players' data: accept
// stores 1 and decline 0 under "ConsentSet", either closes the panel. The
// privacy panel opens and closes with its two buttons.
#pragma once
#include "platform/content/Schema.h"

namespace cr {

class ConsentAndPolicy : public Component {
 public:
  Ref<SceneObject> consentPanel;
  Ref<SceneObject> privacyPanel;

  void start() override;

  // Button hooks.
  void Accept();
  void Decline();
  void ShowPrivacy();
  void PrivacyOkay();

  static void describe(Schema<ConsentAndPolicy>& s);
};

}  // namespace cr
