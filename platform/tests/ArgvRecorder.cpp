// Test helper: writes its working directory and its arguments, one a line, into the file named by
// its first argument, then renames it into place so that the test never reads a half-written file.
#include <cstdio>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string target = argv[1];
    const std::string temp = target + ".part";
    FILE* out = std::fopen(temp.c_str(), "w");
    if (!out)
        return 1;
    char cwd[4096];
    std::fprintf(out, "%s\n", ::getcwd(cwd, sizeof(cwd)) ? cwd : "?");
    for (int i = 0; i < argc; ++i)
        std::fprintf(out, "%s\n", argv[i]);
    std::fclose(out);
    return std::rename(temp.c_str(), target.c_str()) == 0 ? 0 : 1;
}
