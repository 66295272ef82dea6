// A driver library fixture that has kvd5830_init but neither kvd5830_timeOut
// nor kvd5830_errorQueryDetect; it counts how often init was called.
#include <cstdint>

extern "C" {
__attribute__((visibility("default"))) int32_t init_only_calls = 0;
}

extern "C" __attribute__((visibility("default"))) int32_t kvd5830_init(const char*, uint16_t,
                                                                       uint16_t,
                                                                       uint32_t* session) {
    ++init_only_calls;
    if (session) *session = 1;
    return 0;
}
