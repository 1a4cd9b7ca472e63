#include "app/Program.h"
namespace apex {
int runProgram(int, char**) { return 0; }
}  // namespace apex
