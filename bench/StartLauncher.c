/* Starts one program and reports what its start cost, for the start-up and window benchmarks. A small process
 * of its own starts the program with posix_spawn, so the program is charged for nothing of the
 * benchmark's address space, and every program is started and counted the same way.
 *
 *   startup_bench_launcher [--driven] [--errors=FILE] PROGRAM [ARGUMENT...]
 *
 * PROGRAM runs in the launcher's folder with its environment, its standard output going nowhere
 * and its standard error to FILE (the launcher's own without --errors). With --driven it is given
 * a control channel as its first argument (--driver-fd=N); the channel is closed as soon as the
 * program says it waits for input for the first time ("ready <clock>"), which ends the program
 * there. The program's processor time is that of the reaped child, user and system, from its start
 * to its end. One line goes to standard output:
 *
 *   <processor microseconds> <exit code, or 128 + signal> <real microseconds> <clock> <peak kB>
 *
 * where the real time runs from the start to the first wait (--driven) or to the end, clock is
 * the program's clock at its first wait (-1 without --driven), and peak kB the program's peak
 * resident memory. Exit code 1, and no line, when the
 * program could not be started or its first wait was not seen; 2 for a wrong command line. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static long long MicrosecondsNow(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}

static long long Microseconds(struct timeval time)
{
    return (long long)time.tv_sec * 1000000 + time.tv_usec;
}

/* Reads from the channel until its first line is complete; that line's clock, or -1 when the
 * channel ended first or the line is not the greeting. */
static long long ReadGreeting(int channel)
{
    char line[128];
    size_t used = 0;
    while (used + 1 < sizeof line) {
        const ssize_t got = read(channel, line + used, sizeof line - 1 - used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return -1;
        used += (size_t)got;
        line[used] = '\0';
        const char* end = strchr(line, '\n');
        if (end == NULL)
            continue;
        long long clock = -1;
        return sscanf(line, "ready %lld", &clock) == 1 ? clock : -1;
    }
    return -1;
}

int main(int argc, char** argv)
{
    int first = 1;
    int driven = 0;
    const char* errors = NULL;
    for (; first < argc && strncmp(argv[first], "--", 2) == 0; ++first) {
        if (strcmp(argv[first], "--driven") == 0)
            driven = 1;
        else if (strncmp(argv[first], "--errors=", 9) == 0)
            errors = argv[first] + 9;
        else
            break;
    }
    if (first >= argc || strncmp(argv[first], "--", 2) == 0) {
        fputs("usage: startup_bench_launcher [--driven] [--errors=FILE] PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }

    /* The child's end of the channel keeps its number across the spawn; the launcher's end is
     * closed in the child. */
    int ends[2] = { -1, -1 };
    char channelArgument[32] = "";
    if (driven) {
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0 || fcntl(ends[0], F_SETFD, FD_CLOEXEC) != 0) {
            perror("startup_bench_launcher: socketpair");
            return 1;
        }
        snprintf(channelArgument, sizeof channelArgument, "--driver-fd=%d", ends[1]);
    }
    char** arguments = calloc((size_t)(argc - first + 2), sizeof *arguments);
    if (arguments == NULL)
        return 1;
    int count = 0;
    arguments[count++] = argv[first];
    if (driven)
        arguments[count++] = channelArgument;
    for (int i = first + 1; i < argc; ++i)
        arguments[count++] = argv[i];
    arguments[count] = NULL;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (errors != NULL)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const long long started = MicrosecondsNow();
    pid_t child = -1;
    const int spawnError = posix_spawn(&child, argv[first], &actions, NULL, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    free(arguments);
    if (driven)
        close(ends[1]);
    if (spawnError != 0) {
        fprintf(stderr, "startup_bench_launcher: cannot start %s: %s\n", argv[first], strerror(spawnError));
        return 1;
    }

    long long clock = -1;
    long long realMicroseconds = 0;
    if (driven) {
        clock = ReadGreeting(ends[0]);
        realMicroseconds = MicrosecondsNow() - started;
        close(ends[0]);
    }
    int status = 0;
    struct rusage usage;
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            perror("startup_bench_launcher: wait4");
            return 1;
        }
    }
    if (!driven)
        realMicroseconds = MicrosecondsNow() - started;
    if (driven && clock < 0) {
        fprintf(stderr, "startup_bench_launcher: %s ended before its first wait\n", argv[first]);
        return 1;
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 255;
    printf("%lld %d %lld %lld %ld\n", Microseconds(usage.ru_utime) + Microseconds(usage.ru_stime), code, realMicroseconds, clock,
        usage.ru_maxrss);
    return 0;
}
