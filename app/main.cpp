#include <cstdio>

int main() {
    std::printf("Tonequill %s\n", TQ_VERSION);
    return 0;
}
