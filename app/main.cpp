/*
 * Hands the arguments to the command line when they ask for it, otherwise to the window.
 */
#include "Application.h"
#include "cli/CommandLine.h"
#include "cli/CommandOptions.h"

int main(int argc, char** argv)
{
    if (rq::wantsCommandLine(argc, argv))
        return rq::commandLineMain(argc, argv, rq::systemCommandLine);
    return rq::applicationMain(argc, argv, rq::systemServices);
}
