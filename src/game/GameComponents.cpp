#include "game/GameComponents.h"

#include <initializer_list>
#include <stdexcept>
#include <string>

#include "ads/AdsComponents.h"
#include "eating/EatingComponents.h"
#include "game/HelpingHand.h"
#include "machine/MachineComponents.h"
#include "menus/MenusComponents.h"
#include "order/OrderComponents.h"
#include "platform/content/ComponentRegistry.h"
#include "process/ProcessComponents.h"
#include "promo/PromoComponents.h"
#include "shell/ShellComponents.h"

namespace cr {

namespace {
// The fields a visit cannot go on without, mostly references: left out of a
// scene, each one leaves a step waiting for ever (a machine that never offers an ingredient, a
// customer who never orders), so the start-up check refuses the scene instead,
// naming the field. Found by removing each reference of the game's content in
// turn (tools/content_mutants.py --every-reference); a reference left out of
// this list is one whose absence the game plays through.
void requireVisitFields(ComponentRegistry& r) {
  const struct {
    const char* type;
    std::initializer_list<const char*> fields;
  } needed[] = {
      {"MainMenu", {"privacyPolicyPopup"}},
      {"PrivacyPolicyController", {"btnPlay"}},
      {"LevelSelection", {"characters", "paymentPopup"}},
      {"CharacterHandler", {"flavourColorsButtons", "foodItems", "characterOrderBox"}},
      {"CashCounter", {"nextButton", "cashPosition", "cashObject"}},
      {"IceCreamMaking", {"btnMachineOn", "iceCreamMakingObject", "makingIngredients", "makingMachine"}},
      {"MakingMachineCollision", {"iceCreamMaking"}},
      {"IceCreamMakingProcess",
       {"makingFruitMixture", "verticalRolls", "horizontalRolls", "cuttings", "iceCreamCup", "nextButton", "spoon",
        "nextButtonTapToEat", "cuttingSpoon", "toppingBar", "tapToEatPopup", "decorationPopup"}},
      {"CuttingSpoonCollision", {"icecreamMakingProcess"}},
      {"CupCollision", {"icecreamMakingProcess"}},
      {"Eating", {"home", "iceCream"}},
      // A canvas without its layer is drawn on "Default", behind the menu: a popup there cannot be seen or answered.
      {"Canvas", {"sortingLayer"}},
  };
  for (const auto& n : needed)
    for (const char* field : n.fields)
      if (!r.requireField(n.type, field))
        throw std::logic_error(std::string("requireVisitFields: no field ") + n.type + "." + field);
}
}  // namespace

const std::vector<std::pair<std::string, std::string>>& visitBindings() {
  static const std::vector<std::pair<std::string, std::string>> bindings = [] {
    std::vector<std::pair<std::string, std::string>> b = {
        {"MainMenu", "MainMenu.playButtonClickEvent"},
        {"MainMenu", "PrivacyPolicyController.btnOk"},
        {"LevelSelection", "CashCounter.nextButtonClickEvent"},
        {"IceCreamMaking", "IceCreamMakingProcess.nextButtonClickEvent(1)"},
        {"IceCreamMaking", "IceCreamMakingProcess.nextButtonClickEvent(2)"},
        {"IceCreamMaking", "IceCreamMakingProcess.toppingChangeClickEvent"},
        {"IceCreamMaking", "IceCreamMakingProcess.decorationCupEventClick"},
        {"IceCreamMaking", "IceCreamMakingProcess.decorationStickEventClick"},
        {"IceCreamMaking", "IceCreamMakingProcess.decorationSprinklesEventClick"},
        {"IceCreamMaking", "Eating.HomeBtn"},
        {"IceCreamMaking", "Eating.SelectionBtn"},
    };
    // Any of the six flavours may be ordered, and each decoration tab opens its own panel.
    for (const char* flavour : {"Blueberry", "Chocolate", "Kiwi", "Orange", "Pineapple", "Strawberry"})
      b.emplace_back(
          "LevelSelection",
          std::string("LevelSelection.flavourButtonClickEvent(\"SelectionCanvas/FlavourPanel/") + flavour + "\")");
    for (const char* panel : {"CupsPanel", "SticksPanel", "SprinklesPanel"})
      b.emplace_back("IceCreamMaking", std::string("IceCreamMakingProcess.decorationSelectionEventClick(\"DecorationPopup/"
                                                   "DecorationCanvas/") +
                                           panel + "\")");
    return b;
  }();
  return bindings;
}

// One line per subsystem folder in each; add both when a folder is added.
void registerGameComponents(ComponentRegistry& r) {
  registerShellComponents(r);
  registerAdsComponents(r);
  registerPromoComponents(r);
  registerMenusComponents(r);
  registerMachineComponents(r);
  registerProcessComponents(r);
  registerOrderComponents(r);
  registerEatingComponents(r);
  r.add<HelpingHand>("HelpingHand");
  requireVisitFields(r);
}

}  // namespace cr
