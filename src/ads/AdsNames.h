// The names the workshop scene gives to the rewarded-video buttons' objects
// the ads' code finds, spelt exactly as the scene spells them. A button's name
// is also its preference key (1 once its video was watched): one named
// "LockBg<n>" has the object of that name destroyed when it is unlocked, one
// named "VideoAdBtn<n>" has "RewardedVideoButton<n>" hidden.
#pragma once

namespace cr::names {

inline constexpr char kVideoMark[] = "Video";  // a button's video mark (its child)
inline constexpr char kLockPrefix[] = "LockBg";
inline constexpr char kVideoButtonPrefix[] = "VideoAdBtn";
inline constexpr char kRewardedButtonPrefix[] = "RewardedVideoButton";

}  // namespace cr::names
