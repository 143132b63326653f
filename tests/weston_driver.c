/* A weston module that plays the user for the Wayland test: a seat with a pointer and a
 * keyboard, driven by lines written to the FIFO named by WESTON_DRIVER_FIFO. Every command
 * appends one answer line, "N ..." for the command's number N, to the file WESTON_DRIVER_REPLY.
 *
 *   N use PID          from now on "the window" is the first desktop window of process PID
 *   N window           the window: its geometry, states, app id and title, or "none"
 *   N click X Y        a left click at X,Y of the window's geometry (a title-bar click too)
 *   N double-click X Y two clicks in a row
 *   N move X Y         the pointer to X,Y of the window's geometry, buttons as they are
 *   N press, release   the left button, where the pointer is (a drag between them)
 *   N key CODE         a press and release of the evdev key CODE
 *   N close            the compositor asks the window to close, as a task bar does
 *   N content FILE     the window's whole surface as a binary PPM in FILE (needs pixman)
 *
 * A press waits, and its answer with it, until the pointer's focus is the window: weston 16 finds
 * the view under a moved pointer only at its next repaint, and a press without a focus ends it.
 */
#define _GNU_SOURCE
#include <libweston/version.h>
#if WESTON_VERSION_MAJOR >= 11
#include <libweston/desktop.h>
#else
#include <libweston-desktop/libweston-desktop.h>
#endif
#include <libweston/libweston.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

/* Exported by libweston for its input backends, declared only in its private headers; weston 12
 * gave the pointer's place a type of its own and weston 16 made each input an event. */
void weston_seat_init(struct weston_seat *seat, struct weston_compositor *compositor,
                      const char *seat_name);
int weston_seat_init_pointer(struct weston_seat *seat);
int weston_seat_init_keyboard(struct weston_seat *seat, struct xkb_keymap *keymap);
void notify_pointer_frame(struct weston_seat *seat);
#if WESTON_VERSION_MAJOR >= 16
void notify_motion(const struct weston_pointer_motion_event *event);
void notify_button(const struct weston_pointer_button_event *event);
void notify_key(const struct weston_key_event *event);
#else
#if WESTON_VERSION_MAJOR >= 12
void notify_motion_absolute(struct weston_seat *seat, const struct timespec *time,
                            struct weston_coord_global position);
#else
void notify_motion_absolute(struct weston_seat *seat, const struct timespec *time, double x,
                            double y);
#endif
void notify_button(struct weston_seat *seat, const struct timespec *time, int32_t button,
                   enum wl_pointer_button_state state);
void notify_key(struct weston_seat *seat, const struct timespec *time, uint32_t key,
                enum wl_keyboard_key_state state, enum weston_key_state_update update_state);
#endif

enum
{
    button_left = 0x110
}; /* BTN_LEFT */

struct driver
{
    struct weston_compositor *compositor;
    struct weston_seat seat;
    int fifo;
    char pending[4096];
    size_t pending_length;
    FILE *reply;
    pid_t pid;
    /* The presses waiting for the pointer's focus: of command `pending_number`, `pending_clicks`
     * clicks or, when it is 0, one press of the button. */
    struct wl_event_source *timer;
    long pending_number;
    int pending_clicks;
    int pending_tries;
};

static pid_t client_pid(struct weston_surface *surface)
{
    pid_t pid = 0;
    if (surface->resource)
        wl_client_get_credentials(wl_resource_get_client(surface->resource), &pid, NULL, NULL);
    return pid;
}

static struct weston_view *window_view(struct driver *driver,
                                       struct weston_desktop_surface **window)
{
    struct weston_view *view;
    wl_list_for_each(view, &driver->compositor->view_list, link)
    {
        struct weston_desktop_surface *surface = weston_surface_get_desktop_surface(view->surface);
        /* A window that has just closed may linger in the list while the shell fades it out. */
        if (surface && weston_surface_is_mapped(view->surface) &&
            client_pid(view->surface) == driver->pid) {
            *window = surface;
            return view;
        }
    }
    return NULL;
}

static void answer_window(struct driver *driver, long number)
{
    struct weston_desktop_surface *window = NULL;
    struct weston_view *view = window_view(driver, &window);
    if (!view) {
        fprintf(driver->reply, "%ld none\n", number);
        return;
    }
    const struct weston_geometry geometry = weston_desktop_surface_get_geometry(window);
    const char *app_id = weston_desktop_surface_get_app_id(window);
    fprintf(driver->reply,
            "%ld geometry=%dx%d surface=%dx%d activated=%d maximized=%d fullscreen=%d app_id=%s "
            "title=%s\n",
            number, geometry.width, geometry.height, view->surface->width, view->surface->height,
            weston_desktop_surface_get_activated(window),
            weston_desktop_surface_get_maximized(window),
            weston_desktop_surface_get_fullscreen(window), app_id ? app_id : "",
            weston_desktop_surface_get_title(window));
}

