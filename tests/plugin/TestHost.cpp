/*
 * Starts a private Xvfb server and loads a VST 2 plug-in library so tests can drive it. TXvfb
 * forks the server, reads its display number from a pipe and exports DISPLAY. TTestHost then opens
 * that display with XOpenDisplay(nullptr), so the TXvfb must exist first. The host takes the
 * effect from VSTPluginMain and stores itself in the effect's User field, so the static Callback
 * can record parameter calls under lock_. The window helpers call XSync so the server has handled
 * every request before the next query or before the plug-in gets a window id.
 */
#include "TestHost.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fathomix::testing {
namespace {

constexpr int kParentWidth = 560;
constexpr int kParentHeight = 285;
// Upper bound for one IdleUntilPixel wait.
constexpr auto kPatience = std::chrono::seconds(5);

// The display number Xvfb writes to the pipe once it accepts connections.
std::string ReadDisplayNumber(int fd) {
    // Reads one byte at a time so nothing past the newline is taken. If Xvfb exits without
    // writing, read hits end of file and the result is empty.
    std::string number;
    char c;
    while (read(fd, &c, 1) == 1 && c != '\n')
        number += c;
    return number;
}

} // namespace

TXvfb::TXvfb() {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        throw std::runtime_error("no pipe for Xvfb");
    pid_ = fork();
    if (pid_ == 0) {
        close(pipeFds[0]);
        // The server ends with the test process, even one that crashed, and keeps quiet:
        // an orphan holding the test's output open would stall the test runner.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Both output streams go to /dev/null.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        // The write end has no close-on-exec flag, so Xvfb inherits it and can write the display
        // number to it by number.
        const std::string fd = std::to_string(pipeFds[1]);
        // No reset: between two tests no client is connected, and a resetting server
        // refuses the next test's connections.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        // Reached only when execlp fails. _exit skips the exit handlers and static destructors the
        // child copied from the test process.
        _exit(127);
    }
    // The parent must drop its copy of the write end. Otherwise a server that dies without writing
    // would leave ReadDisplayNumber blocked forever instead of seeing end of file.
    close(pipeFds[1]);
    const std::string number = ReadDisplayNumber(pipeFds[0]);
    close(pipeFds[0]);
    if (number.empty())
        throw std::runtime_error("Xvfb did not start");
    // For example, "1" gives ":1".
    name_ = ":" + number;
    // Overwrites any inherited DISPLAY, so later XOpenDisplay(nullptr) calls reach this server.
    setenv("DISPLAY", name_.c_str(), 1);
}

TXvfb::~TXvfb() {
    // A pid of -1 passed to kill would signal every process it may reach.
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    // Reaps the child so the server is gone, and leaves no zombie, before another TXvfb starts.
    waitpid(pid_, nullptr, 0);
}

TTestHost::TTestHost(const char* library) {
    display_ = XOpenDisplay(nullptr);
    if (!display_)
        throw std::runtime_error("no X display");
    // RTLD_NOW resolves every symbol at load, so an unresolved one fails here with dlerror's text.
    library_ = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!library_)
        throw std::runtime_error(dlerror());
    auto entry = reinterpret_cast<vst2::TEntryProc>(dlsym(library_, "VSTPluginMain"));
    // The plug-in may call Callback during the entry call, before User is set. Callback answers
    // such calls but cannot record them.
    effect_ = entry ? entry(Callback) : nullptr;
    if (!effect_)
        throw std::runtime_error("the plug-in made no effect");
    effect_->User = this;
    Dispatch(vst2::kEffOpen);
}

TTestHost::~TTestHost() {
    Dispatch(vst2::kEffClose);
    dlclose(library_);
    XCloseDisplay(display_);
}

