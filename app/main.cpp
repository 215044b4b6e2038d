#include "app/entry/EntryPoint.h"
#include "app/entry/RunApplication.h"

#include <clocale>

int main(int argc, char** argv)
{
    // Takes the user's locale for everything but numbers, which stay "C" so that decimals use '.'.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    std::vector<std::string> args(argv + 1, argv + argc);
    return HearthlingMain(argv[0], args, RunApplication);
}
