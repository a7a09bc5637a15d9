// The rating prompt's star popup: a row of stars (children of starsHolder,
// named "..._<index>", each with its filled image as child 0) and the send,
// not now and never buttons. Every answer closes the popup and brings the
// customer in; send and never stop the prompt for good, and send opens the
// store page when enough stars were given.
#pragma once
#include "platform/content/Schema.h"

namespace cr {

class Text;
class Button;

class StarsPopup : public Component {
 public:
  Ref<Text> mainText;
  Ref<Text> sendButton;
  Ref<Text> notNowButton;
  Ref<Text> neverButton;
  Ref<SceneObject> starsHolder;  // its children are the stars
  Ref<Button> send;
  bool openUrl = false;  // sending opens the store

  void start() override;

  void SendButtonClick();
  void NotNowButton();
  void NeverButton();
  void StarClicked(SceneObject* star);

  // The index after the first "_" of a star's name; -1 when there is none.
  static int starIndex(const std::string& name);

  static void describe(Schema<StarsPopup>& s);

 private:
  // True for the first answer only: the popup closes once.
  bool beginClose();
  bool closing_ = false;
};

}  // namespace cr
