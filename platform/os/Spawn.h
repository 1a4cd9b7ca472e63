#pragma once
// Starting a desktop helper program: an argument vector through posix_spawnp
// (never a shell, so no argument can run a command), the child reaped off the
// main thread.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

bool spawnDetached(const std::vector<std::string>& argv);
// An executable of that name is in one of PATH's folders.
bool onPath(std::string_view program);

}  // namespace engine
