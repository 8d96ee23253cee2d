/*
 * Passes the command line to ApplicationMain, whose result becomes the exit code.
 */
#include "app/ApplicationMain.h"

int main(int argc, char** argv) { return ApplicationMain::main(argc, argv); }
