// The driver's commands for the local game services: how the player answers
// a sign-in prompt, and signing out.
#include "app/Commands.h"
#include "platform/core/Engine.h"
#include "platform/services/games/GamesService.h"

namespace apex {
namespace {

using engine::games::GamesService;

const CommandRows gamesRows{{
    {"games answer", {Arg::choice("ANSWER", {"accept", "decline"})},
     "how the player answers the game services' sign-in prompt from now on (accept at start)",
     [](CommandCall& c) -> std::string {
         GamesService* games = GamesService::of(c.engine());
         if (!games) return "games answer: this run has no game services";
         games->signInAnswer = c.text(0) == "accept" ? engine::games::SignInAnswer::Accept : engine::games::SignInAnswer::Decline;
         return "";
     }},
    {"games sign-out", {}, "sign the player out of the game services (the next silent sign-in fails)",
     [](CommandCall& c) -> std::string {
         GamesService* games = GamesService::of(c.engine());
         if (!games) return "games sign-out: this run has no game services";
         games->signOut();
         return "";
     }},
}};

}  // namespace
}  // namespace apex
