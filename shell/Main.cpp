// The process entry on Linux: hands the command line to WinMain.
int main()
{
    return 0;
}
