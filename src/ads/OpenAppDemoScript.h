// The scene side of the self-contained app-open ad: when its scene starts it
// asks AppOpenAdManager to load an ad (every start, even with one held), and
// its ShowOpenAppAd hook shows the held ad if it has not expired.
#pragma once
#include "platform/content/Schema.h"

namespace cr {

class OpenAppDemoScript : public Component {
 public:
  void ShowOpenAppAd();

  void start() override;
  static void describe(Schema<OpenAppDemoScript>& s);
};

}  // namespace cr
