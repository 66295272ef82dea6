// The driver's own load of the VISA library: a library that does not load,
// or lacks a call, is said on standard error under the driver's name.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kvd5830_driver.h"
#include "live_stack.h"

namespace {

namespace fs = std::filesystem;

TEST(DriverVisaChoice, AVisaLibraryThatCannotServeIsNamed) {
    char pattern[] = "/tmp/k5830-driver-visa-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    const std::string missing = root + "/none/libvisa.so";
    const std::string notVisa = LiveStack::DriverLibraryPath();  // a library, but no VISA
    struct Case {
        std::string named;
        std::string said;
    };
    const std::vector<Case> cases = {
        {missing, "libkvd5830_32: cannot load VISA library " + missing + ": " + missing +
                      ": cannot open shared object file: No such file or directory\n"},
        {notVisa, "libkvd5830_32: VISA library " + notVisa + " lacks viOpenDefaultRM\n"},
    };
    int copy = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        // A fresh copy of the driver each time: it keeps the VISA it loaded.
        const std::string driver = root + "/driver" + std::to_string(copy++) + ".so";
        fs::copy_file(LiveStack::DriverLibraryPath(), driver);
        void* library = dlopen(driver.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        auto init = reinterpret_cast<Kvd5830InitFn>(dlsym(library, "kvd5830_init"));
        ASSERT_NE(init, nullptr);
        setenv("K5830_VISA_LIBRARY", c.named.c_str(), 1);
        uint32_t session = 0;
        testing::internal::CaptureStderr();
        const int32_t status = init("VXI0::24::INSTR", 0, 0, &session);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_LT(status, 0);
        EXPECT_EQ(said, c.said);
        dlclose(library);
    }
    unsetenv("K5830_VISA_LIBRARY");
    fs::remove_all(root);
}

}  // namespace
