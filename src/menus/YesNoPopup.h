// The rating prompt's yes/no popup: yes opens the store page and stops the
// prompt for good, no only stops it, later just closes. Each answer brings the
// customer in, as the star popup's do, so the order screen never waits for good.
#pragma once
#include "platform/content/Schema.h"

namespace cr {

class Text;

class YesNoPopup : public Component {
 public:
  Ref<Text> mainText;
  Ref<Text> yesButtonText;
  Ref<Text> noButtonText;
  Ref<Text> laterButtonText;

  void start() override;

  void YesButtonClick();
  void NoButtonClick();
  void LaterButtonClick();

  static void describe(Schema<YesNoPopup>& s);

 private:
  bool beginClose();
  bool closing_ = false;
};

}  // namespace cr
