// An empty program linked with one library only: with --no-as-needed its dependencies are that
// library's link line, which the display-free link check in tests/CMakeLists.txt reads.
int main() { return 0; }
