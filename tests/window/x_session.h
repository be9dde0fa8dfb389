#pragma once
// Window tests on a real X server: a private Xvfb display, the zorano program running on it,
// real X input (XTest) and real pixels read back from the screen.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace zorano::testing {

// Polls `condition` until it holds or `limit` has passed; false when it never held. The limit
// only bounds a failure: on a machine busy with other work a window may take many seconds to
// show what a quiet machine shows at once, so the default is generous.
bool waitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds limit = std::chrono::seconds(60));

// Xvfb on a free display number (it picks one itself), listening on no network port.
class PrivateDisplay {
public:
    explicit PrivateDisplay(int width = 1280, int height = 720);
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    bool ready() const { return display_ != nullptr; }
    const std::string& name() const { return name_; }  // ":N"
    Display* x() const { return display_; }

    // The program's top-level window, once it is shown; 0 when there is none.
    unsigned long findWindow(const std::string& title) const;
    struct Rgb {
        int r, g, b;
    };
    Rgb pixel(int x, int y) const;  // of the screen
    void pointerTo(int x, int y);
    void button(bool down);
    void drag(int x1, int y1, int x2, int y2, int steps = 12);
    void key(const char* keysym, bool down);
    void resize(unsigned long window, int width, int height);
    void close(unsigned long window);  // as a window manager's close button does
    std::pair<int, int> windowSize(unsigned long window) const;
    std::pair<int, int> windowOrigin(unsigned long window) const;  // its top left on the screen

private:
    pid_t server_ = -1;
    std::string name_;
    Display* display_ = nullptr;
};

// zorano on a display, its trace written to a file.
class ZoranoProcess {
public:
    ZoranoProcess(const PrivateDisplay& display, const std::vector<std::string>& args,
                  const std::filesystem::path& traceFile,
                  const std::map<std::string, std::string>& env = {});
    ~ZoranoProcess();  // kills it if it still runs
    ZoranoProcess(const ZoranoProcess&) = delete;
    ZoranoProcess& operator=(const ZoranoProcess&) = delete;

    std::string trace() const;
    bool traceHas(const std::string& text) const;
    std::size_t traceCount(const std::string& text) const;  // how many times `text` was traced
    // Waits for the end; the exit status, or -1 when it did not end in time or was killed.
    int wait(std::chrono::milliseconds limit = std::chrono::seconds(60));
    // Ends it at once with SIGKILL, as the system does to an app it drops.
    void killNow();
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::filesystem::path trace_;
    bool ended_ = false;
};

// One thing that takes a tap, as the game's tap map (--tap-map FILE) lists it: window pixels
// from the top left corner.
struct TapTarget {
    std::string kind, path;  // "button", "collider" …; the object's path in its scene
    int x = 0, y = 0, w = 0, h = 0;
    int cx() const { return x + w / 2; }
    int cy() const { return y + h / 2; }
    bool covers(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    bool operator==(const TapTarget&) const = default;
};
std::vector<TapTarget> readTapMap(const std::filesystem::path& file);

// Asks X to resize the program's window (no window manager runs on a private display, so
// nothing else sizes it) and waits until the program itself says that it draws at the new size
// (its "window - size WxH" trace line), so that a check of the pixels after it reads the new
// picture.
bool resizeAndConfirm(PrivateDisplay& display, const ZoranoProcess& game, unsigned long window,
                      int width, int height);

}  // namespace zorano::testing
