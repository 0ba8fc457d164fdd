/*
 * Passes the command line to the application object and returns its result.
 */
#include "DayledgerApp.h"

int main(int argc, char** argv) {
    CDayledgerApp app;
    return app.Run(argc, argv);
}
