// One entry of the cross-promotion catalogue: a plain record filled from one
// flat JSON object by key name, plus the icon downloaded for it at run time.
// The catalogue (`ServerIconAD`) owns the entries for the whole run; icon
// slots read them and call `CallIcon(engine)` on a tap.
#pragma once
#include <memory>
#include <string>

#include "platform/render/Sprite.h"

namespace cr {

class Engine;

struct IconAd {
  int id = 0;
  std::string bundle_id;   // store package name of the promoted app
  std::string image_url;   // carried, not used
  bool active = false;     // whether slots may show the entry
  std::string image_link;  // address of the icon image that is downloaded
  std::string hit_link;    // click-tracking address requested on a tap

  std::shared_ptr<const Texture> myTexture;  // the downloaded icon, a texture of our own
  bool ready = false;                        // myTexture and spriteRunTime exist
  SpriteRef spriteRunTime;                   // whole texture, centre pivot, 100 pixels per unit

  // A new entry from one JSON object text, or nullptr when the text is not a
  // JSON object or one of the six keys holds a value of the wrong type.
  // Other keys are ignored; a missing (or null) key keeps the field's default.
  static std::shared_ptr<IconAd> CreateIconFromJSON(const std::string& jsonString);

  // Opens the promoted app's store page and reports the click to `hit_link`
  // (the engine's live catalogue knows the store host); nothing without one.
  void CallIcon(Engine& e) const;

  // https://<storeHost>/store/apps/details?id=<bundle_id, percent-encoded>
  std::string storePageUrl(const std::string& storeHost) const;
};

// Percent-encodes everything but the unreserved characters A-Z a-z 0-9 - . _ ~
std::string percentEncode(const std::string& text);

// A bare host name with an optional port: letters, digits, '.', '-', and ":port".
bool isPlainHost(const std::string& host);

}  // namespace cr
