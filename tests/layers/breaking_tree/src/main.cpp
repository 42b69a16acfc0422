// Does nothing and exits with 0, which main returns implicitly.
int main() {}
