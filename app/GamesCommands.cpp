// The driver's commands for the local game services: how the player answers
// a sign-in (the prompt itself has buttons: Btn_SignIn, Btn_SignInLater), and signing out.
#include "app/Commands.h"
#include "platform/core/Engine.h"
#include "platform/services/games/GamesService.h"

namespace apex {
namespace {

using engine::games::GamesService;

// Each row looks the service up anew when it is called and returns a message, before touching
// anything, if the run has none. Recorder writes games answer and games player lines at the head
// of a recording, so a change to either command or its words must be made there too.
const CommandRows gamesRows{{
    {"games answer", {Arg::choice("ANSWER", {"accept", "decline", "ask"})},
     "how the player answers the game services' sign-in from now on: at once, or on the prompt (headless: accept)",
     [](CommandCall& c) -> std::string {
         GamesService* games = GamesService::of(c.engine());
         if (!games) return "games answer: this run has no game services";
         using engine::games::SignInAnswer;
         const std::string& a = c.text(0);
         // Ask needs no test of its own: it is the only other word the argument's choices list.
         games->signInAnswer = a == "accept" ? SignInAnswer::Accept : a == "decline" ? SignInAnswer::Decline : SignInAnswer::Ask;
         return "";
     }},
    {"games player", {Arg::text("NAME")}, "the name the player signs in under on a save that has none yet (headless: Player)",
     [](CommandCall& c) -> std::string {
         GamesService* games = GamesService::of(c.engine());
         if (!games) return "games player: this run has no game services";
         // Cuts the name to its first 24 bytes; a shorter one is kept whole.
         games->displayName = c.text(0).substr(0, 24);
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
