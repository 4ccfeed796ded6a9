// Uses the installed library: prints the name of a status value.
#include <ssmodel.h>

#include <cstdio>
#include <cstring>

int main() {
    const char* name = SSStatusName(SSR_NULL_ARG_ERR);
    std::printf("%s\n", name);
    return std::strcmp(name, "SSR_NULL_ARG") == 0 ? 0 : 1;
}
