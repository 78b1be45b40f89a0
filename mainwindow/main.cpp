// Twinsift: finds duplicate files on the selected drives.
#include "mainwindow/program.h"

int main(int argc, char** argv) {
    return runProgram(argc, argv);
}