static void button(struct driver *driver, enum wl_pointer_button_state state)
{
    struct timespec now;
    weston_compositor_get_time(&now);
#if WESTON_VERSION_MAJOR >= 16
    struct weston_pointer_button_event event;
    weston_pointer_button_event_init(&event, &now, &driver->seat, button_left, state);
    notify_button(&event);
#else
    notify_button(&driver->seat, &now, button_left, state);
#endif
    notify_pointer_frame(&driver->seat);
}

static void press_key(struct driver *driver, uint32_t key, enum wl_keyboard_key_state state)
{
    struct timespec now;
    weston_compositor_get_time(&now);
#if WESTON_VERSION_MAJOR >= 16
    struct weston_key_event event;
    weston_key_event_init(&event, &now, &driver->seat, key, state, STATE_UPDATE_AUTOMATIC);
    notify_key(&event);
#else
    notify_key(&driver->seat, &now, key, state, STATE_UPDATE_AUTOMATIC);
#endif
}

/* Moves the pointer to X,Y of the window's geometry. */
static int point_at(struct driver *driver, double x, double y)
{
    struct weston_desktop_surface *window = NULL;
    struct weston_view *view = window_view(driver, &window);
    if (!view)
        return -1;
    const struct weston_geometry geometry = weston_desktop_surface_get_geometry(window);
    struct timespec now;
    weston_compositor_get_time(&now);
#if WESTON_VERSION_MAJOR >= 12
    const struct weston_coord_global position = weston_coord_surface_to_global(
        view, weston_coord_surface(geometry.x + x, geometry.y + y, view->surface));
#if WESTON_VERSION_MAJOR >= 16
    struct weston_pointer_motion_event event;
    weston_pointer_motion_event_init(&event, &now, &driver->seat, WESTON_POINTER_MOTION_ABS,
                                     &position, NULL, NULL);
    notify_motion(&event);
#else
    notify_motion_absolute(&driver->seat, &now, position);
#endif
#else
    float global_x, global_y;
    weston_view_to_global_float(view, (float)(geometry.x + x), (float)(geometry.y + y), &global_x,
                                &global_y);
    notify_motion_absolute(&driver->seat, &now, global_x, global_y);
#endif
    notify_pointer_frame(&driver->seat);
    return 0;
}

enum
{
    focus_wait_ms = 5,
    focus_tries = 400
};

/* Presses once the pointer's focus is the window, and answers the command. */
static int press_when_focused(void *data)
{
    struct driver *driver = data;
    struct weston_desktop_surface *window = NULL;
    struct weston_view *view = window_view(driver, &window);
    struct weston_pointer *pointer = weston_seat_get_pointer(&driver->seat);
    if (view && pointer->focus != view && ++driver->pending_tries < focus_tries) {
        weston_compositor_schedule_repaint(driver->compositor);
        wl_event_source_timer_update(driver->timer, focus_wait_ms);
        return 0;
    }
    int result = -1;
    if (view && pointer->focus == view) {
        if (driver->pending_clicks == 0)
            button(driver, WL_POINTER_BUTTON_STATE_PRESSED);
        for (int click = 0; click < driver->pending_clicks; ++click) {
            button(driver, WL_POINTER_BUTTON_STATE_PRESSED);
            button(driver, WL_POINTER_BUTTON_STATE_RELEASED);
        }
        result = 0;
    }
    fprintf(driver->reply, "%ld %s\n", driver->pending_number, result == 0 ? "ok" : "failed");
    fflush(driver->reply);
    return 0;
}

static void press_later(struct driver *driver, long number, int clicks)
{
    driver->pending_number = number;
    driver->pending_clicks = clicks;
    driver->pending_tries = 0;
    press_when_focused(driver);
}

static int save_content(struct driver *driver, const char *path)
{
    struct weston_desktop_surface *window = NULL;
    struct weston_view *view = window_view(driver, &window);
    if (!view)
        return -1;
    const int width = view->surface->width, height = view->surface->height;
    const size_t size = (size_t)width * (size_t)height * 4;
    unsigned char *pixels = malloc(size);
    if (!pixels ||
        weston_surface_copy_content(view->surface, pixels, size, 0, 0, width, height) != 0) {
        free(pixels);
        return -1;
    }
    FILE *file = fopen(path, "wb");
    if (!file) {
        free(pixels);
        return -1;
    }
    /* Rows of pixels in the renderer's RGBA byte order. */
    fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (size_t pixel = 0; pixel < (size_t)width * (size_t)height; ++pixel)
        fwrite(pixels + pixel * 4, 1, 3, file);
    free(pixels);
    return fclose(file) == 0 ? 0 : -1;
}

