/*
 * Hands the command line to the application object and returns its result as the exit code.
 */
#include "app/Application.h"

int main(int argc, char** argv) {
    Application app;
    return app.Run(argc, argv);
}
