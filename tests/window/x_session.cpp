#include "tests/window/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace zorano::testing {

namespace {
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            posix_spawn_file_actions_t* actions) {
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

std::vector<std::string> currentEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    return env;
}

void setVariable(std::vector<std::string>& env, const std::string& name, const std::string& v) {
    std::erase_if(env, [&](const std::string& e) { return e.rfind(name + "=", 0) == 0; });
    env.push_back(name + "=" + v);
}

std::string windowName(Display* d, Window w) {
    char* name = nullptr;
    std::string out;
    if (XFetchName(d, w, &name) && name) out = name;
    if (name) XFree(name);
    return out;
}
}  // namespace

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));  // between two polls
    }
    return true;
}

PrivateDisplay::PrivateDisplay(int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    server_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen",
                     "0", std::to_string(width) + "x" + std::to_string(height) + "x24"},
                    currentEnvironment(), &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (server_ > 0 && poll(&p, 1, 20000) > 0) {  // the server writes its number when ready
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    ::close(fds[0]);
    if (number.empty()) return;
    name_ = ":" + number;
    display_ = XOpenDisplay(name_.c_str());
    // A window of the program can go away between two requests about it (the tree is read,
    // then each window's attributes): such a request fails and the caller sees the failure,
    // instead of Xlib's default handler ending the test process.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}

PrivateDisplay::~PrivateDisplay() {
    if (display_) XCloseDisplay(display_);
    if (server_ > 0) {
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
    }
}

unsigned long PrivateDisplay::findWindow(const std::string& title) const {
    Window root = DefaultRootWindow(display_), parent, *children = nullptr;
    unsigned int n = 0;
    unsigned long found = 0;
    if (!XQueryTree(display_, root, &root, &parent, &children, &n)) return 0;
    for (unsigned int i = 0; i < n && !found; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(display_, children[i], &a) && a.map_state == IsViewable &&
            windowName(display_, children[i]) == title)
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

PrivateDisplay::Rgb PrivateDisplay::pixel(int x, int y) const {
    XImage* img = XGetImage(display_, DefaultRootWindow(display_), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return {-1, -1, -1};
    unsigned long v = XGetPixel(img, 0, 0);
    XDestroyImage(img);
    return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255),
            static_cast<int>(v & 255)};
}

void PrivateDisplay::pointerTo(int x, int y) {
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XFlush(display_);
}

void PrivateDisplay::button(bool down) {
    XTestFakeButtonEvent(display_, 1, down, CurrentTime);
    XFlush(display_);
}

void PrivateDisplay::drag(int x1, int y1, int x2, int y2, int steps) {
    pointerTo(x1, y1);
    button(true);
    for (int i = 1; i <= steps; ++i)
        pointerTo(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
    button(false);
}

void PrivateDisplay::key(const char* keysym, bool down) {
    KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym));
    XTestFakeKeyEvent(display_, code, down, CurrentTime);
    XFlush(display_);
}

void PrivateDisplay::resize(unsigned long window, int width, int height) {
    XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(display_);
}

std::pair<int, int> PrivateDisplay::windowSize(unsigned long window) const {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display_, window, &a)) return {0, 0};
    return {a.width, a.height};
}

std::pair<int, int> PrivateDisplay::windowOrigin(unsigned long window) const {
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y};
}

void PrivateDisplay::close(unsigned long window) {
    XEvent e;
    std::memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &e);
    XFlush(display_);
}

ZoranoProcess::ZoranoProcess(const PrivateDisplay& display, const std::vector<std::string>& args,
                             const std::filesystem::path& traceFile,
                             const std::map<std::string, std::string>& env)
    : trace_(traceFile) {
    std::vector<std::string> all{ZORANO_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<std::string> e = currentEnvironment();
    setVariable(e, "DISPLAY", display.name());
    setVariable(e, "SDL_RENDER_DRIVER", "software");
    setVariable(e, "SDL_FRAMEBUFFER_ACCELERATION", "0");
    setVariable(e, "SDL_AUDIODRIVER", "dummy");
    setVariable(e, "LSAN_OPTIONS",
                "suppressions=" ZORANO_SOURCE_DIR "/tests/window/lsan.supp:print_suppressions=0");
    for (auto& [k, v] : env) setVariable(e, k, v);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, traceFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_ = spawn(all, e, &actions);
    posix_spawn_file_actions_destroy(&actions);
}

ZoranoProcess::~ZoranoProcess() {
    if (pid_ > 0 && !ended_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

void ZoranoProcess::killNow() {
    if (pid_ <= 0 || ended_) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    ended_ = true;
}

std::string ZoranoProcess::trace() const {
    std::ifstream in(trace_);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool ZoranoProcess::traceHas(const std::string& text) const {
    return trace().find(text) != std::string::npos;
}

std::size_t ZoranoProcess::traceCount(const std::string& text) const {
    const std::string all = trace();
    std::size_t n = 0;
    for (auto at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size()))
        ++n;
    return n;
}

std::vector<TapTarget> readTapMap(const std::filesystem::path& file) {
    std::vector<TapTarget> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // "kind path with spaces x y w h"
        std::istringstream words(line);
        std::vector<std::string> parts;
        for (std::string w; words >> w;) parts.push_back(w);
        if (parts.size() < 6) continue;
        TapTarget t;
        t.kind = parts[0];
        const std::size_t n = parts.size();
        t.x = std::stoi(parts[n - 4]), t.y = std::stoi(parts[n - 3]);
        t.w = std::stoi(parts[n - 2]), t.h = std::stoi(parts[n - 1]);
        const std::size_t start = line.find(' ') + 1;
        std::size_t end = line.size();
        for (int i = 0; i < 4; ++i) end = line.rfind(' ', end - 1);
        t.path = line.substr(start, end - start);
        out.push_back(t);
    }
    return out;
}

bool resizeAndConfirm(PrivateDisplay& display, const ZoranoProcess& game, unsigned long window,
                      int width, int height) {
    const std::string said =
        "window - size " + std::to_string(width) + "x" + std::to_string(height);
    const std::size_t before = game.traceCount(said);
    display.resize(window, width, height);
    return waitFor([&] {
        return display.windowSize(window) == std::pair{width, height} &&
               game.traceCount(said) > before;
    });
}

int ZoranoProcess::wait(std::chrono::milliseconds limit) {
    if (pid_ <= 0) return -1;
    int status = 0;
    bool done = waitFor(
        [&] {
            pid_t r = waitpid(pid_, &status, WNOHANG);
            return r == pid_;
        },
        limit);
    if (!done) return -1;
    ended_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace zorano::testing