vst2::TIntPtr TTestHost::Callback(vst2::TEffect* effect, int32_t opcode, int32_t index, vst2::TIntPtr, void*,
                                  float opt) {
    if (opcode == vst2::kHostVersion)
        return 2400;
    const bool aboutParameter =
        opcode == vst2::kHostAutomate || opcode == vst2::kHostBeginEdit || opcode == vst2::kHostEndEdit;
    // Only automate, begin edit and end edit are recorded. Every other opcode except the version
    // query is answered with 0.
    if (aboutParameter && effect && effect->User) {
        auto* host = static_cast<TTestHost*>(effect->User);
        // The same mutex guards the copies made by Automations and ParameterCalls.
        std::lock_guard lock(host->lock_);
        host->parameterCalls_.push_back({opcode, index});
        if (opcode == vst2::kHostAutomate)
            host->automations_.push_back({index, opt});
    }
    return 0;
}

vst2::TIntPtr TTestHost::Dispatch(int32_t opcode, int32_t index, vst2::TIntPtr value, void* ptr) {
    return effect_->Dispatcher(effect_, opcode, index, value, ptr, 0.0f);
}

std::vector<TAutomation> TTestHost::Automations() {
    std::lock_guard lock(lock_);
    // Returns a copy made under the lock, so the caller can read it while the plug-in keeps
    // appending.
    return automations_;
}

std::vector<TParameterCall> TTestHost::ParameterCalls() {
    std::lock_guard lock(lock_);
    return parameterCalls_;
}

TWindowId TTestHost::NewParent() {
    const int screen = DefaultScreen(display_);
    const Window parent = XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0, kParentWidth,
                                              kParentHeight, 0, 0, WhitePixel(display_, screen));
    XMapWindow(display_, parent);
    // The window must exist on the server before its id is handed to the plug-in.
    XSync(display_, False);
    return parent;
}

void TTestHost::DestroyWindow(TWindowId window) {
    XDestroyWindow(display_, window);
    XSync(display_, False);
}

unsigned TTestHost::ChildCount(TWindowId window) {
    XSync(display_, False);
    Window root, parentOfWindow;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(display_, window, &root, &parentOfWindow, &children, &count);
    if (children)
        XFree(children);
    return count;
}

TWindowId TTestHost::OpenEditor(TWindowId parent) {
    // The window id travels as the pointer value. Any answer other than 1 counts as failure.
    if (Dispatch(vst2::kEffEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(parent))) != 1)
        return None;
    XSync(display_, False);
    Window root, parentOfParent;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(display_, parent, &root, &parentOfParent, &children, &count);
    // Only a single child is taken as the editor. Zero or several children give None.
    const Window child = count == 1 ? children[0] : None;
    if (children)
        XFree(children);
    return child;
}

unsigned long TTestHost::Pixel(TWindowId window, int x, int y) {
    XImage* image = XGetImage(display_, window, x, y, 1, 1, AllPlanes, ZPixmap);
    // ~0ul can never equal a masked 24-bit colour, so a failed read never matches.
    if (!image)
        return ~0ul;
    // Keeps the low 24 bits as 0xRRGGBB, matching the server's 24-bit screen.
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

unsigned long TTestHost::IdleUntilPixel(TWindowId window, int x, int y, unsigned long colour) {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    unsigned long seen = 0;
    do {
        Idle();
        XSync(display_, False);
        seen = Pixel(window, x, y);
        if (seen == colour)
            break;
        // About 500 polls fit into the five seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < end);
    return seen;
}

void TTestHost::SendButton(TWindowId window, bool press, unsigned button, int x, int y) {
    XEvent event{};
    event.xbutton.type = press ? ButtonPress : ButtonRelease;
    event.xbutton.display = display_;
    event.xbutton.window = window;
    event.xbutton.button = button;
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.same_screen = True;
    // With an empty event mask, Xlib sends the event to the client that created the window, which
    // here is the plug-in.
    XSendEvent(display_, window, False, 0, &event);
    XSync(display_, False);
}

void TTestHost::SendMotion(TWindowId window, int x, int y) {
    XEvent event{};
    event.xmotion.type = MotionNotify;
    event.xmotion.display = display_;
    event.xmotion.window = window;
    event.xmotion.x = x;
    event.xmotion.y = y;
    // Marks the motion as a drag with the left button held.
    event.xmotion.state = Button1Mask;
    event.xmotion.same_screen = True;
    XSendEvent(display_, window, False, 0, &event);
    XSync(display_, False);
}

} // namespace fathomix::testing
