/* Keeps a brick-breaking game in play for tools/measure-cpu.sh: reads a band
 * of the game's window above the paddle some 50 times a second, finds the
 * ball there by its colour, and moves the pointer by as much as the paddle
 * (found on its row by its colour) stands off where the ball will come down.
 * Moving by the difference serves a paddle that follows the pointer's
 * position as well as one that follows its motion. At the end it prints how
 * many of its looks found the paddle on its row, and the longest time it
 * went unseen, the sign that the game was in play throughout (some power-ups
 * hide the paddle or change its colour for a moment; a game that ended
 * shows none), and how long the ball lay still from its start, until a look
 * found it moved or gone: served as the follower starts, it leaves the
 * paddle at once; a serve that was not taken leaves it lying there until a
 * later press:
 *
 *   looks=<n> in_play=<n> ball_seen=<n> longest_unseen_ms=<n> rest_ms=<n>
 *
 *   ball-follower seconds window band_top band_bottom field_left field_right
 *                 paddle_row ball_colour paddle_colour
 *
 * Rows and columns are the window's; the field's sides bound the ball's
 * middle. The colours are the kinds below ("cyan", "light", "gold"). The
 * window is read through shared memory where the server offers it, to cost
 * the X server little.
 *
 * Built by tools/measure-cpu.sh: cc -O2 ball-follower.c -lXext -lX11
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <unistd.h>

enum { kLookMicroseconds = 20000 };
/* How far from the lowest ball pixel the rest of the ball may lie. */
static const int kBallReach = 24;
/* A run this long on the paddle's row is the paddle. */
static const int kPaddleRun = 8;
/* The paddle meets the ball this far to either side of its middle, by
 * turns, so that the ball does not settle into one path. */
static const int kHitOffset = 6;
/* A ball whose middle moves this many rows between two looks has left the
 * paddle (one lying on it may seem to move by a row as the paddle goes). */
static const int kFlightRows = 2;

typedef int (*ColourTest)(unsigned r, unsigned g, unsigned b);

/* The measured game's ball and paddle: bright cyan. */
static int IsCyan(unsigned r, unsigned g, unsigned b)
{
    (void)r;
    return g > 200 && b > 225;
}
/* The peer's ball: its near-white highlight. */
static int IsLight(unsigned r, unsigned g, unsigned b)
{
    return r >= 180 && g >= 180 && b >= 180;
}
/* The peer's paddle: its gold middle. */
static int IsGold(unsigned r, unsigned g, unsigned b)
{
    return r > 190 && g > 170 && b < 130;
}

static ColourTest TestNamed(const char* name)
{
    if (strcmp(name, "cyan") == 0)
        return IsCyan;
    if (strcmp(name, "light") == 0)
        return IsLight;
    if (strcmp(name, "gold") == 0)
        return IsGold;
    fprintf(stderr, "ball-follower: no colour %s\n", name);
    exit(2);
}

static double Now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