static void run_command(struct driver *driver, char *line)
{
    char *word_end = NULL;
    const long number = strtol(line, &word_end, 10);
    char command[32] = "";
    char text[1024] = "";
    double x = 0, y = 0;
    int result = -1;
    if (sscanf(word_end, "%31s", command) != 1) {
        result = -1;
    } else if (strcmp(command, "use") == 0 && sscanf(word_end, "%*s %lf", &x) == 1) {
        driver->pid = (pid_t)x;
        result = 0;
    } else if (strcmp(command, "window") == 0) {
        answer_window(driver, number);
        fflush(driver->reply);
        return;
    } else if ((strcmp(command, "click") == 0 || strcmp(command, "double-click") == 0) &&
               sscanf(word_end, "%*s %lf %lf", &x, &y) == 2) {
        if (point_at(driver, x, y) == 0) {
            press_later(driver, number, strcmp(command, "click") == 0 ? 1 : 2);
            return;
        }
    } else if (strcmp(command, "move") == 0 && sscanf(word_end, "%*s %lf %lf", &x, &y) == 2) {
        result = point_at(driver, x, y);
    } else if (strcmp(command, "press") == 0) {
        press_later(driver, number, 0);
        return;
    } else if (strcmp(command, "release") == 0) {
        button(driver, WL_POINTER_BUTTON_STATE_RELEASED);
        result = 0;
    } else if (strcmp(command, "key") == 0 && sscanf(word_end, "%*s %lf", &x) == 1) {
        press_key(driver, (uint32_t)x, WL_KEYBOARD_KEY_STATE_PRESSED);
        press_key(driver, (uint32_t)x, WL_KEYBOARD_KEY_STATE_RELEASED);
        result = 0;
    } else if (strcmp(command, "close") == 0) {
        struct weston_desktop_surface *window = NULL;
        if (window_view(driver, &window)) {
            weston_desktop_surface_close(window);
            result = 0;
        }
    } else if (strcmp(command, "content") == 0 && sscanf(word_end, "%*s %1023s", text) == 1) {
        result = save_content(driver, text);
    }
    fprintf(driver->reply, "%ld %s\n", number, result == 0 ? "ok" : "failed");
    fflush(driver->reply);
}

static int read_commands(int fd, uint32_t mask, void *data)
{
    (void)mask;
    struct driver *driver = data;
    const ssize_t count = read(fd, driver->pending + driver->pending_length,
                               sizeof driver->pending - driver->pending_length - 1);
    if (count <= 0)
        return 0;
    driver->pending_length += (size_t)count;
    driver->pending[driver->pending_length] = '\0';
    char *line = driver->pending;
    char *end;
    while ((end = strchr(line, '\n')) != NULL) {
        *end = '\0';
        run_command(driver, line);
        line = end + 1;
    }
    driver->pending_length -= (size_t)(line - driver->pending);
    memmove(driver->pending, line, driver->pending_length);
    if (driver->pending_length == sizeof driver->pending - 1)
        driver->pending_length = 0; /* a line too long for the buffer is dropped */
    return 0;
}

WL_EXPORT int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[])
{
    (void)argc;
    (void)argv;
    const char *fifo = getenv("WESTON_DRIVER_FIFO");
    const char *reply = getenv("WESTON_DRIVER_REPLY");
    if (!fifo || !reply) {
        weston_log("weston_driver: WESTON_DRIVER_FIFO and WESTON_DRIVER_REPLY must be set\n");
        return -1;
    }
    struct driver *driver = calloc(1, sizeof *driver);
    if (!driver)
        return -1;
    driver->compositor = compositor;
    /* Read and write, so the FIFO never reports an end when a writer closes it. */
    driver->fifo = open(fifo, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    driver->reply = fopen(reply, "a");
    if (driver->fifo < 0 || !driver->reply) {
        weston_log("weston_driver: cannot open %s or %s: %s\n", fifo, reply, strerror(errno));
        if (driver->fifo >= 0)
            close(driver->fifo);
        if (driver->reply)
            fclose(driver->reply);
        free(driver);
        return -1;
    }
    weston_seat_init(&driver->seat, compositor, "driver");
    weston_seat_init_pointer(&driver->seat);
    weston_seat_init_keyboard(&driver->seat, NULL);
    struct wl_event_loop *loop = wl_display_get_event_loop(compositor->wl_display);
    driver->timer = wl_event_loop_add_timer(loop, press_when_focused, driver);
    wl_event_loop_add_fd(loop, driver->fifo, WL_EVENT_READABLE, read_commands, driver);
    return 0;
}
