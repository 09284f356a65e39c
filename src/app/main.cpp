#include <cstdio>

int main() {
    std::puts("Tolvex: the main window is not built yet.");
    return 0;
}
