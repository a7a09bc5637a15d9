// The rating prompt's configuration asset ("RateGameSettingsData" in
// content/resources): the two condition sets of the due test, the store
// identifier, the prompt canvas and popup templates and the popup texts.
// A settings asset is a resource object carrying this component; nothing runs
// on it.
#pragma once
#include <string>

#include "menus/DisplayConditions.h"
#include "platform/content/Schema.h"

namespace cr {

enum class RatePopupTypes { StarsPopup = 0, YesNoPopup = 1 };
template <>
struct EnumNames<RatePopupTypes> {
  static constexpr std::pair<const char*, RatePopupTypes> values[] = {{"StarsPopup", RatePopupTypes::StarsPopup},
                                                                      {"YesNoPopup", RatePopupTypes::YesNoPopup}};
};

class RateGameSettings : public Component {
 public:
  DisplayConditions firstShowSettings;  // while the prompt has never been shown
  DisplayConditions postponeSettings;   // after it was shown once
  std::string iosAppID;
  std::string googlePlayBundleID;                             // the store link's package name
  Ref<SceneObject> ratePopupCanvas;                           // template: the canvas that holds the popup
  Ref<SceneObject> popupGameObject;                           // template: a StarsPopup or a YesNoPopup
  RatePopupTypes ratePopupType = RatePopupTypes::StarsPopup;  // names which popup the template is
  std::string mainText = "What do you think about this game?";
  std::string yesButton = "It`s Great";  // the third character is a backtick
  std::string noButton = "Needs Work";
  std::string laterButton = "Ask Later";
  std::string sendButton = "Send";
  std::string notNowButton = "Later";
  std::string neverButton = "Never";
  int minStarsToSend = 3;

  static void describe(Schema<RateGameSettings>& s);
};

}  // namespace cr
