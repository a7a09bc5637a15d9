/*
 * Builds the game's ad request, its non-personalised flag set as an extra.
 */
#include "ads/AdConsent.h"

namespace cr {

adsdk::AdRequest childAdRequest() {
  adsdk::AdRequest request;
  request.extras["npa"] = "1";
  return request;
}

}  // namespace cr
