/*
 * Starts the program on the desktop platform and returns its exit status.
 */
#include "app/application.h"

int main(int argc, char** argv) {
    return app::main(argc, argv, app::DesktopPlatform());
}
