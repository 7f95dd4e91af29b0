// A program that only exits, linked as the compiler links by default: the
// start of a program that does nothing, against which the start of a
// program of the suite is measured.
int main() { return 0; }
