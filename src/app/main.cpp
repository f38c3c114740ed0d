// veltro: the configuration tool of the T6 flight controller. No options, no environment: the program finds the
// controller by itself.
#include "app/app_shell.h"

#include <csignal>

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    return runApplication(argc, argv);
}
