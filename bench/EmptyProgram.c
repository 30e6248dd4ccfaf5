/* A C program that does nothing: the start-up benchmark's floor for the cost of starting a process. */
int main(void)
{
    return 0;
}
