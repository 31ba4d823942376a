#include <cstdio>

int main() {
    std::fputs("rushfield: not yet playable\n", stderr);
    return 1;
}
