// pasdeps: the window that shows which Pascal units use which.
#include "ui/window/WindowProgram.h"

int main(int argc, char** argv) { return pasdeps::RunWindowProgram(argc, argv); }
