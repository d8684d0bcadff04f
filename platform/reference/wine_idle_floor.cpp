// The least an idle 70 Hz window loop costs on Windows (measured under Wine by tools/idle_cpu.sh
// --program): one window, nothing drawn, one frame every 1000/70 ms, the thread's queue watched in
// one of these ways, chosen by the first argument:
//   none       no frame loop: GetMessage, so the thread wakes for messages only (what Wine and its
//              services cost beside a program that waits, with no frame to pace)
//   sleep      Sleep only, the queue never read (the window does not answer: the loop's own floor)
//   wait       one MsgWaitForMultipleObjectsEx(QS_ALLINPUT) for the rest of the frame, the queue
//              read only when it says input waits (as the editor's host does)
//   peek       PeekMessage every frame, then Sleep for the rest of the frame
//   timer      a waitable timer set once for the frame period, waited on with the queue in one
//              MsgWaitForMultipleObjectsEx(INFINITE): a wake-up for the frame or for input, no
//              timeout to arm in the server each frame
//   getstatus  GetQueueStatus every frame (answered from the queue's shared state where Wine keeps
//              one), PeekMessage only when it shows input, then Sleep
// The window is titled "QARN idle floor" so the measuring script finds it. At the end it tells how
// many input messages it took and how long they waited in the queue, on average and at most, so that a way of
// watching it that leaves input waiting shows as such.
#include <windows.h>

#include <mmsystem.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int framesPerSecond = 70;

enum class Variant { none, sleep, wait, peek, timer, getStatus };

bool variantNamed(const char* name, Variant* variant) {
    static const struct {
        const char* name;
        Variant variant;
    } variants[] = {{"none", Variant::none}, {"sleep", Variant::sleep}, {"wait", Variant::wait},
                    {"peek", Variant::peek}, {"timer", Variant::timer}, {"getstatus", Variant::getStatus}};
    for (const auto& known : variants) {
        if (std::strcmp(name, known.name) == 0) {
            *variant = known.variant;
            return true;
        }
    }
    return false;
}

bool running = true;
unsigned long inputsSeen = 0;
DWORD longestLag = 0; // milliseconds from an input's time to its dispatch
unsigned long totalLag = 0;

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE || message == WM_DESTROY) {
        running = false;
        return 0;
    }
    if (message >= WM_KEYFIRST && message <= WM_MOUSELAST) {
        inputsSeen++;
        const DWORD lag = ::GetTickCount() - DWORD(::GetMessageTime());
        if (lag > longestLag) longestLag = lag;
        totalLag += lag;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

// Every message waiting now, answered.
void readQueue() {
    MSG next;
    while (::PeekMessageA(&next, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&next);
        ::DispatchMessageA(&next);
    }
}

// Milliseconds left until frame number frame (counted from start) is due; 0 when it is due.
DWORD untilFrame(DWORD start, unsigned long frame) {
    const DWORD due = start + DWORD(frame * 1000 / framesPerSecond);
    const DWORD now = ::timeGetTime();
    return LONG(due - now) > 0 ? due - now : 0;
}

void runFrames(Variant variant, DWORD seconds) {
    const DWORD start = ::timeGetTime();
    HANDLE timer = nullptr;
    if (variant == Variant::timer) {
        timer = ::CreateWaitableTimerA(nullptr, FALSE, nullptr);
        LARGE_INTEGER first;
        first.QuadPart = -10000LL * 1000 / framesPerSecond; // relative, in 100 ns units
        ::SetWaitableTimer(timer, &first, 1000 / framesPerSecond, nullptr, nullptr, FALSE);
    }
    if (variant == Variant::none) {
        // Ends at the next message after the time is up (the measuring script ends it first).
        MSG next;
        while (running && ::GetMessageA(&next, nullptr, 0, 0) > 0) {
            ::TranslateMessage(&next);
            ::DispatchMessageA(&next);
            if (seconds && ::timeGetTime() - start >= seconds * 1000) break;
        }
        return;
    }
    for (unsigned long frame = 1; running; frame++) {
        if (seconds && ::timeGetTime() - start >= seconds * 1000) break;
        switch (variant) {
        case Variant::none: // handled above
        case Variant::sleep:
            ::Sleep(untilFrame(start, frame));
            break;
        case Variant::wait:
            // As the editor's host: the frame's sleep ends early when input comes, is read, and the rest
            // of the frame slept out.
            for (DWORD left = untilFrame(start, frame); left > 0; left = untilFrame(start, frame)) {
                if (::MsgWaitForMultipleObjectsEx(0, nullptr, left, QS_ALLINPUT, MWMO_INPUTAVAILABLE) ==
                    WAIT_OBJECT_0)
                    readQueue();
            }
            break;
        case Variant::peek:
            readQueue();
            ::Sleep(untilFrame(start, frame));
            break;
        case Variant::timer:
            for (;;) {
                const DWORD woke =
                    ::MsgWaitForMultipleObjectsEx(1, &timer, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
                if (woke != WAIT_OBJECT_0 + 1) break; // the timer: the frame is due
                readQueue();
            }
            break;
        case Variant::getStatus:
            if (HIWORD(::GetQueueStatus(QS_ALLINPUT)) != 0) readQueue();
            ::Sleep(untilFrame(start, frame));
            break;
        }
    }
    if (timer) ::CloseHandle(timer);
}

} // namespace

int main(int argc, char** argv) {
    Variant variant;
    if (argc < 2 || argc > 3 || !variantNamed(argv[1], &variant)) {
        std::fprintf(stderr, "usage: wine_idle_floor none|sleep|wait|peek|timer|getstatus [SECONDS]\n");
        return 2;
    }
    const DWORD seconds = argc == 3 ? DWORD(std::strtoul(argv[2], nullptr, 10)) : 0;
    ::timeBeginPeriod(1); // as the editor: sleeps end when asked, not at the next 15.6 ms tick
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = "QARN idle floor";
    ::RegisterClassExA(&windowClass);
    HWND window =
        ::CreateWindowExA(0, windowClass.lpszClassName, "QARN idle floor", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                          CW_USEDEFAULT, 640, 480, nullptr, nullptr, instance, nullptr);
    if (!window) {
        std::fprintf(stderr, "wine_idle_floor: cannot open a window (error %lu)\n", ::GetLastError());
        return 1;
    }
    ::ShowWindow(window, SW_SHOW);
    readQueue(); // the window's first messages, before the idle loop
    runFrames(variant, seconds);
    std::fprintf(
        stderr, "wine_idle_floor: %lu input messages taken, %lu ms after they came on average, %lu at most\n",
        inputsSeen, inputsSeen ? totalLag / inputsSeen : 0, longestLag);
    ::DestroyWindow(window);
    return 0;
}
