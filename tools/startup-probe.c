/* Times a program's start-up on an X display: starts the program, watches the
 * screen every few milliseconds for the given number of seconds, then stops
 * the program and prints two times in milliseconds from the start:
 *
 *   first=<ms> settled=<ms>
 *
 * "first" is the first frame that is not black; "settled" is the first frame
 * that looks like the screen at the end of the watch: its coarse thumbnail is
 * nearer to the last one than a third of the way from the first frame's (so a
 * loading screen does not count, and an animated menu still does).
 * Only the top left 800 x 600 of the screen is watched (the most of a window
 * of that size anywhere on a 1024 x 768 display), to keep the watching cheap.
 *
 *   startup-probe seconds program [arguments...]     (DISPLAY as usual)
 *
 * Built by tools/measure-cpu.sh: cc -O2 startup-probe.c -lX11
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kColumns = 32, kRows = 24, kMaxSamples = 4096, kIntervalMicroseconds = 4000 };
/* Mean difference per thumbnail cell and channel that always counts as alike. */
static const double kAlike = 2.0;
static const int kWatchedWidth = 800, kWatchedHeight = 600;
/* Mean brightness above which a frame is not black. */
static const double kNotBlack = 4.0;

typedef struct {
    long ms;
    unsigned char cell[kRows][kColumns][3];
} Sample;

static long ElapsedMs(const struct timespec* start)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start->tv_sec) * 1000L + (now.tv_nsec - start->tv_nsec) / 1000000L;
}

static void TakeThumbnail(XImage* image, int width, int height, Sample* sample)
{
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            long sum[3] = {0, 0, 0};
            long count = 0;
            int y0 = row * height / kRows, y1 = (row + 1) * height / kRows;
            int x0 = column * width / kColumns, x1 = (column + 1) * width / kColumns;
            for (int y = y0; y < y1; y += 2)
                for (int x = x0; x < x1; x += 2) {
                    unsigned long pixel = XGetPixel(image, x, y);
                    sum[0] += (pixel >> 16) & 0xFF;
                    sum[1] += (pixel >> 8) & 0xFF;
                    sum[2] += pixel & 0xFF;
                    ++count;
                }
            for (int c = 0; c < 3; ++c)
                sample->cell[row][column][c] = (unsigned char)(count ? sum[c] / count : 0);
        }
}

static double Brightness(const Sample* s)
{
    double sum = 0;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            for (int c = 0; c < 3; ++c)
                sum += s->cell[row][column][c];
    return sum / (kRows * kColumns * 3);
}

static double Difference(const Sample* a, const Sample* b)
{
    double sum = 0;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            for (int c = 0; c < 3; ++c)
                sum += abs((int)a->cell[row][column][c] - (int)b->cell[row][column][c]);
    return sum / (kRows * kColumns * 3);
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: startup-probe seconds program [arguments...]\n");
        return 2;
    }
    const long watchMs = (long)(atof(argv[1]) * 1000);
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "startup-probe: cannot open the display\n");
        return 1;
    }
    Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    const int width = attributes.width < kWatchedWidth ? attributes.width : kWatchedWidth;
    const int height = attributes.height < kWatchedHeight ? attributes.height : kWatchedHeight;
    Sample* samples = calloc(kMaxSamples, sizeof(Sample));
    if (!samples)
        return 1;

    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t child = fork();
    if (child == 0) {
        /* The program's own messages would mix with the figures. */
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    int count = 0;
    while (count < kMaxSamples && ElapsedMs(&start) < watchMs) {
        XImage* image = XGetImage(display, root, 0, 0, width, height, AllPlanes, ZPixmap);
        long ms = ElapsedMs(&start);
        if (image) {
            samples[count].ms = ms;
            TakeThumbnail(image, width, height, &samples[count]);
            ++count;
            XDestroyImage(image);
        }
        usleep(kIntervalMicroseconds);
    }
    kill(child, SIGTERM);
    waitpid(child, NULL, 0);
    if (count == 0)
        return 1;

    const Sample* last = &samples[count - 1];
    int first = -1;
    for (int i = 0; i < count && first < 0; ++i)
        if (Brightness(&samples[i]) > kNotBlack)
            first = i;
    long settled = -1;
    if (first >= 0) {
        double alike = Difference(&samples[first], last) / 3;
        if (alike < kAlike)
            alike = kAlike;
        for (int i = first; i < count && settled < 0; ++i)
            if (Difference(&samples[i], last) < alike)
                settled = samples[i].ms;
    }
    printf("first=%ld settled=%ld\n", first >= 0 ? samples[first].ms : -1L, settled);
    free(samples);
    XCloseDisplay(display);
    return 0;
}
