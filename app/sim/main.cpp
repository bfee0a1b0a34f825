#include <cstdio>

// Headless entry point. The deal demo lands with the card rules.
int main() {
    std::puts("poker-sim: nothing to play yet.");
    return 0;
}