static int Matches(XImage* image, int x, int y, ColourTest test)
{
    unsigned long pixel;
    if (image->bits_per_pixel == 32)
        pixel = ((const unsigned int*)(image->data + (long)y * image->bytes_per_line))[x];
    else
        pixel = XGetPixel(image, x, y);
    return test((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

/* The middle of the ball nearest the paddle, in band coordinates, looked
 * for between the columns left and right; 0 when none shows. */
static int FindBall(XImage* band, ColourTest test, int left, int right, int* ballX, int* ballY)
{
    int lowestX = -1, lowestY = -1;
    if (left < 0)
        left = 0;
    if (right > band->width)
        right = band->width;
    for (int y = band->height - 1; y >= 0 && lowestY < 0; --y) {
        for (int x = left; x < right; ++x) {
            if (Matches(band, x, y, test)) {
                lowestX = x;
                lowestY = y;
                break;
            }
        }
    }
    if (lowestY < 0)
        return 0;
    long sumX = 0, sumY = 0, count = 0;
    for (int y = lowestY; y >= 0 && y > lowestY - kBallReach; --y) {
        for (int x = lowestX - kBallReach; x <= lowestX + kBallReach; ++x) {
            if (x >= left && x < right && Matches(band, x, y, test)) {
                sumX += x;
                sumY += y;
                ++count;
            }
        }
    }
    *ballX = (int)(sumX / count);
    *ballY = (int)(sumY / count);
    return 1;
}

/* The middle of the longest run of the paddle's colour between the field's
 * sides; 0 when no run is long enough to be the paddle. */
static int FindPaddle(XImage* row, ColourTest test, int left, int right, int* middle)
{
    int run = 0, longest = 0;
    if (left < 0)
        left = 0;
    if (right > row->width)
        right = row->width;
    for (int x = left; x < right; ++x) {
        run = Matches(row, x, 0, test) ? run + 1 : 0;
        if (run > longest) {
            longest = run;
            *middle = x - run / 2;
        }
    }
    return longest >= kPaddleRun;
}

/* Where a ball now at x, moving dx across for every row down, meets the
 * paddle's row: mirrored at the field's sides. */
static int LandingX(double x, double dxPerRow, int rowsLeft, int left, int right)
{
    double landing = x + dxPerRow * rowsLeft;
    const double width = right - left;
    if (width <= 0)
        return (int)x;
    double offset = landing - left;
    double period = 2 * width;
    offset -= period * (long)(offset / period);
    if (offset < 0)
        offset += period;
    if (offset > width)
        offset = period - offset;
    return left + (int)offset;
}

typedef struct {
    Display* display;
    XImage* image;
    XShmSegmentInfo shm;
    int shared;
} Grabber;

static int gXErrors = 0;

static int CountErrors(Display* display, XErrorEvent* error)
{
    (void)display;
    (void)error;
    ++gXErrors;
    return 0;
}

/* Shared memory where the server offers it and takes it; plain requests
 * otherwise. */
static void StartGrabber(Grabber* g, Display* display, Window window, int width, int height)
{
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    g->display = display;
    g->image = NULL;
    g->shared = XShmQueryExtension(display);
    if (!g->shared)
        return;
    g->image = XShmCreateImage(display, attributes.visual, attributes.depth, ZPixmap, NULL, &g->shm,
                               width, height);
    g->shm.shmid =
        shmget(IPC_PRIVATE, g->image->bytes_per_line * g->image->height, IPC_CREAT | 0600);
    g->shm.shmaddr = g->image->data = shmat(g->shm.shmid, NULL, 0);
    g->shm.readOnly = False;
    const int errorsBefore = gXErrors;
    XShmAttach(display, &g->shm);
    XSync(display, False);
    shmctl(g->shm.shmid, IPC_RMID, NULL);
    if (gXErrors != errorsBefore) {
        shmdt(g->shm.shmaddr);
        g->image->data = NULL;
        XDestroyImage(g->image);
        g->image = NULL;
        g->shared = 0;
    }
}

static XImage* Grab(Grabber* g, Window window, int x, int y, int width, int height)
{
    if (g->shared)
        return XShmGetImage(g->display, window, g->image, x, y, AllPlanes) ? g->image : NULL;
    if (g->image)
        XDestroyImage(g->image);
    g->image = XGetImage(g->display, window, x, y, width, height, AllPlanes, ZPixmap);
    return g->image;
}

int main(int argc, char** argv)
{
    if (argc != 10) {
        fprintf(stderr,
                "usage: ball-follower seconds window band_top band_bottom field_left field_right "
                "paddle_row ball_colour paddle_colour\n");
        return 2;
    }
    const double seconds = atof(argv[1]);
    const Window window = (Window)strtoul(argv[2], NULL, 0);
    const int bandTop = atoi(argv[3]), bandBottom = atoi(argv[4]);
    const int fieldLeft = atoi(argv[5]), fieldRight = atoi(argv[6]);
    const int paddleRow = atoi(argv[7]);
    const ColourTest ball = TestNamed(argv[8]), paddle = TestNamed(argv[9]);

    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "ball-follower: cannot open the display\n");
        return 1;
    }
    /* An error (the window gone while the game changes screens) is not fatal:
     * that look finds nothing. */
    XSetErrorHandler(CountErrors);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) {
        fprintf(stderr, "ball-follower: no window %s\n", argv[2]);
        return 1;
    }
    const int width = attributes.width;
    Grabber bandGrabber = {0}, rowGrabber = {0};
    StartGrabber(&bandGrabber, display, window, width, bandBottom - bandTop);
    StartGrabber(&rowGrabber, display, window, width, 1);

    long looks = 0, inPlay = 0, seen = 0;
    const double start = Now();
    double lastPaddleSeen = start, longestUnseen = 0, rest = -1;
    int lastX = -1, lastY = -1, hitSide = 1, falling = 0;
    const double end = start + seconds;
    while (Now() < end) {
        ++looks;
        XImage* row = Grab(&rowGrabber, window, 0, paddleRow, width, 1);
        int paddleX = 0;
        const int paddleShown = row && FindPaddle(row, paddle, fieldLeft, fieldRight, &paddleX);
        inPlay += paddleShown;
        const double now = Now();
        if (paddleShown)
            lastPaddleSeen = now;
        else if (now - lastPaddleSeen > longestUnseen)
            longestUnseen = now - lastPaddleSeen;
        XImage* band = Grab(&bandGrabber, window, 0, bandTop, width, bandBottom - bandTop);
        int x, y;
        const int found = band && FindBall(band, ball, fieldLeft - kBallReach / 2,
                                           fieldRight + kBallReach / 2, &x, &y);
        if (rest < 0 && (!found || (lastY >= 0 && abs(y - lastY) >= kFlightRows)))
            rest = now - start;
        if (found) {
            ++seen;
            /* Under the ball while it rises, where it will land while it falls. */
            int target = x;
            if (lastY >= 0 && y > lastY) {
                falling = 1;
                const double dxPerRow = (double)(x - lastX) / (y - lastY);
                const int rowsLeft = paddleRow - (bandTop + y);
                target =
                    LandingX(x, dxPerRow, rowsLeft, fieldLeft, fieldRight) + hitSide * kHitOffset;
            } else if (lastY >= 0 && y < lastY && falling) {
                falling = 0;
                hitSide = -hitSide; /* it went up again: the next meeting takes the other side */
            }
            if (paddleShown) {
                XWarpPointer(display, None, None, 0, 0, 0, 0, target - paddleX, 0);
                XFlush(display);
            }
            lastX = x;
            lastY = y;
        } else {
            lastY = -1;
        }
        usleep(kLookMicroseconds);
    }
    if (rest < 0)
        rest = Now() - start;
    printf("looks=%ld in_play=%ld ball_seen=%ld longest_unseen_ms=%.0f rest_ms=%.0f\n", looks,
           inPlay, seen, longestUnseen * 1000, rest * 1000);
    XCloseDisplay(display);
    return 0;
}
