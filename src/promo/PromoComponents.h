// Cross-promotion icons: the catalogue of the studio's other apps fetched once
// per run with its icons downloaded into run-time sprites (ServerIconAD,
// IconAd), the icon slots that show one entry each once it is ready and open
// its store page on a tap (IconAdSlot), and the holder that fits icons to the
// camera's left edge (ScaleIcons).
//
// Talks to: the engine's HTTP client, connectivity and URL opener; the UI
// image and button of each slot. The main menu (src/menus) shows and hides the
// icon canvases that live under the catalogue's persistent object.
#pragma once

namespace cr {

class ComponentRegistry;

void registerPromoComponents(ComponentRegistry& r);

}  // namespace cr
