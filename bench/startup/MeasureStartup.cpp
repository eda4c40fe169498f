// Measures start-up: the time from exec to the program's top-level window being mapped and
// viewable, and the program's resident memory once it is, under a running X server and
// window manager. Runs the given programs interleaved, so that each round meets the same
// machine state, and prints the median of each.
//   measure_startup ROUNDS TITLE1 PROGRAM1 [TITLE2 PROGRAM2 ...]
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Returns an empty name when the request fails or the property is missing. The limit of 256 counts
// 4-byte units, so up to 1024 bytes are read; the value has no closing zero, so its length is
// passed along.
std::string NameOf(xcb_connection_t* c, xcb_window_t w) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
    std::string name;
    if (reply) {
        name.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                    static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    }
    std::free(reply);
    return name;
}

bool Viewable(xcb_connection_t* c, xcb_window_t w) {
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    // A window that has gone since it was listed gives a null reply and counts as not viewable.
    // Viewable, unlike merely mapped, also requires every ancestor to be mapped.
    const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return viewable;
}

// A viewable window with this title anywhere below the root (the window manager reparents).
bool FindViewable(xcb_connection_t* c, xcb_window_t parent, const std::string& title) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr);
    if (!tree) return false;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    bool found = false;
    // Depth first, stopping at the first match. children points into the tree reply, which is
    // therefore freed only after the loop.
    for (int k = 0; k < xcb_query_tree_children_length(tree) && !found; ++k) {
        found = (NameOf(c, children[k]) == title && Viewable(c, children[k])) ||
                FindViewable(c, children[k], title);
    }
    std::free(tree);
    return found;
}

long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // Skips the six characters of "VmRSS:"; atol then passes over the blanks and stops at the
        // unit, so a line with 5120 kB gives 5120.
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

struct Sample {
    // Stays -1 when no window was found in time.
    double ms;
    long kib;
};

Sample RunOnce(xcb_connection_t* c, xcb_window_t root, const char* title, const char* program) {
    // Taken before fork, so the time covers creating the process as well as exec.
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program, program, static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit leaves without running the exit handlers or flushing
        // the stdio buffers copied from the parent.
        _exit(127);
    }
    Sample sample{-1, -1};
    // Polls for up to 20 seconds. The resolution is one tree walk plus the 200 microsecond pause.
    while (Clock::now() - start < std::chrono::seconds(20)) {
        if (FindViewable(c, root, title)) {
            sample.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let it settle
    sample.kib = ResidentKiB(pid);
    kill(pid, SIGTERM);
    // Reaps the child and waits for its end before the next run, whose search goes by title and
    // could match a window left over.
    waitpid(pid, nullptr, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return sample;
}

template <typename T>
T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    // values must not be empty, so ROUNDS has to be at least 1. An even count gives the upper of
    // the two middle values: 1, 2, 3, 4 gives 3.
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
    // The program name, ROUNDS and the title and program pairs make argc even: two pairs give 6.
    if (argc < 4 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: %s ROUNDS TITLE PROGRAM [TITLE PROGRAM ...]\n", argv[0]);
        return 2;
    }
    const int rounds = std::atoi(argv[1]);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X server\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const int programs = (argc - 2) / 2;
    std::vector<std::vector<double>> times(static_cast<std::size_t>(programs));
    std::vector<std::vector<long>> memory(static_cast<std::size_t>(programs));
    for (int round = 0; round < rounds; ++round) {
        for (int p = 0; p < programs; ++p) {
            const Sample s = RunOnce(c, root, argv[2 + 2 * p], argv[3 + 2 * p]);
            times[static_cast<std::size_t>(p)].push_back(s.ms);
            memory[static_cast<std::size_t>(p)].push_back(s.kib);
        }
    }
    std::printf("%-12s %12s %14s\n", "program", "start-up ms", "resident KiB");
    for (int p = 0; p < programs; ++p) {
        std::printf("%-12s %12.1f %14ld\n", argv[2 + 2 * p],
                    Median(times[static_cast<std::size_t>(p)]),
                    Median(memory[static_cast<std::size_t>(p)]));
    }
    xcb_disconnect(c);
    return 0;
}
