/*
 * Passes the command line to runProgram, whose result becomes the exit status.
 */
#include "app/Program.h"

int main(int argc, char** argv) { return apex::runProgram(argc, argv); }
