// The driver's optional trace callback: while set, it gets every line the
// trace file gets, on the thread of each call; once cleared, none.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "live_stack.h"
#include "platform/shared_library.h"

namespace {

// Runs a few driver calls with a collecting callback installed and compares what it gathered with
// the trace file read back afterwards. The callback appends to a record handed over as its
// context, and a mutex guards that record because one call is made from a second thread. The trace
// path goes into the environment before the driver stack is created, and the callback is cleared
// before the record leaves scope.
struct Received {
    std::mutex lock;
    std::vector<std::string> lines;
    std::vector<std::thread::id> threads;
};

// Both pushes happen under one lock, so the same index in the two vectors belongs to the same
// call.
void Collect(const char* line, void* context) {
    auto* received = static_cast<Received*>(context);
    std::lock_guard<std::mutex> lock(received->lock);
    received->lines.push_back(line);
    received->threads.push_back(std::this_thread::get_id());
}

// Leaves out lines starting with "# ", such as the file's heading. A file that cannot be opened
// gives an empty list, so a caller can poll with it.
std::vector<std::string> FileLines(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    std::string text;
    while (std::getline(file, text))
        if (text.rfind("# ", 0) != 0) lines.push_back(text);
    return lines;
}

TEST(TraceCallback, GetsTheFilesLinesOnTheCallingThreadUntilCleared) {
    char folder[] = "/tmp/k5830-trace-cb-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/scpi.log";
    setenv("K5830_TRACE", path.c_str(), 1);
    LiveStack stack;
    ASSERT_EQ(stack.Error(), "");
    SharedLibrary driver;  // the same library again: the loader hands back the loaded one
    ASSERT_TRUE(driver.Load(LiveStack::DriverLibraryPath())) << driver.Error();
    auto setCallback = driver.Function<Kvd5830SetTraceCallbackFn>("kvd5830_setTraceCallback");
    ASSERT_NE(setCallback, nullptr);
    const DriverApi& api = stack.Api();
    const uint32_t session = stack.Open();
    ASSERT_NE(session, 0u);
    EXPECT_EQ(api.errorQueryDetect(session, 1), 0);

    Received received;
    setCallback(&Collect, &received);
    char reply[256] = {};
    double readings[4] = {};
    EXPECT_EQ(api.cmd(session, "TRIG:SOUR BUS"), 0);
    EXPECT_EQ(api.cmdString(session, "TRIG:SOUR?", sizeof reply, reply), 0);
    std::thread::id worker;
    // Joined at once, so the worker's line is third of the five and its id is set before the
    // comparison.
    std::thread([&] {
        worker = std::this_thread::get_id();
        EXPECT_EQ(api.cmd(session, "FORM PACK, 64"), 0);
    }).join();
    EXPECT_EQ(api.readCvt(session, 10, 4, readings), 0);
    // A call that fails is traced too and counts among the five.
    EXPECT_LT(api.cmd(session, "BOGUS:HEADER"), 0);
    setCallback(nullptr, nullptr);
    EXPECT_EQ(api.cmd(session, "*CLS"), 0);  // in the file only
    unsetenv("K5830_TRACE");

    // The file has the init and the error detection before, the *CLS after.
    std::vector<std::string> file;
    // Polls for about five seconds at least: 2 lines before the callback, 5 during it and 1 after
    // make 8.
    for (int i = 0; i < 5000 && (file = FileLines(path)).size() < 8; ++i) usleep(1000);
    ASSERT_EQ(file.size(), 8u);
    std::lock_guard<std::mutex> lock(received.lock);
    EXPECT_EQ(received.lines, std::vector<std::string>(file.begin() + 2, file.end() - 1));
    ASSERT_EQ(received.threads.size(), 5u);
    const std::thread::id main = std::this_thread::get_id();
    const std::vector<std::thread::id> expected = {main, main, worker, main, main};
    EXPECT_EQ(received.threads, expected);
    EXPECT_NE(file.back().find("sent \"*CLS\""), std::string::npos) << file.back();
    std::remove(path.c_str());
    rmdir(folder);
}

}  // namespace
