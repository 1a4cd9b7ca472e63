#pragma once
// Small pieces the engagement pages share: the pop-up's drop-in, stored
// "true"/"false" switches and button interactivity.
#include <string>
#include <string_view>

#include "game/ads/FrameworkServices.h"
#include "platform/core/Engine.h"

namespace apex {

// Puts the pop-up at its place and lets it drop in from y = 1000 (0.4 s, spring).
void DropPopUpIn(engine::Engine& e, engine::GameObject* popUp);
// The stored string `key` equals "true" (a missing key reads as "false").
bool StoredTrue(engine::Engine& e, std::string_view key);
// What `dump state` shows of a stored key: its text, or "(none)".
std::string StoredText(engine::Engine& e, std::string_view key);
// The Button on the object, made (non-)interactive; nothing when there is none.
void SetInteractable(engine::GameObject* button, bool on);
bool IsInteractable(engine::GameObject* button);
// Stores `key` = "true" and, only when it was not yet, promises `coins`
// (when above 0) through the orchestrator's delayed payment: both in one save,
// so a quit during the wait neither loses the coins nor lets them be paid again.
void MarkAndPayOnce(engine::Engine& e, const std::string& key, int coins, RewardDescType desc);
// Opens a link through the desktop's link opener (logged when there is none).
void OpenLink(engine::Engine& e, std::string_view url);

}  // namespace apex
