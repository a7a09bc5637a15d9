// The steps of one visit, in the order a child plays them, by the names the
// helping hand, the autoplay (its phases and trace) and the command line
// (--monkey-from) all use; and the decoration step's choice buttons.
#pragma once

namespace cr::visit {

inline constexpr char kMenu[] = "menu";
inline constexpr char kOrder[] = "order";
inline constexpr char kPayment[] = "payment";
inline constexpr char kMachine[] = "machine";
inline constexpr char kMixing[] = "mixing";
inline constexpr char kTopping[] = "topping";
inline constexpr char kScraping[] = "scraping";
inline constexpr char kCup[] = "cup";
inline constexpr char kDecoration[] = "decoration";
inline constexpr char kEating[] = "eating";

// Every step, in playing order.
inline constexpr const char* kSteps[] = {kMenu,    kOrder,    kPayment, kMachine,    kMixing,
                                         kTopping, kScraping, kCup,     kDecoration, kEating};

// The hooks of the decoration step's choices (cup, stick, sprinkles), in the
// order they are offered.
inline constexpr const char* kChoiceHooks[] = {"decorationCupEventClick", "decorationStickEventClick",
                                               "decorationSprinklesEventClick"};

}  // namespace cr::visit
