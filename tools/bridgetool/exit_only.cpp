// A program that only exits: the least a start of a program costs.
int main() { return 0; }
