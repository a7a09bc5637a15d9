// The names scenes give to the objects and sounds that several folders use:
// the shared drop hint, the drag and tap sounds, the scraper's sound, the
// thank-you voice and the customer's cheer, and the mixing spoon. They are content names, spelt exactly as the scenes spell
// them ("Ice scapper" included); code names them only through these.
#pragma once

namespace cr::names {

inline constexpr char kIndicator[] = "Indicator";  // the drop hint of a carried piece
inline constexpr char kDragSound[] = "DragSound";  // played when a piece is picked up
inline constexpr char kClickSound[] = "Click";     // a button's tap
inline constexpr char kThankYouSound[] = "CuteThankYou";
inline constexpr char kIceScraperSound[] = "Ice scapper";  // stirring and scraping
inline constexpr char kCheerSound[] = "wohoo";             // the customer's cheer (order and eating)
inline constexpr char kSpoon[] = "Spoon";                  // the mixing spoon (the scraper shares its drag)

}  // namespace cr::names
